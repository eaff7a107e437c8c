/*
** Invalidation and painting: update regions, the order in which windows
** are painted, BeginPaint/EndPaint and the DCs of windows.
**
** Each window keeps an update region of its client area and a flag for
** its frame. The queue hands out WM_PAINT only when nothing else waits,
** choosing parents before their children and lower siblings before higher
** ones, so that what is on top is drawn last. Frames are drawn through
** WM_NCPAINT just before the client is painted (or by BeginPaint).
**
** Invalidating a window that does not clip its children also invalidates
** the children it will paint over; uncovering part of a window (a sibling
** moved or hid) invalidates that area in the parent and in every window
** under it, frames included.
*/
#include "platform/core/window_internal.h"

#include <map>
#include <set>

namespace cx::platform {

namespace {

std::set<HWND> g_dirty;          /* windows with a pending frame or update region */
struct DcInfo {
    HWND hwndTop;
    HWND hwnd;
};
std::map<HDC, DcInfo> g_dcs;     /* DCs handed out by BeginPaint and GetDC */

Region Intersect(const Region& a, const Region& b)
{
    Region out;
    for (const RECT& r : b.rects()) {
        Region part = a;
        part.intersect(r);
        out.add(part);
    }
    return out;
}

void MarkDirty(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    if (w && (!w->update.empty() || w->bNcDirty))
        g_dirty.insert(hwnd);
    else
        g_dirty.erase(hwnd);
}

HDC MakeDC(HWND hwnd, POINT ptOrigin, const Region& region)
{
    if (!Surface().createDC)
        return 0;
    HWND top = TopLevelOf(hwnd);
    static const RECT kNone{0, 0, 0, 0};
    const std::vector<RECT>& rects = region.rects();
    HDC hdc = Surface().createDC(top, hwnd, ptOrigin, rects.empty() ? &kNone : rects.data(),
                                 static_cast<int>(rects.size()));
    if (hdc)
        g_dcs[hdc] = DcInfo{top, hwnd};
    return hdc;
}

bool ReleaseDCImpl(HDC hdc, bool bNow)
{
    auto it = g_dcs.find(hdc);
    if (it == g_dcs.end())
        return false;
    HWND top = it->second.hwndTop;
    g_dcs.erase(it);
    if (Surface().releaseDC)
        Surface().releaseDC(top, hdc, bNow);
    return true;
}

/* Paints one window now if it has something pending (UpdateWindow). */
void PaintNow(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    if (!w || !IsWindowVisible(hwnd))
        return;
    PaintFrameIfDue(hwnd);
    w = WndGet(hwnd);
    if (!w || w->update.empty())
        return;
    WndClass* cls = ClassGet(w->atomClass);
    bool bIcon = (w->style & WS_MINIMIZE) && cls && cls->hIcon && !IsTopLevel(hwnd);
    SendIfValid(hwnd, bIcon ? WM_PAINTICON : WM_PAINT, 0, 0);
    if ((w = WndGet(hwnd)) != nullptr && !w->update.empty()) {
        /* A window that does not validate is not painted again and again. */
        w->update.clear();
        w->bErase = false;
        MarkDirty(hwnd);
    }
}

void UpdateTree(HWND hwnd)
{
    PaintNow(hwnd);
    Wnd* w = WndGet(hwnd);
    if (!w)
        return;
    std::vector<HWND> kids(w->children.rbegin(), w->children.rend());
    for (HWND c : kids)
        UpdateTree(c);
}

HWND FindDirty(HWND hwnd, HWND hwndFilter)
{
    Wnd* w = WndGet(hwnd);
    if (!w || (hwnd != State().hwndDesktop && !(w->style & WS_VISIBLE)))
        return 0;
    if (g_dirty.count(hwnd) && IsWindowVisible(hwnd) && (!hwndFilter || hwndFilter == hwnd))
        return hwnd;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        if (HWND h = FindDirty(*it, hwndFilter))
            return h;
    return 0;
}

} // namespace

void InvalidateFrame(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    if (!w || !WindowHasFrame(hwnd))
        return;
    w->bNcDirty = true;
    g_dirty.insert(hwnd);
}

void InvalidateArea(HWND hwnd, const RECT& rcArea)
{
    Wnd* w = WndGet(hwnd);
    if (!w || hwnd == State().hwndDesktop)
        return;
    RECT rcClient;
    GetClientRect(hwnd, &rcClient);
    RECT r;
    if (IntersectRect(&r, &rcArea, &rcClient)) {
        w->update.add(r);
        w->bErase = true;
        g_dirty.insert(hwnd);
    }
    for (HWND c : w->children) {
        Wnd* cw = WndGet(c);
        if (!cw || !(cw->style & WS_VISIBLE))
            continue;
        RECT ov;
        if (!IntersectRect(&ov, &rcArea, &cw->rc))
            continue;
        FrameLayout fl = ComputeFrameLayout(c);
        RECT inChild = ov;
        OffsetRect(&inChild, -cw->rc.left, -cw->rc.top);
        RECT clientPart;
        if (IntersectRect(&clientPart, &inChild, &fl.rcClient) == FALSE || !EqualRect(&clientPart, &inChild))
            InvalidateFrame(c);
        OffsetRect(&inChild, -fl.rcClient.left, -fl.rcClient.top);
        InvalidateArea(c, inChild);
    }
}

HWND NextWindowToPaint(HWND hwndFilter)
{
    /* Frames without a client update are drawn on the way, and windows
    ** that cannot be seen stay pending until they can. */
    for (int guard = 0; guard < 10000 && !g_dirty.empty(); ++guard) {
        HWND h = FindDirty(State().hwndDesktop, hwndFilter);
        if (!h)
            return 0;
        Wnd* w = WndGet(h);
        if (!w) {
            g_dirty.erase(h);
            continue;
        }
        if (w->update.empty()) {
            PaintFrameIfDue(h);
            MarkDirty(h);
            continue;
        }
        return h;
    }
    return 0;
}

void PaintFrameIfDue(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    if (!w || !w->bNcDirty)
        return;
    if (!IsWindowVisible(hwnd))
        return;
    w->bNcDirty = false;
    MarkDirty(hwnd);
    if (WindowHasFrame(hwnd))
        SendIfValid(hwnd, WM_NCPAINT, 0, 0);
}

void ForgetPaint(HWND hwnd) { g_dirty.erase(hwnd); }

} // namespace cx::platform

using namespace cx::platform;

BOOL InvalidateRect(HWND hwnd, const RECT* prc, BOOL bErase)
{
    if (!hwnd) {
        EnumWindows([](HWND h, LPARAM) -> BOOL {
            InvalidateFrame(h);
            InvalidateRect(h, nullptr, TRUE);
            return TRUE;
        }, 0);
        return TRUE;
    }
    Wnd* w = WndGet(hwnd);
    if (!w || hwnd == State().hwndDesktop)
        return FALSE;
    RECT rcClient;
    GetClientRect(hwnd, &rcClient);
    RECT r = rcClient;
    if (prc && !IntersectRect(&r, prc, &rcClient))
        return TRUE;
    if (IsRectEmpty(&r))
        return TRUE;
    w->update.add(r);
    if (bErase)
        w->bErase = true;
    g_dirty.insert(hwnd);
    if (!(w->style & WS_CLIPCHILDREN)) {
        std::vector<HWND> kids = w->children;
        for (HWND c : kids) {
            Wnd* cw = WndGet(c);
            RECT ov;
            if (cw && (cw->style & WS_VISIBLE) && IntersectRect(&ov, &r, &cw->rc)) {
                InvalidateFrame(c);
                OffsetRect(&ov, -cw->rc.left, -cw->rc.top);
                FrameLayout fl = ComputeFrameLayout(c);
                OffsetRect(&ov, -fl.rcClient.left, -fl.rcClient.top);
                InvalidateArea(c, ov);
            }
        }
    }
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* prc)
{
    Wnd* w = WndGet(hwnd);
    if (!w)
        return FALSE;
    if (prc)
        w->update.subtract(*prc);
    else
        w->update.clear();
    if (w->update.empty())
        w->bErase = false;
    MarkDirty(hwnd);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* prc, BOOL)
{
    Wnd* w = WndGet(hwnd);
    if (!w) {
        if (prc)
            SetRectEmpty(prc);
        return FALSE;
    }
    RECT b = w->update.bounds();
    if (prc)
        *prc = b;
    return w->update.empty() ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    if (!WndGet(hwnd))
        return FALSE;
    /* A parent that does not clip its children paints over them. When such
    ** a parent (or its parent, and so on) is still waiting to paint, it
    ** paints first, so that the child drawn now is not covered afterwards:
    ** a control that redraws itself at once on getting the focus while its
    ** newly shown dialog has not painted yet stays visible. */
    HWND start = hwnd;
    for (HWND h = hwnd; !IsTopLevel(h);) {
        Wnd* w = WndGet(h);
        Wnd* p = w ? WndGet(w->hwndParent) : nullptr;
        if (!p || w->hwndParent == State().hwndDesktop || (p->style & WS_CLIPCHILDREN))
            break;
        h = w->hwndParent;
        if (!p->update.empty())
            start = h;
    }
    UpdateTree(start);
    HWND top = TopLevelOf(hwnd);
    if (top && Surface().flush)
        Surface().flush(top, nullptr, true);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* pps)
{
    if (!pps)
        return 0;
    *pps = PAINTSTRUCT{};
    Wnd* w = WndGet(hwnd);
    if (!w)
        return 0;
    PaintFrameIfDue(hwnd);
    if ((w = WndGet(hwnd)) == nullptr)
        return 0;
    Region upd = w->update;
    bool bErase = w->bErase;
    w->update.clear();
    w->bErase = false;
    MarkDirty(hwnd);
    pps->rcPaint = upd.bounds();

    POINT origin = ClientOriginInTop(hwnd);
    Region vis = VisibleRegion(hwnd, true, (w->style & WS_CLIPCHILDREN) != 0);
    upd.offset(origin.x, origin.y);
    HDC hdc = MakeDC(hwnd, origin, Intersect(vis, upd));
    pps->hdc = hdc;
    if (bErase) {
        bool bIconic = (w->style & WS_MINIMIZE) && !IsTopLevel(hwnd);
        LRESULT r = SendIfValid(hwnd, bIconic ? WM_ICONERASEBKGND : WM_ERASEBKGND, hdc, 0);
        pps->fErase = r ? FALSE : TRUE;
    }
    return hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* pps)
{
    if (!pps || !pps->hdc)
        return TRUE;
    ReleaseDCImpl(pps->hdc, false);
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    if (!hwnd)
        return Surface().createDC ? Surface().createDC(0, 0, POINT{0, 0}, nullptr, 0) : 0;
    Wnd* w = WndGet(hwnd);
    if (!w)
        return 0;
    return MakeDC(hwnd, ClientOriginInTop(hwnd), VisibleRegion(hwnd, true, (w->style & WS_CLIPCHILDREN) != 0));
}

HDC GetWindowDC(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    if (!w)
        return 0;
    return MakeDC(hwnd, WindowOriginInTop(hwnd), VisibleRegion(hwnd, false, (w->style & WS_CLIPCHILDREN) != 0));
}

int ReleaseDC(HWND hwnd, HDC hdc)
{
    if (!hdc)
        return 0;
    if (ReleaseDCImpl(hdc, false))
        return 1;
    if (!hwnd && Surface().releaseDC) {
        Surface().releaseDC(0, hdc, false);
        return 1;
    }
    return 0;
}
