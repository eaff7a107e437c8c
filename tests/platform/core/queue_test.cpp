/*
** The message queue: the order of sent, posted, input, paint and timer
** messages, PeekMessage's filters and removal, TranslateMessage, the
** message-filter hook and accelerators.
*/
#include <thread>

#include "platform/core/keys.h"
#include "platform/core/resource.h"
#include "platform/timer.h"
#include "tests/support/windows.h"
#include "tests/support/input.h"

using namespace cx::platform;

namespace {

// Values from WM_USER up are free for private use, so the system sends none of these by itself.
constexpr UINT kA = WM_USER + 1, kB = WM_USER + 2, kC = WM_USER + 3;

TEST_F(WindowTest, SentRunsAtOncePostedAfterTheHandlerPaintAndTimerLast)
{
    HWND h = Top();
    Drain();
    std::vector<UINT> order;
    // A hook sees a window's messages first: true means that it handled the message, false leaves
    // it to the normal handling.
    g_hooks[h] = [&](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == kA) {
            order.push_back(kA);
            PostMessage(hwnd, kB, 0, 0);
            SendMessage(hwnd, kC, 0, 0);
            // The mark differs from kB and kC, so the log shows whether a message ran inside the
            // handler or after it.
            order.push_back(kA + 100); /* the end of A's handler */
            return true;
        }
        if (m == kB || m == kC || m == WM_PAINT || m == WM_TIMER)
            order.push_back(m);
        return false;
    };
    ASSERT_NE(SetTimer(h, 7, 1, nullptr), 0u);
    InvalidateRect(h, nullptr, TRUE);
    // The 1 ms timer is due well before kA is posted, and so is the paint. The order checked below
    // therefore comes from the kind of message, not from the time of arrival.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    PostMessage(h, kA, 0, 0);
    Drain();
    // At least 6, since so short a timer may fire again before the queue is empty.
    ASSERT_GE(order.size(), 6u);
    EXPECT_EQ(order[0], kA);
    EXPECT_EQ(order[1], kC);            /* sent: inside A */
    EXPECT_EQ(order[2], kA + 100);
    EXPECT_EQ(order[3], kB);            /* posted: after A returned */
    EXPECT_EQ(order[4], WM_PAINT);      /* then paint */
    EXPECT_EQ(order[5], WM_TIMER);      /* and the timer last */
    KillTimer(h, 7);
}

TEST_F(WindowTest, InputComesAfterPostedAndBeforeQuit)
{
    HWND h = Top();
    SetFocus(h);
    Drain();
    ClearLog();
    // The key is queued first, yet the posted message must overtake it.
    PlatformRawKey(h, true, 'Q', "q", false, 0);
    PostMessage(h, kA, 0, 0);
    PostQuitMessage(3);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, kA);
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_KEYDOWN);
    EXPECT_EQ(m.wParam, 'Q');
    // GetMessage returns FALSE for WM_QUIT but still fills in the message, with the exit code in
    // wParam. The key was not passed to TranslateMessage, so no character comes between.
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3);
}

TEST_F(WindowTest, PeekMessageFiltersByWindowAndRangeAndKeepsOrLeavesMessages)
{
    HWND a = Top(), b = Top();
    Drain();
    // The wParams 1, 2 and 3 tell which message came back.
    PostMessage(a, kA, 1, 0);
    PostMessage(b, kB, 2, 0);
    PostMessage(a, kC, 3, 0);
    MSG m;
    /* Window filter: only b's message. */
    ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, kB);
    /* Range filter: kC only, leaving kA in front of it. */
    ASSERT_TRUE(PeekMessage(&m, 0, kC, kC, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3);
    EXPECT_FALSE(PeekMessage(&m, 0, kC, kC, PM_REMOVE));
    /* PM_NOREMOVE leaves it where it was. */
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, kA);
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, kA);
    // kB is still queued, but for b, so a search for a's messages must not find it.
    ASSERT_TRUE(PeekMessage(&m, a, kB, kB, PM_REMOVE) == FALSE);
    ASSERT_TRUE(PeekMessage(&m, 0, kB, kB, PM_REMOVE));
    /* WM_QUIT comes whatever the filter. */
    PostQuitMessage(0);
    // The queue holds no kA by now, and WM_QUIT belongs neither to window a nor to the range asked
    // for.
    ASSERT_TRUE(PeekMessage(&m, a, kA, kA, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
}

TEST_F(WindowTest, PurgingPendingMessagesOfOneKindLeavesTheOthers)
{
    /* The way automatic invoicing drops pending change notices of the frame. */
    HWND frame = Top(), other = Top();
    Drain();
    for (int i = 0; i < 5; ++i) {
        PostMessage(frame, kA, static_cast<WPARAM>(i), 0);
        PostMessage(other, kA, 0, 0);
        PostMessage(frame, kB, 0, 0);
    }
    MSG m;
    int purged = 0;
    // Window and range must both match. Of the 15 messages posted, 5 go and 10 stay: 5 kA for the
    // other window and 5 kB for the frame.
    while (PeekMessage(&m, frame, kA, kA, PM_REMOVE))
        ++purged;
    EXPECT_EQ(purged, 5);
    int left = 0;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
        if (m.message == kA || m.message == kB)
            ++left;
    EXPECT_EQ(left, 10);
}

TEST_F(WindowTest, PaintStaysDueUntilValidatedAndIsNotRepeatedForAWindowThatNeverValidates)
{
    HWND h = Top();
    Drain();
    MSG m;
    // Nothing is due at first, so the paints found below come from InvalidateRect.
    EXPECT_FALSE(PeekMessage(&m, 0, WM_PAINT, WM_PAINT, PM_REMOVE));
    InvalidateRect(h, nullptr, FALSE);
    ASSERT_TRUE(PeekMessage(&m, 0, WM_PAINT, WM_PAINT, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&m, 0, WM_PAINT, WM_PAINT, PM_REMOVE)); /* removal does not validate */
    ValidateRect(h, nullptr);
    EXPECT_FALSE(PeekMessage(&m, 0, WM_PAINT, WM_PAINT, PM_REMOVE));

    int paints = 0;
    g_hooks[h] = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
        if (msg == WM_PAINT) {
            // Nothing here validates the window either, so its area is still due when the handler
            // returns. Once dispatched, the paint must all the same not come round again.
            ++paints; /* never calls BeginPaint */
            *r = 0;
            return true;
        }
        return false;
    };
    InvalidateRect(h, nullptr, FALSE);
    Drain();
    EXPECT_EQ(paints, 1);
}

TEST_F(WindowTest, ParentsPaintBeforeChildrenAndUpdateWindowPaintsAtOnce)
{
    HWND top = Top();
    HWND child = Child(top, 1, 10, 10, 50, 50);
    Drain();
    ClearLog();
    // The child is invalidated first on purpose: the order of painting must follow the window
    // tree, not the order of these calls.
    InvalidateRect(child, nullptr, TRUE);
    InvalidateRect(top, nullptr, TRUE);
    Drain();
    auto paints = Only({WM_PAINT});
    ASSERT_EQ(paints.size(), 2u);
    EXPECT_EQ(paints[0].hwnd, top);
    EXPECT_EQ(paints[1].hwnd, child);

    ClearLog();
    // Only the parent is invalidated this time, yet two paints are expected: the child inside its
    // area becomes due as well.
    InvalidateRect(top, nullptr, TRUE);
    UpdateWindow(top);
    paints = Only({WM_PAINT});               /* sent at once, parent first */
    ASSERT_EQ(paints.size(), 2u);
    EXPECT_EQ(paints[0].hwnd, top);
    MSG m;
    // UpdateWindow must leave no paint behind to come again through the queue.
    EXPECT_FALSE(PeekMessage(&m, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(WindowTest, TimersCoalesceDieWithTheirWindowAndCanRunOut)
{
    HWND h = Top();
    Drain();
    ASSERT_EQ(SetTimer(h, 6, 40, nullptr), 6u);
    // 170 ms covers four intervals of 40 ms, with 10 ms to spare.
    std::this_thread::sleep_for(std::chrono::milliseconds(170));
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(m.wParam, 6);
    EXPECT_FALSE(PeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE)); /* four intervals late, one message */
    EXPECT_TRUE(KillTimer(h, 6));
    // The second call finds no such timer and says so.
    EXPECT_FALSE(KillTimer(h, 6));

    PlatformSetTimerLimit(1);
    EXPECT_NE(SetTimer(h, 1, 1000, nullptr), 0u);
    EXPECT_EQ(SetTimer(h, 2, 1000, nullptr), 0u); /* "No timers available" */
    // The window's timer was not killed first, so its place under the limit of one comes free only
    // if destroying the window releases it.
    DestroyWindow(h);
    HWND h2 = Top();
    EXPECT_NE(SetTimer(h2, 2, 1000, nullptr), 0u); /* the dead window's timer is gone */
    EXPECT_EQ(SetTimer(0xFFF, 1, 10, nullptr), 0u);
}

TEST_F(WindowTest, TranslateMessageMakesCharactersFromKeys)
{
    HWND h = Top();
    SetFocus(h);
    Drain();
    ClearLog();
    PressKeyText(h, 'E', "\xE9");           /* e acute, Windows-1252 0xE9 */
    PressKeyText(h, VK_RETURN, "\r");
    PressKeyText(h, VK_LEFT, "");
    PressKeyText(h, 'X', "x", RAW_ALT);      /* Alt+X: a system character */
    Drain();
    auto chars = Only({WM_CHAR, WM_SYSCHAR});
    // Four keys give three characters: the arrow key has no text.
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[0].msg, WM_CHAR);
    EXPECT_EQ(chars[0].wParam, 0xE9);
    EXPECT_EQ(chars[1].wParam, '\r');
    EXPECT_EQ(chars[2].msg, WM_SYSCHAR);
    EXPECT_EQ(chars[2].wParam, 'x');
    /* The character comes right after its key, before later keys. */
    auto keys = Only({WM_KEYDOWN, WM_CHAR});
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys[0].msg, WM_KEYDOWN);
    EXPECT_EQ(keys[1].msg, WM_CHAR);
}

TEST_F(WindowTest, KeysWithoutFocusGoToTheActiveWindowAsSystemKeys)
{
    HWND h = Top();
    Drain();
    // The window stays active without the focus. Its key then comes as WM_SYSKEYDOWN, although Alt
    // is not down.
    SetFocus(0);
    ClearLog();
    PressKeyText(h, 'A', "a");
    Drain();
    auto keys = Only({WM_KEYDOWN, WM_SYSKEYDOWN});
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].msg, WM_SYSKEYDOWN);
    EXPECT_EQ(keys[0].hwnd, h);
}

// The filter next in the chain, which F1FILTER needs for passing calls on. It must be set from
// what SetWindowsHook returns.
HOOKPROC g_prevHook = nullptr;
std::vector<int> g_hookCodes;

// Takes F1 in a dialog box by returning 1, which ends the chain there. Other calls go on to the
// filter installed before it; those with a negative code are passed on unrecorded.
LRESULT F1FILTER(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode < 0)
        return DefHookProc(nCode, wParam, lParam, &g_prevHook);
    g_hookCodes.push_back(nCode);
    auto* m = reinterpret_cast<MSG*>(lParam);
    if (nCode == MSGF_DIALOGBOX && m->message == WM_KEYDOWN && m->wParam == VK_F1)
        return 1;
    return DefHookProc(nCode, wParam, lParam, &g_prevHook);
}

int g_innerCalls = 0;
// Installed first, so it is the end of the chain. It counts the calls that reach it and takes
// none.
LRESULT INNERFILTER(int, WPARAM, LPARAM)
{
    ++g_innerCalls;
    return 0;
}

TEST_F(WindowTest, MessageFilterHookChainTakesAndPassesOn)
{
    g_hookCodes.clear();
    g_innerCalls = 0;
    EXPECT_EQ(SetWindowsHook(WH_MSGFILTER, INNERFILTER), nullptr);
    // The newest filter is called first, and the one it displaces is returned.
    g_prevHook = SetWindowsHook(WH_MSGFILTER, F1FILTER);
    EXPECT_EQ(g_prevHook, INNERFILTER);
    // The window handle 1 is a mere filler, as neither filter looks at it.
    MSG f1{1, WM_KEYDOWN, VK_F1, 0, 0, {}};
    MSG f2{1, WM_KEYDOWN, VK_F2, 0, 0, {}};
    EXPECT_TRUE(CallMsgFilter(&f1, MSGF_DIALOGBOX));   /* taken */
    EXPECT_FALSE(CallMsgFilter(&f1, MSGF_MENU));       /* in a menu: left alone */
    EXPECT_FALSE(CallMsgFilter(&f2, MSGF_DIALOGBOX));
    EXPECT_EQ(g_innerCalls, 2);                         /* passed on twice */
    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, F1FILTER));
    EXPECT_FALSE(UnhookWindowsHook(WH_MSGFILTER, F1FILTER));
    // With F1FILTER gone the same call reaches INNERFILTER alone, which returns 0, so F1 is no
    // longer taken.
    EXPECT_FALSE(CallMsgFilter(&f1, MSGF_DIALOGBOX));
    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, INNERFILTER));
}

// Each entry is a key, its modifiers and the command. The digit 1 on the main keys and on the
// number pad are different virtual keys, so the command needs an entry for each.
const ResAccel kAccels[] = {
    {VK_F2, 0, 80},
    {'1', RES_ACC_ALT, 401},
    {VK_NUMPAD1, RES_ACC_ALT, 401},
};
const ResAccelTable kTables[] = {{"A1", kAccels, 3}};
const ResourceModule kModule = {"test", nullptr, 0, nullptr, 0, kTables, 1, nullptr, 0, nullptr, 0, nullptr, 0};

TEST_F(WindowTest, AcceleratorsMatchKeyAndModifiersExactly)
{
    const ResourceModule* old = PlatformSetResourceModule(&kModule);
    HWND h = Top();
    SetFocus(h);
    // The table is called "A1": the name is matched without regard to case, while an unknown name
    // gives 0.
    HACCEL acc = LoadAccelerators(0, "a1");
    ASSERT_NE(acc, 0);
    EXPECT_EQ(LoadAccelerators(0, "A9"), 0);
    Drain();
    ClearLog();
    PressKeyText(h, VK_F2, "");
    PressKeyText(h, '1', "1", RAW_ALT);
    PressKeyText(h, VK_NUMPAD1, "1", RAW_ALT);
    PressKeyText(h, '1', "1");               /* no Alt: not the accelerator */
    PressKeyText(h, VK_F2, "", RAW_SHIFT);   /* Shift+F2: not F2 */
    MSG m;
    int taken = 0;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        // Accelerators come before translation. A key that was taken is skipped, so it neither
        // makes a character nor reaches the window as a key.
        if (TranslateAccelerator(h, acc, &m)) {
            ++taken;
            continue;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    // Five keys were pressed; the plain "1" and Shift+F2 must not count, and nor must the
    // releases.
    EXPECT_EQ(taken, 3);
    auto cmds = Only({WM_COMMAND});
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].wParam, 80);
    // A 1 in the high word tells the program that the command came from an accelerator, not from a
    // menu.
    EXPECT_EQ(HIWORD(cmds[0].lParam), 1);
    EXPECT_EQ(cmds[1].wParam, 401);
    EXPECT_EQ(cmds[2].wParam, 401);
    PlatformSetResourceModule(old);
}

} // namespace
