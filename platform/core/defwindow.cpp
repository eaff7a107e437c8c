/*
** DefWindowProc: what every message does when the window procedure leaves
** it alone, including the frames we draw (hit testing, the caption
** buttons, moving and sizing child windows with the mouse or the keys) and
** the keyboard's way into menus (Alt, F10, Alt+letter).
*/
#include "platform/core/window_internal.h"

#include <algorithm>
#include <cstring>

#include "platform/core/keys.h"
#include "platform/core/message_box.h"
#include "platform/cursor.h"
#include "platform/menu.h"
#include "platform/metrics.h"

namespace cx::platform {

namespace {

// The one caption button being held, if there is one. TrackCaptionButton writes it and NcPressed
// hands it out by reference, so a frame drawn during the press can see the current state.
NcPressState g_press;

// The casts to SHORT keep the sign: a low word of 0xFFF6 is x = -10, not 65526. Points left of or
// above the origin depend on this.
POINT PointFromLParam(LPARAM l)
{
    return POINT{static_cast<SHORT>(LOWORD(l)), static_cast<SHORT>(HIWORD(l))};
}

/* Tracks a press on a caption button until the button is let go; TRUE
** when it was let go over the same button. */
bool TrackCaptionButton(HWND hwnd, LRESULT hit)
{
    // The press is recorded before the first redraw so that the frame can show it. Capture
    // follows, so that moves and the release are delivered even when the pointer leaves the
    // window.
    g_press = NcPressState{};
    g_press.hwnd = hwnd;
    g_press.nHit = hit;
    DrawFrameNow(hwnd);
    SetCapture(hwnd);
    bool bOver = true;
    MSG m;
    // Window and capture are checked again on each round, because a message handled in the loop
    // may destroy the window or take the capture away.
    while (WndGet(hwnd) && GetCapture() == hwnd && ModalGetMessage(&m)) {
        NormalizeMouse(&m);
        if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
            bool now = DefHitTest(hwnd, m.pt) == hit;
            if (now != bOver) {
                bOver = now;
                // Sliding off the button changes the recorded hit to HTNOWHERE and sliding back
                // restores it. The frame is redrawn only when that state changes, not on every
                // mouse move.
                g_press.nHit = now ? hit : HTNOWHERE;
                DrawFrameNow(hwnd);
            }
            if (m.message == WM_LBUTTONUP)
                break;
            continue;
        }
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
            bOver = false;
            break;
        }
        DispatchUnlessInput(&m);
    }
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // The record is cleared before the last redraw; otherwise the frame would be drawn with the
    // press still recorded.
    g_press = NcPressState{};
    if (WndGet(hwnd))
        DrawFrameNow(hwnd);
    return bOver && WndGet(hwnd);
}

/* Moves (edge HTCAPTION) or sizes (edge HTLEFT..HTBOTTOMRIGHT) a child
** window with the mouse, or with the arrow keys when bKeys. */
void TrackMoveSize(HWND hwnd, LRESULT edge, POINT ptStart, bool bKeys)
{
    Wnd* w = WndGet(hwnd);
    if (!w || IsTopLevel(hwnd) || (w->style & WS_MAXIMIZE))
        return;
    bool bSize = edge != HTCAPTION;
    // A minimized child may be moved but not sized, and sizing also needs a thick frame.
    if (bSize && ((w->style & WS_MINIMIZE) || !(w->style & WS_THICKFRAME)))
        return;
    RECT rcStart = w->rc;
    MINMAXINFO mmi{};
    // These limits are filled in before WM_GETMINMAXINFO goes out, so the window procedure may
    // change some and leave the rest. A move does not use them and sends no message.
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = POINT{32767, 32767};
    if (bSize)
        SendIfValid(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    RECT rcParent;
    GetClientRect(GetParent(hwnd), &rcParent);
    POINT ptLast = ptStart;
    SetCapture(hwnd);
    MSG m;
    auto apply = [&](int dx, int dy) {
        // Each step starts again from the original rectangle, with the total offset rather than
        // the last change. A pointer that overshoots a limit and comes back therefore finds the
        // window where it would have been anyway.
        RECT r = rcStart;
        if (!bSize) {
            OffsetRect(&r, dx, dy);
            /* Keep a part of the caption inside the parent. */
            int cw = r.right - r.left;
            // The top stays at 0 or below it, but at least 8 pixels above the parent's bottom.
            // Sideways, 32 pixels stay in reach: in a parent 640 wide, the left edge stops at 608
            // and the right edge at 32.
            if (r.top < 0)
                OffsetRect(&r, 0, -r.top);
            if (r.top > rcParent.bottom - 8)
                OffsetRect(&r, 0, rcParent.bottom - 8 - r.top);
            if (r.left > rcParent.right - 32)
                OffsetRect(&r, rcParent.right - 32 - r.left, 0);
            if (r.right < 32)
                OffsetRect(&r, 32 - r.right, 0);
            (void)cw;
        } else {
            if (edge == HTLEFT || edge == HTTOPLEFT || edge == HTBOTTOMLEFT)
                r.left += dx;
            if (edge == HTRIGHT || edge == HTTOPRIGHT || edge == HTBOTTOMRIGHT)
                r.right += dx;
            if (edge == HTTOP || edge == HTTOPLEFT || edge == HTTOPRIGHT)
                r.top += dy;
            if (edge == HTBOTTOM || edge == HTBOTTOMLEFT || edge == HTBOTTOMRIGHT)
                r.bottom += dy;
            int cx = std::clamp(static_cast<int>(r.right - r.left), static_cast<int>(mmi.ptMinTrackSize.x), static_cast<int>(mmi.ptMaxTrackSize.x));
            int cy = std::clamp(static_cast<int>(r.bottom - r.top), static_cast<int>(mmi.ptMinTrackSize.y), static_cast<int>(mmi.ptMaxTrackSize.y));
            // The dragged edge gives way to the limit and the opposite edge stays put. With left
            // 100, right 300 and a minimum width of 112, dragging the left edge by 150 leaves a
            // width of 50, so left becomes 300 - 112 = 188. Top and bottom work the same way.
            if (r.left != rcStart.left)
                r.left = r.right - cx;
            else
                r.right = r.left + cx;
            if (r.top != rcStart.top)
                r.top = r.bottom - cy;
            else
                r.bottom = r.top + cy;
        }
        SetWindowPosImpl(hwnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        HWND top = TopLevelOf(hwnd);
        // The loop is busy with the drag, so the top-level window is updated at once to let the
        // contents follow each step.
        if (top)
            UpdateWindow(top);
    };
    // Key travel adds up here because apply measures from the starting rectangle: two presses of
    // Right give offsets of 8 and then 16.
    int kx = 0, ky = 0;
    while (WndGet(hwnd) && GetCapture() == hwnd && ModalGetMessage(&m)) {
        // A message filter hook sees each message first, and a message it consumes has no effect
        // on the drag.
        if (CallMsgFilter(&m, bSize ? MSGF_SIZE : MSGF_MOVE))
            continue;
        NormalizeMouse(&m);
        if (m.message == WM_MOUSEMOVE && !bKeys) {
            ptLast = m.pt;
            apply(ptLast.x - ptStart.x, ptLast.y - ptStart.y);
            continue;
        }
        if (m.message == WM_LBUTTONUP)
            break;
        if (m.message == WM_KEYDOWN) {
            if (m.wParam == VK_ESCAPE) {
                // Each step has already moved the window, so Escape has to put the starting
                // rectangle back. Return and a button release simply keep the last position.
                SetWindowPosImpl(hwnd, 0, rcStart.left, rcStart.top, rcStart.right - rcStart.left,
                                 rcStart.bottom - rcStart.top, SWP_NOZORDER | SWP_NOACTIVATE);
                break;
            }
            if (m.wParam == VK_RETURN)
                break;
            int step = 8;
            if (m.wParam == VK_LEFT)
                kx -= step;
            else if (m.wParam == VK_RIGHT)
                kx += step;
            else if (m.wParam == VK_UP)
                ky -= step;
            else if (m.wParam == VK_DOWN)
                ky += step;
            else
                continue;
            apply(kx, ky);
            continue;
        }
        DispatchUnlessInput(&m);
    }
    // The capture may have passed to another window during the loop, and that window must not lose
    // it.
    if (GetCapture() == hwnd)
        ReleaseCapture();
}

// Most hits become WM_SYSCOMMAND messages instead of direct calls, so a window procedure can
// intercept a move, size or close before OnSysCommand carries it out. Scroll bars go straight to
// ScrollBarTrack.
LRESULT OnNcLButtonDown(HWND hwnd, LRESULT hit, POINT pt)
{
    LPARAM lpt = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
    switch (hit) {
    case HTCAPTION:
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lpt);
        break;
    case HTSYSMENU:
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + HTSYSMENU, lpt);
        break;
    case HTMENU:
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + HTMENU, lpt);
        break;
    case HTMINBUTTON:
    case HTMAXBUTTON:
    case HTCLOSE:
        if (TrackCaptionButton(hwnd, hit)) {
            // The command is chosen after the release, and the same button restores a maximized
            // window and maximizes any other.
            WPARAM sc = hit == HTMINBUTTON ? SC_MINIMIZE : hit == HTCLOSE ? SC_CLOSE : IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE;
            SendMessage(hwnd, WM_SYSCOMMAND, sc, lpt);
        }
        break;
    case HTVSCROLL:
    case HTHSCROLL:
        ScrollBarTrack(hwnd, hit == HTVSCROLL, pt);
        break;
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
        // The edge travels in the low four bits, counted from 1: HTLEFT (10) gives 1 and
        // HTBOTTOMRIGHT (17) gives 8. Zero stays free to mean sizing with the keys.
        SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE + static_cast<WPARAM>(hit - HTLEFT + 1), lpt);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT OnSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    Wnd* w = WndGet(hwnd);
    if (!w)
        return 0;
    POINT pt = PointFromLParam(lParam);
    // The low four bits carry a hit code or an edge, so they are masked off before the command is
    // compared.
    switch (wParam & 0xFFF0) {
    case SC_CLOSE:
        SendMessage(hwnd, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        ShowWindow(hwnd, SW_SHOWMAXIMIZED);
        break;
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        break;
    case SC_MOVE:
        // An lParam of zero means that no mouse position came with the command, so the arrow keys
        // do the moving.
        TrackMoveSize(hwnd, HTCAPTION, pt, lParam == 0);
        break;
    case SC_SIZE: {
        // Reverses the coding of OnNcLButtonDown: 3 gives 10 + 3 - 1 = 12, HTTOP. Without an edge,
        // the keys move the bottom right corner.
        LRESULT edge = (wParam & 0x000F) ? static_cast<LRESULT>(HTLEFT + (wParam & 0x000F) - 1) : HTBOTTOMRIGHT;
        TrackMoveSize(hwnd, edge, pt, (wParam & 0x000F) == 0);
        break;
    }
    case SC_KEYMENU: {
        BYTE ch = static_cast<BYTE>(lParam & 0xFF);
        // Only a top-level window has a menu bar to open. A child answers Alt+minus with its own
        // system menu and passes other keys to its parent, so the command climbs until a top-level
        // window takes it. A letter with no menu there beeps; plain Alt or F10 stays silent.
        if (IsTopLevel(hwnd)) {
            if (w->hMenu)
                MenuTrackBarKey(hwnd, ch);
            else if (ch)
                MessageBeep(0);
        } else if (ch == '-' && (w->style & WS_SYSMENU)) {
            MenuTrackSystemMenu(hwnd);
        } else if (HWND p = GetParent(hwnd)) {
            SendMessage(p, WM_SYSCOMMAND, wParam, lParam);
        }
        break;
    }
    case SC_MOUSEMENU:
        if ((wParam & 0x000F) == static_cast<WPARAM>(HTSYSMENU))
            MenuTrackSystemMenu(hwnd);
        else if (IsTopLevel(hwnd))
            MenuTrackBarMouse(hwnd, pt);
        break;
    default:
        break;
    }
    return 0;
}

// "#32768" is the system's class name for popup menus. WM_ACTIVATE uses this test to keep the
// focus where it is when a menu window is activated.
bool IsMenuWindowClass(HWND hwnd)
{
    WndClass* c = ClassOfWindow(hwnd);
    return c && c->name == "#32768";
}

} // namespace

NcPressState& NcPressed() { return g_press; }

// Invalidates, paints and flushes in one go, because the tracking loop needs the button's new look
// on the screen before it waits for the next message.
void DrawFrameNow(HWND hwnd)
{
    InvalidateFrame(hwnd);
    PaintFrameIfDue(hwnd);
    HWND top = TopLevelOf(hwnd);
    if (top && Surface().flush)
        Surface().flush(top, nullptr, false);
}

LRESULT DefHitTest(HWND hwnd, POINT pt)
{
    Wnd* w = WndGet(hwnd);
    if (!w)
        return HTNOWHERE;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    if (!PtInRect(&wr, pt))
        return HTNOWHERE;
    // The layout rectangles are relative to the window's corner, while pt is in screen
    // coordinates.
    POINT p{pt.x - wr.left, pt.y - wr.top};
    FrameLayout fl = ComputeFrameLayout(hwnd);
    // The whole icon counts as caption, so a minimized child can be dragged by any part of it.
    if (fl.bIconic)
        return HTCAPTION;
    if (PtInRect(&fl.rcClient, p))
        return HTCLIENT;
    if (PtInRect(&fl.rcMenuBar, p))
        return HTMENU;
    if (PtInRect(&fl.rcVScroll, p))
        return HTVSCROLL;
    if (PtInRect(&fl.rcHScroll, p))
        return HTHSCROLL;
    if (PtInRect(&fl.rcSizeBox, p))
        return fl.bThick ? HTBOTTOMRIGHT : HTNOWHERE;
    if (fl.bCaption && PtInRect(&fl.rcCaption, p)) {
        if (PtInRect(&fl.rcSysBox, p))
            return HTSYSMENU;
        if (PtInRect(&fl.rcMinBtn, p))
            return HTMINBUTTON;
        if (PtInRect(&fl.rcMaxBtn, p))
            return HTMAXBUTTON;
        if (PtInRect(&fl.rcCloseBtn, p))
            return HTCLOSE;
        // With a thick frame, the top nBorder pixels of the caption are left to the sizing tests
        // below. The buttons are tested earlier and keep their full height.
        if (!fl.bThick || p.y >= fl.nBorder)
            return HTCAPTION;
    }
    if (fl.bThick) {
        int cx = fl.rcWindow.right, cy = fl.rcWindow.bottom;
        // Corners reach 12 pixels further along each edge than the border is thick, which makes
        // them easier to catch. With a border of 4, a frame point at (2, 10) is HTTOPLEFT, and one
        // at (2, 30) is HTLEFT in a tall window.
        int grip = fl.nBorder + 12;
        bool left = p.x < fl.nBorder, right = p.x >= cx - fl.nBorder;
        bool top = p.y < fl.nBorder, bottom = p.y >= cy - fl.nBorder;
        bool nearLeft = p.x < grip, nearRight = p.x >= cx - grip;
        bool nearTop = p.y < grip, nearBottom = p.y >= cy - grip;
        // Corners come before edges because every corner point also lies on an edge, and an edge
        // test would claim it first.
        if ((top && nearLeft) || (left && nearTop))
            return HTTOPLEFT;
        if ((top && nearRight) || (right && nearTop))
            return HTTOPRIGHT;
        if ((bottom && nearLeft) || (left && nearBottom))
            return HTBOTTOMLEFT;
        if ((bottom && nearRight) || (right && nearBottom))
            return HTBOTTOMRIGHT;
        if (left)
            return HTLEFT;
        if (right)
            return HTRIGHT;
        if (top)
            return HTTOP;
        if (bottom)
            return HTBOTTOM;
    }
    return HTBORDER;
}

} // namespace cx::platform

using namespace cx::platform;

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Wnd* w = WndGet(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // A name may be a small integer resource number in place of a pointer, and such a value
        // must not be read as text.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            w->text = cs->lpszName;
        /* The desktop shows a top-level window's text in its title bar. */
        if (IsTopLevel(hwnd) && Surface().topLevelText)
            Surface().topLevelText(hwnd, w->text.c_str());
        // The title hook runs outside this function and the window may be gone afterwards, so w is
        // fetched again before use. FALSE makes the creation fail.
        if ((w = WndGet(hwnd)) == nullptr)
            return FALSE;
        if (w->style & WS_VSCROLL)
            w->sbVert = ScrollBarState{0, 100, 0, true};
        if (w->style & WS_HSCROLL)
            w->sbHorz = ScrollBarState{0, 100, 0, true};
        return TRUE;
    }
    case WM_SETTEXT: {
        LPCSTR text = reinterpret_cast<LPCSTR>(lParam);
        w->text = text ? text : "";
        if (IsTopLevel(hwnd) && Surface().topLevelText)
            Surface().topLevelText(hwnd, w->text.c_str());
        InvalidateFrame(hwnd);
        return TRUE;
    }
    case WM_GETTEXT: {
        LPSTR buf = reinterpret_cast<LPSTR>(lParam);
        if (!buf || wParam == 0)
            return 0;
        // wParam counts the terminating null: with a buffer of 4, "Title" is copied as "Tit" and
        // the result is 3.
        size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(buf, w->text.data(), n);
        buf[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty BeginPaint and EndPaint pair marks the window as painted; without it WM_PAINT
        // would keep coming back.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PAINTICON: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        WndClass* cls = ClassOfWindow(hwnd);
        if (hdc && cls && cls->hIcon && Surface().drawIcon)
            Surface().drawIcon(hdc, 0, 0, cls->hIcon);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        WndClass* cls = ClassOfWindow(hwnd);
        if (!cls || !cls->hbrBackground || !wParam)
            return 0;
        RECT rc;
        GetClientRect(hwnd, &rc);
        if (Surface().fillRect)
            Surface().fillRect(static_cast<HDC>(wParam), &rc, cls->hbrBackground);
        return 1;
    }
    case WM_ICONERASEBKGND: {
        if (!wParam)
            return 0;
        RECT rc;
        GetClientRect(hwnd, &rc);
        // A system colour serves as a brush when 1 is added, which keeps colour 0 apart from a
        // null brush.
        if (Surface().fillRect)
            Surface().fillRect(static_cast<HDC>(wParam), &rc, static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1));
        return 1;
    }
    case WM_NCPAINT:
        if (Surface().paintFrame)
            Surface().paintFrame(hwnd);
        return 0;
    case WM_NCACTIVATE:
        if (w->bNcActive != (wParam != 0)) {
            w->bNcActive = wParam != 0;
            InvalidateFrame(hwnd);
        }
        return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(lParam) && !IsMenuWindowClass(hwnd)) {
            HWND f = GetFocus();
            // Focus already inside the window stays on the child that has it.
            if (!f || !IsDescendant(hwnd, f))
                SetFocus(hwnd);
        }
        return 0;
    case WM_MOUSEACTIVATE:
        if (w->style & WS_CHILD) {
            LRESULT r = SendMessage(w->hwndParent, WM_MOUSEACTIVATE, wParam, lParam);
            if (r)
                return r;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR: {
        // The parent is asked first and may set the cursor for its children; the child chooses
        // only when the parent answers 0.
        if ((w->style & WS_CHILD) && SendMessage(w->hwndParent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        // HTERROR is -2, so the hit code has to be read as a signed word.
        LRESULT hit = static_cast<SHORT>(LOWORD(lParam));
        LPCSTR shape = IDC_ARROW;
        switch (hit) {
        case HTCLIENT: {
            // wParam names the window under the pointer. When a child has passed the message up,
            // that is not this window, so FALSE lets the child use its own class cursor.
            if (static_cast<HWND>(wParam) != hwnd)
                return FALSE;
            WndClass* cls = ClassOfWindow(hwnd);
            if (!cls || !cls->hCursor)
                return FALSE;
            SetCursor(cls->hCursor);
            return TRUE;
        }
        case HTLEFT:
        case HTRIGHT:
            shape = IDC_SIZEWE;
            break;
        case HTTOP:
        case HTBOTTOM:
            shape = IDC_SIZENS;
            break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            shape = IDC_SIZENWSE;
            break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            shape = IDC_SIZENESW;
            break;
        case HTERROR:
            // The beep answers only a button press; a plain mouse move over the same place just
            // gets the arrow.
            if (HIWORD(lParam) == WM_LBUTTONDOWN)
                MessageBeep(0);
            break;
        default:
            break;
        }
        SetCursor(LoadCursor(0, shape));
        return TRUE;
    }
    case WM_NCHITTEST:
        return DefHitTest(hwnd, PointFromLParam(lParam));
    case WM_NCLBUTTONDOWN:
        return OnNcLButtonDown(hwnd, static_cast<LRESULT>(wParam), PointFromLParam(lParam));
    case WM_NCLBUTTONDBLCLK: {
        LRESULT hit = static_cast<LRESULT>(wParam);
        // This test comes first because DefHitTest reports HTCAPTION for an icon, and the next
        // branch would maximize the child instead of restoring it.
        if (IsIconic(hwnd) && !IsTopLevel(hwnd))
            SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
        else if (hit == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
            SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        else if (hit == HTSYSMENU)
            SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        else if (hit == HTVSCROLL || hit == HTHSCROLL)
            OnNcLButtonDown(hwnd, hit, PointFromLParam(lParam));
        return 0;
    }
    case WM_SYSCOMMAND:
        return OnSysCommand(hwnd, wParam, lParam);
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam is set while Alt is down. The close command goes to the top-level
        // window even when a child has the focus.
        if (wParam == VK_F4 && (static_cast<uint32_t>(lParam) & (1u << 29))) {
            if (HWND top = TopLevelOf(hwnd))
                SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (wParam == VK_F10) {
            SendMessage(hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSKEYUP:
        if (wParam == VK_MENU && AltPressedAlone())
            SendMessage(hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSCHAR:
        // Space, Return and Escape (27) are not menu letters, so they do not start a menu search.
        if (wParam != VK_SPACE && wParam != '\r' && wParam != 27)
            SendMessage(hwnd, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam & 0xFF));
        return 0;
    case WM_CANCELMODE:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_MOUSEWHEEL: {
        int delta = static_cast<SHORT>(wParam);
        if ((w->style & WS_VSCROLL) && w->sbVert.nMax > w->sbVert.nMin) {
            // One wheel notch is 120 and scrolls 3 lines; -240 gives 6, and small movements still
            // give 1.
            int lines = std::max(1, std::abs(delta) * 3 / 120);
            // A scroll handler may destroy the window, so it is looked up before each line is
            // sent.
            for (int i = 0; i < lines && WndGet(hwnd); ++i)
                SendMessage(hwnd, WM_VSCROLL, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
            SendIfValid(hwnd, WM_VSCROLL, SB_ENDSCROLL, 0);
            return 0;
        }
        // A child without a vertical range of its own passes the wheel to its parent, so a
        // scrollable window further up can use it.
        if (w->style & WS_CHILD)
            return SendMessage(w->hwndParent, WM_MOUSEWHEEL, wParam, lParam);
        return 0;
    }
    case WM_SETREDRAW:
        w->bRedrawOff = wParam == 0;
        return 0;
    default:
        return 0;
    }
}
