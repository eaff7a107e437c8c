/*
** The surface the window system shows its windows on: none until a screen
** backend installs one (the Qt surface in platform/win), so the window
** table, the queue and every message work without a screen.
*/
#include "platform/core/window_internal.h"

namespace cx::platform {

namespace {
WindowSurface g_surface{};
} // namespace

void PlatformSetWindowSurface(const WindowSurface* pSurface)
{
    g_surface = pSurface ? *pSurface : WindowSurface{};
    if (Wnd* desk = WndGet(State().hwndDesktop)) {
        SIZE sz{1920, 1080};
        if (g_surface.screenSize)
            g_surface.screenSize(&sz);
        desk->rc = RECT{0, 0, sz.cx, sz.cy};
    }
}

const WindowSurface& Surface() { return g_surface; }

} // namespace cx::platform
