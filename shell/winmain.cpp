/*
** Start-up, the message loop and the end of the program.
**
** WinMain runs the start-up steps in a fixed order: the single-instance
** rule, the window classes, the settings, the message filter, the menus,
** the drawing objects, the frame with its children, then the deferred start
** posted to the frame, which runs once the loop does. The loop gives the
** MDI system keys, the frame's accelerators and the active hosted dialog's
** keyboard navigation their turn before a message is dispatched.
*/
#include "shell/winmain.h"

#include "archive/backup.h"

#include "forms/units.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/instance.h"
#include "platform/loop.h"
#include "platform/mdi.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "shell/classes.h"
#include "shell/toolbar.h"
#include "shell/frame_placement.h"
#include "kit/globals.h"
#include "kit/help.h"
#include "shell/menus.h"
#include "kit/private_messages.h"
#include "kit/profile.h"
#include "kit/store_host.h"
#include "kit/frame_link.h"

#include <cstdio>
#include <cstdlib>

/* The bitmaps "B1" to "B8", in this order. */
static HBITMAP* const aphbmp[8] = {
    &hbmpPipe, &hbmpFilter, &hbmpPipeReturn, &hbmpTimeForm,
    &hbmpExpenseForm, &hbmpFixedCharge, &hbmpGroup, &hbmpNonBillable,
};

void FatalError(UINT ids)
{
    char sz[36];
    LoadString(hInst, ids, sz, sizeof(sz));
    MessageBox(hwndFrame, sz, nullptr, MB_OK | MB_SYSTEMMODAL);
    std::exit(static_cast<int>(ids));
}

static void DeleteIf(HGDIOBJ* ph)
{
    if (*ph)
        DeleteObject(*ph);
    *ph = 0;
}

void ManageSystemColorObjects(int nMode)
{
    if (nMode & SYSCOLOR_DELETE) {
        HGDIOBJ* aph[] = {&hbrushWindowText, &hbrushWindow, &hbrushBTNFace, &hbrushBTNShadow,
                          &hbrushAppWorkSpace, &hpenWindow};
        for (HGDIOBJ* ph : aph)
            DeleteIf(ph);
        for (HBITMAP* ph : aphbmp)
            DeleteIf(ph);
    }
    if (nMode & SYSCOLOR_CREATE) {
        hbrushWindowText = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
        hbrushWindow = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
        hbrushBTNFace = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        hbrushBTNShadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
        hbrushAppWorkSpace = CreateSolidBrush(GetSysColor(COLOR_APPWORKSPACE));
        hpenWindow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOW));
        for (int i = 0; i < 8; ++i) {
            char szName[4];
            std::snprintf(szName, sizeof(szName), "B%d", i + 1);
            *aphbmp[i] = LoadBitmap(hInst, szName);
        }
    }
}

void InitPaymentDate()
{
    int nYear, nMonth, nDay;
    UnitsGetToday(&nYear, &nMonth, &nDay);
    std::snprintf(szPayday, sizeof(szPayday), "%04d%02d%02d", (nYear % 10000 + 10000) % 10000,
                  (nMonth % 100 + 100) % 100, (nDay % 100 + 100) % 100);
}

/* A later start of the program asks this one to come forward: the frame is
** restored without being activated when it is minimised, raised, and told
** to bring its modal dialog forward. */
static void AnswerSecondStart()
{
    if (!hwndFrame || !IsWindow(hwndFrame))
        return;
    if (IsIconic(hwndFrame))
        ShowWindow(hwndFrame, SW_SHOWNOACTIVATE);
    BringWindowToTop(hwndFrame);
    SendMessage(hwndFrame, PM_FOCUSFIELD, 0, 0);
}

HWND InitApplication(HINSTANCE hInstance, int nCmdShow)
{
    /* 1-2. One program per user: a later start hands over to the first. */
    char szClass[21];
    LoadString(hInstance, IDS_FRAMECLASS, szClass, sizeof(szClass));
    if (PlatformFindPreviousInstance(szClass))
        return 0;
    PlatformListenForInstances(szClass, AnswerSecondStart);

    /* 3-7. */
    hInst = hInstance;
    hwndActiveDLG = 0;
    hwndModalDLG = 0;
    if (!InitRegisterClass())
        FatalError(IDS_CANNOTREGISTER);
    NumberOfMDIChildren = 0;
    GetBackupFlag();
    KitInstallStoreHost();
    /* The office stays locked against a restore by another program for as
    ** long as this one runs (archive/backup.h). */
    char szDataDir[64] = {};
    GetDataBasePath(szDataDir);
    OfficeLockHold(szDataDir);
    /* The document windows of every module switch the frame's menu, and
    ** those of the launch pad's items leave it when they end. */
    static const FRAMELINK frameLink = {ActivateMenu, EndToolBarMDIChild};
    KitInstallFrameLink(&frameLink);
    SetMessageQueue(48);

    /* 8. The settings of the views and lists, and the help filter. */
    InitLoadProfile();
    lpfnHelpHook = MakeProcInstance(HELPMESSAGEFILTER, hInst);
    lpfnWindowsHook = SetWindowsHook(WH_MSGFILTER, lpfnHelpHook);

    /* 9-11. */
    InitLoadMenu();
    InitPaymentDate();
    ManageSystemColorObjects(SYSCOLOR_CREATE);

    /* 12-14. The frame with the menu "M1"; it makes its children itself. */
    HMENU hmenu = static_cast<HMENU>(LOWORD(ActivateMenu(MENU_FRAME, TRUE, 0, 0)));
    char szTitle[41];
    LoadString(hInst, IDS_APPNAME, szTitle, sizeof(szTitle));
    hwndFrame = CreateWindow(szClass, szTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 0, 0, 0, hmenu, hInst,
                             nullptr);

    /* 16-19. */
    if (!hwndFrame)
        FatalError(IDS_CANNOTCREATEWINDOW);
    PostMessage(hwndFrame, PM_STARTUP, 0, 0);
    if (!hwndMDIClient)
        FatalError(IDS_NOMDICLIENT);
    ShowWindow(hwndFrame, FrameShowCommand(nCmdShow));
    return hwndFrame;
}

BOOL TranslateShellMessage(MSG* pMsg)
{
    if (hwndMDIClient && TranslateMDISysAccel(hwndMDIClient, pMsg))
        return TRUE;
    if (hwndFrame && hToolBarAccelerators && TranslateAccelerator(hwndFrame, hToolBarAccelerators, pMsg))
        return TRUE;
    if (hwndActiveDLG && IsDialogMessage(hwndActiveDLG, pMsg))
        return TRUE;
    return FALSE;
}

int RunMessageLoop()
{
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        if (TranslateShellMessage(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

int WinMain(HINSTANCE hInstance, HINSTANCE /* hPrevInstance: the local socket finds it */, LPSTR /* lpszCmdLine */,
            int nCmdShow)
{
    if (!InitApplication(hInstance, nCmdShow))
        return 0;
    RunMessageLoop();
    ManageSystemColorObjects(SYSCOLOR_DELETE);
    PlatformStopListeningForInstances();
    return 0;
}
