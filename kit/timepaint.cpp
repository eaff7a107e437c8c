/*
** The seven-segment painters: they fill the rectangles that shell/segments
** computes, lit ones with the window-text brush and unlit ones with the
** window brush, so that an unlit segment erases what was drawn before.
*/
#include "kit/timepaint.h"

#include "platform/gdi.h"
#include "kit/globals.h"

void DrawSegment(HDC hdc, int x, int y, int s, int nSegment, HBRUSH hbr)
{
    RECT aRects[2];
    int n = SegmentRects(x, y, s, nSegment, aRects);
    for (int i = 0; i < n; ++i)
        FillRect(hdc, &aRects[i], hbr);
}

void Draw7Segment(HDC hdc, int x, int y, int s, int nCode, HBRUSH hbrLit, HBRUSH hbrUnlit)
{
    SEGMENTRECT aSegments[7];
    int n = DigitSegments(x, y, s, nCode, aSegments);
    for (int i = 0; i < n; ++i)
        FillRect(hdc, &aSegments[i].rc, aSegments[i].bLit ? hbrLit : hbrUnlit);
}

void TimePaint(HDC hdc, const RECT* prc, LONG lSeconds, WORD wFlags)
{
    FrameRect(hdc, prc, hbrushWindowText);
    SEGMENTRECT aSegments[TIME_MAX_SEGMENTS];
    int n = TimeSegments(prc, lSeconds, wFlags, aSegments);
    for (int i = 0; i < n; ++i)
        FillRect(hdc, &aSegments[i].rc, aSegments[i].bLit ? hbrushWindowText : hbrushWindow);
}
