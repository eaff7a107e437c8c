/*
** Whatever the user types or clicks, the program stays whole: a long run of
** keys (menus, accelerators, the launch pad's keys, Alt and F-keys) and of
** clicks and double clicks anywhere on the frame, with document windows
** coming and going. Run under the sanitizers, a fault shows as a failure.
*/
#include "tests/shell/shell_test_support.h"

#include "platform/keys.h"
#include "platform/core/window_internal.h"
#include "platform/loop.h"
#include "platform/mdi.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "resources/ids/app.h"
#include "kit/mdichild.h"
#include "shell/menus.h"

#include <random>

namespace {

std::mt19937 g_rng(20261221);
HOOKPROC g_pfnNextHook = nullptr;

/* Inside an open menu the test goes on typing: arrows, Enter or Escape, so
** that menus are walked, chosen from and closed as a user would. A timer
** keeps the menu's loop coming back to the filter while it waits. */
void HEARTBEAT(HWND, UINT, UINT, DWORD) {}

LRESULT MENUKEYSHOOK(int nCode, WPARAM wParam, LPARAM lParam)
{
    const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
    if (nCode == MSGF_MENU && hwndFrame && pMsg && pMsg->message == WM_TIMER) {
        static const WORD aMenuKeys[] = {VK_DOWN, VK_UP, VK_LEFT, VK_RIGHT, VK_RETURN, VK_ESCAPE, VK_ESCAPE};
        WORD vk = aMenuKeys[g_rng() % (sizeof(aMenuKeys) / sizeof(aMenuKeys[0]))];
        cx::platform::PlatformRawKey(hwndFrame, true, vk, vk == VK_RETURN ? "\r" : "", false, 0);
        cx::platform::PlatformRawKey(hwndFrame, false, vk, "", false, 0);
    }
    /* A modal dialog that the keys opened (About, Security, the credits) is
    ** left with Escape. */
    if (nCode == MSGF_DIALOGBOX && pMsg && pMsg->message == WM_TIMER) {
        HWND hDlg = GetActiveWindow();
        cx::platform::PlatformRawKey(hDlg, true, VK_ESCAPE, "\x1b", false, 0);
        cx::platform::PlatformRawKey(hDlg, false, VK_ESCAPE, "", false, 0);
    }
    return DefHookProc(nCode, wParam, lParam, &g_pfnNextHook);
}

using Input = ShellWindowTest;

TEST_F(Input, RandomKeysAndClicksLeaveTheProgramWhole)
{
    Start();
    UseRecordWindows();
    OpenDoc(IDS_CLIENTSCLASS);
    g_pfnNextHook = SetWindowsHook(WH_MSGFILTER, MENUKEYSHOOK);
    SetTimer(0, 0, 10, HEARTBEAT);

    static const WORD aKeys[] = {
        VK_UP,    VK_DOWN,  VK_PRIOR, VK_NEXT,  VK_HOME, VK_END, VK_RETURN, VK_ESCAPE, VK_TAB,
        VK_LEFT,  VK_RIGHT, VK_F1,    VK_F2,    VK_F5,   VK_F6,  VK_F7,     VK_F10,    VK_DELETE,
        VK_SPACE, '0',      '1',      '2',      '3',     '4',    '5',       '6',       'C',
        'D',      'X',      'V',      'S',      'W',     'H',    'L',       'K',       VK_NUMPAD3,
    };
    std::mt19937& rng = g_rng;
    for (int i = 0; i < 1500; ++i) {
        if (!hwndFrame || !IsWindow(hwndFrame)) {
            Restart();
            UseRecordWindows();
            g_pfnNextHook = SetWindowsHook(WH_MSGFILTER, MENUKEYSHOOK);
            SetTimer(0, 0, 10, HEARTBEAT);
        }
        switch (rng() % 8) {
        case 0:
        case 1:
        case 2: {
            WORD vk = aKeys[rng() % (sizeof(aKeys) / sizeof(aKeys[0]))];
            WORD mods = 0;
            switch (rng() % 6) {
            case 0: mods = cx::platform::RAW_ALT; break;
            case 1: mods = cx::platform::RAW_SHIFT; break;
            case 2: mods = cx::platform::RAW_CONTROL; break;
            default: break;
            }
            /* The program may end (Exit, Alt+F4); then it starts again. */
            char text[2] = {static_cast<char>(vk >= 'A' && vk <= 'Z' ? vk + 32 : 0), 0};
            cx::platform::PlatformRawKey(hwndFrame, true, vk, text, false, mods);
            cx::platform::PlatformRawKey(hwndFrame, false, vk, "", false, mods);
            break;
        }
        case 3:
        case 4:
        case 5: {
            RECT rc;
            GetWindowRect(hwndFrame, &rc);
            POINT pt = {rc.left + static_cast<int>(rng() % static_cast<unsigned>(rc.right - rc.left + 1)),
                        rc.top + static_cast<int>(rng() % static_cast<unsigned>(rc.bottom - rc.top + 1))};
            int nClicks = (rng() % 4 == 0) ? 2 : 1;
            for (int c = 0; c < nClicks; ++c) {
                cx::platform::PlatformRawMouse(hwndFrame, WM_LBUTTONDOWN, pt, cx::platform::RAW_LBUTTON);
                cx::platform::PlatformRawMouse(hwndFrame, WM_LBUTTONUP, pt, 0);
            }
            break;
        }
        case 6:
            if (g_testDocs.size() < 8)
                InitMDICreate(rng() % 2 ? IDS_CLIENTSCLASS : IDS_PROFESSIONALSCLASS, "Doc", 0);
            break;
        default:
            if (!g_testDocs.empty() && hwndMDIClient)
                SendMessage(hwndMDIClient, WM_MDIDESTROY, g_testDocs[rng() % g_testDocs.size()], 0);
            break;
        }
        Drain();
        ASSERT_GE(NumberOfMDIChildren, 0);
        ASSERT_LE(NumberOfMDIChildren, 15);
    }
}

} // namespace
