/*
** The geometry of the seven-segment time display: which rectangles a digit,
** a colon and a whole time fill, and whether each is lit (the window-text
** brush) or unlit (the window brush, which erases a segment that was lit).
**
** Segments are numbered a to g: 0 top, 1 upper right, 2 lower right,
** 3 bottom, 4 lower left, 5 upper left, 6 middle; 7 is the colon. The
** painters (TimePaint, Draw7Segment, DrawSegment) fill exactly these
** rectangles in this order.
*/
#pragma once

#include "platform/wintypes.h"

/* Display flags. */
constexpr WORD TIME_WIDE = 0x0001;         /* digit width from 9 units instead of 7 */
constexpr WORD TIME_NO_SECONDS = 0x0002;   /* the two second digits are not drawn */
constexpr WORD TIME_COLON_LIT = 0x0010;
constexpr WORD TIME_COLON_UNLIT = 0x0020;

/* The colon's codes for Draw7Segment (the flags without their low bits). */
constexpr int SEGMENT_COLON_LIT = 16;
constexpr int SEGMENT_COLON_UNLIT = 32;
constexpr int SEGMENT_COLON = 7;

/* Most rectangles a time can fill: six digits of seven and a colon of two. */
constexpr int TIME_MAX_SEGMENTS = 6 * 7 + 2;

/* One filled rectangle and its brush. */
struct SEGMENTRECT {
    RECT rc;
    BOOL bLit;
};

/* The rectangles of segment nSegment (0-7) of a digit cell of size s at
** (x, y); the cell is s wide and 2s high. Writes two for the colon, one for
** any other segment, none for a number outside 0-7; returns how many. */
int SegmentRects(int x, int y, int s, int nSegment, RECT aRects[2]);

/* The rectangles Draw7Segment fills for a digit 0-9 (its seven segments in
** order, lit or unlit), or for the colon codes 16 (lit) and 32 (unlit).
** Any other code fills nothing. Returns how many it wrote (at most 7). */
int DigitSegments(int x, int y, int s, int nCode, SEGMENTRECT aOut[7]);

/* The rectangles TimePaint fills for a time of nSeconds with these flags,
** centred in rc, from left to right (the frame around rc is not among
** them). Returns how many it wrote (at most TIME_MAX_SEGMENTS). */
int TimeSegments(const RECT* prc, LONG nSeconds, WORD wFlags, SEGMENTRECT aOut[TIME_MAX_SEGMENTS]);
