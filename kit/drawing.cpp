/*
** Drawing helpers: the fitting of texts into list columns, the width of a
** list of a column layout, the owner-drawn arrow buttons (launch pad,
** rolodex) and page-turn buttons (folder, address book), and monochrome
** pictures drawn in the text colour over an already filled background.
*/
#include "kit/drawing.h"

#include "platform/gdi.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "kit/column_layout.h"

#include <cstring>

/* ---- texts and lists ---- */

static int TextWidth(HDC hdc, LPCSTR szText, int cch)
{
    SIZE size;
    // An empty prefix or a failed measurement counts as width 0, so the shrinking loop in
    // CalcStringLength ends at the latest when n reaches 0.
    if (cch <= 0 || !GetTextExtentPoint(hdc, szText, cch, &size))
        return 0;
    return size.cx;
}

int CalcStringLength(HDC hdc, LPCSTR szText, int nWidth)
{
    TEXTMETRIC tm;
    if (!szText || nWidth <= 0 || !GetTextMetrics(hdc, &tm))
        return 0;
    // One average width would be too narrow for a wide letter, so a one-character column gets the
    // font's maximum width.
    int cxAvailable = nWidth == 1 ? tm.tmMaxCharWidth : nWidth * tm.tmAveCharWidth;
    int nLength = static_cast<int>(std::strlen(szText));
    // The search starts at nWidth characters and moves one at a time from there. With an average
    // width of 6 and nWidth 10, 60 pixels are available: ten wide letters measuring 72 are cut
    // back until they fit, while ten narrow ones measuring 40 let more in. The result can
    // therefore exceed nWidth, but not the text's length.
    int n = nLength < nWidth ? nLength : nWidth;
    if (TextWidth(hdc, szText, n) > cxAvailable) {
        while (n > 0 && TextWidth(hdc, szText, n) > cxAvailable)
            --n;
    } else {
        while (n < nLength && TextWidth(hdc, szText, n + 1) <= cxAvailable)
            ++n;
    }
    return n;
}

/* A text column's share: its width and a gap of two, when it is shown. */
static int TextColumn(SHORT nColumn, SHORT nWidth)
{
    // A negative column number means the column is not shown and takes no room; a shown column of
    // width 20 counts 22 units.
    return nColumn >= 0 ? nWidth + 2 : 0;
}

static int FixedColumn(SHORT nColumn, int nUnits)
{
    // The units are the column's whole share; no gap is added here.
    return nColumn >= 0 ? nUnits : 0;
}

int CalculateListWidth(const COLLAYOUT* p)
{
    int nUnits = 0;
    switch (p->nType) {
    case COLLAYOUT_NEWWIPS:
    case COLLAYOUT_WIPS:
        nUnits = TextColumn(p->nProCol, p->nProWidth) + FixedColumn(p->nFromCol, 12) + FixedColumn(p->nToCol, 12) +
                 TextColumn(p->nActCol, p->nActWidth) + TextColumn(p->nPrjCol, p->nPrjWidth);
        // The two layouts share the sum above and differ only in their last text column.
        if (p->nType == COLLAYOUT_NEWWIPS)
            nUnits += TextColumn(p->nCliCol, p->nCliWidth);
        else
            nUnits += TextColumn(p->nTaxCol, p->nTaxWidth);
        break;
    case COLLAYOUT_PAID:
    case COLLAYOUT_UNPAID:
        nUnits = FixedColumn(p->nInvNumCol, 12) + FixedColumn(p->nInvDateCol, 12) + FixedColumn(p->nAmountCol, 15);
        break;
    default:
        break;
    }
    // A paid layout with its three columns shown has 12 + 12 + 15 = 39 units; at a font width of 8
    // that makes 39 * 8 + 16 = 328 pixels. An unknown type gives just the 16.
    return nUnits * nSystemFontWidth + 16;
}

/* ---- owner-drawn buttons ---- */

static HBRUSH OrSysColor(HBRUSH hbr, int nColor)
{
    // FillRect accepts a system colour index plus one in place of a brush handle; the added one
    // keeps index 0 distinct from a null brush.
    return hbr ? hbr : static_cast<HBRUSH>(nColor + 1);
}

static void FillBox(HDC hdc, int left, int top, int right, int bottom, HBRUSH hbr)
{
    // As FillRect leaves out the right and bottom edges, a box from i to i + 1 is one pixel thick.
    RECT rc = {left, top, right, bottom};
    FillRect(hdc, &rc, hbr);
}

/* The frame and bevel of a button; returns how far its symbol moves. */
static int DrawBevel(HDC hdc, const RECT* prc, BOOL bPressed)
{
    int cx = prc->right - prc->left;
    int cy = prc->bottom - prc->top;
    int nBevel = (cx <= 20 || cy <= 20) ? 1 : 2;
    HBRUSH hbrFace = OrSysColor(hbrushBTNFace, COLOR_BTNFACE);
    HBRUSH hbrShadow = OrSysColor(hbrushBTNShadow, COLOR_BTNSHADOW);
    HBRUSH hbrWhite = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));

    FrameRect(hdc, prc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const int l = prc->left + 1, t = prc->top + 1, r = prc->right - 1, b = prc->bottom - 1;
    FillBox(hdc, l, t, r, b, hbrFace);
    // Each pass draws one pixel further in. The raised strips shorten with i so that the second
    // pass's white does not overwrite the first pass's shadow, and the shadow, drawn last, takes
    // the corners where both meet.
    for (int i = 0; i < nBevel; ++i) {
        if (bPressed) {
            FillBox(hdc, l, t + i, r, t + i + 1, hbrShadow);
            FillBox(hdc, l + i, t, l + i + 1, b, hbrShadow);
        } else {
            FillBox(hdc, l, t + i, r - i, t + i + 1, hbrWhite);
            FillBox(hdc, l + i, t, l + i + 1, b - i, hbrWhite);
            FillBox(hdc, l + i, b - 1 - i, r, b - i, hbrShadow);
            FillBox(hdc, r - 1 - i, t + i, r - i, b, hbrShadow);
        }
    }
    return bPressed ? nBevel : 0;
}

void DrawButton(HWND /* hwnd */, const DRAWITEMSTRUCT* pdis)
{
    if (!pdis || pdis->itemAction == ODA_FOCUS)
        return;
    HDC hdc = pdis->hDC;
    const RECT* prc = &pdis->rcItem;
    int cx = prc->right - prc->left;
    int cy = prc->bottom - prc->top;
    // The symbol spans four units, half the shorter side. A 24 x 32 button gives u = 3, so the
    // triangle's base runs from x - 6 to x + 6.
    int u = (cx < cy ? cx : cy) / 8;
    int nShift = DrawBevel(hdc, prc, (pdis->itemState & ODS_SELECTED) != 0);

    int x = prc->left + cx / 2 + nShift;
    int y = prc->top + cy / 2 + nShift;
    POINT apt[7];
    int n = 0;
    switch (pdis->CtlID) {
    case 5:
    case 6: {
        // Screen y grows downwards, so changing the sign of d turns the same points upside down.
        int d = pdis->CtlID == 5 ? 1 : -1;   /* up: apex above the base */
        apt[0] = {x, y - d * u};
        apt[1] = {x - 2 * u, y + d * u};
        apt[2] = {x + 2 * u, y + d * u};
        n = 3;
        break;
    }
    case 7:
    case 8: {
        int d = pdis->CtlID == 7 ? 1 : -1;   /* up: the head above the stem */
        apt[0] = {x - 2 * u, y};
        apt[1] = {x, y - d * 2 * u};
        apt[2] = {x + 2 * u, y};
        apt[3] = {x + u, y};
        apt[4] = {x + u, y + d * 2 * u};
        apt[5] = {x - u, y + d * 2 * u};
        apt[6] = {x - u, y};
        n = 7;
        break;
    }
    default:
        // The bevel is already drawn by now, so a button with another id shows without a symbol.
        return;
    }
    HGDIOBJ hOldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    HGDIOBJ hOldBrush = SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    Polygon(hdc, apt, n);
    SelectObject(hdc, hOldBrush);
    SelectObject(hdc, hOldPen);
}

/* The bent page-turn arrow in half-units of a 12 x 12 box, pointing right:
** a tail rising from the bottom left into a shaft that ends in the head. */
static const POINT aArrow[8] = {
    {1, 11}, {1, 5}, {6, 5}, {6, 2}, {11, 6}, {6, 10}, {6, 7}, {3, 11},
};

void DrawShadowedArrow(HWND /* hwnd */, const DRAWITEMSTRUCT* pdis)
{
    if (!pdis || pdis->itemAction == ODA_FOCUS)
        return;
    HDC hdc = pdis->hDC;
    const RECT* prc = &pdis->rcItem;
    int cx = prc->right - prc->left;
    int cy = prc->bottom - prc->top;
    BOOL bPressed = (pdis->itemState & ODS_SELECTED) != 0;
    FillRect(hdc, prc, OrSysColor(hbrushWindow, COLOR_WINDOW));

    int a = cx / 6;            /* a unit of the arrow */
    // The arrow is 12 * h pixels wide: a width of 40 gives a = 6, h = 3 and 36 pixels. The minimum
    // of 1 keeps it from collapsing to a point when the button is narrower than 12.
    int h = a / 2 > 0 ? a / 2 : 1;
    int x0 = prc->left + (cx - 12 * h) / 2 + (bPressed ? 1 : 0);
    // Pressed, the arrow drops by the same 2 pixels that separate it from its shadow when raised.
    int y0 = prc->top + (cy - 12 * h) / 2 + (bPressed ? 2 : 0);
    BOOL bLeft = pdis->CtlID == 11;
    if (pdis->CtlID != 10 && !bLeft)
        return;
    POINT apt[8];
    for (int i = 0; i < 8; ++i) {
        // Mirroring in the 12-unit box moves the tip from x = 11 to x = 1; y stays the same.
        int xUnit = bLeft ? 12 - aArrow[i].x : aArrow[i].x;
        apt[i] = {x0 + xUnit * h, y0 + aArrow[i].y * h};
    }

    HGDIOBJ hOldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
    HGDIOBJ hOldBrush = SelectObject(hdc, OrSysColor(hbrushBTNShadow, COLOR_BTNSHADOW));
    // The shadow goes first so that the arrow covers all but its lower edge; the null pen leaves
    // it without an outline.
    if (!bPressed) {
        POINT aptShadow[8];
        for (int i = 0; i < 8; ++i)
            aptShadow[i] = {apt[i].x, apt[i].y + 2};
        Polygon(hdc, aptShadow, 8);
    }
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    SelectObject(hdc, OrSysColor(hbrushWindow, COLOR_WINDOW));
    Polygon(hdc, apt, 8);
    SelectObject(hdc, hOldBrush);
    SelectObject(hdc, hOldPen);
}

/* ---- pictures ---- */

void MerBitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int xSrc, int ySrc)
{
    COLORREF crBack = GetBkColor(hdc);
    // Blitting from monochrome turns black pixels into hdc's text colour and white ones into its
    // background colour. This OR leaves white pixels unchanged only where the destination already
    // has that background colour, so the caller must fill it first.
    BitBlt(hdc, x, y, cx, cy, hdcSrc, xSrc, ySrc, SRCPAINT);
    SetBkColor(hdc, RGB(255, 255, 255));
    // With white as background colour, the AND keeps the destination under white pixels and
    // reduces black ones to the exact text colour: for destination bits 0110 and text bits 1010,
    // the OR gives 1110 and the AND 1010.
    BitBlt(hdc, x, y, cx, cy, hdcSrc, xSrc, ySrc, SRCAND);
    SetBkColor(hdc, crBack);
}

void PaintWindowIcon(HWND hwnd, HICON hIcon)
{
    if (!hIcon)
        hIcon = static_cast<HICON>(GetClassWord(hwnd, GCW_HICON));
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (hdc && hIcon)
        DrawIcon(hdc, 0, 0, hIcon);
    // BeginPaint and EndPaint run even when there is no icon to draw, because the update region
    // must be validated or the paint request would keep coming back.
    EndPaint(hwnd, &ps);
}
