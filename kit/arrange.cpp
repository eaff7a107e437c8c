/*
** Window placement over a weight grid, and the cascade's arithmetic.
**
** Weights are small (2 to 50 a window) and the grid holds them as signed
** 16-bit cells; a cell stops at the 16-bit limit instead of wrapping, and a
** block's sum is taken in full, so that a heavily covered block can never
** look light.
*/
#include "kit/arrange.h"

#include <cstdlib>
#include <cstring>

#include "platform/geometry.h"

int ArrangeWeight(int nOwnCode, BOOL bMinimized, int nAskingCode)
{
    /* For each kind: the weight when minimized, then the codes of the
    ** newcomers it weighs more for (6, the billing window 12). */
    switch (nOwnCode) {
    case PLACE_DIALOG_1:
    case PLACE_DIALOG_2:
    case PLACE_DIALOG_3:
        if (bMinimized)
            return 50;
        /* Kind k weighs 6 for another of its kind and for the record window
        ** of the same k (client 10, professional 11, activity 12). */
        return nAskingCode == nOwnCode || nAskingCode == nOwnCode + 9 ? 6 : 2;
    case PLACE_DIALOG_OTHER:
        /* Heavier only for a newcomer of code 5. */
        return bMinimized ? 8 : nAskingCode == PLACE_DRAWER_0 ? 6 : 2;
    case PLACE_DRAWER_0:
    case PLACE_DRAWER_2:
    case PLACE_DRAWER_OTHER:
    case PLACE_INVOICE:
        return bMinimized ? 50 : nAskingCode == PLACE_INVOICE ? 6 : 2;
    case PLACE_TIMER:
        return bMinimized ? 8 : 2;
    case PLACE_CLIENT:
    case PLACE_PROFESSIONAL:
    case PLACE_ACTIVITY:
        /* Each weighs 6 for the dialog kind of its own records (1, 2, 3). */
        return bMinimized ? 8 : nAskingCode == nOwnCode - 9 ? 6 : 2;
    case PLACE_BILLING:
        if (bMinimized)
            return 8;
        return nAskingCode >= PLACE_DRAWER_0 && nAskingCode <= PLACE_DRAWER_OTHER ? 12 : 2;
    default:
        return 0;
    }
}

/* Cells along one axis of length n with icons of length nIcon: the count and
** the cell length. */
static void GridAxis(int n, int nIcon, int* pnCells, int* pnCell)
{
    int nCells = 2 * n / nIcon;
    if (nCells > ARRANGE_MAX_CELLS)
        nCells = ARRANGE_MAX_CELLS;
    *pnCell = n / (nCells == 0 ? 1 : nCells);
    if (2 * n % nIcon != 0)
        ++nCells;
    *pnCells = nCells;
}

BOOL ArrangeGridSize(int cx, int cy, int cxIcon, int cyIcon, ARRANGEGRID* pGrid)
{
    std::memset(pGrid, 0, sizeof *pGrid);
    if (cx <= 0 || cy <= 0 || cxIcon <= 0 || cyIcon <= 0)
        return FALSE;
    GridAxis(cx, cxIcon, &pGrid->nColumns, &pGrid->cxCell);
    GridAxis(cy, cyIcon, &pGrid->nRows, &pGrid->cyCell);
    return pGrid->nColumns > 0 && pGrid->nRows > 0 && pGrid->cxCell > 0 && pGrid->cyCell > 0;
}

void ArrangeAddWindow(ARRANGEGRID* pGrid, const RECT* prcWindow, int nWeight)
{
    if (nWeight <= 0)
        return;
    for (int r = 0; r < pGrid->nRows; ++r) {
        for (int c = 0; c < pGrid->nColumns; ++c) {
            RECT rcCell, rcCommon;
            SetRect(&rcCell, c * pGrid->cxCell, r * pGrid->cyCell, (c + 1) * pGrid->cxCell, (r + 1) * pGrid->cyCell);
            if (!IntersectRect(&rcCommon, &rcCell, prcWindow))
                continue;
            SHORT* p = &pGrid->aWeights[r * pGrid->nColumns + c];
            int n = *p + nWeight;
            *p = (SHORT)(n > INT16_MAX ? INT16_MAX : n);
        }
    }
}

int CalculateRectWeight(const SHORT* aWeights, int nColumns, int nRows, int nColumn, int nRow,
                        int nWidth, int nHeight)
{
    int nSum = 0;
    for (int r = nRow; r < nRow + nHeight && r < nRows; ++r)
        for (int c = nColumn; c < nColumn + nWidth && c < nColumns; ++c)
            if (r >= 0 && c >= 0)
                nSum += aWeights[r * nColumns + c];
    return nSum;
}

/* Cells needed for a length, rounded up. */
static int CellsFor(int nLength, int nCell)
{
    return (nLength + nCell - 1) / nCell;
}

/* Places a width x height rectangle at a cell, kept inside the work area. */
static void GoToCell(int nColumn, int nRow, int cxCell, int cyCell, const RECT* prcClient,
                     int cxWidth, int cyHeight, RECT* prcOut)
{
    int nLeft = nColumn * cxCell;
    int nTop = nRow * cyCell;
    int cxClient = prcClient->right - prcClient->left;
    int cyClient = prcClient->bottom - prcClient->top;
    if (nLeft > cxClient - cxWidth)
        nLeft = cxClient - cxWidth;
    if (nTop > cyClient - cyHeight)
        nTop = cyClient - cyHeight;
    if (nLeft < 0)
        nLeft = 0;
    if (nTop < 0)
        nTop = 0;
    SetRect(prcOut, nLeft, nTop, nLeft + cxWidth, nTop + cyHeight);
}

BOOL FindBestRect(const SHORT* aWeights, int nColumns, int nRows, int cxCell, int cyCell,
                  const RECT* prcClient, const RECT* prcPreferred, const RECT* prcSecond, RECT* prcOut)
{
    if (cxCell <= 0 || cyCell <= 0 || nColumns <= 0 || nRows <= 0) {
        CopyRect(prcOut, prcPreferred);
        return TRUE;
    }
    const int cxPreferred = prcPreferred->right - prcPreferred->left;
    const int cyPreferred = prcPreferred->bottom - prcPreferred->top;
    /* a. Sizes in cells. */
    const int w = CellsFor(cxPreferred, cxCell);
    const int h = CellsFor(cyPreferred, cyCell);
    const int aw = prcSecond ? CellsFor(prcSecond->right - prcSecond->left, cxCell) : 0;
    const int ah = prcSecond ? CellsFor(prcSecond->bottom - prcSecond->top, cyCell) : 0;
    const int nColumnStep = prcSecond ? aw : w;
    const int nRowStep = prcSecond ? ah : h;

    /* b. The weight where the window stands now. */
    const int nCurrent = CalculateRectWeight(aWeights, nColumns, nRows, prcPreferred->left / cxCell,
                                             prcPreferred->top / cyCell, w, h);

    /* c, d. The lightest blocks, the first in row order winning ties. */
    int nBest = CalculateRectWeight(aWeights, nColumns, nRows, 0, 0, w, h);
    int nBestColumn = 0, nBestRow = 0;
    int nSecond = prcSecond ? CalculateRectWeight(aWeights, nColumns, nRows, 0, 0, aw, ah) : 0;
    int nSecondColumn = 0, nSecondRow = 0;
    for (int r = 0;; ++r) {
        for (int c = 0;; ++c) {
            int n = CalculateRectWeight(aWeights, nColumns, nRows, c, r, w, h);
            if (n < nBest) {
                nBest = n;
                nBestColumn = c;
                nBestRow = r;
            }
            if (prcSecond) {
                n = CalculateRectWeight(aWeights, nColumns, nRows, c, r, aw, ah);
                if (n < nSecond) {
                    nSecond = n;
                    nSecondColumn = c;
                    nSecondRow = r;
                }
            }
            if (!(c + nColumnStep < nColumns && nBest != 0))
                break;
        }
        if (!(r + nRowStep < nRows && nBest != 0))
            break;
    }

    /* e, f. Stay unless a place is clearly lighter. */
    if (!prcSecond) {
        if (nBest + 20 >= nCurrent)
            CopyRect(prcOut, prcPreferred);
        else
            GoToCell(nBestColumn, nBestRow, cxCell, cyCell, prcClient, cxPreferred, cyPreferred, prcOut);
        return TRUE;
    }
    if (nBest + 20 >= nCurrent && nSecond + 40 >= nCurrent)
        CopyRect(prcOut, prcPreferred);
    else if (nSecond + 20 < nBest)
        GoToCell(nSecondColumn, nSecondRow, cxCell, cyCell, prcClient, prcSecond->right - prcSecond->left,
                 prcSecond->bottom - prcSecond->top, prcOut);
    else
        GoToCell(nBestColumn, nBestRow, cxCell, cyCell, prcClient, cxPreferred, cyPreferred, prcOut);
    return TRUE;
}

BOOL ArrangeBestRect(const RECT* prcClient, int cxIcon, int cyIcon, const ARRANGEWINDOW* aWindows,
                     int nWindows, const RECT* prcPreferred, const RECT* prcSecond, RECT* prcOut)
{
    const int cxClient = prcClient->right - prcClient->left;
    const int cyClient = prcClient->bottom - prcClient->top;

    /* 1. A work area smaller than the second choice both ways. */
    if (prcSecond) {
        int cxSecond = prcSecond->right - prcSecond->left;
        int cySecond = prcSecond->bottom - prcSecond->top;
        if (cxClient < cxSecond && cyClient < cySecond) {
            SetRect(prcOut, 0, 0, cxSecond, cySecond);
            return TRUE;
        }
    }

    /* 2. The grid. */
    ARRANGEGRID grid;
    if (!ArrangeGridSize(cxClient, cyClient, cxIcon, cyIcon, &grid))
        return FALSE;
    grid.aWeights = static_cast<SHORT*>(std::calloc((size_t)grid.nColumns * (size_t)grid.nRows, sizeof(SHORT)));
    if (grid.aWeights == nullptr)
        return FALSE;

    /* 3. Weights, 4. the choice, 5. free the grid. */
    for (int i = 0; i < nWindows; ++i)
        ArrangeAddWindow(&grid, &aWindows[i].rc, aWindows[i].nWeight);
    FindBestRect(grid.aWeights, grid.nColumns, grid.nRows, grid.cxCell, grid.cyCell, prcClient, prcPreferred,
                 prcSecond, prcOut);
    std::free(grid.aWeights);
    return TRUE;
}

void CascadeRects(int nWindows, const SIZE* aPreferred, int cxClient, int cyClient, int cyCaption,
                  RECT* aOut)
{
    const int nColumnLimit = cxClient - 8 * cyCaption;
    const int nRowLimit = cyClient - 2 * cyCaption;
    int x = 0, y = 0;
    /* The bottom window first, so that each moved window goes on top and the
    ** stacking order stays as it was. */
    for (int i = nWindows - 1; i >= 0; --i) {
        SetRect(&aOut[i], x, y, x + aPreferred[i].cx, y + aPreferred[i].cy);
        x += cyCaption;
        y += cyCaption;
        if (x > nColumnLimit)
            x = 0;
        if (y > nRowLimit)
            y = 0;
    }
}
