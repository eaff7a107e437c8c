/*
** Region: a set of pixels as disjoint rectangles, for the update regions
** and visible regions of windows.
**
** The rectangles never overlap, so adding a rectangle first cuts away what
** is already there, and subtracting splits each rectangle into at most four
** pieces around the hole. Regions stay small (a handful of rectangles), so
** the simple quadratic operations are cheaper than any banded structure.
*/
#include "platform/core/window_internal.h"

#include <algorithm>

namespace cx::platform {

namespace {

bool Overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

/* Appends a less b (up to four rectangles) to out. */
void Cut(const RECT& a, const RECT& b, std::vector<RECT>& out)
{
    if (!Overlaps(a, b)) {
        out.push_back(a);
        return;
    }
    if (a.top < b.top)
        out.push_back(RECT{a.left, a.top, a.right, b.top});
    if (b.bottom < a.bottom)
        out.push_back(RECT{a.left, b.bottom, a.right, a.bottom});
    int top = std::max(a.top, b.top);
    int bottom = std::min(a.bottom, b.bottom);
    if (a.left < b.left)
        out.push_back(RECT{a.left, top, b.left, bottom});
    if (b.right < a.right)
        out.push_back(RECT{b.right, top, a.right, bottom});
}

} // namespace

void Region::add(const RECT& rc)
{
    if (Empty(rc))
        return;
    std::vector<RECT> pieces{rc};
    for (const RECT& have : m_rects) {
        std::vector<RECT> next;
        for (const RECT& p : pieces)
            Cut(p, have, next);
        pieces.swap(next);
        if (pieces.empty())
            return;
    }
    m_rects.insert(m_rects.end(), pieces.begin(), pieces.end());
}

void Region::add(const Region& other)
{
    for (const RECT& r : other.m_rects)
        add(r);
}

void Region::subtract(const RECT& rc)
{
    if (Empty(rc) || m_rects.empty())
        return;
    std::vector<RECT> next;
    for (const RECT& r : m_rects)
        Cut(r, rc, next);
    m_rects.swap(next);
}

void Region::intersect(const RECT& rc)
{
    std::vector<RECT> next;
    for (const RECT& r : m_rects) {
        RECT i{std::max(r.left, rc.left), std::max(r.top, rc.top), std::min(r.right, rc.right),
               std::min(r.bottom, rc.bottom)};
        if (!Empty(i))
            next.push_back(i);
    }
    m_rects.swap(next);
}

void Region::offset(int dx, int dy)
{
    for (RECT& r : m_rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

bool Region::intersects(const RECT& rc) const
{
    return std::any_of(m_rects.begin(), m_rects.end(), [&](const RECT& r) { return Overlaps(r, rc); });
}

RECT Region::bounds() const
{
    if (m_rects.empty())
        return RECT{0, 0, 0, 0};
    RECT b = m_rects[0];
    for (const RECT& r : m_rects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

} // namespace cx::platform
