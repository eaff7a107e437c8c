/*
** The arithmetic of report pages (pages.h): page measures, top and bottom,
** the page-break decision, the font choice's comparison, the invoice's
** geometry and the preview's scaling.
*/
#include "reports/pages.h"

// Turns device figures into page positions: pixel counts become twips, a printer's top offset or
// an invoice's margins become the first and last usable y, and a page's size becomes its rectangle
// on the preview screen. The functions keep no state and touch no device, so they can be called in
// any order. Where a product is widened to long long, it is so that the multiplication cannot
// overflow before the division brings it back.
LONG TwipsFromPixels(LONG lPixels, int nPerInch)
{
    if (nPerInch <= 0)
        return 0;
    return static_cast<LONG>(static_cast<long long>(lPixels) * TWIPS_PER_INCH / nPerInch);
}

void SetTopBottom(LONG lHeight, int nTopOffset, int* pnTop, int* pnBottom)
{
    // The subtraction moves a position on the paper into printable coordinates: with an offset of
    // 240 the top is 480 and the bottom lHeight - 480.
    if (nTopOffset <= 720) {
        *pnTop = 720 - nTopOffset;
        *pnBottom = static_cast<int>(lHeight) + nTopOffset - 720;
    } else {
        *pnTop = 0;
        *pnBottom = static_cast<int>(lHeight);
    }
}

BOOL PageHasRoom(int nY, int nHeight, int nBottom)
{
    return static_cast<long long>(nY) + nHeight <= nBottom;
}

int RightAlignedStart(int nX, int nChars, int nCharWidth)
{
    return nX - nChars * nCharWidth;
}

int CentredStart(int nX, int nChars, int nCharWidth)
{
    return nX - nChars * nCharWidth / 2;
}

BOOL FontIsBetter(BOOL bHaveBest, WORD wBest, WORD wCandidate, WORD wWanted)
{
    if (!bHaveBest || wCandidate == wWanted)
        return TRUE;
    if (wBest == wWanted)
        return FALSE;
    unsigned nBestGap = wBest > wWanted ? wBest - wWanted : wWanted - wBest;
    unsigned nGap = wCandidate > wWanted ? wCandidate - wWanted : wWanted - wCandidate;
    // Example for a wanted 86: a candidate of 60 replaces a best of 100 although it is farther
    // away, but it does not replace a best of 70. Equal gaps keep the earlier font.
    if (wCandidate < wWanted)
        return wBest > wWanted || nGap < nBestGap;
    return wBest > wWanted && nGap < nBestGap;
}

LONG InvoiceMarginValue(LONG lStored)
{
    return lStored <= 0 ? 100 : lStored;
}

int MarginTwips(LONG lHundredths)
{
    /* 14.4 twips to the hundredth of an inch, truncated: 144 / 10. */
    return static_cast<int>(static_cast<long long>(lHundredths) * 144 / 10);
}

void InvoiceGeometry(const PAGEMEASURE* pMeasure, LONG lFirstTop, LONG lTop, LONG lBottom,
                     INVOICEGEOMETRY* pGeometry)
{
    int nOffsetX = pMeasure->ptOffset.x;
    int nOffsetY = pMeasure->ptOffset.y;
    pGeometry->nLeft = TWIPS_PER_INCH - nOffsetX;
    // The paper's right edge is taken to lie as far beyond the printable area as its left edge, so
    // one offset serves both sides.
    pGeometry->nRight = static_cast<int>(pMeasure->lWidth) - TWIPS_PER_INCH + nOffsetX;
    pGeometry->nFirstTop = MarginTwips(lFirstTop) - nOffsetY;
    pGeometry->nTop = MarginTwips(lTop) - nOffsetY;
    pGeometry->nBottom = static_cast<int>(pMeasure->lHeight) - (MarginTwips(lBottom) - nOffsetY);
}

void PreviewPagePixels(LONG lWidth, LONG lHeight, int nPixelsX, int nPixelsY, int* pnX, int* pnY)
{
    *pnX = static_cast<int>(static_cast<long long>(nPixelsX) * lWidth / TWIPS_PER_INCH);
    *pnY = static_cast<int>(static_cast<long long>(nPixelsY) * lHeight / TWIPS_PER_INCH);
}

void PreviewWholePageRect(int nAreaWidth, int nAreaHeight, int nPageX, int nPageY, RECT* pRect)
{
    double sx = nPageX > 0 ? static_cast<double>(nAreaWidth) / nPageX : 1.0;
    double sy = nPageY > 0 ? static_cast<double>(nAreaHeight) / nPageY : 1.0;
    // The smaller scale is the one that fits: a page of 816 by 1056 in an area of 600 by 800 gives
    // 0.735 and 0.757, so the width decides, with top 11 and bottom 789.
    if (sy > sx) {
        /* The page fills the width and stands in the middle of the height. */
        pRect->left = 2;
        pRect->right = nAreaWidth - 2;
        pRect->top = static_cast<int>((nAreaHeight - nPageY * sx) * 0.5);
        pRect->bottom = nAreaHeight - pRect->top;
    } else {
        pRect->top = 2;
        pRect->bottom = nAreaHeight - 2;
        pRect->left = static_cast<int>((nAreaWidth - nPageX * sy) * 0.5);
        pRect->right = nAreaWidth - pRect->left;
    }
}

int PreviewScrollRange(LONG lTwips)
{
    if (lTwips <= 0)
        return 0;
    // 12240 twips are 8.5 inches and give 9.
    return static_cast<int>(lTwips / TWIPS_PER_INCH + (lTwips % TWIPS_PER_INCH != 0));
}
