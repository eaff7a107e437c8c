/*
** Rectangles, points and the scaled integer product: the small geometry
** helpers that windows, drawing and layout code all share.
**
** A RECT covers left <= x < right and top <= y < bottom: the right and
** bottom edges are outside it, so its width is right - left. A rectangle
** whose width or height is not positive is empty. None of these touch the
** window system or Qt.
*/
#pragma once

#include "platform/core/wintypes.h"

/* Fills *prc; returns FALSE only for a null pointer. */
BOOL SetRect(RECT* prc, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* prc);
BOOL CopyRect(RECT* prcDst, const RECT* prcSrc);

/* TRUE when the rectangle has no area (or the pointer is null). */
BOOL IsRectEmpty(const RECT* prc);
BOOL EqualRect(const RECT* a, const RECT* b);

/* TRUE when pt lies inside: the right and bottom edges are outside. */
BOOL PtInRect(const RECT* prc, POINT pt);

BOOL OffsetRect(RECT* prc, int dx, int dy);
/* Moves each side outwards by dx and dy (inwards for negative values). */
BOOL InflateRect(RECT* prc, int dx, int dy);

/* The overlap of a and b in *prcDst. When they do not overlap, *prcDst is
** set empty (all zero) and the result is FALSE. */
BOOL IntersectRect(RECT* prcDst, const RECT* a, const RECT* b);

/* The smallest rectangle holding both; an empty one does not count. FALSE
** (and an all-zero *prcDst) when both are empty. */
BOOL UnionRect(RECT* prcDst, const RECT* a, const RECT* b);

/* a less b when the difference is a rectangle (b covers a whole side of a),
** else a itself. FALSE when the result is empty. */
BOOL SubtractRect(RECT* prcDst, const RECT* a, const RECT* b);

/* number * numerator / denominator computed in 64 bits and rounded to the
** nearest integer (halves away from zero). Returns -1 when denominator is 0
** or the result does not fit in 32 bits. */
int MulDiv(int number, int numerator, int denominator);
