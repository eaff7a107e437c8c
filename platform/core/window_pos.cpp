/*
** Where windows are: the frame layout of a window (caption, borders, menu
** bar, scroll bars), coordinate mapping, showing and hiding, moving and
** sizing, the stacking order, minimised and maximised states and deferred
** group moves.
**
** Every change of place goes through SetWindowPosImpl, which does its work
** in a fixed order: ask the window (WM_WINDOWPOSCHANGING), invalidate what
** it leaves, apply the rectangle, stacking and visibility, tell the
** surface, invalidate what it covers, then tell the window
** (WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE) and activate it when asked.
*/
#include "platform/core/window_internal.h"

#include <algorithm>
#include <cstring>

#include "platform/core/memory.h"
#include "platform/menu.h"
#include "platform/metrics.h"

namespace cx::platform {

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// WS_MINIMIZE is tested first, so it wins if both state bits are set.
WPARAM SizeType(DWORD style)
{
    if (style & WS_MINIMIZE)
        return SIZE_MINIMIZED;
    if (style & WS_MAXIMIZE)
        return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

/* The client origin of hwnd in its parent's client coordinates. */
POINT ClientOriginInParent(HWND hwnd)
{
    // The pointer is used without a test, so the caller must have checked the window just before,
    // as SetWindowPosImpl does.
    Wnd* w = WndGet(hwnd);
    FrameLayout fl = ComputeFrameLayout(hwnd);
    return POINT{w->rc.left + fl.rcClient.left, w->rc.top + fl.rcClient.top};
}

// Fills in the limits a window is offered before WM_GETMINMAXINFO lets it change them. A child is
// measured against its parent's client area, other windows against the screen.
void DefaultMinMax(HWND hwnd, MINMAXINFO* mmi)
{
    Wnd* w = WndGet(hwnd);
    RECT rcParent{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (w && (w->style & WS_CHILD))
        GetClientRect(w->hwndParent, &rcParent);
    mmi->ptMaxSize = POINT{Width(rcParent), Height(rcParent)};
    mmi->ptMaxPosition = POINT{0, 0};
    mmi->ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi->ptMaxTrackSize = POINT{32767, 32767};
}

/* Moves hwnd within its sibling list; hwndAfter HWND_TOP, HWND_BOTTOM or
** the sibling to go below. Returns true when the order changed. */
bool Restack(HWND hwnd, HWND hwndAfter)
{
    Wnd* w = WndGet(hwnd);
    Wnd* p = w ? WndGet(w->hwndParent) : nullptr;
    if (!p)
        return false;
    auto& l = p->children;
    // The old order is kept for comparison, because erasing and reinserting may put the window
    // back where it was, and then nothing has to be raised or redrawn.
    std::vector<HWND> before = l;
    // Index 0 is the topmost sibling. The window is taken out first so that it stays in the list
    // once. With A, B, C, putting C after A gives A, C, B.
    l.erase(std::remove(l.begin(), l.end(), hwnd), l.end());
    if (hwndAfter == HWND_TOP) {
        l.insert(l.begin(), hwnd);
    } else if (hwndAfter == HWND_BOTTOM) {
        l.push_back(hwnd);
    } else {
        auto it = std::find(l.begin(), l.end(), hwndAfter);
        // An hwndAfter that is not a sibling puts the window on top. That includes hwnd itself,
        // which has just been erased.
        if (it == l.end())
            l.insert(l.begin(), hwnd);
        else
            l.insert(it + 1, hwnd);
    }
    return before != l;
}

// Top-level and child windows part ways here. A top-level window keeps its rectangle and leaves
// the icon to the surface, while a child is really moved and sized to an icon cell in its parent.
void Minimize(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    if (!w || (w->style & WS_MINIMIZE))
        return;
    // The rectangle is saved only when leaving the normal state. A maximised window already had
    // its normal rectangle stored by Maximize, and saving now would overwrite it with the
    // maximised one.
    if (!(w->style & WS_MAXIMIZE)) {
        w->rcNormal = w->rc;
        w->bNormalValid = true;
    }
    // The style changes before SetWindowPosImpl runs, so the layouts computed there are already
    // those of an icon.
    w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
    if (!(w->style & WS_CHILD)) {
        // A hidden window is not announced here. When it is shown later, SetWindowPosImpl derives
        // the same state from the style.
        if (Surface().topLevelShow && (w->style & WS_VISIBLE))
            Surface().topLevelShow(hwnd, 2, false);
        // This path does not go through SetWindowPosImpl, so WM_SIZE has to be sent by hand.
        SendIfValid(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        return;
    }
    POINT pt{0, 0};
    if (IsMdiClient(w->hwndParent)) {
        pt = MdiIconPosition(w->hwndParent, hwnd);
    } else {
        RECT rcp;
        GetClientRect(w->hwndParent, &rcp);
        // Outside an MDI client the icon goes to the lower left corner of the parent's client
        // area.
        pt = POINT{0, rcp.bottom - kIconCellHeight};
    }
    if ((w = WndGet(hwnd)) == nullptr)
        return;
    w->ptIcon = pt;
    w->bIconPlaced = true;
    // The children of an icon are not on the screen, so focus held by a descendant moves up to the
    // window itself. SetFocus can run window code, which is why w is not used after it.
    if (State().hwndFocus && State().hwndFocus != hwnd && IsDescendant(hwnd, State().hwndFocus))
        SetFocus(hwnd);
    SetWindowPosImpl(hwnd, 0, pt.x, pt.y, kIconCellWidth, kIconCellHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Maximize(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    if (!w || (w->style & WS_MAXIMIZE))
        return;
    // As in Minimize, only a rectangle from the normal state is worth keeping; an icon's cell must
    // not replace it.
    if (!(w->style & WS_MINIMIZE)) {
        w->rcNormal = w->rc;
        w->bNormalValid = true;
    }
    MINMAXINFO mmi{};
    DefaultMinMax(hwnd, &mmi);
    // The window may change its maximised position and size in mmi before they are used, or be
    // destroyed while handling the message, hence the new lookup.
    SendIfValid(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if ((w = WndGet(hwnd)) == nullptr)
        return;
    // WS_MAXIMIZE must be set before the move, since FrameInsets drops the border of a maximised
    // window.
    w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
    if (!(w->style & WS_CHILD) && Surface().topLevelShow) {
        if (w->style & WS_VISIBLE)
            Surface().topLevelShow(hwnd, 3, false);
    }
    SetWindowPosImpl(hwnd, 0, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x, mmi.ptMaxSize.y,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

/* FALSE when the window refused to leave its icon (WM_QUERYOPEN). */
bool Restore(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    // Having nothing to restore counts as success, so ShowWindow can carry on and show the window.
    if (!w || !(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
        return true;
    // Only an icon is asked; leaving the maximised state needs no consent.
    if ((w->style & WS_MINIMIZE) && !SendIfValid(hwnd, WM_QUERYOPEN, 0, 0))
        return false;
    if ((w = WndGet(hwnd)) == nullptr)
        return false;
    // Both bits go at once, so a window that was maximised before it was minimised comes back at
    // its normal size, not maximised.
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    // The rectangle is copied before the surface is called. Without a recorded normal rectangle
    // the window stays where it is.
    RECT rc = w->bNormalValid ? w->rcNormal : w->rc;
    if (!(w->style & WS_CHILD) && Surface().topLevelShow && (w->style & WS_VISIBLE))
        Surface().topLevelShow(hwnd, 1, false);
    SetWindowPosImpl(hwnd, 0, rc.left, rc.top, Width(rc), Height(rc), SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return true;
}

} // namespace

/* ---- Layout ------------------------------------------------------------------------ */

RECT FrameInsets(DWORD style, DWORD exStyle, bool bTopLevel, bool bIconic)
{
    // The result holds four thicknesses, not a rectangle in any coordinate space. An icon has
    // none.
    RECT in{0, 0, 0, 0};
    if (bIconic)
        return in;
    int border = 0;
    // Border and caption are counted for child windows only; a top-level window gets insets just
    // for its scroll bars. The tests run from the thick frame down, so a window with both
    // WS_THICKFRAME and WS_CAPTION takes the thick border. WS_CAPTION is made of two bits, so it
    // is compared as a whole.
    if (!bTopLevel && !(style & WS_MAXIMIZE)) {
        if (style & WS_THICKFRAME)
            border = GetSystemMetrics(SM_CXFRAME);
        else if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_BORDER))
            border = GetSystemMetrics(SM_CXBORDER);
        else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
            border = GetSystemMetrics(SM_CXDLGFRAME);
    }
    in = RECT{border, border, border, border};
    // The caption lies inside the border. With a border of 1 and a caption height of 18 the insets
    // are left 1, top 19, right 1, bottom 1.
    if (!bTopLevel && (style & WS_CAPTION) == WS_CAPTION)
        in.top += GetSystemMetrics(SM_CYCAPTION);
    if (style & WS_VSCROLL)
        in.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        in.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return in;
}

// Works out the parts of a window relative to its own upper left corner. Nothing is stored, so a
// change of style, size or menu shows up at the next call. An unknown window gives a default
// layout.
FrameLayout ComputeFrameLayout(HWND hwnd)
{
    FrameLayout fl;
    Wnd* w = WndGet(hwnd);
    if (!w)
        return fl;
    int cx = std::max(0, Width(w->rc));
    int cy = std::max(0, Height(w->rc));
    fl.rcWindow = RECT{0, 0, cx, cy};
    bool bTop = IsTopLevel(hwnd);
    // For an icon the client area is the icon picture, centred across the cell. With a cell 72
    // wide and an icon of 32, x is 20, the client area is {20, 4, 52, 36} and the title starts at
    // 38.
    if ((w->style & WS_MINIMIZE) && !bTop) {
        fl.bIconic = true;
        int icon = GetSystemMetrics(SM_CXICON);
        int x = (cx - icon) / 2;
        fl.rcClient = RECT{x, 4, x + icon, 4 + icon};
        fl.rcIconTitle = RECT{0, 4 + icon + 2, cx, cy};
        return fl;
    }
    RECT in = FrameInsets(w->style, w->exStyle, bTop, false);
    int border = in.left;
    fl.nBorder = border;
    fl.bThick = !bTop && (w->style & WS_THICKFRAME) && !(w->style & WS_MAXIMIZE);
    int top = 0;
    // The menu bar is given to top-level windows only, and its height is worked out for the
    // present width, so changing the width can shift the client area down or up.
    if (bTop && w->hMenu) {
        int h = MenuBarHeight(hwnd, cx);
        fl.rcMenuBar = RECT{0, 0, cx, h};
        top = h;
    }
    if (!bTop && (w->style & WS_CAPTION) == WS_CAPTION) {
        int ch = GetSystemMetrics(SM_CYCAPTION);
        fl.bCaption = true;
        fl.rcCaption = RECT{border, border, cx - border, border + ch};
        int btn = GetSystemMetrics(SM_CXSIZE);
        // Buttons are laid from the right edge inwards, and each one present moves the edge for
        // the next. With the edge at 200 and a button size of 18, close takes 182 to 200, maximise
        // 164 to 182 and minimise 146 to 164. A missing button leaves no gap.
        int right = fl.rcCaption.right;
        if (w->style & WS_SYSMENU) {
            fl.rcCloseBtn = RECT{right - btn, fl.rcCaption.top, right, fl.rcCaption.bottom - 1};
            right -= btn;
            fl.rcSysBox = RECT{fl.rcCaption.left, fl.rcCaption.top, fl.rcCaption.left + btn, fl.rcCaption.bottom - 1};
        }
        if (w->style & WS_MAXIMIZEBOX) {
            fl.rcMaxBtn = RECT{right - btn, fl.rcCaption.top, right, fl.rcCaption.bottom - 1};
            right -= btn;
        }
        if (w->style & WS_MINIMIZEBOX)
            fl.rcMinBtn = RECT{right - btn, fl.rcCaption.top, right, fl.rcCaption.bottom - 1};
    }
    fl.rcClient = RECT{in.left, top + in.top, cx - in.right, cy - in.bottom};
    // A window smaller than its frame gets an empty client area instead of an inverted one. With
    // cx 10, a left inset of 4 and a right inset of 20, right would be -10 and is set to 4.
    if (fl.rcClient.right < fl.rcClient.left)
        fl.rcClient.right = fl.rcClient.left;
    if (fl.rcClient.bottom < fl.rcClient.top)
        fl.rcClient.bottom = fl.rcClient.top;
    int sbw = GetSystemMetrics(SM_CXVSCROLL);
    int sbh = GetSystemMetrics(SM_CYHSCROLL);
    // FrameInsets has already taken the scroll bars out of the client area, so they are placed
    // directly against its right and bottom edges.
    if (w->style & WS_VSCROLL)
        fl.rcVScroll = RECT{fl.rcClient.right, fl.rcClient.top, fl.rcClient.right + sbw, fl.rcClient.bottom};
    if (w->style & WS_HSCROLL)
        fl.rcHScroll = RECT{fl.rcClient.left, fl.rcClient.bottom, fl.rcClient.right, fl.rcClient.bottom + sbh};
    // Two bars leave a corner that belongs to neither of them.
    if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL))
        fl.rcSizeBox = RECT{fl.rcClient.right, fl.rcClient.bottom, fl.rcClient.right + sbw, fl.rcClient.bottom + sbh};
    return fl;
}

bool WindowHasFrame(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    if (!w || hwnd == State().hwndDesktop)
        return false;
    // A top-level window has neither border nor caption in this layout, so only a menu or scroll
    // bars give it something to draw.
    if (IsTopLevel(hwnd))
        return w->hMenu != 0 || (w->style & (WS_VSCROLL | WS_HSCROLL));
    if (w->style & WS_MINIMIZE)
        return true;
    RECT in = FrameInsets(w->style, w->exStyle, false, false);
    return in.left || in.top || in.right || in.bottom;
}

// Works with ClientOriginInTop by mutual recursion: the window's origin is its parent's client
// origin plus rc, up to the top-level window, whose origin is {0, 0}. A child at (10, 20) in a
// top-level window with a menu bar 20 high has its origin at (10, 40).
POINT WindowOriginInTop(HWND hwnd)
{
    POINT pt{0, 0};
    Wnd* w = WndGet(hwnd);
    if (!w || IsTopLevel(hwnd) || hwnd == State().hwndDesktop)
        return pt;
    POINT po = ClientOriginInTop(w->hwndParent);
    return POINT{po.x + w->rc.left, po.y + w->rc.top};
}

POINT ClientOriginInTop(HWND hwnd)
{
    POINT pt = WindowOriginInTop(hwnd);
    if (hwnd == State().hwndDesktop)
        return pt;
    FrameLayout fl = ComputeFrameLayout(hwnd);
    return POINT{pt.x + fl.rcClient.left, pt.y + fl.rcClient.top};
}

// Returns what can be drawn of a window, in coordinates of its top-level window. It starts from
// the full rectangle, cuts it down by each ancestor's client area and by covering siblings, then
// takes out the children if asked. An empty region means there is nothing to draw.
Region VisibleRegion(HWND hwnd, bool bClientOnly, bool bClipChildren)
{
    Region reg;
    Wnd* w = WndGet(hwnd);
    if (!w || hwnd == State().hwndDesktop || !IsWindowVisible(hwnd))
        return reg;
    // The whole chain is checked before any geometry, since one ancestor with redrawing off, or
    // one that is an icon, hides everything below it.
    for (Wnd* a = w; a && a->hwnd != State().hwndDesktop; a = WndGet(a->hwndParent)) {
        if (a->bRedrawOff)
            return reg;
        /* A minimized child window shows its icon only: its own children are
        ** not on the screen while it is an icon, and they do not cover it. */
        if (a != w && (a->style & WS_MINIMIZE) && !IsTopLevel(a->hwnd))
            return reg;
    }
    if ((w->style & WS_MINIMIZE) && !IsTopLevel(hwnd))
        bClipChildren = false;
    FrameLayout fl = ComputeFrameLayout(hwnd);
    POINT o = WindowOriginInTop(hwnd);
    RECT r = bClientOnly ? fl.rcClient : fl.rcWindow;
    OffsetRect(&r, o.x, o.y);
    reg.add(r);
    // One step per level: cur is clipped by its parent, then the parent becomes cur. Ancestors are
    // clipped too, because a window lying over the parent also covers this one.
    for (HWND cur = hwnd; !IsTopLevel(cur);) {
        Wnd* cw = WndGet(cur);
        HWND hp = cw->hwndParent;
        Wnd* pw = WndGet(hp);
        FrameLayout pl = ComputeFrameLayout(hp);
        POINT po = WindowOriginInTop(hp);
        RECT pc = pl.rcClient;
        OffsetRect(&pc, po.x, po.y);
        reg.intersect(pc);
        if (cw->style & WS_CLIPSIBLINGS) {
            POINT pco = ClientOriginInTop(hp);
            // The list runs from top to bottom, so the siblings before cur lie above it, and the
            // walk can stop at cur. Their rectangles are in the parent's client coordinates.
            for (HWND s : pw->children) {
                if (s == cur)
                    break;
                Wnd* sw = WndGet(s);
                if (!sw || !(sw->style & WS_VISIBLE))
                    continue;
                RECT sr = sw->rc;
                OffsetRect(&sr, pco.x, pco.y);
                reg.subtract(sr);
            }
        }
        cur = hp;
        if (reg.empty())
            return reg;
    }
    if (bClipChildren) {
        POINT co = ClientOriginInTop(hwnd);
        for (HWND c : w->children) {
            Wnd* cw = WndGet(c);
            if (!cw || !(cw->style & WS_VISIBLE))
                continue;
            RECT cr = cw->rc;
            OffsetRect(&cr, co.x, co.y);
            reg.subtract(cr);
        }
    }
    return reg;
}

// Changes the order alone. Nothing is invalidated and no message is sent, unlike a restack through
// SetWindowPosImpl.
void RaiseInSiblings(HWND hwnd) { Restack(hwnd, HWND_TOP); }

// Takes pt in screen coordinates and goes down one child at a time, converting the point for each
// level. A point on the frame, outside the client area, ends the search at that window.
HWND DeepestWindowAt(HWND hwndTop, POINT pt)
{
    Wnd* tw = WndGet(hwndTop);
    if (!tw || !IsTopLevel(hwndTop) || !(tw->style & WS_VISIBLE) || !PtInRect(&tw->rc, pt))
        return 0;
    HWND cur = hwndTop;
    for (;;) {
        Wnd* cw = WndGet(cur);
        POINT pc = pt;
        ScreenToClient(cur, &pc);
        RECT rcc;
        GetClientRect(cur, &rcc);
        if (!PtInRect(&rcc, pc))
            return cur;
        HWND next = 0;
        // The first visible child under the point decides. The search stops there even when that
        // child is disabled, so a sibling beneath it does not get the mouse.
        for (HWND c : cw->children) {
            Wnd* k = WndGet(c);
            if (k && (k->style & WS_VISIBLE) && PtInRect(&k->rc, pc)) {
                /* A disabled child lets the mouse through to its parent. */
                next = (k->style & WS_DISABLED) ? 0 : c;
                break;
            }
        }
        if (!next)
            return cur;
        cur = next;
    }
}

// Repeats WM_SIZE with the present client size without moving anything. Width and height are cut
// to 16 bits each.
void SendSizeMessage(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    if (!w)
        return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    SendIfValid(hwnd, WM_SIZE, SizeType(w->style), MAKELPARAM(static_cast<WORD>(rc.right), static_cast<WORD>(rc.bottom)));
}

/* ---- SetWindowPos core ---------------------------------------------------------------- */

BOOL SetWindowPosImpl(HWND hwnd, HWND hwndInsertAfter, int x, int y, int cx, int cy, UINT uFlags)
{
    // Window code and surface callbacks run in the middle of this function and may destroy the
    // window. That is why w is looked up again after them; a pointer from before such a call must
    // not be used.
    Wnd* w = WndGet(hwnd);
    if (!w || hwnd == State().hwndDesktop)
        return FALSE;
    WINDOWPOS wp{hwnd, hwndInsertAfter, x, y, std::max(cx, 0), std::max(cy, 0), uFlags};
    // With SWP_NOMOVE or SWP_NOSIZE the caller's numbers are replaced by the present ones, so the
    // window is shown real values in WM_WINDOWPOSCHANGING.
    if (wp.flags & SWP_NOMOVE) {
        wp.x = w->rc.left;
        wp.y = w->rc.top;
    }
    if (wp.flags & SWP_NOSIZE) {
        wp.cx = Width(w->rc);
        wp.cy = Height(w->rc);
    }
    SendIfValid(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if ((w = WndGet(hwnd)) == nullptr)
        return FALSE;
    // The window may have written new values into wp, so the sizes are clamped again. The
    // rectangle is then taken from wp whatever the move and size flags say.
    wp.cx = std::max(wp.cx, 0);
    wp.cy = std::max(wp.cy, 0);

    bool bTop = IsTopLevel(hwnd);
    // The old state has to be captured before anything is applied. The later comparisons decide
    // what is redrawn and which messages go out.
    bool bWasVisible = IsWindowVisible(hwnd);
    RECT rcOld = w->rc;
    FrameLayout flOld = ComputeFrameLayout(hwnd);
    RECT rcNew{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
    bool bMoved = rcNew.left != rcOld.left || rcNew.top != rcOld.top;
    bool bSized = Width(rcNew) != Width(rcOld) || Height(rcNew) != Height(rcOld);
    // Showing a visible window or hiding a hidden one is no change, so these are true only on a
    // real transition.
    bool bShow = (wp.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE);
    bool bHide = (wp.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE);
    bool bRedraw = !(wp.flags & SWP_NOREDRAW);

    // Must run while the window is still at its old place and visible. The parent is redrawn where
    // the window was; a top-level window has no such parent area.
    if (bWasVisible && bRedraw && !bTop && (bMoved || bSized || bHide))
        InvalidateArea(w->hwndParent, rcOld);

    w->rc = rcNew;
    bool bRestacked = false;
    if (!(wp.flags & SWP_NOZORDER))
        bRestacked = Restack(hwnd, wp.hwndInsertAfter);
    if (bShow)
        w->style |= WS_VISIBLE;
    if (bHide)
        w->style &= ~WS_VISIBLE;

    if (bTop) {
        if ((bMoved || bSized) && Surface().topLevelGeometry)
            Surface().topLevelGeometry(hwnd, &w->rc);
        // The surface may have called back into window code.
        if ((w = WndGet(hwnd)) == nullptr)
            return FALSE;
        Wnd* desk = WndGet(State().hwndDesktop);
        // The surface is told only when the window has ended up in front; other changes of order
        // stay in the list.
        if (bRestacked && Surface().topLevelRaise && !desk->children.empty() && desk->children.front() == hwnd)
            Surface().topLevelRaise(hwnd);
        if (bShow && Surface().topLevelShow) {
            // State 2 is minimised, 3 maximised, 1 normal, and 0 below hides.
            int state = (w->style & WS_MINIMIZE) ? 2 : (w->style & WS_MAXIMIZE) ? 3 : 1;
            Surface().topLevelShow(hwnd, state, !(wp.flags & SWP_NOACTIVATE));
        }
        if (bHide && Surface().topLevelShow)
            Surface().topLevelShow(hwnd, 0, false);
        if ((w = WndGet(hwnd)) == nullptr)
            return FALSE;
    }

    // Ancestors count here: a child shown inside a hidden parent is not drawn yet.
    bool bVisibleNow = IsWindowVisible(hwnd);
    // Showing the window overrides SWP_NOREDRAW, since it has no earlier picture to keep.
    if (bVisibleNow && (bRedraw || bShow) &&
        (bShow || bSized || bMoved || bRestacked || (wp.flags & SWP_FRAMECHANGED))) {
        InvalidateFrame(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        /* What it covers now, its children included, must be drawn. */
        if (bSized || bShow || (bMoved && !bTop)) {
            // A top-level window that was merely moved does not get here, as positions inside it
            // are relative to its own corner.
            RECT rcAll;
            GetClientRect(hwnd, &rcAll);
            InvalidateArea(hwnd, rcAll);
        }
    } else if (bVisibleNow && (wp.flags & SWP_FRAMECHANGED)) {
        // Reached only with SWP_NOREDRAW: the contents are left alone, but a changed frame is
        // still redrawn.
        InvalidateFrame(hwnd);
    }

    SendIfValid(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    // From here on a destroyed window still gives TRUE, because the change itself has been made.
    if ((w = WndGet(hwnd)) == nullptr)
        return TRUE;
    FrameLayout flNew = ComputeFrameLayout(hwnd);
    // The client area can shift while the window stays put, as when a new width changes the menu
    // bar height or recentres an icon.
    bool bClientMoved = bMoved || flNew.rcClient.left != flOld.rcClient.left || flNew.rcClient.top != flOld.rcClient.top;
    bool bClientSized = Width(flNew.rcClient) != Width(flOld.rcClient) || Height(flNew.rcClient) != Height(flOld.rcClient);
    if (bClientMoved) {
        POINT pt = ClientOriginInParent(hwnd);
        SendIfValid(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    }
    if ((w = WndGet(hwnd)) == nullptr)
        return TRUE;
    // The second test is needed for icons. Minimize sets the style first, so the old and new
    // client areas both have the icon's size and bClientSized is false although the window shrank.
    if (bClientSized || (bSized && (w->style & (WS_MINIMIZE | WS_MAXIMIZE))))
        SendIfValid(hwnd, WM_SIZE, SizeType(w->style),
                    MAKELPARAM(static_cast<WORD>(Width(flNew.rcClient)), static_cast<WORD>(Height(flNew.rcClient))));
    if ((w = WndGet(hwnd)) == nullptr)
        return TRUE;
    // Activation comes last, when the window already knows its new place, and only for a top-level
    // window that this call has shown.
    if (bTop && bShow && !(wp.flags & SWP_NOACTIVATE) && !(w->style & WS_DISABLED))
        ActivateTopLevel(hwnd, false);
    return TRUE;
}

} // namespace cx::platform

using namespace cx::platform;

/* ---- Rectangles and mapping -------------------------------------------------------------- */

BOOL GetWindowRect(HWND hwnd, RECT* prc)
{
    if (!prc)
        return FALSE;
    Wnd* w = WndGet(hwnd);
    if (!w) {
        SetRectEmpty(prc);
        return FALSE;
    }
    RECT r = w->rc;
    // A child's rc is in its parent's client coordinates, so the parent's client origin is added.
    // The rectangles of top-level windows and the desktop are on the screen already.
    if (!IsTopLevel(hwnd) && hwnd != State().hwndDesktop) {
        POINT o{0, 0};
        ClientToScreen(w->hwndParent, &o);
        OffsetRect(&r, o.x, o.y);
    }
    *prc = r;
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* prc)
{
    if (!prc)
        return FALSE;
    if (!WndGet(hwnd)) {
        SetRectEmpty(prc);
        return FALSE;
    }
    // The upper left corner is {0, 0} by definition; only the size comes from the layout.
    FrameLayout fl = ComputeFrameLayout(hwnd);
    *prc = RECT{0, 0, Width(fl.rcClient), Height(fl.rcClient)};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* ppt)
{
    Wnd* w = WndGet(hwnd);
    if (!w || !ppt)
        return FALSE;
    if (hwnd == State().hwndDesktop)
        return TRUE;
    // Adds the client origin inside the top-level window to that window's screen position. With an
    // origin of (10, 40) and a top-level window at (100, 50), client point (1, 1) becomes (111,
    // 91).
    POINT o = ClientOriginInTop(hwnd);
    HWND top = TopLevelOf(hwnd);
    Wnd* tw = WndGet(top);
    ppt->x += o.x + tw->rc.left;
    ppt->y += o.y + tw->rc.top;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* ppt)
{
    if (!WndGet(hwnd) || !ppt)
        return FALSE;
    // Sending {0, 0} through ClientToScreen gives the client origin on the screen, which is then
    // subtracted.
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    ppt->x -= o.x;
    ppt->y -= o.y;
    return TRUE;
}

void MapWindowPoints(HWND hwndFrom, HWND hwndTo, POINT* apt, UINT cPoints)
{
    if (!apt)
        return;
    // A null handle stands for the screen, with origin {0, 0}. From origin (100, 50) to origin
    // (30, 20), the point (5, 5) becomes (75, 35).
    POINT from{0, 0}, to{0, 0};
    if (hwndFrom)
        ClientToScreen(hwndFrom, &from);
    if (hwndTo)
        ClientToScreen(hwndTo, &to);
    for (UINT i = 0; i < cPoints; ++i) {
        apt[i].x += from.x - to.x;
        apt[i].y += from.y - to.y;
    }
}

HWND ChildWindowFromPoint(HWND hwndParent, POINT pt)
{
    Wnd* w = WndGet(hwndParent);
    if (!w)
        return 0;
    RECT rc;
    GetClientRect(hwndParent, &rc);
    if (!PtInRect(&rc, pt))
        return 0;
    // Looks at direct children only and, unlike DeepestWindowAt, accepts hidden and disabled ones.
    // If none matches, the parent itself is the answer.
    for (HWND c : w->children) {
        Wnd* cw = WndGet(c);
        if (cw && PtInRect(&cw->rc, pt))
            return c;
    }
    return hwndParent;
}

HWND WindowFromPoint(POINT ptScreen)
{
    Wnd* desk = WndGet(DesktopWindow());
    for (HWND t : desk->children) {
        Wnd* tw = WndGet(t);
        // Minimize leaves a top-level window's rectangle unchanged, so minimised ones must be
        // skipped or they would still catch points at their old place.
        if (tw && (tw->style & WS_VISIBLE) && !(tw->style & WS_MINIMIZE) && PtInRect(&tw->rc, ptScreen))
            return DeepestWindowAt(t, ptScreen);
    }
    return 0;
}

BOOL AdjustWindowRect(RECT* prc, DWORD dwStyle, BOOL bMenu)
{
    if (!prc)
        return FALSE;
    // There is no window to ask yet, so WS_CHILD decides which kind of frame is counted. A child
    // rectangle {0, 0, 100, 50} with a border of 1 grows to {-1, -1, 101, 51}.
    bool bTop = !(dwStyle & WS_CHILD);
    RECT in = FrameInsets(dwStyle, 0, bTop, false);
    prc->left -= in.left;
    prc->top -= in.top;
    prc->right += in.right;
    prc->bottom += in.bottom;
    // The menu adds one fixed height here, not one worked out from the width as in
    // ComputeFrameLayout.
    if (bMenu && bTop)
        prc->top -= GetSystemMetrics(SM_CYMENU);
    return TRUE;
}

/* ---- Show, move, size -------------------------------------------------------------------- */

BOOL IsWindowVisible(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    if (!w || hwnd == State().hwndDesktop)
        return FALSE;
    // One hidden ancestor is enough to make the window invisible. The desktop ends the walk and
    // its own style is not tested.
    for (; w && w->hwnd != State().hwndDesktop; w = WndGet(w->hwndParent)) {
        if (!(w->style & WS_VISIBLE))
            return FALSE;
    }
    return TRUE;
}

BOOL IsIconic(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* pwp)
{
    Wnd* w = WndGet(hwnd);
    if (!w || !pwp)
        return FALSE;
    *pwp = WINDOWPLACEMENT{};
    pwp->length = sizeof(WINDOWPLACEMENT);
    pwp->showCmd = (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    // The present rectangle is the fallback when a minimised or maximised window has no recorded
    // normal one.
    pwp->rcNormalPosition = w->rc;
    if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        /* A top-level window the desktop maximised keeps its normal
        ** rectangle there; ours is known when we made the change. */
        RECT rc;
        if (IsTopLevel(hwnd) && Surface().normalRect && Surface().normalRect(hwnd, &rc))
            pwp->rcNormalPosition = rc;
        else if (w->bNormalValid)
            pwp->rcNormalPosition = w->rcNormal;
    }
    return TRUE;
}

BOOL GetWorkArea(const RECT* prcNear, RECT* prcWork)
{
    if (!prcWork)
        return FALSE;
    // When the surface supplies work areas its answer is final, failure included.
    if (Surface().workArea)
        return Surface().workArea(prcNear, prcWork) ? TRUE : FALSE;
    /* Without a screen the desktop window is the one screen. */
    Wnd* desk = WndGet(State().hwndDesktop);
    *prcWork = desk ? desk->rc : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT rcCommon;
    // A near rectangle that does not touch the screen gives FALSE, though prcWork has been filled
    // in.
    return !prcNear || IntersectRect(&rcCommon, prcNear, prcWork) ? TRUE : FALSE;
}

// Changes the minimised or maximised state first, then makes the window visible, then settles
// activation. The result is whether the window's own WS_VISIBLE bit was set before the call, not
// whether the command worked.
BOOL ShowWindow(HWND hwnd, int nCmdShow)
{
    Wnd* w = WndGet(hwnd);
    if (!w || hwnd == State().hwndDesktop)
        return FALSE;
    BOOL bWasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    bool bTop = IsTopLevel(hwnd);
    bool bActivate = false;
    switch (nCmdShow) {
    case SW_HIDE: {
        if (!bWasVisible)
            return FALSE;
        SendIfValid(hwnd, WM_SHOWWINDOW, FALSE, 0);
        // Read before hiding, because the messages sent meanwhile can change the active window.
        bool bWasActive = State().hwndActive == hwnd;
        SetWindowPosImpl(hwnd, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (bWasActive) {
            HWND next = NextActiveCandidate(hwnd);
            if (next)
                ActivateTopLevel(next, false);
        }
        return bWasVisible;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        Minimize(hwnd);
        // Of the three minimising commands, only SW_SHOWMINIMIZED activates.
        bActivate = nCmdShow == SW_SHOWMINIMIZED;
        break;
    case SW_SHOWMAXIMIZED:
        Maximize(hwnd);
        bActivate = true;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        // The window refused to open or was destroyed, so it is neither shown nor activated.
        if (!Restore(hwnd))
            return bWasVisible;
        bActivate = true;
        break;
    case SW_SHOWNOACTIVATE:
        if (!Restore(hwnd))
            return bWasVisible;
        break;
    case SW_SHOW:
        bActivate = true;
        break;
    case SW_SHOWNA:
        break;
    default:
        return bWasVisible;
    }
    if ((w = WndGet(hwnd)) == nullptr)
        return bWasVisible;
    // A hidden window is activated through SetWindowPosImpl as part of being shown; one already
    // visible is activated directly below.
    if (!(w->style & WS_VISIBLE)) {
        SendIfValid(hwnd, WM_SHOWWINDOW, TRUE, 0);
        SetWindowPosImpl(hwnd, 0, 0, 0, 0, 0,
                         SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (bActivate ? 0 : SWP_NOACTIVATE));
    } else if (bTop && bActivate && State().hwndActive != hwnd && !(w->style & WS_DISABLED)) {
        ActivateTopLevel(hwnd, false);
    }
    // SW_MINIMIZE passes activation on to another window, so that an icon does not stay active
    // while there is a candidate.
    if (nCmdShow == SW_MINIMIZE && bTop && State().hwndActive == hwnd) {
        HWND next = NextActiveCandidate(hwnd);
        if (next)
            ActivateTopLevel(next, false);
    }
    return bWasVisible;
}

// TRUE means the window was an icon when asked, even if it then refused WM_QUERYOPEN.
BOOL OpenIcon(HWND hwnd) { return IsIconic(hwnd) ? (ShowWindow(hwnd, SW_SHOWNORMAL), TRUE) : FALSE; }

BOOL CloseWindow(HWND hwnd)
{
    if (!WndGet(hwnd))
        return FALSE;
    // The window is minimised, not destroyed.
    ShowWindow(hwnd, SW_MINIMIZE);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL bRepaint)
{
    return SetWindowPosImpl(hwnd, 0, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND hwndInsertAfter, int x, int y, int cx, int cy, UINT uFlags)
{
    return SetWindowPosImpl(hwnd, hwndInsertAfter, x, y, cx, cy, uFlags);
}

BOOL BringWindowToTop(HWND hwnd)
{
    if (!WndGet(hwnd))
        return FALSE;
    // SetWindowPosImpl activates only a window it has just shown, so raising one this way does not
    // activate it by itself.
    return SetWindowPosImpl(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

/* ---- Deferred moves -----------------------------------------------------------------------
** A group is a global memory block: a header with a mark and a count,
** then the moves. Keeping it in global memory lets the usual allocation
** failures reach it, and a handle that is not a group is refused by its
** missing mark. */

namespace {

constexpr DWORD kDeferMark = 0x44575053; /* "SPWD" */

// Sits at the start of the block, followed directly by room for nCapacity WINDOWPOS entries, of
// which the first nCount are in use.
struct DeferHeader {
    DWORD mark;
    int nCount;
    int nCapacity;
};

} // namespace

HDWP BeginDeferWindowPos(int nNumWindows)
{
    if (nNumWindows < 0)
        return 0;
    // Room for at least one move is needed, because DeferWindowPos grows a group by doubling and
    // zero would stay zero.
    int cap = std::max(nNumWindows, 1);
    HGLOBAL h = GlobalAlloc(GHND, sizeof(DeferHeader) + static_cast<DWORD>(cap) * sizeof(WINDOWPOS));
    if (!h)
        return 0;
    auto* hdr = static_cast<DeferHeader*>(GlobalLock(h));
    hdr->mark = kDeferMark;
    hdr->nCount = 0;
    hdr->nCapacity = cap;
    GlobalUnlock(h);
    return h;
}

// On success the block is left locked and the caller must unlock it; on nullptr no lock is held.
static DeferHeader* LockGroup(HDWP hdwp)
{
    // The size is checked before the header is read, so a smaller block is not read past its end.
    if (!hdwp || GlobalSize(hdwp) < sizeof(DeferHeader))
        return nullptr;
    auto* hdr = static_cast<DeferHeader*>(GlobalLock(hdwp));
    if (!hdr)
        return nullptr;
    // The stated capacity must also fit in the block, since later writes rely on it.
    if (hdr->mark != kDeferMark ||
        GlobalSize(hdwp) < sizeof(DeferHeader) + static_cast<DWORD>(hdr->nCapacity) * sizeof(WINDOWPOS)) {
        GlobalUnlock(hdwp);
        return nullptr;
    }
    return hdr;
}

HDWP DeferWindowPos(HDWP hdwp, HWND hwnd, HWND hwndInsertAfter, int x, int y, int cx, int cy, UINT uFlags)
{
    DeferHeader* hdr = LockGroup(hdwp);
    if (!hdr)
        return 0;
    // A window that no longer exists is left out and the group stays usable.
    if (!WndGet(hwnd)) {
        GlobalUnlock(hdwp);
        return hdwp;
    }
    // A full group doubles: the fifth move into a capacity of 4 makes it 8. The block is unlocked
    // first so that it can move, and both handle and pointer are then taken anew. Callers must go
    // on with the returned handle.
    if (hdr->nCount == hdr->nCapacity) {
        int cap = hdr->nCapacity * 2;
        GlobalUnlock(hdwp);
        HGLOBAL hNew = GlobalReAlloc(hdwp, sizeof(DeferHeader) + static_cast<DWORD>(cap) * sizeof(WINDOWPOS), GMEM_MOVEABLE);
        if (!hNew) {
            // On failure the whole group is freed, so the caller must drop the old handle and not
            // pass it to EndDeferWindowPos.
            GlobalFree(hdwp);
            return 0;
        }
        hdwp = hNew;
        hdr = static_cast<DeferHeader*>(GlobalLock(hdwp));
        hdr->nCapacity = cap;
    }
    auto* items = reinterpret_cast<WINDOWPOS*>(hdr + 1);
    items[hdr->nCount++] = WINDOWPOS{hwnd, hwndInsertAfter, x, y, cx, cy, uFlags};
    GlobalUnlock(hdwp);
    return hdwp;
}

BOOL EndDeferWindowPos(HDWP hdwp)
{
    DeferHeader* hdr = LockGroup(hdwp);
    if (!hdr)
        return FALSE;
    // The moves are copied out and the block freed before the first is applied, because
    // SetWindowPosImpl runs window code and no lock should be held during that.
    std::vector<WINDOWPOS> moves(reinterpret_cast<WINDOWPOS*>(hdr + 1), reinterpret_cast<WINDOWPOS*>(hdr + 1) + hdr->nCount);
    // Without its mark the block is no longer accepted as a group by LockGroup.
    hdr->mark = 0;
    GlobalUnlock(hdwp);
    GlobalFree(hdwp);
    // Moves are applied one by one in the order they were added, each with its own messages. A
    // window destroyed by an earlier move is skipped, and the result is still TRUE.
    for (const WINDOWPOS& m : moves)
        if (WndGet(m.hwnd))
            SetWindowPosImpl(m.hwnd, m.hwndInsertAfter, m.x, m.y, m.cx, m.cy, m.flags);
    return TRUE;
}
