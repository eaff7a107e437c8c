/*
** The dialogs of the three work forms, as the windows that open forms see
** them: the work form window (new forms and the forms waiting there), the
** work forms drawer and the invoice window (filed forms).
**
** The caller owns the request block: a work form block of the member layout
** (REQTIMEFORM, REQEXPENSEFORM or REQFIXEDFORM of store/records.h) whose
** request code names the form (500 or 600 time, 501 or 601 expense, 502 or
** 602 fixed charge). A new form's block carries the four names, its owner
** name and, when it has some, its comments; an existing form's block is the
** form as dbv_Read gave it, with its comments (a comment handle of -1, "not
** read", keeps the stored comments unless the user types new ones). The
** dialog writes the form when the user saves and leaves the block holding
** what was saved, its comment handle included, which the caller frees with
** the block. Cancel leaves the block as it was.
*/
#pragma once

#include "platform/wintypes.h"

/* Modes of a form dialog. */
constexpr SHORT FORM_NEW = 60;        /* a new form: written with dbv_Write */
constexpr SHORT FORM_EXISTING = 61;   /* a stored form: updated when it changed */

/* The from and to dates that the last new form was saved with, as display
** dates ("" when none): a new form opens with them. The work form window
** sets both to today when it opens (GetTodaysDate). */
extern char szPrevFromDate[9];
extern char szPrevToDate[9];

/* Runs the dialog that the block's request code names, modal over
** hwndOwner, in mode FORM_NEW or FORM_EXISTING. Returns 1 when the user
** saved the form (written, or unchanged and so nothing to write), 0 when
** the dialog was cancelled or could not be shown (a request code of no
** work form, no block). */
int RunWorkFormDialog(HWND hwndOwner, HLOCAL hBlock, SHORT nMode);
