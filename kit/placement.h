/*
** Window arrangement on the window side: gathering the document windows'
** rectangles and weights for the placement of a new window, and the cascade
** of "Arrange windows". The geometry itself is in kit/arrange.h.
*/
#pragma once

#include "platform/wintypes.h"

/* The best place (client coordinates of the MDI client) for hwnd, a window
** of placement code nCode with the preferred rectangle and optionally a
** second-choice one (nullptr: none). Returns 1 with *prcOut set, or 0 when
** no place could be computed (the window then takes its preferred size at
** the origin). */
BOOL GetBestWindowRect(HWND hwndClient, HWND hwnd, int nCode, const RECT* prcPreferred, const RECT* prcSecond,
                       RECT* prcOut);

/* Adds one window's weight for placement code nCode to the collection of
** an ENUMINFO (GENERICENUMPROC, code 1149). */
void GetWindowWeight(HWND hwnd, struct ENUMINFO* pInfo);

/* Adds one window to the cascade's collection when it is a direct child of
** the MDI client, not minimized and answers PM_ARRANGEWEIGHT(0) non-zero
** (GENERICENUMPROC, code 40). */
void GetArrangeInfo(HWND hwnd, struct ENUMINFO* pInfo);

/* "Arrange windows": every collected window gets its preferred size again
** and the windows are cascaded from the bottom one at the origin; then the
** icons are arranged. */
void MerArrangeMDIChildren(HWND hwndClient);
