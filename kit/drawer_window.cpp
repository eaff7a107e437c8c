/*
** The drawer window "CE" (see drawer_window.h): one folder window inside a
** document window, its creation record and window data, and its answers to
** the frame's queries.
*/
#include "kit/drawer_window.h"

#include "kit/drawing.h"
#include "kit/frame_link.h"
#include "kit/globals.h"
#include "kit/mdichild.h"
#include "kit/memory.h"
#include "kit/placement.h"
#include "kit/private_messages.h"
#include "kit/subclass.h"
#include "platform/gdi.h"
#include "platform/mdi.h"
#include "platform/memory.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/keylist.h"

#include <strings.h>

namespace {

/* Weights of PM_ARRANGEWEIGHT: a minimized drawer, a drawer that a new
** invoice window (placement code 8) should not cover, any other. */
constexpr LRESULT kWeightIcon = 50;
constexpr LRESULT kWeightAvoid = 6;
constexpr LRESULT kWeightPlain = 2;
constexpr WPARAM kInvoicePlacement = 8;

/* The preferred size in system-font characters. */
constexpr int kPreferredWidth = 50;
constexpr int kPreferredHeight = 16;

/* Help contexts by drawer type. */
constexpr DWORD kHelpWorkForms = 600;
constexpr DWORD kHelpPaid = 800;
constexpr DWORD kHelpUnpaid = 700;

MDIDRAWERDATA* Lock(HWND hwnd)
{
    HLOCAL h = static_cast<HLOCAL>(GetWindowWord(hwnd, 0));
    return h ? static_cast<MDIDRAWERDATA*>(LocalLock(h)) : nullptr;
}

void Unlock(HWND hwnd)
{
    if (HLOCAL h = static_cast<HLOCAL>(GetWindowWord(hwnd, 0)))
        LocalUnlock(h);
}

/* A copy of the window data (zero-filled when the window has none). */
MDIDRAWERDATA Data(HWND hwnd)
{
    MDIDRAWERDATA d = {};
    if (MDIDRAWERDATA* p = Lock(hwnd))
        d = *p;
    Unlock(hwnd);
    d.hwndFolder = IsWindow(d.hwndFolder) ? d.hwndFolder : 0;
    return d;
}

int PlacementCode(SHORT nDrawerType)
{
    return nDrawerType == DRAWERTYPE_WORKFORMS ? 5 : nDrawerType == DRAWERTYPE_UNPAID ? 6 : 7;
}

WORD ItemListType(SHORT nDrawerType)
{
    return nDrawerType == DRAWERTYPE_WORKFORMS ? LT_WIPFORMS
           : nDrawerType == DRAWERTYPE_UNPAID  ? LT_UNPAIDINVOICES
                                           : LT_PAIDINVOICES;
}

void PreferredSize(RECT* prc)
{
    SetRect(prc, 0, 0, kPreferredWidth * nSystemFontWidth, kPreferredHeight * nSystemFontHeight);
}

/* The billing window, when it is open: the document window of class "C1". */
HWND BillingWindow()
{
    char szWant[16] = {}, szClass[16];
    LoadString(hInst, IDS_DRAWERSCLASS, szWant, sizeof szWant);
    for (HWND h = hwndMDIClient ? GetWindow(hwndMDIClient, GW_CHILD) : 0; h; h = GetWindow(h, GW_HWNDNEXT))
        if (GetClassName(h, szClass, sizeof szClass) && strcasecmp(szClass, szWant) == 0)
            return h;
    return 0;
}

LRESULT OnCreate(HWND hwnd, const CREATESTRUCT* pcs)
{
    const MDICREATESTRUCT* pmcs = static_cast<const MDICREATESTRUCT*>(pcs->lpCreateParams);
    const MDIDRAWERCREATE* pCreate = pmcs ? reinterpret_cast<const MDIDRAWERCREATE*>(pmcs->lParam) : nullptr;

    /* Without its window data the window is not usable: it stays empty
    ** and can only be closed. */
    HLOCAL hData = MerLocalAlloc(LHND, sizeof(MDIDRAWERDATA));
    SetWindowWord(hwnd, 0, hData);
    SHORT nType = pCreate ? pCreate->nDrawerType : DRAWERTYPE_WORKFORMS;
    if (hData && pCreate) {
        MDIDRAWERDATA* p = Lock(hwnd);
        p->phwndDrawer = pCreate->phwndDrawer;
        p->nMenu = pCreate->nMenu;
        char szIcon[16];
        if (pCreate->idsIcon && LoadString(hInst, pCreate->idsIcon, szIcon, sizeof szIcon))
            p->hIcon = LoadIcon(hInst, szIcon);
        p->lpfnDrawItem = pCreate->lpfnDrawItem;
        p->lpfnCommand = pCreate->lpfnCommand;
        p->nDrawerType = nType;
        if (p->phwndDrawer)
            *p->phwndDrawer = hwnd;
        Unlock(hwnd);

        /* The folder window asks this window which drawer it shows, so it
        ** is made once the data is complete. */
        char szClass[16];
        LoadString(hInst, IDS_FOLDERCLASS, szClass, sizeof szClass);
        HWND hwndFolder = CreateWindow(szClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, hwnd,
                                       static_cast<HMENU>(IDC_FOLDERWINDOW), hInst, nullptr);
        if (!IsWindow(hwnd))
            return -1;
        if ((p = Lock(hwnd)) != nullptr)
            p->hwndFolder = hwndFolder;
        Unlock(hwnd);
    }

    RECT rcPreferred, rc;
    PreferredSize(&rcPreferred);
    if (!GetBestWindowRect(GetParent(hwnd), hwnd, PlacementCode(nType), &rcPreferred, nullptr, &rc))
        rc = rcPreferred;
    MoveWindow(hwnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    return 0;
}

void OnDestroy(HWND hwnd)
{
    HLOCAL hData = static_cast<HLOCAL>(GetWindowWord(hwnd, 0));
    MDIDRAWERDATA d = Data(hwnd);
    /* The billing window clears the global itself and has the cabinet draw
    ** the drawer closed; without it nobody else would. */
    if (HWND hwndBilling = BillingWindow())
        PostMessage(hwndBilling, WM_USER, static_cast<WPARAM>(hwnd), 0);
    else if (d.phwndDrawer && *d.phwndDrawer == hwnd)
        *d.phwndDrawer = 0;
    if (hData)
        LocalFree(hData);
    SetWindowWord(hwnd, 0, 0);
    TerminateMDIChild(MDIChildWeight(IDS_DRAWERWINDOWCLASS));
}

/* Deactivation: the member lists of the folders that are neither in front
** nor hold a selection go. */
void ReleaseLists(HWND hwnd)
{
    HWND hwndList = 0;
    LONG nFront = -1;
    DrawerFront(hwnd, &hwndList, &nFront);
    SHORT nType = DrawerType(hwnd);
    if (nType >= 0)
        dbv_ReleaseListMem(nFront, ItemListType(nType));
}

LRESULT ArrangeWeight(HWND hwnd, WPARAM wCode)
{
    if (IsIconic(hwnd))
        return kWeightIcon;
    return wCode == kInvoicePlacement ? kWeightAvoid : kWeightPlain;
}

DWORD HelpContext(SHORT nType)
{
    return nType == DRAWERTYPE_WORKFORMS ? kHelpWorkForms : nType == DRAWERTYPE_PAID ? kHelpPaid : kHelpUnpaid;
}

/* Minimized, the window shows its drawer's icon. */
void PaintIcon(HWND hwnd)
{
    PaintWindowIcon(hwnd, Data(hwnd).hIcon);
}

} // namespace

HWND DrawerFolderWindow(HWND hwndDrawer)
{
    return DrawerType(hwndDrawer) >= 0 ? Data(hwndDrawer).hwndFolder : 0;
}

SHORT DrawerType(HWND hwndDrawer)
{
    char szWant[16] = {}, szClass[16];
    LoadString(hInst, IDS_DRAWERWINDOWCLASS, szWant, sizeof szWant);
    if (!IsWindow(hwndDrawer) || !GetClassName(hwndDrawer, szClass, sizeof szClass) ||
        strcasecmp(szClass, szWant) != 0 || !GetWindowWord(hwndDrawer, 0))
        return -1;
    return Data(hwndDrawer).nDrawerType;
}

void DrawerFront(HWND hwndDrawer, HWND* phwndList, LONG* pnFront)
{
    *phwndList = 0;
    *pnFront = -1;
    HWND hwndFolder = DrawerFolderWindow(hwndDrawer);
    if (!hwndFolder)
        return;
    LRESULT l = SendMessage(hwndFolder, FM_GETFRONT, 0, 0);
    HWND hwndList = static_cast<HWND>(LOWORD(l));
    WORD wFront = HIWORD(l);
    *phwndList = IsWindow(hwndList) ? hwndList : 0;
    *pnFront = wFront == 0xFFFF ? -1 : static_cast<LONG>(wFront);
}

LRESULT MDIDRAWERWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            if (HWND hwndFolder = Data(hwnd).hwndFolder)
                MoveWindow(hwndFolder, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        break;
    case WM_SETFOCUS:
        if (HWND hwndFolder = Data(hwnd).hwndFolder)
            SetFocus(hwndFolder);
        return 0;
    case WM_MDIACTIVATE:
        ActivateDocumentMenu(hwnd, Data(hwnd).nMenu, wParam, lParam);
        if (!wParam)
            ReleaseLists(hwnd);
        else if (HWND hwndFolder = Data(hwnd).hwndFolder)
            SetFocus(hwndFolder);
        return 0;
    case WM_DRAWITEM: {
        MDIDRAWERDATA d = Data(hwnd);
        if (d.lpfnDrawItem)
            return d.lpfnDrawItem(hwnd, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return FALSE;
    }
    case WM_COMMAND: {
        MDIDRAWERDATA d = Data(hwnd);
        if (d.lpfnCommand)
            d.lpfnCommand(hwnd, wParam);
        return 0;
    }
    case PM_FIND:
    case PM_QUERYSELECTION:
    case PM_QUERYFIND:
    case PM_QUERYSELECTALL:
    case PM_QUERYSELECTPAGE:
    case PM_SELECTIONS:
        if (HWND hwndFolder = Data(hwnd).hwndFolder)
            return SendMessage(hwndFolder, msg, wParam, lParam);
        return 0;
    case PM_QUERYCUT:
    case PM_QUERYPASTE:
    case PM_QUERYUNDO:
        return CutCopyPasteUndo(msg);
    case WM_USER:
        return Data(hwnd).nDrawerType;
    case PM_HELPCONTEXT:
        dwHelpContext = HelpContext(Data(hwnd).nDrawerType);
        return 1;
    case PM_ARRANGEWEIGHT:
        return ArrangeWeight(hwnd, wParam);
    case PM_PREFERREDSIZE:
        PreferredSize(reinterpret_cast<RECT*>(lParam));
        return 1;
    case WM_QUERYENDSESSION:
        return 1;
    case WM_PAINTICON:
        PaintIcon(hwnd);
        return 0;
    case WM_DESTROY:
        OnDestroy(hwnd);
        break;
    default:
        break;
    }
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}
