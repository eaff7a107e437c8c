/*
** The scroll bars of a window (WS_VSCROLL, WS_HSCROLL): range and position,
** their parts, and the tracking of a press on them.
**
** A bar is an arrow at each end and a track between them with a thumb
** whose place follows the position in the range. A press on an arrow
** sends SB_LINEUP/SB_LINEDOWN, on the track SB_PAGEUP/SB_PAGEDOWN, both
** repeated while the button is held; dragging the thumb sends
** SB_THUMBTRACK and, when let go, SB_THUMBPOSITION; every press ends with
** SB_ENDSCROLL. The window moves the thumb itself with SetScrollPos, as it
** decides what a line and a page are.
*/
#include "platform/core/window_internal.h"

#include <algorithm>

#include "platform/controls.h"
#include "platform/core/keys.h"
#include "platform/metrics.h"
#include "platform/timer.h"

namespace cx::platform {

namespace {

// Points into the window's own record, so the result must be fetched again after a message that
// may destroy the window. SB_CTL and SB_BOTH give nullptr, which is why callers handle those codes
// first.
ScrollBarState* Bar(HWND hwnd, int nBar)
{
    Wnd* w = WndGet(hwnd);
    if (!w)
        return nullptr;
    if (nBar == SB_VERT)
        return &w->sbVert;
    if (nBar == SB_HORZ)
        return &w->sbHorz;
    return nullptr;
}

// Does nothing when the style bit already agrees. A WM_SIZE handler that sets the same range again
// therefore stops here instead of recursing.
void SetBarShown(HWND hwnd, int nBar, bool bShow)
{
    Wnd* w = WndGet(hwnd);
    if (!w)
        return;
    DWORD bit = nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    bool bHas = (w->style & bit) != 0;
    if (bHas == bShow)
        return;
    // Measured before the style bit changes, so that the comparison below can tell whether the
    // client area really grew or shrank.
    RECT rcOld;
    GetClientRect(hwnd, &rcOld);
    if (bShow)
        w->style |= bit;
    else
        w->style &= ~bit;
    (nBar == SB_VERT ? w->sbVert : w->sbHorz).bShown = bShow;
    InvalidateFrame(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    RECT rcNew;
    GetClientRect(hwnd, &rcNew);
    if (rcNew.right != rcOld.right || rcNew.bottom != rcOld.bottom)
        SendSizeMessage(hwnd);
}

void RedrawBar(HWND hwnd, BOOL bRedraw)
{
    if (bRedraw)
        InvalidateFrame(hwnd);
}

} // namespace

// The rectangles are relative to the window's top left corner, not to its client area. Without a
// bar rcBar is empty; a bar that cannot scroll still gets its arrows and track, but no thumb.
ScrollBarLayout ComputeScrollBarLayout(HWND hwnd, bool bVertical, int nPosOverride, bool bUseOverride)
{
    ScrollBarLayout l;
    Wnd* w = WndGet(hwnd);
    if (!w)
        return l;
    FrameLayout fl = ComputeFrameLayout(hwnd);
    l.rcBar = bVertical ? fl.rcVScroll : fl.rcHScroll;
    if (IsRectEmpty(&l.rcBar))
        return l;
    const ScrollBarState& s = bVertical ? w->sbVert : w->sbHorz;
    int len = bVertical ? l.rcBar.bottom - l.rcBar.top : l.rcBar.right - l.rcBar.left;
    int thick = bVertical ? l.rcBar.right - l.rcBar.left : l.rcBar.bottom - l.rcBar.top;
    // A bar too short for two square arrows is shared between them: length 20 and thickness 16
    // give arrows of 10 and a track of 0.
    int arrow = std::min(thick, len / 2);
    if (bVertical) {
        l.rcArrow1 = RECT{l.rcBar.left, l.rcBar.top, l.rcBar.right, l.rcBar.top + arrow};
        l.rcArrow2 = RECT{l.rcBar.left, l.rcBar.bottom - arrow, l.rcBar.right, l.rcBar.bottom};
    } else {
        l.rcArrow1 = RECT{l.rcBar.left, l.rcBar.top, l.rcBar.left + arrow, l.rcBar.bottom};
        l.rcArrow2 = RECT{l.rcBar.right - arrow, l.rcBar.top, l.rcBar.right, l.rcBar.bottom};
    }
    int track = len - 2 * arrow;
    int thumb = std::max(GetSystemMetrics(bVertical ? SM_CYVTHUMB : SM_CXHTHUMB), thick);
    l.nTrackStart = arrow;
    l.nTrackLength = track;
    // Also keeps the division below from meeting an empty range, and std::clamp from meeting
    // reversed limits.
    if (s.nMax <= s.nMin || track < thumb)
        return l;
    int pos = std::clamp(bUseOverride ? nPosOverride : s.nPos, s.nMin, s.nMax);
    // Scales the position to the free travel, rounding down: track 100, thumb 16, range 0 to 10
    // and position 5 give 84 * 5 / 10 = 42 pixels. The product is 64 bits wide because travel
    // times range may exceed an int.
    int off = static_cast<int>(static_cast<long long>(track - thumb) * (pos - s.nMin) / (s.nMax - s.nMin));
    if (bVertical)
        l.rcThumb = RECT{l.rcBar.left, l.rcBar.top + arrow + off, l.rcBar.right, l.rcBar.top + arrow + off + thumb};
    else
        l.rcThumb = RECT{l.rcBar.left + arrow + off, l.rcBar.top, l.rcBar.left + arrow + off + thumb, l.rcBar.bottom};
    return l;
}

// Numbers the parts along the bar: 1 first arrow, 2 track before the thumb, 3 thumb, 4 track after
// it, 5 second arrow, 0 nothing. ScrollBarTrack uses the number as an index into its code table,
// so the two must agree. Without a thumb the track answers 0 while the arrows still work.
int ScrollBarPartAt(const ScrollBarLayout& l, bool bVertical, POINT pt)
{
    if (!PtInRect(&l.rcBar, pt))
        return 0;
    if (PtInRect(&l.rcArrow1, pt))
        return 1;
    if (PtInRect(&l.rcArrow2, pt))
        return 5;
    if (IsRectEmpty(&l.rcThumb))
        return 0;
    if (PtInRect(&l.rcThumb, pt))
        return 3;
    int v = bVertical ? pt.y : pt.x;
    int t = bVertical ? l.rcThumb.top : l.rcThumb.left;
    return v < t ? 2 : 4;
}

// Runs its own message loop until the button is released, Escape is pressed, the capture is lost
// or the window is gone. Each message sent runs program code that may destroy the window, so the
// handle is looked up again rather than keeping w.
void ScrollBarTrack(HWND hwnd, bool bVertical, POINT ptScreen)
{
    Wnd* w = WndGet(hwnd);
    if (!w)
        return;
    UINT msg = bVertical ? WM_VSCROLL : WM_HSCROLL;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    POINT p{ptScreen.x - wr.left, ptScreen.y - wr.top};
    ScrollBarLayout l = ComputeScrollBarLayout(hwnd, bVertical, 0, false);
    int part = ScrollBarPartAt(l, bVertical, p);
    if (part == 0)
        return;
    const ScrollBarState s = bVertical ? w->sbVert : w->sbHorz;
    NcPressState& press = NcPressed();
    press = NcPressState{};
    press.hwnd = hwnd;
    press.nHit = bVertical ? HTVSCROLL : HTHSCROLL;
    press.nScrollPart = part;
    press.bVertical = bVertical;
    // Indexed by part. The horizontal codes have the same values as the vertical ones, so one
    // table serves both bars.
    static constexpr WPARAM kCodes[] = {0, SB_LINEUP, SB_PAGEUP, SB_THUMBTRACK, SB_PAGEDOWN, SB_LINEDOWN};
    int grab = 0;
    // The grab offset keeps the thumb from jumping under the pointer. Pressing the thumb sends
    // nothing until the position changes, and starts no repeat timer.
    if (part == 3) {
        press.bThumbTracking = true;
        press.nThumbPos = s.nPos;
        grab = bVertical ? p.y - l.rcThumb.top : p.x - l.rcThumb.left;
    } else {
        SendIfValid(hwnd, msg, kCodes[part], 0);
    }
    DrawFrameNow(hwnd);
    SetCapture(hwnd);
    UINT idRepeat = part != 3 ? SetTimer(0, 0, 350, nullptr) : 0;
    bool bFirstRepeat = true;
    bool bOver = true;
    MSG m;
    while (WndGet(hwnd) && GetCapture() == hwnd && ModalGetMessage(&m)) {
        if (CallMsgFilter(&m, MSGF_SCROLLBAR))
            continue;
        NormalizeMouse(&m);
        if (m.message == WM_TIMER && m.hwnd == 0 && m.wParam == idRepeat) {
            // The first repeat comes after 350 ms, the later ones every 60 ms, which takes a new
            // timer with a new id.
            if (bFirstRepeat) {
                KillTimer(0, idRepeat);
                idRepeat = SetTimer(0, 0, 60, nullptr);
                bFirstRepeat = false;
            }
            // Off the bar the timer keeps running but sends nothing, so the repeat resumes when
            // the pointer returns.
            if (bOver) {
                // Computed anew each time, since the window may have moved its thumb in answer to
                // the last message.
                ScrollBarLayout now = ComputeScrollBarLayout(hwnd, bVertical, 0, false);
                POINT cp = m.pt;
                GetWindowRect(hwnd, &wr);
                POINT q{cp.x - wr.left, cp.y - wr.top};
                int partNow = ScrollBarPartAt(now, bVertical, q);
                /* A page press stops once the thumb reaches the pointer. */
                if (partNow == part || part == 1 || part == 5)
                    SendIfValid(hwnd, msg, kCodes[part], 0);
            }
            continue;
        }
        if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
            GetWindowRect(hwnd, &wr);
            POINT q{m.pt.x - wr.left, m.pt.y - wr.top};
            if (part == 3) {
                Wnd* cw = WndGet(hwnd);
                if (!cw)
                    break;
                const ScrollBarState& cs = bVertical ? cw->sbVert : cw->sbHorz;
                ScrollBarLayout now = ComputeScrollBarLayout(hwnd, bVertical, 0, false);
                int thumb = bVertical ? now.rcThumb.bottom - now.rcThumb.top : now.rcThumb.right - now.rcThumb.left;
                int travel = now.nTrackLength - thumb;
                int v = (bVertical ? q.y - now.rcBar.top : q.x - now.rcBar.left) - now.nTrackStart - grab;
                int pos = cs.nMin;
                // The reverse of the thumb placement, rounded to the nearest position: with travel
                // 84 and range 0 to 10, v = 46 gives (460 + 42) / 84 = 5 and v = 47 gives 6.
                // Clamping v holds the thumb at the ends when the pointer goes beyond them.
                if (travel > 0)
                    pos = cs.nMin + static_cast<int>((static_cast<long long>(std::clamp(v, 0, travel)) * (cs.nMax - cs.nMin) + travel / 2) / travel);
                if (pos != press.nThumbPos) {
                    press.nThumbPos = pos;
                    // The position travels as 16 bits, so a receiver with a negative range must
                    // read the low word as a SHORT.
                    SendIfValid(hwnd, msg, SB_THUMBTRACK, MAKELPARAM(static_cast<WORD>(pos), 0));
                    DrawFrameNow(hwnd);
                }
                // The release has already been handled as a last move, so the final position is
                // that of the release point.
                if (m.message == WM_LBUTTONUP) {
                    SendIfValid(hwnd, msg, SB_THUMBPOSITION, MAKELPARAM(static_cast<WORD>(press.nThumbPos), 0));
                    break;
                }
            } else {
                ScrollBarLayout now = ComputeScrollBarLayout(hwnd, bVertical, 0, false);
                bOver = PtInRect(&now.rcBar, q) != 0;
                if (m.message == WM_LBUTTONUP)
                    break;
            }
            continue;
        }
        // Ends a drag without SB_THUMBPOSITION; only SB_ENDSCROLL follows.
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE)
            break;
        DispatchUnlessInput(&m);
    }
    if (idRepeat)
        KillTimer(0, idRepeat);
    // The capture may have passed to another window, which must then keep it.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // Cleared before SB_ENDSCROLL, so that code run by that message finds no press in progress.
    press = NcPressState{};
    if (WndGet(hwnd)) {
        SendIfValid(hwnd, msg, SB_ENDSCROLL, 0);
        DrawFrameNow(hwnd);
    }
}

} // namespace cx::platform

using namespace cx::platform;

// Returns the previous position, or 0 when there is no such bar. The new one is pulled into the
// range, and the frame is invalidated only when the position really changed.
int SetScrollPos(HWND hwnd, int nBar, int nPos, BOOL bRedraw)
{
    if (nBar == SB_CTL)     /* a scroll bar control keeps its own state */
        return static_cast<int>(SendMessage(hwnd, SBM_SETPOS, static_cast<WPARAM>(nPos), bRedraw));
    ScrollBarState* s = Bar(hwnd, nBar);
    if (!s)
        return 0;
    int old = s->nPos;
    s->nPos = std::clamp(nPos, std::min(s->nMin, s->nMax), std::max(s->nMin, s->nMax));
    if (old != s->nPos)
        RedrawBar(hwnd, bRedraw);
    return old;
}

int GetScrollPos(HWND hwnd, int nBar)
{
    if (nBar == SB_CTL)
        return static_cast<int>(SendMessage(hwnd, SBM_GETPOS, 0, 0));
    ScrollBarState* s = Bar(hwnd, nBar);
    return s ? s->nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int nBar, int nMin, int nMax, BOOL bRedraw)
{
    // The horizontal bar is left alone when the vertical one fails.
    if (nBar == SB_BOTH)
        return SetScrollRange(hwnd, SB_VERT, nMin, nMax, bRedraw) && SetScrollRange(hwnd, SB_HORZ, nMin, nMax, bRedraw);
    if (nBar == SB_CTL) {
        if (!IsWindow(hwnd) || nMax - nMin > 32767 || nMin > nMax)
            return FALSE;
        SendMessage(hwnd, SBM_SETRANGE, static_cast<WPARAM>(bRedraw),
                    MAKELPARAM(static_cast<WORD>(nMin), static_cast<WORD>(nMax)));
        return TRUE;
    }
    ScrollBarState* s = Bar(hwnd, nBar);
    if (!s || nMax - nMin > 32767 || nMin > nMax)
        return FALSE;
    s->nMin = nMin;
    s->nMax = nMax;
    // Range and position are complete before the bar is shown or hidden, because that may send a
    // size message whose handler reads them. An empty range (nMin equal to nMax) hides the bar.
    s->nPos = std::clamp(s->nPos, nMin, nMax);
    SetBarShown(hwnd, nBar, nMin != nMax);
    // Still needed after SetBarShown, which returns early when the visibility stays the same.
    RedrawBar(hwnd, bRedraw);
    return TRUE;
}

// Either pointer may be null, and on FALSE neither target is written.
BOOL GetScrollRange(HWND hwnd, int nBar, int* pnMin, int* pnMax)
{
    if (nBar == SB_CTL) {
        if (!IsWindow(hwnd))
            return FALSE;
        LRESULT r = SendMessage(hwnd, SBM_GETRANGE, 0, 0);
        // The cast brings back the sign: a minimum of -5 was packed as 65531.
        if (pnMin)
            *pnMin = static_cast<SHORT>(LOWORD(r));
        if (pnMax)
            *pnMax = static_cast<SHORT>(HIWORD(r));
        return TRUE;
    }
    ScrollBarState* s = Bar(hwnd, nBar);
    if (!s)
        return FALSE;
    if (pnMin)
        *pnMin = s->nMin;
    if (pnMax)
        *pnMax = s->nMax;
    return TRUE;
}

// Changes visibility only; range and position stay. A later SetScrollRange decides the visibility
// anew from its range.
BOOL ShowScrollBar(HWND hwnd, int nBar, BOOL bShow)
{
    if (!WndGet(hwnd))
        return FALSE;
    if (nBar == SB_CTL) {
        ShowWindow(hwnd, bShow ? SW_SHOWNA : SW_HIDE);
        return TRUE;
    }
    if (nBar == SB_BOTH || nBar == SB_VERT)
        SetBarShown(hwnd, SB_VERT, bShow);
    if (nBar == SB_BOTH || nBar == SB_HORZ)
        SetBarShown(hwnd, SB_HORZ, bShow);
    return TRUE;
}
