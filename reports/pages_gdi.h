/*
** Report pages on a device: measuring the printer, choosing the report
** font, and recording a report as a series of page pictures.
**
** A layout measures on an information context (GetCurrentReportIC of
** reports/print.h) with SetWidthHeight and GetPrinterOffset, picks its font
** with GetReportFont, begins its pages with LayoutBegin and asks GetY before
** each item where the item goes: the same y, or the top of a new page when
** the item would end below the page's last usable y. LayoutFinish hands
** over the page array (global memory holding one HMETAFILE per page);
** LayoutAbort throws a report away.
*/
#pragma once

#include "platform/wintypes.h"
#include "reports/pages.h"

/* The device's coordinates become twips with y downwards: a printer's by
** its own resolution, a screen's by its logical pixels per inch. */
void SetPrinterTwipsMapMode(HDC hdc);
void SetLogTwipsMapMode(HDC hdc);

/* The printable area in twips (width and height) and the device's pixels
** per inch. */
void SetWidthHeight(HDC hdc, LONG* plWidth /* out */, LONG* plHeight /* out */, int* pnPixelsX /* out */,
                    int* pnPixelsY /* out */);

/* The printable area's offset from the paper's edges in device pixels;
** 0,0 when the device cannot report one. */
void GetPrinterOffset(HDC hdc, POINT* ppt /* out */);

/* SetWidthHeight and GetPrinterOffset together, the offset in twips. */
void MeasurePage(HDC hdc, PAGEMEASURE* pMeasure /* out */);

/* A fixed-pitch font of about nCharWidth twips per character: the face
** named szFace when the device has it, else the fixed-pitch font whose
** width comes closest (a narrower one before a wider one), else a
** synthesized fixed font, else the stock fixed font. hdc is left in twips.
** The caller deletes the font (deleting the stock font does nothing). */
HFONT GetReportFont(HDC hdc, int nCharWidth, LPCSTR szFace);

/* A report in progress. */
struct REPORTPAGES {
    HDC hdcMeta;          /* the page being recorded, 0 when none */
    HGLOBAL hPages;       /* closed pages (HMETAFILE each), 0 until the first page break */
    int nPages;           /* pages closed */
    HFONT hFont;          /* selected into every page */
    BOOL bFailed;         /* a page or the array could not be had */
};

/* Opens the first page with the font selected. FALSE when no page picture
** can be made. */
BOOL LayoutBegin(REPORTPAGES* pPages, HFONT hFont);

/* Where an item of nHeight twips goes: nY when it ends at nBottom or above,
** else nTop of a new page (the open page closed and appended). A layout
** draws its page heading whenever the y it gets back equals nTop. */
int GetY(int nY, int nHeight, int nBottom, int nTop, REPORTPAGES* pPages);

/* Closes the open page and hands over the page array and the number of
** pages. FALSE (and nothing handed over, everything freed) when a page
** could not be made along the way. */
BOOL LayoutFinish(REPORTPAGES* pPages, HGLOBAL* phPages /* out */, int* pnPages /* out */);

/* Throws the report away: the open page and every closed one. */
void LayoutAbort(REPORTPAGES* pPages);

/* Deletes the pages of a page array and the array. */
void DeletePageArray(HGLOBAL hPages, int nPages);

/* Draws a page picture for the preview into the area rc of hdc (a screen
** or a bitmap of one): at its actual size (bActualSize) on white, in the
** screen's twips with the origin (pixels, 0 or negative) as viewport
** origin; else whole, framed in black and centred on grey, scaled to fill
** the area's width or height. The picture is played straight at the scale
** shown, so that its text is drawn by the screen's fonts at that size and
** stays sharp at any size and screen scale. */
void DrawPreviewPage(HDC hdc, HMETAFILE hmf, LONG lWidth, LONG lHeight, BOOL bActualSize, int nOriginX, int nOriginY,
                     const RECT* prc);
