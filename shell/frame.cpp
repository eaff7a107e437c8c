/*
** The frame window: MAINWNDPROC and the commands it handles itself.
**
** The frame holds the launch pad at its left and the MDI client in the rest
** of its client area. Its commands are dispatched through the command table
** (shell/commands.cpp), which passes those of the document windows on to
** the active one.
** Closing asks every document window first (CloseChildren); one refusal
** keeps everything open.
*/
#include "shell/frame.h"
#include "shell/frame_placement.h"

#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/gdi.h"
#include "platform/help.h"
#include "platform/loop.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "kit/help.h"
#include "resources/ids/app.h"
#include "shell/commands.h"
#include "kit/mdichild.h"
#include "shell/menus.h"
#include "shell/pending.h"
#include "kit/placement.h"
#include "kit/private_messages.h"
#include "kit/profile.h"
#include "kit/terminology.h"
#include "shell/toolbar.h"
#include "shell/winmain.h"

#include <initializer_list>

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

    /* The smallest first size, grown to the screen or the place kept. */
    RECT rcMin, rc;
    FrameInitialRect(GetSystemMetrics(SM_CYMENU), GetSystemMetrics(SM_CYCAPTION), GetSystemMetrics(SM_CYFRAME),
                     nSystemFontHeight, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), &rcMin);
    FrameFirstRect(&rcMin, &rc);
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

/* ---- terminology ---- */

/* PM_TERMINOLOGY: the words in the settings become the words in use. The
** launch pad takes them (and lays the frame out again when its captions
** are shown), the windows of its items take their new captions as titles,
** every loaded menu is renamed, and each document window is told so that it
** can relabel what it shows. */
static void FrameTerminology()
{
    TERMINOLOGY words {};
    GetTerminologyWords(&words);
    ToolBarSetTerminology(words.szClient, words.szProfessional, words.szActivity, words.szProject);
    for (int nItem : {TOOLBAR_CLIENT, TOOLBAR_PROFESSIONAL, TOOLBAR_ACTIVITY}) {
        HWND hwndItem = ToolBarItemWindow(nItem);
        if (hwndItem && IsWindow(hwndItem)) {
            char szCaption[64];
            ToolBarGetCaption(nItem, szCaption, sizeof(szCaption));
            SetWindowText(hwndItem, szCaption);
        }
    }
    UpdateMenus(GetActiveMDIChild());
    if (!hwndMDIClient)
        return;
    for (HWND h = GetWindow(hwndMDIClient, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (!GetWindow(h, GW_OWNER))
            SendMessage(h, PM_TERMINOLOGY, 0, 0);
    }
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
    FrameSavePlacement(hwnd);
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

/* The command table's row, or the active document window and the default
** frame handling for a number without one (the "&Window" list's entries). */
void MainCommand(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    const COMMANDROW* row = FindCommandRow(static_cast<UINT>(wParam));
    if (row)
        row->pfnCommand(hwnd, wParam, lParam);
    else
        PassToActiveWindow(hwnd, wParam, lParam);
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
    case PM_TERMINOLOGY:
        FrameTerminology();
        return 0;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_FRAME;
        return 1;
    default:
        break;
    }
    return DefFrameProc(hwnd, hwndMDIClient, msg, wParam, lParam);
}
