/*
** Seven-segment geometry: segment rectangles of a digit cell and the layout
** of hours, colon, minutes and the half-size seconds in a rectangle.
**
** All arithmetic is integer division as the display has always done it, so
** the same time in the same rectangle always fills the same pixels.
*/
#include "kit/segments.h"

#include "platform/geometry.h"

/* Lit segments of the digits 0-9, bit n for segment n. */
static const BYTE abDigitSegments[10] = {
    0x3F,   /* 0: 0 1 2 3 4 5 */
    0x06,   /* 1: 1 2 */
    0x5B,   /* 2: 0 1 3 4 6 */
    0x4F,   /* 3: 0 1 2 3 6 */
    0x66,   /* 4: 1 2 5 6 */
    0x6D,   /* 5: 0 2 3 5 6 */
    0x7D,   /* 6: 0 2 3 4 5 6 */
    0x27,   /* 7: 0 1 2 5 (the upper left too) */
    0x7F,   /* 8: all seven */
    0x6F,   /* 9: 0 1 2 3 5 6 */
};

int SegmentRects(int x, int y, int s, int nSegment, RECT aRects[2])
{
    int t = s / 5;
    if (t < 1)
        t = 1;
    int m = y + s - t / 2 - t % 2;   /* top of the middle bar */
    switch (nSegment) {
    case 0: SetRect(&aRects[0], x + t, y, x + s - t, y + t); return 1;
    case 1: SetRect(&aRects[0], x + s - t, y + t, x + s, y + s - t / 2); return 1;
    case 2: SetRect(&aRects[0], x + s - t, y + s + t / 2, x + s, y + 2 * s - t); return 1;
    case 3: SetRect(&aRects[0], x + t, y + 2 * s - t, x + s - t, y + 2 * s); return 1;
    case 4: SetRect(&aRects[0], x, y + s + t / 2, x + t, y + 2 * s - t); return 1;
    case 5: SetRect(&aRects[0], x, y + t, x + t, y + s - t / 2); return 1;
    case 6: SetRect(&aRects[0], x + t, m, x + s - t, m + t); return 1;
    case SEGMENT_COLON:
        SetRect(&aRects[0], x - t / 2, y + s / 2, x + t / 2 + t % 2, y + s / 2 + t);
        SetRect(&aRects[1], x - t / 2, y + 3 * s / 2, x + t / 2 + t % 2, y + 3 * s / 2 + t);
        return 2;
    default:
        return 0;
    }
}

int DigitSegments(int x, int y, int s, int nCode, SEGMENTRECT aOut[7])
{
    RECT aRects[2];
    if (nCode == SEGMENT_COLON_LIT || nCode == SEGMENT_COLON_UNLIT) {
        int n = SegmentRects(x, y, s, SEGMENT_COLON, aRects);
        for (int i = 0; i < n; ++i)
            aOut[i] = SEGMENTRECT { aRects[i], nCode == SEGMENT_COLON_LIT };
        return n;
    }
    if (nCode < 0 || nCode > 9)
        return 0;
    for (int i = 0; i < 7; ++i) {
        SegmentRects(x, y, s, i, aRects);
        aOut[i] = SEGMENTRECT { aRects[0], (abDigitSegments[nCode] >> i) & 1 };
    }
    return 7;
}

int TimeSegments(const RECT* prc, LONG nSeconds, WORD wFlags, SEGMENTRECT aOut[TIME_MAX_SEGMENTS])
{
    const bool bWide = (wFlags & TIME_WIDE) != 0;
    const int W = prc->right - prc->left;
    const int H = prc->bottom - prc->top;

    /* 1. Digit size: the width in digit units, or a third of the height. */
    const int u = bWide ? 9 : 7;
    int s = W / u;
    if (H < 3 * s)
        s = H / 3;

    /* 2. First cell and the common top. */
    int x = prc->left + (W - u * s) / 2 + (s % 2) * (bWide ? 3 : 2) + s / 2;
    const int y = prc->top + (H - 2 * s) / 2;

    /* 3. Hours, colon, minutes, each step written before its item. */
    const int nMinutes = (int)(nSeconds / 60 % 60);
    const int nColon = wFlags & ~0x000F;          /* 16 lit, 32 unlit, else none */
    const struct { int nAdvance; int nCode; } aItems[] = {
        { 0, (int)(nSeconds / 36000) },           /* 10 or more leaves the cell empty */
        { 3 * s / 2, (int)(nSeconds / 3600 % 10) },
        { 3 * s / 2, nColon == SEGMENT_COLON_LIT || nColon == SEGMENT_COLON_UNLIT ? nColon : -1 },
        { s / 2, nMinutes / 10 },
        { 3 * s / 2, nMinutes % 10 },
    };
    int n = 0;
    for (const auto& item : aItems) {
        x += item.nAdvance;
        n += DigitSegments(x, y, s, item.nCode, aOut + n);
    }
    x += 3 * s / 2;

    /* 4. Seconds in half-size digits. */
    if (!(wFlags & TIME_NO_SECONDS)) {
        const int nSecs = (int)(nSeconds % 60);
        n += DigitSegments(x, y, s / 2, nSecs / 10, aOut + n);
        n += DigitSegments(x + 3 * s / 4, y, s / 2, nSecs % 10, aOut + n);
    }
    return n;
}
