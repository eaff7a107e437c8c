/*
** The launch pad: its size with captions and key numbers on and off, the
** scroll buttons of a low frame, keys, scrolling, the mouse, the clock and
** the hidden key sequence.
*/
#include "tests/shell/shell_test_support.h"

#include "platform/keys.h"
#include "platform/dialog.h"
#include "platform/loop.h"
#include "platform/mdi.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "resources/ids/app.h"
#include "shell/menus.h"
#include "kit/private_messages.h"
#include "shell/toolbar.h"

namespace {

int LaunchPadWidth()
{
    RECT rc;
    GetWindowRect(hwndToolBar, &rc);
    return rc.right - rc.left;
}

TEST(ToolBarLayout, ThreeItemsFitALowLaunchPad)
{
    TOOLBARSTATE tb = {};
    tb.nFontHeight = 13;
    ToolBarItemSize(&tb, VIEW_TOOLBARKEYS);      /* no captions: pitch 42 */
    ASSERT_EQ(tb.nMaxToolBarItemHeight, 32);
    ToolBarLayout(&tb, 200);
    EXPECT_TRUE(tb.bScrollButtons);
    EXPECT_EQ(tb.nToolBarItemsPerScreen, 3);

    /* Down from item 2 scrolls by one; End shows items 3 to 5. */
    tb.nCurToolBarSelectPos = 2;
    ToolBarNavigate(&tb, VK_DOWN);
    EXPECT_EQ(tb.nCurToolBarSelectPos, 3);
    EXPECT_EQ(tb.nCurToolBarScrollPos, 1);
    ToolBarNavigate(&tb, VK_END);
    EXPECT_EQ(tb.nCurToolBarSelectPos, 5);
    EXPECT_EQ(tb.nCurToolBarScrollPos, 3);
    ToolBarNavigate(&tb, VK_DOWN);               /* not beyond the last */
    EXPECT_EQ(tb.nCurToolBarSelectPos, 5);
    EXPECT_EQ(tb.nCurToolBarScrollPos, 3);
    ToolBarNavigate(&tb, VK_PRIOR);
    EXPECT_EQ(tb.nCurToolBarScrollPos, 2);
    EXPECT_EQ(tb.nCurToolBarSelectPos, 2);
    ToolBarNavigate(&tb, VK_NEXT);
    EXPECT_EQ(tb.nCurToolBarScrollPos, 3);
    EXPECT_EQ(tb.nCurToolBarSelectPos, 5);
    ToolBarNavigate(&tb, VK_UP);
    ToolBarNavigate(&tb, VK_UP);
    ToolBarNavigate(&tb, VK_UP);                 /* item 2: above the first shown */
    EXPECT_EQ(tb.nCurToolBarSelectPos, 2);
    EXPECT_EQ(tb.nCurToolBarScrollPos, 2);
    ToolBarNavigate(&tb, VK_HOME);
    EXPECT_EQ(tb.nCurToolBarSelectPos, 0);
    EXPECT_EQ(tb.nCurToolBarScrollPos, 0);

    /* Scrolling stops at both ends; a thumb position from outside is kept in. */
    for (int i = 0; i < 5; ++i)
        ToolBarScroll(&tb, SB_LINEDOWN, 0);
    EXPECT_EQ(tb.nCurToolBarScrollPos, 3);
    EXPECT_FALSE(ToolBarScroll(&tb, SB_PAGEDOWN, 0));
    ToolBarScroll(&tb, SB_THUMBPOSITION, 1000);
    EXPECT_EQ(tb.nCurToolBarScrollPos, 3);
    ToolBarScroll(&tb, SB_THUMBPOSITION, -5);
    EXPECT_EQ(tb.nCurToolBarScrollPos, 0);
    EXPECT_FALSE(ToolBarScroll(&tb, SB_LINEUP, 0));

    /* All six fit from 6 pitches and a gap on: no buttons, nothing scrolled. */
    ToolBarLayout(&tb, 6 * 42 + 9);
    EXPECT_TRUE(tb.bScrollButtons);
    tb.nCurToolBarScrollPos = 2;
    ToolBarLayout(&tb, 6 * 42 + 10);
    EXPECT_FALSE(tb.bScrollButtons);
    EXPECT_EQ(tb.nToolBarItemsPerScreen, 6);
    EXPECT_EQ(tb.nCurToolBarScrollPos, 0);
}

TEST(ToolBarLayout, PointsFallOnTheItemsUnderThem)
{
    TOOLBARSTATE tb = {};
    ToolBarItemSize(&tb, 0);                     /* pitch 42 */
    ToolBarLayout(&tb, 400);
    EXPECT_EQ(ToolBarItemFromPoint(&tb, 0), 0);
    EXPECT_EQ(ToolBarItemFromPoint(&tb, 46), 0);
    EXPECT_EQ(ToolBarItemFromPoint(&tb, 47), 1);
    EXPECT_EQ(ToolBarItemFromPoint(&tb, 5 + 5 * 42), 5);
    EXPECT_EQ(ToolBarItemFromPoint(&tb, 5 + 6 * 42), -1);
    ToolBarLayout(&tb, 200);                     /* buttons: items start below the up button */
    tb.nCurToolBarScrollPos = 2;
    EXPECT_EQ(ToolBarItemFromPoint(&tb, 25), 2);
    EXPECT_EQ(ToolBarItemFromPoint(&tb, 25 + 3 * 42), 5);
    EXPECT_EQ(ToolBarItemFromPoint(&tb, 25 + 4 * 42), -1);
}

TEST(ToolBarCredits, ThreeShiftedLettersInARowOpenTheCredits)
{
    int n = 0;
    EXPECT_FALSE(ToolBarCreditsKey(&n, 'C', TRUE));
    EXPECT_FALSE(ToolBarCreditsKey(&n, VK_SHIFT, TRUE));   /* Shift itself is no other key */
    EXPECT_FALSE(ToolBarCreditsKey(&n, 'D', TRUE));
    EXPECT_TRUE(ToolBarCreditsKey(&n, 'X', TRUE));
    EXPECT_EQ(n, 0);

    /* Without Shift, or with another key between, it starts again. */
    ToolBarCreditsKey(&n, 'C', TRUE);
    ToolBarCreditsKey(&n, 'D', FALSE);
    EXPECT_FALSE(ToolBarCreditsKey(&n, 'X', TRUE));
    ToolBarCreditsKey(&n, 'C', TRUE);
    ToolBarCreditsKey(&n, VK_DOWN, FALSE);
    ToolBarCreditsKey(&n, 'D', TRUE);
    EXPECT_FALSE(ToolBarCreditsKey(&n, 'X', TRUE));
    /* A repeated first letter still begins the sequence. */
    ToolBarCreditsKey(&n, 'C', TRUE);
    ToolBarCreditsKey(&n, 'C', TRUE);
    ToolBarCreditsKey(&n, 'D', TRUE);
    EXPECT_TRUE(ToolBarCreditsKey(&n, 'X', TRUE));
}

using LaunchPad = ShellWindowTest;

TEST_F(LaunchPad, ItsWidthFollowsCaptionsAndKeyNumbers)
{
    WriteSettings("[ViewFlagDefaults]\nViewFlags=2\n");
    Start();
    EXPECT_EQ(LaunchPadWidth(), 52);             /* key numbers, no captions: 42 + 10 */
    EXPECT_EQ(ToolBarState()->nMaxToolBarItemHeight, 32);

    Command(IDM_TOOLBARKEYS);                    /* neither */
    EXPECT_EQ(LaunchPadWidth(), 47);

    Command(IDM_TOOLBARCAPTIONS);                /* captions only */
    const TOOLBARSTATE* ps = ToolBarState();
    int cxItem = ps->nTextToolBarWidth > 37 ? ps->nTextToolBarWidth : 37;
    EXPECT_EQ(LaunchPadWidth(), cxItem + 10);
    EXPECT_EQ(ps->nMaxToolBarItemHeight, 32 + ps->nFontHeight);
    EXPECT_GT(ps->nFontHeight, 0);

    /* The MDI client follows the launch pad's edge. */
    RECT rc;
    GetWindowRect(hwndMDIClient, &rc);
    POINT pt = {rc.left, rc.top};
    ScreenToClient(hwndFrame, &pt);
    EXPECT_EQ(pt.x, LaunchPadWidth());
}

TEST_F(LaunchPad, ALowFrameShowsTheScrollButtonsAndKeysScroll)
{
    WriteSettings("[ViewFlagDefaults]\nViewFlags=2\n");   /* pitch 42 */
    Start();
    SizeFrameClient(500, 200);
    const TOOLBARSTATE* ps = ToolBarState();
    ASSERT_TRUE(ps->bScrollButtons);
    EXPECT_EQ(ps->nToolBarItemsPerScreen, 3);
    HWND hwndUp = GetDlgItem(hwndToolBar, IDC_TOOLBARUP);
    HWND hwndDown = GetDlgItem(hwndToolBar, IDC_TOOLBARDOWN);
    if (hwndUp && hwndDown) {
        EXPECT_TRUE(IsWindowVisible(hwndUp));
        EXPECT_TRUE(IsWindowVisible(hwndDown));
        RECT rc;
        GetWindowRect(hwndDown, &rc);
        EXPECT_EQ(rc.bottom - rc.top, 25);
    }

    SetFocus(hwndToolBar);
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(ps->nCurToolBarSelectPos, 3);
    EXPECT_EQ(ps->nCurToolBarScrollPos, 1);
    Key(VK_END);
    EXPECT_EQ(ps->nCurToolBarScrollPos, 3);

    /* The scroll buttons scroll by one and take the focus to the launch pad. */
    SendMessage(hwndToolBar, WM_COMMAND, IDC_TOOLBARUP, 0);
    EXPECT_EQ(ps->nCurToolBarScrollPos, 2);
    SendMessage(hwndToolBar, WM_VSCROLL, SB_PAGEUP, 0);
    SendMessage(hwndToolBar, WM_VSCROLL, SB_PAGEUP, 0);
    SendMessage(hwndToolBar, WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_EQ(ps->nCurToolBarScrollPos, 0);

    SizeFrameClient(500, 500);
    EXPECT_FALSE(ps->bScrollButtons);
    if (hwndUp) {
        EXPECT_FALSE(IsWindowVisible(hwndUp));
    }
}

TEST_F(LaunchPad, ClicksSelectAndDoubleClicksOpen)
{
    WriteSettings("[ViewFlagDefaults]\nViewFlags=0\n");   /* pitch 42, items from y 10 */
    Start();
    SizeFrameClient(600, 500);
    UseTestClass(IDS_CLIENTSCLASS, TestDocKind{});
    Click(hwndToolBar, 20, 10 + 2 * 42 + 5);
    EXPECT_EQ(GetFocus(), hwndToolBar);
    EXPECT_EQ(ToolBarState()->nCurToolBarSelectPos, 2);

    Click(hwndToolBar, 20, 10 + 2 * 42 + 5, true);
    HWND hwndDoc = ToolBarItemWindow(TOOLBAR_CLIENT);
    ASSERT_NE(hwndDoc, 0);
    char szTitle[32];
    GetWindowText(hwndDoc, szTitle, sizeof(szTitle));
    EXPECT_STREQ(szTitle, "Client");

    /* Opening it again brings the same window forward. */
    SetFocus(hwndToolBar);
    Key(VK_RETURN);
    EXPECT_EQ(ToolBarItemWindow(TOOLBAR_CLIENT), hwndDoc);
    EXPECT_EQ(g_testDocs.size(), 1u);
    EXPECT_EQ(LOWORD(SendMessage(hwndMDIClient, WM_MDIGETACTIVE, 0, 0)), hwndDoc);

    /* Its end is forgotten and the launch pad takes the focus. */
    SendMessage(hwndMDIClient, WM_MDIDESTROY, hwndDoc, 0);
    Drain();
    EXPECT_EQ(ToolBarItemWindow(TOOLBAR_CLIENT), 0);
    EXPECT_EQ(GetFocus(), hwndToolBar);

    /* "Files" opens the billing window. */
    Click(hwndToolBar, 20, 10 + 1 * 42 + 5, true);
    EXPECT_EQ(nBeeps, 0);
    EXPECT_TRUE(boxes.shown.empty());
    HWND hwndFiles = ToolBarItemWindow(TOOLBAR_FILES);
    ASSERT_NE(hwndFiles, 0);
    GetWindowText(hwndFiles, szTitle, sizeof(szTitle));
    EXPECT_STREQ(szTitle, "Files");
    Click(hwndToolBar, 20, 10 + 6 * 42 + 5);     /* below the last item: nothing */
    EXPECT_EQ(ToolBarState()->nCurToolBarSelectPos, 1);
}

TEST_F(LaunchPad, AltDigitsOpenTheItems)
{
    Start();
    UseTestClass(IDS_CLIENTSCLASS, TestDocKind{});
    Key('3', false, true);
    EXPECT_NE(ToolBarItemWindow(TOOLBAR_CLIENT), 0);
    EXPECT_EQ(ToolBarState()->nCurToolBarSelectPos, TOOLBAR_CLIENT);
    Key(VK_NUMPAD1, false, true);                /* the work form window */
    EXPECT_EQ(nBeeps, 0);
    EXPECT_NE(ToolBarItemWindow(TOOLBAR_NEWFORM), 0);
    EXPECT_EQ(ToolBarState()->nCurToolBarSelectPos, TOOLBAR_NEWFORM);
}

TEST_F(LaunchPad, TheClockKeepsWhatTheTimerSendsAndPassesClicksOn)
{
    WriteSettings("[ViewFlagDefaults]\nViewFlags=0\n");
    Start();
    SizeFrameClient(600, 500);
    ASSERT_NE(hwndToolBarTime, 0);
    SendMessage(hwndToolBar, PM_SETCLOCK, 0x10 | 0x01, 3725);
    EXPECT_EQ(GetWindowLong(hwndToolBarTime, 0), 3725);
    EXPECT_EQ(GetWindowWord(hwndToolBarTime, 4), 0x11);

    /* Painting puts the clock in the timer item's place. */
    UpdateWindow(hwndToolBar);
    Drain();
    RECT rc;
    GetWindowRect(hwndToolBarTime, &rc);
    EXPECT_EQ(rc.right - rc.left, 36);
    EXPECT_EQ(rc.bottom - rc.top, 36);

    Click(hwndToolBarTime, 18, 18);
    EXPECT_EQ(ToolBarState()->nCurToolBarSelectPos, TOOLBAR_TIMER);
    EXPECT_EQ(GetFocus(), hwndToolBar);
}

/* Closes the first modal dialog that its loop shows and remembers its
** caption. */
std::string g_dialogCaption;
HOOKPROC g_pfnNextFilter = nullptr;
LRESULT CLOSEFIRSTDIALOG(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == MSGF_DIALOGBOX && g_dialogCaption.empty()) {
        char caption[64];
        HWND hDlg = GetActiveWindow();
        GetWindowText(hDlg, caption, sizeof caption);
        g_dialogCaption = caption;
        EndDialog(hDlg, 1);
    }
    return DefHookProc(nCode, wParam, lParam, &g_pfnNextFilter);
}

TEST_F(LaunchPad, TheHiddenSequenceIsTypedWithShiftHeld)
{
    Start();
    SetFocus(hwndToolBar);
    g_dialogCaption.clear();
    g_pfnNextFilter = SetWindowsHook(WH_MSGFILTER, CLOSEFIRSTDIALOG);
    Key('C', true);
    Key('D', true);
    EXPECT_EQ(g_dialogCaption, "");
    Key('X', true);
    UnhookWindowsHook(WH_MSGFILTER, CLOSEFIRSTDIALOG);
    EXPECT_EQ(g_dialogCaption, "Development Team");
}

} // namespace
