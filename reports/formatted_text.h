/*
** Drawing a long text word-wrapped into a report column, on a device
** context or a recorded page picture. The lines are those of WrapText
** (reports/formats.h) with every space after a break skipped.
*/
#pragma once

#include "platform/wintypes.h"

/* Draws pszText wrapped to (nRightX - nLeftX) / nCharWidth characters per
** line, the first line at (nLeftX, nY) and each next one nLineHeight lower,
** with hdc's current font and alignment. Returns the y below the last line
** drawn: nY for an empty text. */
int DrawFormattedText(HDC hdc, LPCSTR pszText, int nLeftX, int nRightX, int nY, int nCharWidth, int nLineHeight);
