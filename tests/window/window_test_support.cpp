/*
** Shared pieces of the window system tests.
*/
#include "window_test_support.h"

#include "platform/core/keys.h"

std::vector<Logged> g_log;
std::map<HWND, Hook> g_hooks;

LRESULT RECPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Logged before the hook runs, so messages a hook answers are in the log too.
    g_log.push_back(Logged{hwnd, msg, wParam, lParam});
    auto it = g_hooks.find(hwnd);
    if (it != g_hooks.end()) {
        // Calling a copy keeps the running function alive if the hook changes or erases its entry
        // in g_hooks.
        Hook h = it->second; /* the hook may replace itself */
        LRESULT r = 0;
        if (h(hwnd, msg, wParam, lParam, &r))
            return r;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void WindowTest::SetUp()
{
    PlatformStartHeadless();
    PlatformResetWindowSystem();
    g_log.clear();
    g_hooks.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = RECPROC;
    wc.cbWndExtra = 6;
    wc.lpszClassName = "Rec";
    wc.style = CS_DBLCLKS;
    // A fatal failure here makes the test framework skip the test body.
    ASSERT_NE(RegisterClass(&wc), 0);
}

void WindowTest::TearDown()
{
    // Hooks go first: they may refer to locals of the finished test body, and a message sent
    // during the reset would still reach RECPROC.
    g_hooks.clear();
    PlatformResetWindowSystem();
    g_log.clear();
}

HWND WindowTest::Top(int x, int y, int cx, int cy, DWORD style)
{
    HWND h = CreateWindow("Rec", "top", style, x, y, cx, cy, 0, 0, 0, nullptr);
    EXPECT_NE(h, 0);
    return h;
}

HWND WindowTest::Child(HWND parent, WORD id, int x, int y, int cx, int cy, DWORD style)
{
    // For a child window the menu argument carries its control id.
    HWND h = CreateWindow("Rec", "child", style, x, y, cx, cy, parent, static_cast<HMENU>(id), 0, nullptr);
    EXPECT_NE(h, 0);
    return h;
}

void WindowTest::Drain(int nMax)
{
    MSG m;
    // The limit ends the loop even if handlers keep producing new messages.
    for (int i = 0; i < nMax && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++i) {
        if (m.message == WM_QUIT) {
            // Peeking removed the quit message, so it is posted again for an outer loop to find.
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

std::vector<Logged> WindowTest::Only(std::initializer_list<UINT> msgs) const
{
    std::vector<Logged> out;
    for (const Logged& l : g_log)
        for (UINT m : msgs)
            if (l.msg == m)
                out.push_back(l);
    return out;
}

void RawKeyPress(HWND top, WORD vk, const char* text, WORD mods)
{
    cx::platform::PlatformRawKey(top, true, vk, text, false, mods);
    // The text goes with the press only; the release passes none.
    cx::platform::PlatformRawKey(top, false, vk, "", false, mods);
}
