/*
** The file cabinet ("CC") of the billing window and its three drawer fronts
** ("CD", child ids 1-3: Work Forms, Unpaid Invoices, Paid Invoices).
**
** The cabinet is drawn from a model of 41 points in a 280 x 480 space,
** scaled to the window with its proportions kept: the outline, and for each
** open drawer the drawer pulled out in front of it. The fronts are child
** windows placed on the model's front rectangles; an open drawer's front
** stands lower and further left, in front of the pulled-out drawer.
**
** To the cabinet's parent (the billing window):
**   WM_COMMAND  wParam the cabinet's own child id, lParam MAKELONG(the
**               cabinet, the drawer's number 1-3): open that drawer's
**               window (or bring it forward). Sent whenever a front is
**               opened, also when its drawer was drawn open already.
** To the cabinet:
**   CABINET_CLOSEDRAWER  wParam 1-3: draw that drawer closed.
**   CABINET_SETOPEN      wParam bits 1, 2, 4: the drawers whose windows are
**                        open (Work Forms, Unpaid, Paid); the others closed.
**   CABINET_MOVEFOCUS    wParam +1 or -1 (as a signed value): the focus to
**                        the next or previous front, wrapping around.
**   CABINET_FOCUSIS      wParam 0-2: the front that now has the focus.
**   CABINET_FOCUSEND     wParam < 0 (signed): the focus to the first front,
**                        else to the last.
**   PM_HELPCONTEXT       stores help context 450.
** The fronts: Tab, Down and Page Down go to the next front; Shift+Tab, Up
** and Page Up to the previous; Home and End to the first and last; "+",
** Enter, Space, the Select key and a double click open the drawer.
*/
#pragma once

#include "platform/wintypes.h"

/* Window extra bytes of both classes: the state block (cabinet) or the
** brush (front) in word 0. */
constexpr int CABINET_EXTRA = 2;
constexpr int DRAWERFRONT_EXTRA = 2;

/* The fronts' child ids: the drawer's number. */
constexpr int IDC_WORKFORMSFRONT = 1;
constexpr int IDC_UNPAIDFRONT = 2;
constexpr int IDC_PAIDFRONT = 3;
constexpr int CABINET_DRAWERS = 3;

constexpr UINT CABINET_CLOSEDRAWER = WM_USER;
constexpr UINT CABINET_SETOPEN = WM_USER + 1;
constexpr UINT CABINET_MOVEFOCUS = WM_USER + 2;
constexpr UINT CABINET_FOCUSIS = WM_USER + 3;
constexpr UINT CABINET_FOCUSEND = WM_USER + 4;

constexpr DWORD HELP_FILECABINET = 450;

LRESULT FILECABINETWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DRAWERFRONTWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* ---- The model and its scaling (no window needed) ---- */

constexpr int CABINET_POINTS = 41;
constexpr int CABINET_OUTLINE_POINTS = 11;   /* points 0-10, one polyline */
/* The first of drawer n's nine points (n = 0, 1, 2). */
constexpr int CabinetDrawerPoint(int n) { return 11 + 9 * n; }

/* The model's 41 points. */
const POINT* CabinetModelPoints();

/* Scales the model to a client area of cx x cy into apt (41 points): the
** width sets the scale when 48 cx < 28 cy, the height otherwise, and the
** drawing is centred along the other direction. */
void CabinetScalePoints(int cx, int cy, POINT* apt);

/* Where drawer n's front stands (left, top, width, height in *prc as
** left, top, right = left + width, bottom = top + height) for the scaled
** points, pulled out when bOpen. */
void CabinetFrontRect(const POINT* apt, int n, BOOL bOpen, RECT* prc);

/* The handle of a front of client size w x h: the handle's polygon (nine
** points) inside its frame (prcFrame). */
void DrawerFrontHandle(int w, int h, RECT* prcFrame, POINT* aptHandle);
