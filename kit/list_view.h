/*
** The list view (class "CL"): a child window that wraps an owner-drawn,
** multiple-selection list box. It is the plain-list view of the client,
** professional and activity windows, which own it (its parent) and fill,
** draw and read its list box.
**
** What the view does with its list box:
**   1. Creation: the list box ("Listbox", child id 1: visible, vertical
**      scroll bar, notify, owner-drawn fixed, extended selection, no
**      integral height) is made and subclassed with LISTSUBCLASSWNDPROC;
**      the parent gets PM_LISTCREATED (wParam the list box) to fill it.
**      Destruction puts the list box's own procedure back.
**   2. The list box fills the view and takes its focus; WM_DRAWITEM and
**      WM_MEASUREITEM go to the parent; a double click or Enter becomes
**      command 61 (Open) to the parent.
**   3. A letter or digit typed in the list (lower case made upper case)
**      sends the parent PM_FIND with wParam 1 and a one-character text and
**      goes no further; other characters go on to the list box.
**   4. PM_GETOLDPROC answers the list box's previous procedure; DBVCHANGED
**      asks the parent to refill (PM_LISTCREATED again); PM_LISTCLICK goes
**      to the parent; PM_GETLISTBOX answers the list box; PM_SHOWITEM
**      (wParam an index, 0xFFFF none) selects that entry alone and scrolls
**      it to the top.
*/
#pragma once

#include "platform/wintypes.h"

/* Window extra bytes of "CL": long 0 the list box's previous procedure,
** word 4 the list box. */
constexpr int LISTVIEW_OLDPROC = 0;
constexpr int LISTVIEW_LISTBOX = 4;
constexpr int LISTVIEW_EXTRA = 6;

/* The list box's child id. */
constexpr int IDC_LISTVIEWLIST = 1;

/* The window procedure of "CL". */
LRESULT LISTVIEWWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
