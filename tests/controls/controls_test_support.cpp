/*
** Shared pieces of the controls and dialog tests (see the header).
*/
#include "controls_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include <QGuiApplication>
#include <QRegion>

#include "platform/core/keys.h"
#include "platform/metrics.h"
#include "platform/win/gdi_surface.h"

using namespace cx::platform;

std::vector<Logged> g_log;
RecHook g_recHook;

namespace {

std::map<HWND, std::unique_ptr<QImage>>& Images()
{
    static std::map<HWND, std::unique_ptr<QImage>> images;
    return images;
}

void Resize(HWND hwnd, const RECT* prc)
{
    int cx = std::max(1, prc->right - prc->left), cy = std::max(1, prc->bottom - prc->top);
    auto& slot = Images()[hwnd];
    if (slot && slot->width() == cx && slot->height() == cy)
        return;
    if (slot)
        GdiDetachSurface(slot.get());
    slot = std::make_unique<QImage>(cx, cy, QImage::Format_ARGB32_Premultiplied);
    slot->fill(Qt::white);
}

WindowSurface MakeSurface()
{
    WindowSurface s{};
    s.topLevelCreated = [](HWND) {};
    s.topLevelDestroyed = [](HWND hwnd) {
        auto it = Images().find(hwnd);
        if (it != Images().end()) {
            GdiDetachSurface(it->second.get());
            Images().erase(it);
        }
    };
    s.topLevelGeometry = [](HWND hwnd, const RECT* prc) { Resize(hwnd, prc); };
    s.createDC = [](HWND hwndTop, HWND hwnd, POINT ptOrigin, const RECT* aRects, int nRects) -> HDC {
        auto it = Images().find(hwndTop);
        if (it == Images().end())
            return 0;
        return GdiCreateSurfaceDCRects(it->second.get(), hwnd, ptOrigin, aRects, nRects);
    };
    s.releaseDC = [](HWND, HDC hdc, bool) { GdiReleaseSurfaceDC(hdc); };
    s.screenSize = [](SIZE* psz) { *psz = SIZE{1280, 800}; };
    /* Frames: the thin border of a child window (the window system's own
    ** screen draws the rest of the non-client parts). */
    s.paintFrame = [](HWND hwnd) {
        if (!(GetWindowLong(hwnd, GWL_STYLE) & WS_BORDER) || !(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD))
            return;
        HDC hdc = GetWindowDC(hwnd);
        if (!hdc)
            return;
        RECT rc;
        GetWindowRect(hwnd, &rc);
        RECT frame{0, 0, rc.right - rc.left, rc.bottom - rc.top};
        HBRUSH hbr = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
        FrameRect(hdc, &frame, hbr);
        DeleteObject(hbr);
        ReleaseDC(hwnd, hdc);
    };
    return s;
}

LRESULT RECPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    g_log.push_back(Logged{hwnd, msg, wParam, lParam});
    if (g_recHook) {
        LRESULT r = 0;
        if (g_recHook(hwnd, msg, wParam, lParam, &r))
            return r;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

QGuiApplication* App()
{
    static int argc = 1;
    static char arg0[] = "controls_tests";
    static char* argv[] = {arg0, nullptr};
    static QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    return app;
}

} // namespace

const QImage* SurfaceImage(HWND hwndTop)
{
    auto it = Images().find(hwndTop);
    return it == Images().end() ? nullptr : it->second.get();
}

std::string SaveScreenshot(HWND hwndTop, const char* name)
{
    const char* dir = std::getenv("CX_TEST_TMP");
    std::string path = std::string(dir ? dir : ".") + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    UpdateWindow(hwndTop);
    MSG m;
    while (PeekMessage(&m, 0, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessage(&m);
    if (const QImage* img = SurfaceImage(hwndTop))
        img->save(QString::fromStdString(path));
    return path;
}

void ControlsTest::SetUp()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App();
    static WindowSurface surface = MakeSurface();
    PlatformSetWindowSurface(&surface);
    PlatformStartHeadless();
    PlatformResetWindowSystem();
    PlatformStartControls();
    g_log.clear();
    g_recHook = nullptr;
    WNDCLASS wc{};
    wc.lpfnWndProc = RECPROC;
    wc.cbWndExtra = 6;
    wc.style = CS_DBLCLKS;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "Rec";
    ASSERT_NE(RegisterClass(&wc), 0);
}

void ControlsTest::TearDown()
{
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
    for (int i = 0; i < 2000 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++i) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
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
    while (GetWindowLong(top, GWL_STYLE) & WS_CHILD)
        top = GetParent(top);
    for (int n = 0; n < (bDouble ? 2 : 1); ++n) {
        PlatformRawMouse(top, WM_LBUTTONDOWN, pt, static_cast<WORD>(mods | RAW_LBUTTON));
        PlatformRawMouse(top, WM_LBUTTONUP, pt, mods);
    }
}

std::vector<Logged> ControlsTest::Only(std::initializer_list<UINT> msgs) const
{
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
