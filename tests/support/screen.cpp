/*
** The screen of the tests (screen.h).
*/
#include "tests/support/screen.h"

#include "platform/loop.h"
#include "platform/win/window_surface.h"
#include "platform/window.h"
#include "tests/support/scratch.h"

#include <QApplication>
#include <QImage>

#include <filesystem>

void StartOffscreenQt()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "cardinex-tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

BOOL StartOffscreenWindowSystem()
{
    /* The window system makes the application itself when there is none,
    ** and ends it again in PlatformStopWindowSystem. */
    if (!QCoreApplication::instance())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return PlatformStartWindowSystem();
}

std::string SaveWindowImage(HWND hwndTop, const char* name)
{
    std::string path = scratch::root() + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    UpdateWindow(hwndTop);
    MSG m;
    while (PeekMessage(&m, 0, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessage(&m);
    if (const QImage* img = cx::platform::SurfaceImage(hwndTop))
        img->save(QString::fromStdString(path));
    return path;
}

/* The font library that Qt loads keeps a cache that it never frees before
** the process ends; the leak checker of the sanitizer build is told so here
** too, for a test program run without ctest (which passes tests/lsan.supp). */
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
