/*
** Window arrangement as pure geometry: where a new document window goes so
** that it covers as little as possible of the windows that matter to it, and
** where the cascade puts each window.
**
** Placement lays a grid of cells about half an icon in size over the work
** area. Every other document window adds its weight (its answer to
** PM_ARRANGEWEIGHT for the placement code of the newcomer) to each cell that
** it overlaps, and the newcomer takes the lightest block of cells its size,
** unless its own spot is nearly as light. The window side (GetBestWindowRect,
** PopulateHistogram, GetWindowWeight, MerArrangeMDIChildren) only gathers
** the rectangles and weights and moves the windows.
*/
#pragma once

#include "platform/wintypes.h"

/* Placement codes of the kinds of document windows. */
constexpr int PLACE_DIALOG_1 = 1;          /* dialog window of dialog kind 1 */
constexpr int PLACE_DIALOG_2 = 2;
constexpr int PLACE_DIALOG_3 = 3;
constexpr int PLACE_DIALOG_OTHER = 4;
constexpr int PLACE_DRAWER_0 = 5;          /* drawer window of drawer type 0 */
constexpr int PLACE_DRAWER_2 = 6;
constexpr int PLACE_DRAWER_OTHER = 7;
constexpr int PLACE_INVOICE = 8;
constexpr int PLACE_TIMER = 9;
constexpr int PLACE_CLIENT = 10;
constexpr int PLACE_PROFESSIONAL = 11;
constexpr int PLACE_ACTIVITY = 12;
constexpr int PLACE_BILLING = 13;

/* The cells of the grid are at most this many across (before the odd one). */
constexpr int ARRANGE_MAX_CELLS = 24;

/* One window's part in the placement: its rectangle in client coordinates
** and its weight (0 or less: it takes no part). */
struct ARRANGEWINDOW {
    RECT rc;
    int nWeight;
};

/* The weight grid: nColumns x nRows cells of cxCell x cyCell pixels, the
** weights row by row. */
struct ARRANGEGRID {
    int nColumns;
    int nRows;
    int cxCell;
    int cyCell;
    SHORT* aWeights;
};

/* The answer of a document window of placement code nOwnCode to
** PM_ARRANGEWEIGHT with wParam nAskingCode (0 from the cascade). */
int ArrangeWeight(int nOwnCode, BOOL bMinimized, int nAskingCode);

/* Columns, rows and cell sizes of the grid over a work area of cx x cy pixels
** with icons of cxIcon x cyIcon. Returns 0 when the grid has no cells. */
BOOL ArrangeGridSize(int cx, int cy, int cxIcon, int cyIcon, ARRANGEGRID* pGrid);

/* Adds nWeight to every cell that the rectangle overlaps (cells hold signed
** 16-bit weights, which stop at their limits). A weight of 0 or less adds
** nothing. */
void ArrangeAddWindow(ARRANGEGRID* pGrid, const RECT* prcWindow, int nWeight);

/* The sum of the weights of the nWidth x nHeight block of cells at column
** nColumn, row nRow; cells beyond the grid count 0. */
int CalculateRectWeight(const SHORT* aWeights, int nColumns, int nRows, int nColumn, int nRow,
                        int nWidth, int nHeight);

/* Chooses the place of a window of the preferred rectangle (its own spot and
** size; a new window's is at the origin), or of the second-choice size when
** that is given (prcSecond, else null) and clearly lighter. Writes the place
** to *prcOut in client coordinates; returns 1. */
BOOL FindBestRect(const SHORT* aWeights, int nColumns, int nRows, int cxCell, int cyCell,
                  const RECT* prcClient, const RECT* prcPreferred, const RECT* prcSecond, RECT* prcOut);

/* The whole placement over gathered windows: the second choice at the origin
** when the work area is smaller than it both ways, else grid, weights and
** FindBestRect. Returns 0 when there is no grid (a work area without cells,
** or no memory for the grid); *prcOut is then not set. */
BOOL ArrangeBestRect(const RECT* prcClient, int cxIcon, int cyIcon, const ARRANGEWINDOW* aWindows,
                     int nWindows, const RECT* prcPreferred, const RECT* prcSecond, RECT* prcOut);

/* The cascade: windows in the order the system lists them (topmost first),
** each with its preferred size; writes each one's new rectangle. The bottom
** window goes to (0, 0), each next one a caption height cyCaption further
** right and down, each axis returning to 0 past its limit (the work area less
** 8 caption heights across, 2 down). */
void CascadeRects(int nWindows, const SIZE* aPreferred, int cxClient, int cyClient, int cyCaption,
                  RECT* aOut);
