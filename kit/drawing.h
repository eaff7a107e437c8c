/*
** Small drawing helpers shared by the lists and the owner-drawn buttons:
** how much of a text fits a column, how wide a list of a column layout is,
** the arrow buttons, and monochrome pictures drawn in the text colour.
*/
#pragma once

#include "platform/wintypes.h"

struct COLLAYOUT;
struct DRAWITEMSTRUCT;

/* How many leading characters of szText fit in nWidth characters of the
** selected font: nWidth average character widths, or one maximum
** character width when nWidth is 1. */
int CalcStringLength(HDC hdc, LPCSTR szText, int nWidth);

/* The horizontal extent in pixels of a list drawn with the column layout,
** in system-font character widths plus 16 pixels. */
int CalculateListWidth(const COLLAYOUT* pLayout);

/* Owner-drawn arrow buttons: ids 5 and 6 (triangles up and down), 7 and 8
** (arrows up and down); a raised bevel, or a pressed one with the symbol
** moved by the bevel. A focus-only change draws nothing. */
void DrawButton(HWND hwnd, const DRAWITEMSTRUCT* pdis);

/* The page-turn buttons: id 10 a bent arrow pointing right, id 11 left,
** with a shadow under it unless pressed. */
void DrawShadowedArrow(HWND hwnd, const DRAWITEMSTRUCT* pdis);

/* Draws a monochrome bitmap selected in hdcSrc so that its black pixels
** take hdc's text colour and its white pixels leave what is already there
** (the background colour of hdc) unchanged. */
void MerBitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int xSrc, int ySrc);

/* The face of a minimized document window: its own icon, or the class's
** when hIcon is 0. Windows of one class share the class icon, so each
** draws its own rather than swapping the class's. Call from WM_PAINTICON. */
void PaintWindowIcon(HWND hwnd, HICON hIcon);
