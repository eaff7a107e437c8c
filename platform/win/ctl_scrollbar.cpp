/*
** The "ScrollBar" class: a horizontal (SBS_HORZ) or vertical (SBS_VERT)
** scroll bar control with two arrows, a track and a thumb.
**
** The control does not move itself: a press on an arrow sends the parent
** WM_HSCROLL or WM_VSCROLL with SB_LINEUP or SB_LINEDOWN, a press on the
** track SB_PAGEUP or SB_PAGEDOWN, dragging the thumb SB_THUMBTRACK with the
** position under the pointer and letting it go SB_THUMBPOSITION; every
** gesture ends with SB_ENDSCROLL. The parent sets the new position with
** SBM_SETPOS (or SetScrollPos with SB_CTL). With the focus, the arrow keys,
** Page Up and Down, Home and End do the same.
*/
#include <algorithm>

#include "platform/core/keys.h"
#include "platform/metrics.h"
#include "platform/win/ctl_internal.h"

namespace cx::controls {
namespace {

// One entry for each scroll bar window. nPressed is non-zero from the button press until its
// release, nTrackPos and nGrab mean something only while it is 3, and nPos changes only through
// SBM_SETPOS and SBM_SETRANGE.
struct ScrollBar {
    int nMin = 0, nMax = 100, nPos = 0;
    int nPressed = 0;           /* 1 arrow 1, 2 track before, 3 thumb, 4 track after, 5 arrow 2 */
    int nTrackPos = 0;          /* thumb position while dragged */
    int nGrab = 0;              /* where in the thumb it was taken */
    bool bFocus = false;
};

StateTable<ScrollBar>& Bars()
{
    static StateTable<ScrollBar> table;
    return table;
}

bool IsVert(HWND hwnd) { return (GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT) != 0; }

// Client coordinates in pixels; the track and thumb lengths run along the scrolling axis. An empty
// rcThumb means that there is nothing to drag or page.
struct Parts {
    RECT rcArrow1, rcArrow2, rcThumb;
    int trackStart, trackLen, thumbLen;
};

// Works out the parts afresh from the client size at each call. The position is a parameter
// because Paint passes the dragged one, while hit testing passes the settled nPos. A vertical bar
// 16 wide and 200 high with range 0 to 100 has arrows of 16, a track of 168 and a thumb of 16;
// position 50 puts the thumb at 16 + 50 * 152 / 100 = 92.
Parts Layout(HWND hwnd, const ScrollBar& sb, int nPos)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    bool bVert = IsVert(hwnd);
    int len = bVert ? rc.bottom : rc.right;
    int thick = bVert ? rc.right : rc.bottom;
    // Half the length is the limit, so the arrows of a very short bar meet but do not overlap: 16
    // thick and 20 long gives two arrows of 10 and no track.
    int arrow = std::min(thick, len / 2);
    Parts p{};
    if (bVert) {
        p.rcArrow1 = RECT{0, 0, rc.right, arrow};
        p.rcArrow2 = RECT{0, rc.bottom - arrow, rc.right, rc.bottom};
    } else {
        p.rcArrow1 = RECT{0, 0, arrow, rc.bottom};
        p.rcArrow2 = RECT{rc.right - arrow, 0, rc.right, rc.bottom};
    }
    p.trackStart = arrow;
    p.trackLen = std::max(0, len - 2 * arrow);
    int range = sb.nMax - sb.nMin;
    // The thumb does not grow with the range: it is as long as the bar is thick, at least 8, and
    // never longer than the track.
    p.thumbLen = std::min(p.trackLen, std::max(thick, 8));
    // An empty or reversed range leaves here, before the division by range below.
    if (range <= 0 || p.trackLen < p.thumbLen || p.trackLen <= 0) {
        p.rcThumb = RECT{0, 0, 0, 0};
        return p;
    }
    int off = p.trackStart + MulDiv(nPos - sb.nMin, p.trackLen - p.thumbLen, range);
    p.rcThumb = bVert ? RECT{0, off, rc.right, off + p.thumbLen} : RECT{off, 0, off + p.thumbLen, rc.bottom};
    return p;
}

void Paint(HWND hwnd, HDC hdc)
{
    ScrollBar* sb = Bars().get(hwnd);
    if (!sb || !hdc)
        return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    bool bVert = IsVert(hwnd);
    // A bar with nothing to scroll looks disabled, with gray arrows and no thumb, even when its
    // window is enabled.
    bool bEnabled = IsWindowEnabled(hwnd) && sb->nMax > sb->nMin;
    FillColor(hdc, rc, GetSysColor(COLOR_SCROLLBAR));
    Parts p = Layout(hwnd, *sb, sb->nPressed == 3 ? sb->nTrackPos : sb->nPos);
    COLORREF glyph = bEnabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
    RECT a1 = p.rcArrow1, a2 = p.rcArrow2;
    if (sb->nPressed == 1)
        FillColor(hdc, a1, MixColor(FaceColor(), BorderColor(), 40));
    if (sb->nPressed == 5)
        FillColor(hdc, a2, MixColor(FaceColor(), BorderColor(), 40));
    int half = std::max(2, static_cast<int>((bVert ? rc.right : rc.bottom) / 4));
    DrawArrowGlyph(hdc, a1, bVert ? 0 : 2, half, glyph);
    DrawArrowGlyph(hdc, a2, bVert ? 1 : 3, half, glyph);
    if (bEnabled && !IsRectEmpty(&p.rcThumb)) {
        RECT thumb = p.rcThumb;
        // Narrows only the drawn thumb, by 3 pixels on each side across the bar; PartAt still
        // accepts the full thickness.
        InflateRect(&thumb, bVert ? -3 : 0, bVert ? 0 : -3);
        FillColor(hdc, thumb, sb->nPressed == 3 ? MixColor(BorderColor(), GetSysColor(COLOR_BTNTEXT), 30) : BorderColor());
    }
    if (sb->bFocus) {
        RECT focus = rc;
        InflateRect(&focus, -1, -1);
        DrawFocusRect(hdc, &focus);
    }
}

// Sent, not posted, so the parent has usually set the new position by the time this returns. The
// position travels in the low word of lParam, as 16 bits, and the control in the high word.
void Scroll(HWND hwnd, WPARAM code, int nPos)
{
    SendMessage(GetParent(hwnd), IsVert(hwnd) ? WM_VSCROLL : WM_HSCROLL, code,
                MAKELPARAM(static_cast<WORD>(nPos), hwnd));
}

// Returns a number as in nPressed, or 0 when the point is off the arrows and there is no thumb to
// tell the two halves of the track apart.
int PartAt(HWND hwnd, const ScrollBar& sb, POINT pt)
{
    Parts p = Layout(hwnd, sb, sb.nPos);
    if (PtInRect(&p.rcArrow1, pt))
        return 1;
    if (PtInRect(&p.rcArrow2, pt))
        return 5;
    if (PtInRect(&p.rcThumb, pt))
        return 3;
    int v = IsVert(hwnd) ? pt.y : pt.x;
    int thumbStart = IsVert(hwnd) ? p.rcThumb.top : p.rcThumb.left;
    if (IsRectEmpty(&p.rcThumb))
        return 0;
    return v < thumbStart ? 2 : 4;
}

// Part 5 takes the default branch. The thumb, part 3, does not come here, as the button handler
// starts a drag for it instead.
WPARAM CodeOf(int part)
{
    switch (part) {
    case 1: return SB_LINEUP;
    case 2: return SB_PAGEUP;
    case 4: return SB_PAGEDOWN;
    default: return SB_LINEDOWN;
    }
}

LRESULT ScrollBarWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCCREATE:
        Bars().create(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY:
        Bars().erase(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT:
        PaintWith(hwnd, Paint);
        return 0;
    // Paint fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        // Without this the dialog's keyboard interface would use the arrow keys to move between
        // controls.
        return DLGC_WANTARROWS;
    case WM_SETTEXT:
    case WM_SETFONT:
    case WM_GETFONT:
        /* A scroll bar shows no text and keeps no font: these do what they
        ** do for any window. */
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (ScrollBar* sb = Bars().get(hwnd))
            sb->bFocus = msg == WM_SETFOCUS;
        if (msg == WM_SETFOCUS)
            DialogControlFocused(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double click and
    // must count as a press, or fast clicking on an arrow would lose every other step.
    case WM_LBUTTONDBLCLK: {
        ScrollBar* sb = Bars().get(hwnd);
        if (!sb)
            return 0;
        POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        int part = PartAt(hwnd, *sb, pt);
        if (part == 0)
            return 0;
        sb->nPressed = part;
        // The capture brings the moves and the release here even when the pointer has left the
        // bar.
        SetCapture(hwnd);
        if (part == 3) {
            Parts p = Layout(hwnd, *sb, sb->nPos);
            sb->nTrackPos = sb->nPos;
            sb->nGrab = IsVert(hwnd) ? pt.y - p.rcThumb.top : pt.x - p.rcThumb.left;
        } else {
            Scroll(hwnd, CodeOf(part), 0);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_MOUSEMOVE: {
        ScrollBar* sb = Bars().get(hwnd);
        if (!sb || sb->nPressed != 3)
            return 0;
        Parts p = Layout(hwnd, *sb, sb->nPos);
        // The reverse of the sum in Layout, with the grab offset taken off so that the thumb does
        // not jump to the pointer. On the bar of 200 above, grabbed 4 pixels in with the pointer
        // at 111, v is 107 and the position 91 * 100 / 152, rounded to 60.
        int v = (IsVert(hwnd) ? static_cast<SHORT>(HIWORD(lParam)) : static_cast<SHORT>(LOWORD(lParam))) - sb->nGrab;
        // At least 1, since a thumb that fills the track has no travel to divide by.
        int travel = std::max(1, p.trackLen - p.thumbLen);
        int pos = sb->nMin + MulDiv(v - p.trackStart, sb->nMax - sb->nMin, travel);
        pos = std::clamp(pos, sb->nMin, sb->nMax);
        if (pos != sb->nTrackPos) {
            sb->nTrackPos = pos;
            InvalidateRect(hwnd, nullptr, FALSE);
            Scroll(hwnd, SB_THUMBTRACK, pos);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        ScrollBar* sb = Bars().get(hwnd);
        if (!sb || !sb->nPressed)
            return 0;
        int part = sb->nPressed;
        int pos = sb->nTrackPos;
        // Cleared before the capture is released and the parent called, so messages arriving
        // meanwhile find no drag going on. From here Paint uses nPos again: the thumb falls back
        // unless the parent sets the position.
        sb->nPressed = 0;
        if (GetCapture() == hwnd)
            ReleaseCapture();
        if (part == 3)
            Scroll(hwnd, SB_THUMBPOSITION, pos);
        Scroll(hwnd, SB_ENDSCROLL, 0);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_KEYDOWN: {
        ScrollBar* sb = Bars().get(hwnd);
        if (!sb)
            return 0;
        bool bVert = IsVert(hwnd);
        switch (wParam) {
        case VK_UP: if (bVert) Scroll(hwnd, SB_LINEUP, 0); break;
        case VK_DOWN: if (bVert) Scroll(hwnd, SB_LINEDOWN, 0); break;
        case VK_LEFT: if (!bVert) Scroll(hwnd, SB_LINELEFT, 0); break;
        case VK_RIGHT: if (!bVert) Scroll(hwnd, SB_LINERIGHT, 0); break;
        case VK_PRIOR: Scroll(hwnd, SB_PAGEUP, 0); break;
        case VK_NEXT: Scroll(hwnd, SB_PAGEDOWN, 0); break;
        case VK_HOME: Scroll(hwnd, SB_TOP, 0); break;
        case VK_END: Scroll(hwnd, SB_BOTTOM, 0); break;
        default: return 0;
        }
        Scroll(hwnd, SB_ENDSCROLL, 0);
        return 0;
    }
    case SBM_SETPOS: {
        ScrollBar* sb = Bars().get(hwnd);
        if (!sb)
            return 0;
        int old = sb->nPos;
        // The position is a signed 16-bit value. The inner max keeps the upper bound from falling
        // below the lower one, which std::clamp does not allow.
        sb->nPos = std::clamp(static_cast<int>(static_cast<SHORT>(wParam)), sb->nMin, std::max(sb->nMin, sb->nMax));
        if (lParam && old != sb->nPos)
            InvalidateRect(hwnd, nullptr, FALSE);
        return old;
    }
    case SBM_GETPOS: {
        ScrollBar* sb = Bars().get(hwnd);
        return sb ? sb->nPos : 0;
    }
    case SBM_SETRANGE: {
        ScrollBar* sb = Bars().get(hwnd);
        if (!sb)
            return 0;
        sb->nMin = static_cast<SHORT>(LOWORD(lParam));
        sb->nMax = static_cast<SHORT>(HIWORD(lParam));
        // Keeps the position inside the new range: 80 becomes 50 when the range shrinks to 0 to
        // 50. The parent is not told.
        sb->nPos = std::clamp(sb->nPos, sb->nMin, std::max(sb->nMin, sb->nMax));
        if (wParam)
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case SBM_GETRANGE: {
        ScrollBar* sb = Bars().get(hwnd);
        return sb ? MAKELONG(static_cast<WORD>(sb->nMin), static_cast<WORD>(sb->nMax)) : 0;
    }
    case SBM_ENABLE_ARROWS:
        return TRUE;
    default:
        break;
    }
    return ControlDefault(hwnd, msg, wParam, lParam, nullptr);
}

} // namespace

void RegisterScrollBarClass()
{
    // The redraw styles repaint the whole bar on a resize, as every part depends on the client
    // size.
    RegisterControlClass({kScrollBarClass, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ScrollBarWndProc, nullptr});
}

} // namespace cx::controls
