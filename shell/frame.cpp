/*
** The frame window: MAINWNDPROC and the commands it handles itself.
**
** The frame holds the launch pad at its left and the MDI client in the rest
** of its client area. Menu commands that belong to the active document
** window are passed on to it; the view options, the arrangement of the
** windows, help, the clipboard commands and Exit are the frame's own.
** Closing asks every document window first (CloseChildren); one refusal
** keeps everything open.
*/
#include "shell/frame.h"

#include "platform/core/message_box.h"
#include "platform/core/strings.h"
#include "platform/gdi.h"
#include "platform/loop.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "kit/help.h"
#include "resources/ids/app.h"
#include "shell/help_viewer.h"
#include "shell/mdichild.h"
#include "shell/menus.h"
#include "shell/pending.h"
#include "shell/placement.h"
#include "kit/private_messages.h"
#include "kit/profile.h"
#include "shell/toolbar.h"
#include "shell/winmain.h"

static const char szBackupCaption[] = "Cardinex - Warning";

/* ---- layout ---- */

void FrameInitialRect(int cyMenu, int cyCaption, int cyFrame, int cySystemFont, int cxScreen, int cyScreen,
                      RECT* prc)
{
    int cy = cyMenu + cyCaption + 6 * cySystemFont + 2 * cyFrame + 252;
    int cx = cy * 3 / 2;
    int x = (cxScreen - cx) / 2;
    int y = (cyScreen - cy) / 2;
    if (x < 0 || y < 0)
        SetRect(prc, 0, 0, cxScreen, cyScreen);
    else
        SetRect(prc, x, y, cx, cy);
}

/* The launch pad at the left, the MDI client in the rest. */
static void FrameLayout(int cx, int cy)
{
    int cxToolBar = ToolBarWidth();
    if (hwndToolBar)
        MoveWindow(hwndToolBar, 0, 0, cxToolBar, cy, TRUE);
    if (hwndMDIClient)
        MoveWindow(hwndMDIClient, cxToolBar, 0, cx - cxToolBar, cy, TRUE);
}

/* WM_CREATE: the MDI client, the launch pad, the system font's size, the
** frame's first place and the menus' texts. */
static LRESULT FrameCreate(HWND hwnd)
{
    hwndFrame = hwnd;
    char szClass[24];

    CLIENTCREATESTRUCT ccs;
    ccs.hWindowMenu = GetSubMenu(GetMenu(hwnd), 2);
    ccs.idFirstChild = IDM_FIRSTCHILD;
    LoadString(hInst, IDS_MDICLIENTCLASS, szClass, sizeof(szClass));
    hwndMDIClient = CreateWindow(szClass, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, hwnd,
                                 IDC_MDICLIENT, hInst, &ccs);
    if (!hwndMDIClient)
        FatalError(IDS_CANNOTCREATEWINDOW);

    LoadString(hInst, IDS_TOOLBARCLASS, szClass, sizeof(szClass));
    CreateWindow(szClass, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, hwnd, IDC_TOOLBAR, hInst,
                 nullptr);

    HDC hdc = GetDC(hwnd);
    if (hdc) {
        HGDIOBJ hOld = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
        TEXTMETRIC tm;
        if (GetTextMetrics(hdc, &tm)) {
            nSystemFontHeight = static_cast<SHORT>(tm.tmHeight);
            nSystemFontWidth = static_cast<SHORT>(tm.tmAveCharWidth);
        }
        SelectObject(hdc, hOld);
        ReleaseDC(hwnd, hdc);
    }

    RECT rc;
    FrameInitialRect(GetSystemMetrics(SM_CYMENU), GetSystemMetrics(SM_CYCAPTION), GetSystemMetrics(SM_CYFRAME),
                     nSystemFontHeight, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), &rc);
    MoveWindow(hwnd, rc.left, rc.top, rc.right, rc.bottom, FALSE);

    UpdateMenus(0);
    return 0;
}

/* ---- the deferred start and the second instance ---- */

/* PM_STARTUP: the logon, then the getting-started help on the first start. */
static void FrameStartup(HWND hwnd)
{
    if (!RunLogon(hwnd)) {
        DestroyWindow(hwnd);
        return;
    }
    if (GetGettingStartedFlag()) {
        PostMessage(hwnd, WM_COMMAND, IDM_HELPGETTINGSTARTED, 0);
        SetGettingStartedFlag();
    } else if (hwndToolBar) {
        SetFocus(hwndToolBar);
    }
}

/* PM_FOCUSFIELD from a second start: bring a modal dialog forward. */
static void FrameFocusField(HWND hwnd)
{
    if (!hwndModalDLG || !IsWindow(hwndModalDLG))
        return;
    FlashWindow(hwnd, TRUE);
    SetActiveWindow(hwndModalDLG);
}

/* ---- shutdown ---- */

void PromptForBackup()
{
    if (!bBackupFlag)
        return;
    char szText[128];
    LoadString(hInst, IDS_BACKUPQUESTION, szText, sizeof(szText));
    switch (MessageBox(hwndToolBar, szText, szBackupCaption, MB_ICONQUESTION | MB_YESNOCANCEL)) {
    case IDCANCEL:
        bShutdown = 0;
        break;
    case IDYES:
        RunBackup(hwndToolBar);
        break;
    default:
        break;
    }
}

/* The first document window without an owner (icon titles are owned). */
static HWND FirstUnownedChild()
{
    for (HWND h = GetWindow(hwndMDIClient, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (!GetWindow(h, GW_OWNER))
            return h;
    }
    return 0;
}

void CloseChildren()
{
    bShutdown = 1;
    if (hwndMDIClient) {
        ENUMINFO info = {};
        info.wCode = ENUM_QUERYCLOSE;
        EnumChildWindows(hwndMDIClient, GENERICENUMPROC, reinterpret_cast<LPARAM>(&info));
    }
    if (bShutdown)
        PromptForBackup();
    if (!bShutdown)
        return;
    ShowWindow(hwndFrame, SW_HIDE);
    if (!hwndMDIClient)
        return;
    for (HWND h = FirstUnownedChild(); h; h = FirstUnownedChild()) {
        SendMessage(hwndMDIClient, WM_MDIDESTROY, h, 0);
        /* A window that outlives its destruction would be asked forever. */
        if (IsWindow(h))
            break;
    }
}

/* WM_CLOSE and WM_QUERYENDSESSION: the vote, then the default handling. */
static LRESULT FrameClose(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CloseChildren();
    if (!bShutdown)
        return 0;
    ReleaseMenus();
    return DefFrameProc(hwnd, hwndMDIClient, msg, wParam, lParam);
}

/* WM_DESTROY: the help viewer is told, the filter removed, the loop ended. */
static void FrameDestroy()
{
    if (IsHelpStarted) {
        char szHelpFile[128];
        GetHelpFileName(szHelpFile, sizeof(szHelpFile));
        QuitHelp(szHelpFile);
        IsHelpStarted = 0;
    }
    if (lpfnHelpHook) {
        UnhookWindowsHook(WH_MSGFILTER, lpfnHelpHook);
        FreeProcInstance(lpfnHelpHook);
        lpfnHelpHook = nullptr;
        lpfnWindowsHook = nullptr;
    }
    PostQuitMessage(0);
}

/* ---- commands ---- */

/* Commands 12 to 19: how the master lists are shown. */
static void SetViewOption(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case IDM_ROLODEX: ViewBitFlags |= VIEW_ROLODEX; break;
    case IDM_PROLISTBOX: ViewBitFlags &= static_cast<BYTE>(~VIEW_ROLODEX); break;
    case IDM_ADDRESSBOOK: ViewBitFlags |= VIEW_ADDRESSBOOK; break;
    case IDM_CLILISTBOX: ViewBitFlags &= static_cast<BYTE>(~VIEW_ADDRESSBOOK); break;
    case IDM_PINBOARD: ViewBitFlags |= VIEW_PINBOARD; break;
    case IDM_ACTLISTBOX: ViewBitFlags &= static_cast<BYTE>(~VIEW_PINBOARD); break;
    default: return;
    }
    HWND hwndActive = GetActiveMDIChild();
    UpdateMenus(hwndActive);
    UpdateViewProfile();
    if (hwndActive)
        SendMessage(hwndActive, WM_COMMAND, wParam, lParam);
    (void)hwnd;
}

/* Command 80: Find, only where the menu in the bar offers it enabled. */
static void FrameFind(HWND hwnd)
{
    UINT uState = GetMenuState(GetMenu(hwnd), IDM_FIND, MF_BYCOMMAND);
    if (uState == static_cast<UINT>(-1) || (uState & (MF_GRAYED | MF_DISABLED))) {
        MessageBeep(0);
        return;
    }
    RunFrameDialog(hwnd, IDM_FIND);
}

/* Commands 70 to 73 go to the control that has the focus. */
static void EditCommand(UINT idCommand)
{
    static const UINT aMessages[4] = {WM_UNDO, WM_COPY, WM_PASTE, WM_CUT};
    HWND hwndFocus = GetFocus();
    if (hwndFocus)
        SendMessage(hwndFocus, aMessages[idCommand - IDM_UNDO], 0, 0);
}

void MainCommand(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    UINT idCommand = static_cast<UINT>(wParam);
    switch (idCommand) {
    case IDM_TOOLBARCAPTIONS:
        ToolBarToggleView(VIEW_TOOLBARCAPTIONS);
        return;
    case IDM_TOOLBARKEYS:
        ToolBarToggleView(VIEW_TOOLBARKEYS);
        return;
    case IDM_ROLODEX:
    case IDM_PROLISTBOX:
    case IDM_ADDRESSBOOK:
    case IDM_CLILISTBOX:
    case IDM_PINBOARD:
    case IDM_ACTLISTBOX:
        SetViewOption(hwnd, wParam, lParam);
        return;
    case IDM_BACKUP:
        RunBackup(hwnd);
        return;
    case IDM_RESTORE:
    case IDM_CLOSEPERIOD:
    case IDM_TERMINOLOGY:
    case IDM_PROFILEINFO:
    case IDM_SECURITY:
    case IDM_CLOSINGINFO:
    case IDM_INVOICEINFO:
    case IDM_ABOUT:
        RunFrameDialog(hwnd, idCommand);
        return;
    case IDM_ARRANGEICONS:
        SendMessage(hwndMDIClient, WM_MDIICONARRANGE, 0, 0);
        return;
    case IDM_ARRANGEWINDOWS:
        MerArrangeMDIChildren(hwndMDIClient);
        return;
    case IDM_HELPONHELP:
        MainShowHelp(HELP_HELPONHELP);
        return;
    case IDM_HELPGENERAL:
    case IDM_HELPCONTEXT:
        MainContextHelp();
        return;
    case IDM_HELPINDEX:
        MainShowHelpIndex();
        return;
    case IDM_HELPGETTINGSTARTED:
        MainShowHelp(HELP_GETTINGSTARTED);
        return;
    case IDM_UNDO:
    case IDM_COPY:
    case IDM_PASTE:
    case IDM_CUT:
        EditCommand(idCommand);
        return;
    case IDM_FIND:
        FrameFind(hwnd);
        return;
    case IDM_EXIT:
        PostMessage(hwnd, WM_CLOSE, 0, 0);
        return;
    case IDM_FOCUSTOOLBAR:
        if (GetFocus() == hwndToolBar)
            MessageBeep(0);
        else
            SetFocus(hwndToolBar);
        return;
    default:
        break;
    }
    if (idCommand >= IDM_TOOLBARITEM0 && idCommand < IDM_TOOLBARITEM0 + TOOLBAR_ITEMS) {
        SelectToolBarItem(static_cast<int>(idCommand - IDM_TOOLBARITEM0));
        return;
    }
    HWND hwndActive = GetActiveMDIChild();
    if (hwndActive)
        SendMessage(hwndActive, WM_COMMAND, wParam, lParam);
    DefFrameProc(hwnd, hwndMDIClient, WM_COMMAND, wParam, lParam);
}

/* ---- the window procedure ---- */

LRESULT MAINWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        return FrameCreate(hwnd);
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            FrameLayout(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SETFOCUS:
        if (GetActiveMDIChild())
            break;
        if (!hwndModalDLG && hwndToolBar)
            SetFocus(hwndToolBar);
        return 0;
    case WM_COMMAND:
        MainCommand(hwnd, wParam, lParam);
        return 0;
    case WM_INITMENUPOPUP:
        if (HIWORD(lParam))
            break; /* a system menu */
        MainInitMenu(hwnd, static_cast<HMENU>(wParam), lParam);
        return 0;
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
        return FrameClose(hwnd, msg, wParam, lParam);
    case WM_DESTROY:
        FrameDestroy();
        return 0;
    case WM_NCDESTROY:
        /* The children are gone before the frame's last message. */
        hwndFrame = 0;
        hwndMDIClient = 0;
        hwndToolBar = 0;
        hwndToolBarTime = 0;
        hwndActiveDLG = 0;
        break;
    case WM_SYSCOLORCHANGE:
        ManageSystemColorObjects(SYSCOLOR_RECREATE);
        break;
    case PM_STARTUP:
        FrameStartup(hwnd);
        return 0;
    case PM_FOCUSFIELD:
        FrameFocusField(hwnd);
        return 0;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_FRAME;
        return 1;
    default:
        break;
    }
    return DefFrameProc(hwnd, hwndMDIClient, msg, wParam, lParam);
}
