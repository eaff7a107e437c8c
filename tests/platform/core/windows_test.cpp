/*
** Windows: subclassing, stale and forged handles, destruction in any order,
** focus, words and longs, enumeration, deferred moves and scroll bars.
*/
#include <algorithm>
#include <cstring>

#include "platform/core/memory.h"
#include "platform/metrics.h"
#include "tests/support/windows.h"
#include "tests/support/input.h"

using namespace cx::platform;

namespace {

// SUBCLASSPROC is a plain function with no context argument, so the procedure it forwards to has
// to live at file level. It must hold the replaced id before a message that is not swallowed
// arrives.
LONG g_oldProc = 0;
// Messages in order of arrival, recorded before the subclass decides, so swallowed ones count too.
std::vector<UINT> g_subclassSaw;

LRESULT SUBCLASSPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    g_subclassSaw.push_back(msg);
    if (msg == WM_CHAR && wParam == 'x')
        return 42; /* swallowed: the class procedure never hears it */
    return CallWindowProc(g_oldProc, hwnd, msg, wParam, lParam);
}

TEST_F(WindowTest, ASubclassSeesMessagesFirstAndCanSwallowThem)
{
    HWND h = Top();
    Drain();
    g_subclassSaw.clear();
    // Procedures are set as LONG ids, not pointers. The call hands back the id it replaced, which
    // is both what the subclass forwards to and what is put back later.
    g_oldProc = SetWindowLong(h, GWL_WNDPROC, WndProcId(SUBCLASSPROC));
    EXPECT_EQ(g_oldProc, WndProcId(RECPROC));
    EXPECT_EQ(GetWindowLong(h, GWL_WNDPROC), WndProcId(SUBCLASSPROC));
    ClearLog();
    EXPECT_EQ(SendMessage(h, WM_CHAR, 'x', 0), 42);
    SendMessage(h, WM_CHAR, 'y', 0);
    // Both characters were recorded, 'x' included, because the subclass logs a message before it
    // swallows it. The swap itself added no entry.
    ASSERT_EQ(g_subclassSaw.size(), 2u);
    auto chars = Only({WM_CHAR});
    ASSERT_EQ(chars.size(), 1u);             /* only 'y' reached the class procedure */
    EXPECT_EQ(chars[0].wParam, 'y');
    /* Put back: the subclass hears nothing more. */
    SetWindowLong(h, GWL_WNDPROC, g_oldProc);
    // With RECPROC back in place even the 'x' goes past the subclass, so its count stays at 2.
    SendMessage(h, WM_CHAR, 'x', 0);
    EXPECT_EQ(g_subclassSaw.size(), 2u);
    /* A forged procedure id is refused and calls nothing. */
    EXPECT_EQ(SetWindowLong(h, GWL_WNDPROC, 0x1234), 0);
    // The refused id left the earlier procedure installed, so the window still works.
    EXPECT_EQ(GetWindowLong(h, GWL_WNDPROC), WndProcId(RECPROC));
    EXPECT_EQ(CallWindowProc(static_cast<LONG>(0x7FFFFFFF), h, WM_USER, 0, 0), 0);
}

TEST_F(WindowTest, StaleAndForgedHandlesFailWithoutHarm)
{
    HWND h = Top();
    Drain();
    PostMessage(h, WM_USER, 0, 0);          /* pending when the window goes */
    ASSERT_TRUE(DestroyWindow(h));
    ClearLog();
    // One handle that was valid until a moment ago and two made-up numbers: every call has to fail
    // the same way for both kinds.
    for (HWND bad : {h, static_cast<HWND>(0xFFF0), static_cast<HWND>(0x7777)}) {
        EXPECT_FALSE(IsWindow(bad));
        EXPECT_FALSE(PostMessage(bad, WM_USER, 0, 0));
        EXPECT_EQ(SendMessage(bad, WM_USER, 0, 0), 0);
        EXPECT_FALSE(DestroyWindow(bad));
        EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
        EXPECT_FALSE(MoveWindow(bad, 0, 0, 1, 1, TRUE));
        EXPECT_EQ(GetWindowWord(bad, 0), 0);
        EXPECT_EQ(SetWindowLong(bad, 0, 5), 0);
        EXPECT_EQ(GetParent(bad), 0);
        EXPECT_EQ(SetFocus(bad), 0);
        EXPECT_FALSE(InvalidateRect(bad, nullptr, TRUE));
        EXPECT_EQ(GetDC(bad), 0);
        // Starts non-empty, 2 wide and 2 high, so an empty result proves that the failing call
        // cleared the rectangle rather than leaving it alone.
        RECT rc{1, 2, 3, 4};
        EXPECT_FALSE(GetWindowRect(bad, &rc));
        EXPECT_TRUE(IsRectEmpty(&rc));
        EXPECT_EQ(CreateWindow("Rec", "x", WS_CHILD, 0, 0, 1, 1, bad, 0, 0, nullptr), 0);
        // A message built by hand can name a dead window, so the dispatcher has to check the
        // handle as well.
        MSG m{bad, WM_USER, 0, 0, 0, {}};
        EXPECT_EQ(DispatchMessage(&m), 0);
    }
    Drain();
    EXPECT_TRUE(g_log.empty());              /* the pending message was dropped */
    EXPECT_EQ(CreateWindow("NoSuchClass", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
}

// The tree is top with children a and b, and a1 under a. The two filtered logs are compared by
// position: WM_DESTROY travels from parent to child, WM_NCDESTROY comes back from child to parent.
TEST_F(WindowTest, DestroyTellsParentFirstAndFreesChildrenFirst)
{
    HWND top = Top();
    HWND a = Child(top, 1);
    HWND a1 = Child(a, 11);
    HWND b = Child(top, 2);
    Drain();
    ClearLog();
    ASSERT_TRUE(DestroyWindow(top));
    auto d = Only({WM_DESTROY});
    auto nd = Only({WM_NCDESTROY});
    ASSERT_EQ(d.size(), 4u);
    ASSERT_EQ(nd.size(), 4u);
    EXPECT_EQ(d[0].hwnd, top);
    EXPECT_EQ(nd.back().hwnd, top);
    // Index of the first entry for h, or v.size() when the window is not in the list.
    auto posOf = [](const std::vector<Logged>& v, HWND h) {
        return std::find_if(v.begin(), v.end(), [h](const Logged& l) { return l.hwnd == h; }) - v.begin();
    };
    EXPECT_LT(posOf(d, a), posOf(d, a1));
    // A parent's WM_NCDESTROY is its last word, so a1 has to be finished before a, just as top
    // comes last of all four.
    EXPECT_LT(posOf(nd, a1), posOf(nd, a));
    for (HWND h : {top, a, a1, b})
        EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowTest, DestroyingInOddOrdersLeavesNoDanglingState)
{
    /* A child destroyed from inside its parent's WM_DESTROY, a window that
    ** destroys itself inside its own handler, an owner that takes its owned
    ** window with it, focus and capture inside the tree. */
    HWND owner = Top();
    // WS_POPUP makes the parent argument an owner: this window is not in the owner's child tree,
    // yet it must die with it.
    HWND owned = CreateWindow("Rec", "owned", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, owner, 0, 0, nullptr);
    HWND top = Top();
    HWND a = Child(top, 1);
    HWND b = Child(top, 2);
    HWND b1 = Child(b, 21);
    Drain();
    // Runs while top is already being destroyed, so b and b1 vanish from the tree before the outer
    // destruction gets to the children.
    g_hooks[top] = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_DESTROY)
            DestroyWindow(b);
        return false;
    };
    g_hooks[a] = [&](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m == WM_USER) {
            // The window is gone before its own handler returns, and the 9 must still reach the
            // sender. Returning true makes *r the answer; false lets the message go on as usual.
            DestroyWindow(hwnd);
            *r = 9;
            return true;
        }
        return false;
    };
    // Focus and capture sit on b1, two levels down, so they have to be released by the nested
    // destruction of b inside top's WM_DESTROY.
    SetFocus(b1);
    SetCapture(b1);
    EXPECT_EQ(SendMessage(a, WM_USER, 0, 0), 9);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_TRUE(DestroyWindow(top));
    EXPECT_FALSE(IsWindow(b1));
    EXPECT_TRUE(IsWindow(GetFocus()));       /* activation went to a window left */
    EXPECT_EQ(GetCapture(), 0);
    // With the owner and its popup gone no window is left to activate, so active window and focus
    // both fall to 0.
    EXPECT_TRUE(DestroyWindow(owner));
    EXPECT_FALSE(IsWindow(owned));
    EXPECT_EQ(GetActiveWindow(), 0);
    EXPECT_EQ(GetFocus(), 0);
    /* Every window is gone: nothing waits and nothing is logged for them. */
    ClearLog();
    Drain();
    EXPECT_TRUE(g_log.empty());
}

TEST_F(WindowTest, EnumerationSkipsWindowsDestroyedDuringTheWalkAndCanStop)
{
    HWND top = Top();
    HWND a = Child(top, 1), b = Child(top, 2), c = Child(top, 3);
    Child(b, 21);
    // The callbacks capture nothing, since they must convert to plain function pointers; their
    // state travels through the LPARAM instead. A handle of 0 in killAt, victim or stopAt switches
    // that action off, as no window has it.
    struct Walk {
        std::vector<HWND> seen;
        HWND killAt, victim;
        HWND stopAt;
    } walk{{}, a, c, 0};
    // At a, the first window visited, the callback destroys c, which is still ahead. The walk must
    // check each window again before it calls back, and it goes down into b's child as well.
    EnumChildWindows(top, [](HWND h, LPARAM p) -> BOOL {
        auto* w = reinterpret_cast<Walk*>(p);
        w->seen.push_back(h);
        if (h == w->killAt)
            DestroyWindow(w->victim);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&walk));
    EXPECT_EQ(walk.seen.size(), 3u); /* a, b, b's child; c died first */
    EXPECT_EQ(std::count(walk.seen.begin(), walk.seen.end(), c), 0);
    walk = Walk{{}, 0, 0, b};
    BOOL done = EnumChildWindows(top, [](HWND h, LPARAM p) -> BOOL {
        auto* w = reinterpret_cast<Walk*>(p);
        w->seen.push_back(h);
        // FALSE at b ends the walk there, before b's child, and becomes the result of
        // EnumChildWindows.
        return h != w->stopAt;
    }, reinterpret_cast<LPARAM>(&walk));
    EXPECT_FALSE(done);
    EXPECT_EQ(walk.seen.back(), b);
}

TEST_F(WindowTest, SetFocusSendsBothMessagesBeforeReturningAndYieldsToAHandlerThatMovesIt)
{
    HWND top = Top();
    HWND a = Child(top, 1), b = Child(top, 2), box = Child(top, 3);
    Drain();
    SetFocus(a);
    ClearLog();
    // The return value is the window that had the focus. In the messages, wParam names the other
    // side: the loser hears who gains, the winner hears who lost.
    EXPECT_EQ(SetFocus(b), a);
    auto f = Only({WM_KILLFOCUS, WM_SETFOCUS});
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].hwnd, a);
    EXPECT_EQ(f[0].wParam, b);
    EXPECT_EQ(f[1].hwnd, b);
    EXPECT_EQ(f[1].wParam, a);

    /* b's leave check raises a "box" that takes the focus: a, which was to
    ** get it, hears WM_KILLFOCUS in turn and never WM_SETFOCUS. */
    g_hooks[b] = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
        // This SetFocus runs nested inside the outer SetFocus(a), at a moment when a already
        // counts as the focus window.
        if (m == WM_KILLFOCUS)
            SetFocus(box);
        return false;
    };
    ClearLog();
    // Order of events: b hears WM_KILLFOCUS and its hook focuses box, so a hears WM_KILLFOCUS and
    // box WM_SETFOCUS. Back in the outer call the focus is no longer a's, so a gets no
    // WM_SETFOCUS: three messages, not four.
    SetFocus(a);
    EXPECT_EQ(GetFocus(), box);
    f = Only({WM_KILLFOCUS, WM_SETFOCUS});
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].hwnd, b);
    EXPECT_EQ(f[1].hwnd, a);
    EXPECT_EQ(f[1].msg, WM_KILLFOCUS);
    EXPECT_EQ(f[2].hwnd, box);
    EXPECT_EQ(f[2].msg, WM_SETFOCUS);
}

TEST_F(WindowTest, DisablingTheFocusWindowTakesTheFocusAndClicksGoToItsParent)
{
    HWND top = Top();
    HWND a = Child(top, 1, 10, 10, 50, 50);
    Drain();
    SetFocus(a);
    // EnableWindow tells whether the window was disabled before the call: FALSE here, TRUE when it
    // is enabled again below.
    EXPECT_FALSE(EnableWindow(a, FALSE));
    EXPECT_EQ(GetFocus(), 0);
    EXPECT_FALSE(IsWindowEnabled(a));
    ClearLog();
    POINT pt{0, 0};
    ClientToScreen(a, &pt);
    // Raw mouse input takes screen coordinates. Five pixels in from a's client corner is well
    // inside its 50 by 50, so only the disabled state can send the click to top.
    PlatformRawMouse(top, WM_LBUTTONDOWN, POINT{pt.x + 5, pt.y + 5}, RAW_LBUTTON);
    Drain();
    for (const Logged& l : g_log)
        EXPECT_NE(l.hwnd, a);
    auto clicks = Only({WM_LBUTTONDOWN});
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].hwnd, top);
    EXPECT_TRUE(EnableWindow(a, TRUE));

    /* A disabled top-level window (the owner of a modal dialog) gets nothing. */
    EnableWindow(top, FALSE);
    ClearLog();
    // The point still lies on a, which is enabled again, but a disabled top-level window shuts off
    // its children too.
    PlatformRawMouse(top, WM_LBUTTONDOWN, POINT{pt.x + 5, pt.y + 5}, RAW_LBUTTON);
    PressKeyText(top, 'A', "a");
    Drain();
    // WM_SYSKEYDOWN is in the filter because keys arrive in that form when the active window has
    // no focus window.
    EXPECT_TRUE(Only({WM_LBUTTONDOWN, WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR}).empty());
}

// The class has 6 extra bytes: the word at 0 fills bytes 0 and 1, the long at 2 fills bytes 2 to
// 5. Both setters return the old value, which is 0 for a new window.
TEST_F(WindowTest, WindowWordsAndLongsStayInsideTheExtraBytes)
{
    HWND h = Top();
    EXPECT_EQ(SetWindowWord(h, 0, 0x1234), 0);
    EXPECT_EQ(GetWindowWord(h, 0), 0x1234);
    SetWindowLong(h, 2, 0x0A0B0C0D);
    EXPECT_EQ(GetWindowLong(h, 2), 0x0A0B0C0D);
    EXPECT_EQ(GetWindowWord(h, 0), 0x1234);
    EXPECT_EQ(GetWindowWord(h, 5), 0);       /* would run past the 6 bytes */
    // A long at 4 would need bytes 4 to 7. It is refused whole: the long at 2, which shares bytes
    // 4 and 5, reads back unchanged.
    EXPECT_EQ(SetWindowLong(h, 4, 1), 0);
    EXPECT_EQ(GetWindowLong(h, 2), 0x0A0B0C0D);
    HWND c = Child(h, 77);
    EXPECT_EQ(GetDlgCtrlID(c), 77);
    EXPECT_EQ(GetDlgItem(h, 77), c);
    EXPECT_EQ(GetWindowWord(c, GWW_ID), 77);
    EXPECT_EQ(GetParent(c), h);
    char name[16];
    // The length returned leaves out the terminating zero.
    EXPECT_EQ(GetClassName(c, name, sizeof name), 3);
    EXPECT_STREQ(name, "Rec");
    EXPECT_EQ(FindWindow("rec", "top"), h);   /* class without regard to case, title exactly */
    EXPECT_EQ(FindWindow("Rec", "Top"), 0);
    EXPECT_EQ(FindWindow("Rec", nullptr), h);
}

TEST_F(WindowTest, StyleChangesReLayTheFrame)
{
    HWND top = Top();
    HWND c = Child(top, 1, 0, 0, 200, 100, WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX);
    RECT before;
    GetClientRect(c, &before);
    LONG style = GetWindowLong(c, GWL_STYLE);
    // Only the style is written, with no move or resize after it, so SetWindowLong itself has to
    // work out the client area again.
    SetWindowLong(c, GWL_STYLE, (style & ~(WS_THICKFRAME | WS_MAXIMIZEBOX)) | WS_BORDER);
    EXPECT_TRUE(IsWindowVisible(c));
    RECT after;
    GetClientRect(c, &after);
    int frame = GetSystemMetrics(SM_CXFRAME), border = GetSystemMetrics(SM_CXBORDER);
    // The outer size stays, so the client gains the difference on the left and on the right: a
    // frame of 4 and a border of 1 would give 2 * 3 = 6.
    EXPECT_EQ(after.right - before.right, 2 * (frame - border));
    RECT wr;
    GetWindowRect(c, &wr);
    // Forty pixels down the left edge is clear of the top corner, where a sizing frame would
    // answer with a corner code.
    EXPECT_EQ(DefHitTest(c, POINT{wr.left, wr.top + 40}), HTBORDER); /* no longer a sizing edge */
}

TEST_F(WindowTest, DeferredMovesHappenTogetherOrNotAtAll)
{
    HWND top = Top();
    HWND a = Child(top, 1), b = Child(top, 2), c = Child(top, 3);
    // Room for two moves, though three follow. The handle is taken anew from each DeferWindowPos,
    // since growing the group may change it and a failure returns 0.
    HDWP hdwp = BeginDeferWindowPos(2);
    ASSERT_NE(hdwp, 0);
    hdwp = DeferWindowPos(hdwp, a, HWND_TOP, 10, 10, 20, 20, SWP_NOACTIVATE);
    hdwp = DeferWindowPos(hdwp, b, HWND_TOP, 30, 30, 20, 20, SWP_NOACTIVATE);
    hdwp = DeferWindowPos(hdwp, c, HWND_TOP, 50, 50, 20, 20, SWP_NOACTIVATE); /* grows the group */
    ASSERT_NE(hdwp, 0);
    RECT r;
    GetWindowRect(a, &r);
    POINT o{0, 0};
    ClientToScreen(top, &o);
    EXPECT_EQ(r.left, o.x);                   /* nothing moved yet */
    ASSERT_TRUE(EndDeferWindowPos(hdwp));
    GetWindowRect(c, &r);
    EXPECT_EQ(r.left, o.x + 50);
    // The moves were carried out in the order they were queued, a, b, c, each to HWND_TOP, so the
    // last one ends up in front.
    EXPECT_EQ(GetWindow(top, GW_CHILD), c);  /* each went to the top in turn */
    EXPECT_FALSE(EndDeferWindowPos(hdwp));    /* a group is used once */

    PlatformFailAllocations(1);
    EXPECT_EQ(BeginDeferWindowPos(3), 0);
    hdwp = BeginDeferWindowPos(1);
    hdwp = DeferWindowPos(hdwp, a, HWND_TOP, 90, 90, 20, 20, 0);
    // The group was made for one move and already holds a's, so adding b's needs memory and fails.
    // That discards the whole group, a's queued move to 90 included.
    PlatformFailAllocations(1);
    hdwp = DeferWindowPos(hdwp, b, HWND_TOP, 90, 90, 20, 20, 0);
    EXPECT_EQ(hdwp, 0);
    GetWindowRect(a, &r);
    // Still the 10 from the first group, not 90.
    EXPECT_EQ(r.left, o.x + 10);              /* the failed group moved nothing */
    EXPECT_FALSE(EndDeferWindowPos(static_cast<HDWP>(1234)));
}

TEST_F(WindowTest, MinimisedAndMaximisedChildrenRestoreToTheirPlace)
{
    HWND top = Top(0, 0, 600, 400);
    HWND c = Child(top, 1, 20, 30, 200, 150, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW);
    ClearLog();
    ShowWindow(c, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(c));
    auto sizes = Only({WM_SIZE});
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().wParam, SIZE_MAXIMIZED);
    // Goes straight from maximised to minimised, so the window must drop the one state as it takes
    // the other.
    ShowWindow(c, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(c));
    EXPECT_FALSE(IsZoomed(c));
    RECT rc;
    GetClientRect(c, &rc);
    EXPECT_EQ(rc.right, GetSystemMetrics(SM_CXICON));
    // The place kept is the normal one, 20, 30 and 200 by 150, not the maximised one. A single
    // restore therefore leads back to it.
    ShowWindow(c, SW_RESTORE);
    POINT pt{0, 0};
    ClientToScreen(top, &pt);
    GetWindowRect(c, &rc);
    EXPECT_EQ(rc.left - pt.x, 20);
    EXPECT_EQ(rc.bottom - rc.top, 150);
}

TEST_F(WindowTest, ScrollBarsKeepThePositionInRangeAndAnEmptyRangeHidesThem)
{
    HWND top = Top();
    HWND c = Child(top, 1, 0, 0, 200, 100, WS_CHILD | WS_VISIBLE | WS_VSCROLL);
    RECT with;
    GetClientRect(c, &with);
    EXPECT_EQ(with.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
    SetScrollRange(c, SB_VERT, 0, 10, TRUE);
    // Returns the previous position, 0, while the 25 asked for is cut to the maximum of 10.
    EXPECT_EQ(SetScrollPos(c, SB_VERT, 25, TRUE), 0);
    EXPECT_EQ(GetScrollPos(c, SB_VERT), 10);
    ClearLog();
    // Equal ends mean there is nothing to scroll: the bar goes, its style bit is cleared and the
    // client widens to the full 200, which is announced by exactly one WM_SIZE.
    SetScrollRange(c, SB_VERT, 0, 0, TRUE);
    RECT without;
    GetClientRect(c, &without);
    EXPECT_EQ(without.right, 200);
    EXPECT_FALSE(GetWindowLong(c, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(Only({WM_SIZE}).size(), 1u);
}

TEST_F(WindowTest, ClicksOnAScrollBarSendScrollCodes)
{
    HWND top = Top(0, 0, 400, 300);
    HWND c = Child(top, 1, 0, 0, 200, 200, WS_CHILD | WS_VISIBLE | WS_VSCROLL);
    SetScrollRange(c, SB_VERT, 0, 10, TRUE);
    Drain();
    RECT wr;
    GetWindowRect(c, &wr);
    // Eight pixels in from the right edge lies in the column of the bar.
    int x = wr.right - 8;
    ClearLog();
    /* Press and release on the down arrow, then on the track below the thumb. */
    PlatformRawMouse(top, WM_LBUTTONDOWN, POINT{x, wr.bottom - 4}, RAW_LBUTTON);
    PlatformRawMouse(top, WM_LBUTTONUP, POINT{x, wr.bottom - 4}, 0);
    // The position is 0, so the thumb is at the top of the track; 120 down a bar 200 high is below
    // it and still above the down arrow.
    PlatformRawMouse(top, WM_LBUTTONDOWN, POINT{x, wr.top + 120}, RAW_LBUTTON);
    PlatformRawMouse(top, WM_LBUTTONUP, POINT{x, wr.top + 120}, 0);
    Drain();
    auto scroll = Only({WM_VSCROLL});
    // Each press sends its code and each release SB_ENDSCROLL, so two clicks make four messages.
    ASSERT_EQ(scroll.size(), 4u);
    EXPECT_EQ(scroll[0].wParam, SB_LINEDOWN);
    EXPECT_EQ(scroll[1].wParam, SB_ENDSCROLL);
    EXPECT_EQ(scroll[2].wParam, SB_PAGEDOWN);
    EXPECT_EQ(scroll[3].wParam, SB_ENDSCROLL);
}

TEST_F(WindowTest, MouseGoesToTheCaptureAndDoubleClicksNeedTheClassStyle)
{
    HWND top = Top(0, 0, 400, 300);
    HWND a = Child(top, 1, 10, 10, 100, 100);
    Drain();
    POINT pa{20, 20};
    ClientToScreen(a, &pa);
    ClearLog();
    PlatformRawMouse(top, WM_LBUTTONDOWN, pa, RAW_LBUTTON);
    PlatformRawMouse(top, WM_LBUTTONUP, pa, 0);
    PlatformRawMouse(top, WM_LBUTTONDOWN, pa, RAW_LBUTTON);
    PlatformRawMouse(top, WM_LBUTTONUP, pa, 0);
    Drain();
    auto clicks = Only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
    // The second press at the same spot becomes WM_LBUTTONDBLCLK in place of another
    // WM_LBUTTONDOWN, so there are two entries, not three.
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].msg, WM_LBUTTONDOWN);
    EXPECT_EQ(clicks[1].msg, WM_LBUTTONDBLCLK);
    EXPECT_EQ(LOWORD(clicks[0].lParam), 20);  /* client coordinates of the child */

    SetCapture(a);
    ClearLog();
    // Outside a, which ends at 110, but inside top, so without the capture the move would go to
    // top.
    POINT far{300, 250};
    ClientToScreen(top, &far);
    PlatformRawMouse(top, WM_MOUSEMOVE, far, 0);
    Drain();
    auto moves = Only({WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].hwnd, a);
    ReleaseCapture();
}

} // namespace
