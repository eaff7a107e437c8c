/*
** Windows that record (windows.h).
*/
#include "tests/support/windows.h"

// Messages for "Rec" windows are appended to the log by RECPROC, offered to one hook, and go on to
// DefWindowProc if that hook declines. Tests read the log afterwards, after pumping the queue for
// posted messages. The globals outlive a test, so the fixture clears them at both ends.
std::vector<Logged> g_log;
std::map<HWND, Hook> g_hooks;
Hook g_recHook;

LRESULT RECPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    g_log.push_back(Logged{hwnd, msg, wParam, lParam});
    Hook hook;                  /* a copy: the hook may replace itself */
    auto it = g_hooks.find(hwnd);
    // A window's own entry replaces g_recHook for it: when that hook returns false, the general
    // one is not tried.
    if (it != g_hooks.end())
        hook = it->second;
    else
        hook = g_recHook;
    if (hook) {
        LRESULT r = 0;
        if (hook(hwnd, msg, wParam, lParam, &r))
            return r;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void DrainQueue(int nMax, const std::function<bool(MSG*)>& take)
{
    MSG m;
    // Messages that take handles count towards nMax too.
    for (int i = 0; i < nMax && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++i) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
        if (take && take(&m))
            continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

std::string WindowText(HWND hwnd)
{
    int n = GetWindowTextLength(hwnd);
    // One character more for the terminating null, cut off again below.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    GetWindowText(hwnd, s.data(), n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

void WindowTest::SetUp()
{
    PlatformStartHeadless();
    PlatformResetWindowSystem();
    g_log.clear();
    g_hooks.clear();
    g_recHook = nullptr;
    WNDCLASS wc{};
    wc.lpfnWndProc = RECPROC;
    wc.cbWndExtra = 6;
    wc.style = CS_DBLCLKS;
    wc.hbrBackground = hbrRec;
    wc.lpszClassName = "Rec";
    ASSERT_NE(RegisterClass(&wc), 0);
}

void WindowTest::TearDown()
{
    // Hooks go before the reset, as they may capture locals of the finished test body. The log
    // goes last, with anything logged during the reset.
    g_hooks.clear();
    g_recHook = nullptr;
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
    HWND h = CreateWindow("Rec", "child", style, x, y, cx, cy, parent, static_cast<HMENU>(id), 0, nullptr);
    EXPECT_NE(h, 0);
    return h;
}

std::vector<Logged> WindowTest::Only(std::initializer_list<UINT> msgs) const
{
    std::vector<Logged> out;
    // A number listed twice in msgs yields its messages twice.
    for (const Logged& l : g_log)
        for (UINT m : msgs)
            if (l.msg == m)
                out.push_back(l);
    return out;
}
