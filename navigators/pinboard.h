/*
** The pin board ("CI"): the card navigator of the activity window. It shows
** one page of activities at a time in its list box (child id 1), pinned to
** a board with two pins at its top corners; the indicator at the bottom
** says "  Page n of m  " and turns the pages when clicked: in its upper-left
** half to the previous page, elsewhere to the next one.
**
** Rows per page = list height / (system font height + 2); the page count
** follows from the number of activities, which the owner gives. A resize
** keeps the first row that was shown on the page shown.
**
** To the owner (its parent):
**   PM_PINBOARDCOUNT  the number of activities (the answer).
**   PM_LISTCREATED    wParam the list box, lParam MAKELONG(rows per page, list
**                     position of the page's first activity): fill the list
**                     with that page.
**   PM_FIND           wParam 1, lParam a one-character text: a typed letter
**                     or digit (upper case), to find the closest activity.
**   WM_COMMAND        61 (open) on a double click or Enter in the list.
**   PM_LISTCLICK, WM_DRAWITEM, WM_MEASUREITEM of the list: passed on.
** From the owner:
**   DBVCHANGED        the activity list changed: count the pages again, keep
**                     the page when it still exists (else take the last one)
**                     and ask for it again. The owner passes the notices of
**                     list 0 on, or registers the pin board for them.
**   PM_SHOWITEM       wParam a list position or 0xFFFF: turn to the page that
**                     holds it and select that entry alone.
**   PM_GETLISTBOX     answers the list box.
**   PM_GETOLDPROC     answers the list box's previous procedure.
**   PM_MINSIZE        answers MAKELONG(width, height) of the smallest client
**                     area: two half pins and 17 average characters wide, two
**                     half pins and 5 text lines high.
** The pin board counts and asks for its page whenever it is shown or
** resized, so an owner that creates it hidden shows it once its list is
** built. Keys: Page Up or Ctrl+Up the previous page, Page Down or
** Ctrl+Down the next, Ctrl+Home the first, Ctrl+End the last.
*/
#pragma once

#include "platform/wintypes.h"

constexpr int IDC_PINBOARDLIST = 1;

/* The window procedure of "CI" (window extra bytes: 2). */
LRESULT PINBOARDWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* The number of pages for nCount activities at nRows a page (at least 1). */
int PinboardPageCount(int nCount, int nRows);
/* TRUE when a point of the indicator lies in its upper-left half (the
** previous page), FALSE in the lower-right one (the next). */
BOOL PinboardIsPreviousHalf(const RECT* prcIndicator, POINT pt);
