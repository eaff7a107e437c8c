/*
** Shared pieces of the controls and dialog tests (see the header).
*/
#include "controls_test_support.h"

#include <cstdlib>
#include <filesystem>

#include <QApplication>

#include "platform/core/keys.h"
#include "platform/metrics.h"
#include "platform/win/window_surface.h"

using namespace cx::platform;

// Windows of class "Rec" append each message here before it is handled, so one sent from inside a
// handler stands after the message that caused it.
std::vector<Logged> g_log;
RecHook g_recHook;

namespace {

LRESULT RECPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    g_log.push_back(Logged{hwnd, msg, wParam, lParam});
    if (g_recHook) {
        // A hook that returns true without setting a result answers the message with 0; one that
        // returns false leaves it to DefWindowProc.
        LRESULT r = 0;
        if (g_recHook(hwnd, msg, wParam, lParam, &r))
            return r;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void App()
{
    // QApplication keeps references to argc and argv for its whole life, so they are static; on
    // the stack they would dangle once App returns.
    static int argc = 1;
    static char arg0[] = "controls_tests";
    static char* argv[] = {arg0, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

} // namespace

std::string SaveScreenshot(HWND hwndTop, const char* name)
{
    const char* dir = std::getenv("CX_TEST_TMP");
    std::string path = std::string(dir ? dir : ".") + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    UpdateWindow(hwndTop);
    MSG m;
    // Only paint messages are taken, so input and posted messages stay queued for the test.
    while (PeekMessage(&m, 0, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessage(&m);
    // Without a surface no file is written, yet the path is still returned.
    if (const QImage* img = SurfaceImage(hwndTop))
        img->save(QString::fromStdString(path));
    return path;
}

void ControlsTest::SetUp()
{
    // Qt reads the variable when the application object is built, so it has to be set before App.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App();
    ASSERT_TRUE(PlatformStartWindowSystem());
    PlatformResetWindowSystem();
    g_log.clear();
    g_recHook = nullptr;
    WNDCLASS wc{};
    wc.lpfnWndProc = RECPROC;
    wc.cbWndExtra = 6;
    // Without this style the second press of a double click arrives as another WM_LBUTTONDOWN, not
    // as WM_LBUTTONDBLCLK.
    wc.style = CS_DBLCLKS;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "Rec";
    ASSERT_NE(RegisterClass(&wc), 0);
}

void ControlsTest::TearDown()
{
    // The hook goes first, since it may refer to locals of a test body that has ended and the
    // reset may still send messages; the log is emptied last to drop those too.
    g_recHook = nullptr;
    PlatformResetWindowSystem();
    g_log.clear();
}

HWND ControlsTest::Top(int cx, int cy, DWORD style)
{
    HWND h = CreateWindow("Rec", "top", style, 20, 20, cx, cy, 0, 0, 0, nullptr);
    EXPECT_NE(h, 0);
    SetActiveWindow(h);
    return h;
}

HWND ControlsTest::Control(const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy,
                           HWND hwndParent, WORD id)
{
    HWND h = CreateWindow(cls, text, style | WS_CHILD | WS_VISIBLE, x, y, cx, cy, hwndParent,
                          static_cast<HMENU>(id), 0, nullptr);
    EXPECT_NE(h, 0) << cls;
    return h;
}

void ControlsTest::Drain(HWND hDlg)
{
    MSG m;
    // The limit ends the loop even when a window keeps posting to itself or never validates its
    // paint area.
    for (int i = 0; i < 2000 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++i) {
        if (m.message == WM_QUIT) {
            // The quit message is posted again for an outer loop to find, and whatever was queued
            // behind it stays there.
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
        // A true result means the message was already dispatched; going on would deliver it twice.
        if (hDlg && IsDialogMessage(hDlg, &m))
            continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

void ControlsTest::Key(HWND hwndTop, WORD vk, const char* text, WORD mods)
{
    PlatformRawKey(hwndTop, true, vk, text, false, mods);
    PlatformRawKey(hwndTop, false, vk, "", false, mods);
}

void ControlsTest::Type(HWND hwndTop, const char* text)
{
    for (const char* p = text; *p; ++p) {
        char s[2] = {*p, 0};
        BYTE b = static_cast<BYTE>(*p);
        WORD vk = 0xBA;                         /* punctuation and the rest */
        // Virtual keys of letters are their capitals' codes: 'a' is 97, less 32 gives 65, 'A'.
        // Only capitals get RAW_SHIFT below.
        if (b >= 'a' && b <= 'z')
            vk = static_cast<WORD>(b - 32);
        else if ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9'))
            vk = b;
        else if (b == ' ')
            vk = VK_SPACE;
        PlatformRawKey(hwndTop, true, vk, s, false, (b >= 'A' && b <= 'Z') ? RAW_SHIFT : 0);
        PlatformRawKey(hwndTop, false, vk, "", false, 0);
    }
}

void ControlsTest::Click(HWND hwnd, int x, int y, WORD mods, bool bDouble)
{
    POINT pt{x, y};
    ClientToScreen(hwnd, &pt);
    HWND top = hwnd;
    // Raw mouse input goes to the top-level window in screen coordinates, so the climb stops at
    // the first window without WS_CHILD, which may be hwnd itself.
    while (GetWindowLong(top, GWL_STYLE) & WS_CHILD)
        top = GetParent(top);
    for (int n = 0; n < (bDouble ? 2 : 1); ++n) {
        PlatformRawMouse(top, WM_LBUTTONDOWN, pt, static_cast<WORD>(mods | RAW_LBUTTON));
        PlatformRawMouse(top, WM_LBUTTONUP, pt, mods);
    }
}

std::vector<Logged> ControlsTest::Only(std::initializer_list<UINT> msgs) const
{
    // Matches keep the order of the log, not that of msgs; a message listed twice in msgs comes
    // out twice.
    std::vector<Logged> out;
    for (const Logged& l : g_log)
        for (UINT m : msgs)
            if (l.msg == m)
                out.push_back(l);
    return out;
}

int ControlsTest::Notifications(WORD code) const
{
    int n = 0;
    for (const Logged& l : g_log)
        if (l.msg == WM_COMMAND && HIWORD(l.lParam) == code && LOWORD(l.lParam) != 0)
            ++n;
    return n;
}

std::string ControlsTest::Text(HWND hwnd)
{
    int n = GetWindowTextLength(hwnd);
    // GetWindowText also writes a terminator: "Acme" needs 5 bytes and is cut back to 4
    // afterwards.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    GetWindowText(hwnd, s.data(), n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

/* The font library that Qt loads keeps a cache that it never frees before
** the process ends; the leak checker of the sanitizer build is told so. */
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
