/*
** Creating, counting and finding document windows, and the shell's one
** enumeration procedure.
*/
#include "kit/mdichild.h"

#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/cursor.h"
#include "platform/mdi.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "kit/arrange.h"
#include "kit/globals.h"
#include "kit/placement.h"
#include "kit/private_messages.h"

// Keeps document windows within a weighted limit and puts questions to the open ones by
// enumeration. NumberOfMDIChildren is the shared state: InitMDICreate raises it by the class's
// weight, and TerminateMDIChild has to be given that same weight or the limit drifts.
// CheckForExistingMDIChild sends an ENUMINFO through EnumChildWindows to GENERICENUMPROC, which
// writes the answer back into it.
static void ShowShellMessage(UINT ids)
{
    char sz[80];
    LoadString(hInst, ids, sz, sizeof(sz));
    MessageBox(hwndFrame, sz, nullptr, MB_OK);
}

SHORT MDIChildWeight(UINT idsClass)
{
    return idsClass == IDS_INVOICECLASS ? 2 : 1;
}

HWND InitMDICreate(UINT idsClass, LPCSTR szTitle, LPARAM lCreateData)
{
    SHORT nWeight = MDIChildWeight(idsClass);
    // With 14 of the 15 places taken, an invoice makes 16 and is refused, while another class
    // makes 15 and passes.
    if (NumberOfMDIChildren + nWeight > MAX_MDI_CHILDREN) {
        ShowShellMessage(IDS_TOOMANYWINDOWS);
        return 0;
    }
    if (!hwndMDIClient)
        return 0;

    char szClass[24];
    LoadString(hInst, idsClass, szClass, sizeof(szClass));
    MDICREATESTRUCT mcs = {};
    mcs.szClass = szClass;
    mcs.szTitle = szTitle;
    mcs.hOwner = hInst;
    mcs.style = 0;
    mcs.lParam = lCreateData;

    HCURSOR hcurOld = SetCursor(LoadCursor(0, IDC_WAIT));
    HWND hwnd = static_cast<HWND>(SendMessage(hwndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    SetCursor(hcurOld ? hcurOld : LoadCursor(0, IDC_ARROW));
    if (!hwnd) {
        ShowShellMessage(IDS_NOWINDOWRESOURCE);
        return 0;
    }
    // Raised only after success, so code that runs during WM_MDICREATE still sees the old count.
    NumberOfMDIChildren += nWeight;
    return hwnd;
}

void TerminateMDIChild(SHORT nWeight)
{
    NumberOfMDIChildren -= nWeight;
    if (NumberOfMDIChildren < 0)
        NumberOfMDIChildren = 0;
}

HWND GetActiveMDIChild()
{
    if (!hwndMDIClient)
        return 0;
    return static_cast<HWND>(LOWORD(SendMessage(hwndMDIClient, WM_MDIGETACTIVE, 0, 0)));
}

BOOL GENERICENUMPROC(HWND hwnd, LPARAM lParam)
{
    ENUMINFO* pInfo = reinterpret_cast<ENUMINFO*>(lParam);
    switch (pInfo->wCode) {
    case ENUM_QUERYCLOSE:
        if (!SendMessage(hwnd, WM_QUERYENDSESSION, 0, 0)) {
            // Returning FALSE ends the walk, so windows after the refusing one are not asked.
            bShutdown = 0;
            return FALSE;
        }
        return TRUE;
    case ENUM_WEIGHTS:
        GetWindowWeight(hwnd, pInfo);
        return TRUE;
    case ENUM_CASCADE:
        GetArrangeInfo(hwnd, pInfo);
        return TRUE;
    default:
        // The walk goes on after a hit, but this test keeps the first answer. EnumChildWindows
        // also reaches nested controls, so they receive the query too.
        if (!pInfo->hwndFound)
            pInfo->hwndFound = static_cast<HWND>(SendMessage(hwnd, PM_FINDWINDOW, pInfo->wCode, pInfo->lDatum));
        return TRUE;
    }
}

HWND CheckForExistingMDIChild(WORD wCode, LPARAM lDatum)
{
    if (!hwndMDIClient)
        return 0;
    ENUMINFO info = {};
    info.wCode = wCode;
    info.lDatum = lDatum;
    EnumChildWindows(hwndMDIClient, GENERICENUMPROC, reinterpret_cast<LPARAM>(&info));
    return info.hwndFound;
}
