/*
** The arithmetic of report pages, in twips (1440 to the inch, y downwards,
** the origin at the top-left corner of the printable area).
**
** Nothing here needs a printer or a screen: a layout asks its device for
** the printable area, the font's metrics and the printer's offset once
** (reports/pages_gdi.h) and everything else follows from these figures,
** so the positions can be computed and checked against any device that
** reports them. Page pictures, fonts and the page array live in
** reports/pages_gdi.h.
*/
#pragma once

#include "platform/wintypes.h"

/* The standard report columns, measured from the paper's left edge. */
constexpr int REPORT_LEFT = 720;          /* half an inch */
constexpr int REPORT_CENTRE = 6120;       /* 4.25 inches */
constexpr int REPORT_RIGHT = 11520;       /* 8 inches */
constexpr int TWIPS_PER_INCH = 1440;

/* Destinations of a report (ReportMetaFiles). */
constexpr int REPORT_PREVIEW = 1;
constexpr int REPORT_PRINT = 2;

/* Character widths of the report fonts, in twips. */
constexpr int REPORT_FONT_17CPI = 86;     /* "Courier 17cpi": the management reports */
constexpr int REPORT_FONT_10CPI = 144;    /* "Courier 10cpi": invoices */

/* What a layout knows of its device. */
struct PAGEMEASURE {
    LONG lWidth;          /* printable width, twips */
    LONG lHeight;         /* printable height, twips */
    int nPixelsX;         /* device pixels per inch */
    int nPixelsY;
    POINT ptOffset;       /* the printable area's offset from the paper's edges, twips */
};

/* Device pixels in twips: pixels * 1440 / per inch, truncated; 0 for a
** device that reports no resolution. */
LONG TwipsFromPixels(LONG lPixels, int nPerInch);

/* The first and the last usable y of a page of the given printable height
** for a printer whose top offset is nTopOffset twips: text starts half an
** inch below the paper's top edge and ends half an inch above its bottom
** edge, or fills the printable area when the offset is larger than that. */
void SetTopBottom(LONG lHeight, int nTopOffset, int* pnTop /* out */, int* pnBottom /* out */);

/* GetY's decision: TRUE when an item of height nHeight drawn at nY still
** ends on the page (at nBottom or above it). */
BOOL PageHasRoom(int nY, int nHeight, int nBottom);

/* Where a text of nChars fixed-pitch characters of width nCharWidth starts
** when it is right-aligned at x or centred at x. */
int RightAlignedStart(int nX, int nChars, int nCharWidth);
int CentredStart(int nX, int nChars, int nCharWidth);

/* ---- The font choice ------------------------------------------------------ */

/* Whether a fixed-pitch font of width wCandidate (twips, compared as an
** unsigned 16-bit number) replaces the best so far (wBest) for the wanted
** width wWanted: an exact width always does (the last one wins); a
** narrower one when the best is wider, or narrower but farther away; a
** wider one only when the best is wider and farther away. bHaveBest FALSE:
** the first font seen becomes the best. */
BOOL FontIsBetter(BOOL bHaveBest, WORD wBest, WORD wCandidate, WORD wWanted);

/* ---- Invoice pages -------------------------------------------------------- */

/* A margin of the invoice print options in hundredths of an inch: values
** not greater than 0 read as 100 (one inch). */
LONG InvoiceMarginValue(LONG lStored);

/* The page geometry of an invoice, in twips. */
struct INVOICEGEOMETRY {
    int nLeft;            /* L: one inch from the paper's left edge */
    int nRight;           /* R: printable width - 1440 + the left offset */
    int nFirstTop;        /* first line of the first page */
    int nTop;             /* first line of later pages */
    int nBottom;          /* last usable y of every page */
};

/* The geometry for a device and the three margins (hundredths of an inch,
** already read through InvoiceMarginValue). */
void InvoiceGeometry(const PAGEMEASURE* pMeasure, LONG lFirstTop, LONG lTop, LONG lBottom,
                     INVOICEGEOMETRY* pGeometry /* out */);

/* A margin in twips: hundredths of an inch * 14.4, truncated. */
int MarginTwips(LONG lHundredths);

/* ---- The preview ---------------------------------------------------------- */

/* The page's size on the screen (twips at the screen's pixels per inch,
** truncated), and the rectangle of the page area in which the whole page
** stands: scaled to fill the area's width or height, centred on the other
** axis, with a two-pixel border. */
void PreviewPagePixels(LONG lWidth, LONG lHeight, int nPixelsX, int nPixelsY, int* pnX /* out */, int* pnY /* out */);
void PreviewWholePageRect(int nAreaWidth, int nAreaHeight, int nPageX, int nPageY, RECT* pRect /* out */);

/* A scroll bar's range for a page dimension: whole inches, one more for a
** remainder. */
int PreviewScrollRange(LONG lTwips);
