/*
** Raw input in tests (input.h).
*/
#include "tests/support/input.h"

#include "platform/window.h"

using cx::platform::PlatformRawKey;
using cx::platform::PlatformRawMouse;

// Sends key and mouse events to the top-level window above the given one, each press followed by
// its release. The climb goes on only while a window has WS_CHILD, because GetParent also answers
// the owner of a popup, which must stay its own target.
HWND TopLevelOf(HWND hwnd)
{
    while (hwnd && GetParent(hwnd) && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD))
        hwnd = GetParent(hwnd);
    return hwnd;
}

void PressKeyText(HWND hwnd, WORD vk, const char* text, WORD mods)
{
    HWND top = TopLevelOf(hwnd);
    PlatformRawKey(top, true, vk, text, false, mods);
    PlatformRawKey(top, false, vk, "", false, mods);
}

void PressKey(HWND hwnd, WORD vk, WORD mods)
{
    const char* text = vk == VK_RETURN ? "\r" : vk == VK_ESCAPE ? "\x1b" : vk == VK_TAB ? "\t" : "";
    PressKeyText(hwnd, vk, text, mods);
}

void TypeText(HWND hwnd, const char* text)
{
    HWND top = TopLevelOf(hwnd);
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
        // The character travels as text, so '!' arrives correctly although its key is the general
        // one and no Shift is sent.
        PlatformRawKey(top, true, vk, s, false, (b >= 'A' && b <= 'Z') ? RAW_SHIFT : 0);
        PlatformRawKey(top, false, vk, "", false, 0);
    }
}

void ClickAt(HWND hwnd, int x, int y, WORD mods, bool bDouble)
{
    POINT pt{x, y};
    ClientToScreen(hwnd, &pt);
    HWND top = TopLevelOf(hwnd);
    // A double click goes out as two ordinary pairs at one point.
    for (int n = 0; n < (bDouble ? 2 : 1); ++n) {
        PlatformRawMouse(top, WM_LBUTTONDOWN, pt, static_cast<WORD>(mods | RAW_LBUTTON));
        PlatformRawMouse(top, WM_LBUTTONUP, pt, mods);
    }
}
