/*
** The "Static" class: labels (left, centred, right; word-wrapped and
** multi-line unless SS_LEFTNOWORDWRAP or SS_SIMPLE), icons, and filled or
** framed rectangles (rules and frames).
**
** A label's "&" marks its mnemonic letter (underlined) unless SS_NOPREFIX;
** the dialog manager reads that letter from the text at the time of the
** key, so a label relabelled at run time changes its mnemonic. A disabled
** label is drawn in the gray-text colour. An icon static loads the icon
** its text names from the resources when it is created.
*/
#include <string>

#include "platform/metrics.h"
#include "platform/win/ctl_internal.h"

namespace cx::controls {
namespace {

struct Static {
    HFONT hfont = 0;
    HICON hicon = 0;
};

StateTable<Static>& Statics()
{
    static StateTable<Static> table;
    return table;
}

DWORD KindOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & SS_TYPEMASK; }

void Paint(HWND hwnd, HDC hdc)
{
    Static* s = Statics().get(hwnd);
    if (!s || !hdc)
        return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    DWORD kind = style & SS_TYPEMASK;
    switch (kind) {
    case SS_BLACKRECT:
        FillColor(hdc, rc, GetSysColor(COLOR_WINDOWFRAME));
        return;
    case SS_GRAYRECT:
        FillColor(hdc, rc, BorderColor());
        return;
    case SS_WHITERECT:
        FillColor(hdc, rc, GetSysColor(COLOR_WINDOW));
        return;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
        FillRect(hdc, &rc, ParentBackground(hwnd));
        FrameColor(hdc, rc,
                   kind == SS_BLACKFRAME  ? GetSysColor(COLOR_WINDOWFRAME)
                   : kind == SS_GRAYFRAME ? BorderColor()
                                          : GetSysColor(COLOR_WINDOW));
        return;
    default:
        break;
    }
    FillRect(hdc, &rc, ParentBackground(hwnd));
    if (kind == SS_ICON) {
        if (s->hicon)
            DrawIcon(hdc, rc.left, rc.top, s->hicon);
        return;
    }
    int n = GetWindowTextLength(hwnd);
    std::string text(static_cast<size_t>(n) + 1, '\0');
    GetWindowText(hwnd, text.data(), n + 1);
    text.resize(static_cast<size_t>(n));
    UINT fmt = DT_EXPANDTABS;
    switch (kind) {
    case SS_CENTER: fmt |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: fmt |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: fmt |= DT_LEFT; break;
    default: fmt |= DT_LEFT | DT_WORDBREAK; break;
    }
    if (style & SS_NOPREFIX)
        fmt |= DT_NOPREFIX;
    DrawTextColor(hdc, s->hfont, text.c_str(), rc, fmt,
                  GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
}

LRESULT StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCCREATE:
        Statics().create(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CREATE: {
        const CREATESTRUCT* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        Static* s = Statics().get(hwnd);
        if (s && KindOf(hwnd) == SS_ICON && cs->lpszName && *cs->lpszName)
            s->hicon = LoadIcon(cs->hInstance, cs->lpszName);
        return 0;
    }
    case WM_NCDESTROY:
        Statics().erase(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT:
        PaintWith(hwnd, Paint);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case STM_SETICON: {
        Static* s = Statics().get(hwnd);
        if (!s)
            return 0;
        HICON old = s->hicon;
        s->hicon = static_cast<HICON>(wParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return old;
    }
    case STM_GETICON: {
        Static* s = Statics().get(hwnd);
        return s ? s->hicon : 0;
    }
    default:
        break;
    }
    return ControlDefault(hwnd, msg, wParam, lParam, Statics());
}

} // namespace

void RegisterStaticClass()
{
    RegisterControlClass({kStaticClass, CS_HREDRAW | CS_VREDRAW, StaticWndProc, nullptr});
}

} // namespace cx::controls
