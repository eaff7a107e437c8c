/*
** The seven-segment time display: hours and minutes with a colon, and
** optionally the seconds in half-size digits, drawn with filled rectangles
** (lit segments in the window-text brush, unlit ones in the window brush).
** The geometry is in kit/segments.h.
*/
#pragma once

#include "platform/wintypes.h"
#include "kit/segments.h"

/* Frames the rectangle with the window-text brush and paints the time of
** lSeconds centred in it, after the display flags (TIME_*). */
void TimePaint(HDC hdc, const RECT* prc, LONG lSeconds, WORD wFlags);

/* Paints one digit cell (s wide, 2s high, top-left at x, y): every one of
** the digit's seven segments, lit or unlit; the codes 16 and 32 paint a
** colon in the lit or the unlit brush instead. */
void Draw7Segment(HDC hdc, int x, int y, int s, int nCode, HBRUSH hbrLit, HBRUSH hbrUnlit);

/* Fills one segment (0-6, 7 the colon) of a digit cell. */
void DrawSegment(HDC hdc, int x, int y, int s, int nSegment, HBRUSH hbr);
