/*
** System metrics and colours.
**
** The sizes are those of the parts the window system draws itself: MDI
** child captions and frames, the menu bar, window scroll bars and icons.
** Top-level windows carry the desktop's own decorations, so their caption
** and frame are not counted in our rectangles. The colours form one light,
** neutral scheme with a single blue accent; every part we draw takes its
** colour from this table, so SetSysColors restyles all of it.
*/
#include "platform/metrics.h"

#include "platform/core/window_internal.h"

using namespace cx::platform;

namespace {

COLORREF g_colors[COLOR_COUNT] = {
    RGB(0xEB, 0xEC, 0xEE),  /* COLOR_SCROLLBAR: the track */
    RGB(0x3C, 0x4A, 0x5A),  /* COLOR_BACKGROUND */
    RGB(0x2B, 0x5C, 0x9E),  /* COLOR_ACTIVECAPTION */
    RGB(0xDD, 0xE1, 0xE6),  /* COLOR_INACTIVECAPTION */
    RGB(0xFA, 0xFA, 0xFB),  /* COLOR_MENU */
    RGB(0xFF, 0xFF, 0xFF),  /* COLOR_WINDOW */
    RGB(0x5E, 0x66, 0x70),  /* COLOR_WINDOWFRAME */
    RGB(0x1E, 0x23, 0x29),  /* COLOR_MENUTEXT */
    RGB(0x1E, 0x23, 0x29),  /* COLOR_WINDOWTEXT */
    RGB(0xFF, 0xFF, 0xFF),  /* COLOR_CAPTIONTEXT */
    RGB(0x2B, 0x5C, 0x9E),  /* COLOR_ACTIVEBORDER */
    RGB(0xC3, 0xC8, 0xCF),  /* COLOR_INACTIVEBORDER */
    RGB(0x6E, 0x7B, 0x8A),  /* COLOR_APPWORKSPACE */
    RGB(0x2B, 0x6C, 0xC4),  /* COLOR_HIGHLIGHT */
    RGB(0xFF, 0xFF, 0xFF),  /* COLOR_HIGHLIGHTTEXT */
    RGB(0xE8, 0xEA, 0xED),  /* COLOR_BTNFACE */
    RGB(0x9A, 0xA1, 0xAB),  /* COLOR_BTNSHADOW */
    RGB(0x98, 0x9E, 0xA6),  /* COLOR_GRAYTEXT */
    RGB(0x1E, 0x23, 0x29),  /* COLOR_BTNTEXT */
    RGB(0x4A, 0x52, 0x5C),  /* COLOR_INACTIVECAPTIONTEXT */
    RGB(0xFF, 0xFF, 0xFF),  /* COLOR_BTNHIGHLIGHT */
    RGB(0xDB, 0xE7, 0xF7),  /* COLOR_MENUHILIGHT */
    RGB(0x10, 0x2A, 0x4C),  /* COLOR_MENUHILIGHTTEXT */
    RGB(0x4A, 0x52, 0x5C),  /* COLOR_BTNDKSHADOW */
    RGB(0xFF, 0xFF, 0xFF),  /* COLOR_CAPTIONBUTTON */
};

} // namespace

int GetSystemMetrics(int nIndex)
{
    SIZE screen{1920, 1080};
    if (Surface().screenSize)
        Surface().screenSize(&screen);
    switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
        return screen.cx;
    case SM_CYSCREEN:
        return screen.cy;
    case SM_CYFULLSCREEN:
        return screen.cy - 26;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        return 16;
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 16;
    case SM_CYCAPTION:
        return 24;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
        return 24;
    case SM_MOUSEPRESENT:
        return 1;
    case SM_CXMIN:
        return 112;
    case SM_CYMIN:
        return 28;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 24;
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMINTRACK:
        return 32;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXICONSPACING:
        return kIconCellWidth;
    case SM_CYICONSPACING:
        return kIconCellHeight;
    default:
        return 0;
    }
}

COLORREF GetSysColor(int nIndex)
{
    if (nIndex < 0 || nIndex >= COLOR_COUNT)
        return 0;
    return g_colors[nIndex];
}

BOOL SetSysColors(int cElements, const int* aIndices, const COLORREF* aColors)
{
    if (cElements <= 0 || !aIndices || !aColors)
        return FALSE;
    for (int i = 0; i < cElements; ++i)
        if (aIndices[i] >= 0 && aIndices[i] < COLOR_COUNT)
            g_colors[aIndices[i]] = aColors[i] & 0x00FFFFFF;
    EnumWindows([](HWND h, LPARAM) -> BOOL {
        SendMessage(h, WM_SYSCOLORCHANGE, 0, 0);
        return TRUE;
    }, 0);
    std::vector<HWND> all;
    CollectTree(DesktopWindow(), all);
    for (HWND h : all) {
        if (h == DesktopWindow())
            continue;
        InvalidateFrame(h);
        InvalidateRect(h, nullptr, TRUE);
    }
    return TRUE;
}
