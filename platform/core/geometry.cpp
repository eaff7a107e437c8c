/*
** Rectangle helpers and MulDiv (see geometry.h).
*/
#include "platform/core/geometry.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// Plain arithmetic on rectangles through pointers, plus a rounded integer ratio. Nothing is shared
// between calls; each result goes through the caller's pointer, and the BOOL reports a null
// argument or, in the combining functions, an empty result. Those functions lean on IsRectEmpty,
// which counts null as empty, and SubtractRect builds on IntersectRect.
BOOL SetRect(RECT* prc, int left, int top, int right, int bottom)
{
    if (!prc)
        return FALSE;
    *prc = RECT { left, top, right, bottom };
    return TRUE;
}

BOOL SetRectEmpty(RECT* prc)
{
    return SetRect(prc, 0, 0, 0, 0);
}

BOOL CopyRect(RECT* prcDst, const RECT* prcSrc)
{
    if (!prcDst || !prcSrc)
        return FALSE;
    *prcDst = *prcSrc;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* prc)
{
    return !prc || prc->right <= prc->left || prc->bottom <= prc->top;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
    if (!a || !b)
        return FALSE;
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* prc, POINT pt)
{
    return prc && pt.x >= prc->left && pt.x < prc->right && pt.y >= prc->top && pt.y < prc->bottom;
}

BOOL OffsetRect(RECT* prc, int dx, int dy)
{
    if (!prc)
        return FALSE;
    prc->left += dx;
    prc->right += dx;
    prc->top += dy;
    prc->bottom += dy;
    return TRUE;
}

BOOL InflateRect(RECT* prc, int dx, int dy)
{
    if (!prc)
        return FALSE;
    prc->left -= dx;
    prc->right += dx;
    prc->top -= dy;
    prc->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(RECT* prcDst, const RECT* a, const RECT* b)
{
    if (!prcDst)
        return FALSE;
    // A null input still clears the destination, so the caller never reads an old rectangle after
    // FALSE.
    if (!a || !b) {
        SetRectEmpty(prcDst);
        return FALSE;
    }
    // Built in a local first, so prcDst may point to the same rectangle as a or b.
    RECT r { std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
             std::min(a->bottom, b->bottom) };
    if (IsRectEmpty(&r)) {
        SetRectEmpty(prcDst);
        return FALSE;
    }
    *prcDst = r;
    return TRUE;
}

BOOL UnionRect(RECT* prcDst, const RECT* a, const RECT* b)
{
    if (!prcDst)
        return FALSE;
    // A null pointer counts as empty here, so the copies and the min/max below only dereference
    // non-null inputs.
    bool aEmpty = IsRectEmpty(a);
    bool bEmpty = IsRectEmpty(b);
    if (aEmpty && bEmpty) {
        SetRectEmpty(prcDst);
        return FALSE;
    }
    if (aEmpty) {
        *prcDst = *b;
        return TRUE;
    }
    if (bEmpty) {
        *prcDst = *a;
        return TRUE;
    }
    *prcDst = RECT { std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                     std::max(a->bottom, b->bottom) };
    return TRUE;
}

BOOL SubtractRect(RECT* prcDst, const RECT* a, const RECT* b)
{
    if (!prcDst || !a)
        return FALSE;
    // Work on a copy: a is still compared below, and prcDst may be a itself.
    RECT r = *a;
    RECT overlap;
    if (b && IntersectRect(&overlap, a, b)) {
        bool fullWidth = overlap.left == a->left && overlap.right == a->right;
        bool fullHeight = overlap.top == a->top && overlap.bottom == a->bottom;
        if (fullWidth && fullHeight) {
            SetRectEmpty(&r);
        } else if (fullWidth) {
            // With a = {0,0,10,10} and b = {0,0,10,4} the top strip goes, leaving {0,4,10,10}. A b
            // covering only rows 3 to 6 touches neither edge, so r stays equal to a.
            if (overlap.top == a->top)
                r.top = overlap.bottom;
            else if (overlap.bottom == a->bottom)
                r.bottom = overlap.top;
        } else if (fullHeight) {
            if (overlap.left == a->left)
                r.left = overlap.right;
            else if (overlap.right == a->right)
                r.right = overlap.left;
        }
    }
    *prcDst = r;
    return !IsRectEmpty(&r);
}

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // Widen before multiplying; the product of two 32-bit values always fits in 64 bits.
    int64_t p = static_cast<int64_t>(number) * numerator;
    int64_t d = denominator;
    bool negative = (p < 0) != (d < 0);
    // Adding half the divisor to the magnitudes rounds, and the sign returns afterwards: -5 * 1 /
    // 2 gives (5 + 1) / 2 = 3, then -3.
    int64_t q = (std::llabs(p) + std::llabs(d) / 2) / std::llabs(d);
    if (negative)
        q = -q;
    // The -1 returned here can also be a genuine quotient, so callers can't tell the two apart by
    // value.
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return static_cast<int>(q);
}
