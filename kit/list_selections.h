/*
** The transfer of a list box's selection into the data store's selection
** marks (store/selection.h), so that the commands that walk the marks
** (delete, count, export, print, pipe) act on what the user selected.
**
** Every item of such a list box carries the position of its entry in the
** data store's list as its item data; the special entries ("++ New ++",
** the "none" entry, the invoice in process) carry negative data and have no
** mark.
*/
#pragma once

#include "platform/wintypes.h"

/* Clears every mark of the list (of the letter, or of the folder at that
** index, for level lists) and marks the entry of every selected item. */
void RecordListBoxSelections(HWND hwndList, WORD listType, SHORT nWhere);

/* Clears the mark of the entry of every selected item. */
void ForgetListBoxSelections(HWND hwndList, WORD listType, SHORT nWhere);

/* The pin board's list box of activities (letter 0): clears the marks of
** the entries of all its items and marks those of the selected ones. */
void RecordPinboardSelections(HWND hwndList);
