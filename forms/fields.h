/*
** The dialog side of dates, durations, rates, percentages and money: the
** entry operations that read a field, normalise its text and hand back the
** value, the field checks with their warnings, the rounding and payment
** lists, the comments field, the caption bitmap of the form dialogs, dialog
** centring and the closing date of the next period close.
**
** Each operation is a thin wrapper over the pure rule of forms/units.h: it
** reads the control's text, calls the rule and writes the normalised text
** back (only when it could be parsed, for dates), and shows the warning the
** rule names.
**
** The error latch. Every dialog calls a field check with report =
** !bErrorReported and stores the result back in bErrorReported, so that one
** failed check shows one warning: checks triggered while the warning box
** takes the focus (another field losing its focus) stay silent. A failed
** check makes the dialog post itself PM_FOCUSFIELD with the field's id
** (DlgFocusFieldLater); handling it (DlgFocusField) puts the focus back on
** the field, selects its text and clears the latch. Every dialog clears the
** latch when it starts.
*/
#pragma once

#include "platform/wintypes.h"

/* The error latch shared by all dialogs (see above). */
extern BOOL bErrorReported;
/* 1 while a form dialog is the active window: its caption bitmap is drawn in
** the active caption text colour, else in black. */
extern BOOL bDlgActive;

/* The comments field of the form and record dialogs, and the size of a
** comments block (479 characters and a terminator). */
constexpr int IDC_COMMENTS = 235;
constexpr int COMMENT_CHARS = 479;
constexpr UINT COMMENT_BLOCK = 480;

/* ---- Entry ----------------------------------------------------------------- */

/* Reads a date field. 1 when it holds a valid date: the field and pszBuf
** (UNITS_DATE_TEXT bytes) then hold it as a normalised display date. 0
** otherwise: pszBuf holds the trimmed text and the field stays as typed. */
BOOL EditGetDate(LPSTR pszBuf, HWND hwndField);

/* Reads at most cchBuf - 1 characters of a field into pszBuf, trims them
** and writes the trimmed text back to the field. */
void EditGetStrings(LPSTR pszBuf, int cchBuf, HWND hwndField);

/* The money value typed in a field (moved 0.0001 away from zero; callers
** store it as cents with MoneyToCents); the field then shows two decimals. */
double EditGetRate(HWND hwndField);

/* The percentage typed (clamped to -100..100, moved 0.000001 away from
** zero); the field then shows three decimals. */
double EditGetPercentage(HWND hwndField);

/* The duration typed, in minutes; hours are kept modulo 1000 when
** bThreeDigitHours, else modulo 100. The field then shows the duration. */
LONG EditGetTime(HWND hwndField, BOOL bThreeDigitHours);

/* Shows a stored date in a field as a display date; an empty stored date
** leaves the field as it is. */
void SetDlgDate(HWND hDlg, int nID, const char* pStored);

/* ---- Checks -----------------------------------------------------------------
** Each reads the field, normalises it as its entry operation does, and
** returns 1 when the value fails (showing the warning, owned by the dialog,
** when bReport), else 0. */

/* An empty field or a valid date passes. With bReport off an invalid date
** returns 0 and only sets bErrorReported. */
int DlgCheckDate(HWND hDlg, int nID, BOOL bReport);
/* The field must hold a valid date: "Field cannot be blank." for an empty
** one, "Invalid date." for any other text. */
int DlgCheckRequiredDate(HWND hDlg, int nID, BOOL bReport);
/* Fails when both fields hold dates and the from date is after the to date. */
int DlgCheckFromToDates(HWND hDlg, int nFromID, int nToID, BOOL bReport);
/* The amount must lie within +-fLimit (one of the AMOUNT_LIMIT_ figures);
** idMessage is the "Maximum value is ..." string that goes with it. */
int DlgCheckAmount(HWND hDlg, int nID, float fLimit, UINT idMessage, BOOL bReport);
/* The percentage must not be negative. */
int DlgCheckPercentage(HWND hDlg, int nID, BOOL bReport);
/* The field must hold a whole number from 1 to 25. */
int DlgCheckCopies(HWND hDlg, int nID, BOOL bReport);

/* Posts PM_FOCUSFIELD with the field's id to the dialog, so that the focus
** returns to the field once the warning box has closed. */
void DlgFocusFieldLater(HWND hDlg, int nID);
/* The usual answer to PM_FOCUSFIELD (wParam the field's id): focuses the
** field, selects its text when it is an edit, and clears the latch. */
void DlgFocusField(HWND hDlg, int nID);

/* ---- Lists ------------------------------------------------------------------ */

/* Fills a combo box with the 13 rounding method texts, in code order, so
** that the list index is the method's code. */
void InitRoundingCombo(HWND hDlg, int nID);
/* Fills a combo box with the 7 payment method texts. */
void InitPaymentCombo(HWND hDlg, int nID);

/* ---- Comments, caption bitmap, centring ------------------------------------- */

/* Reads the comments field (control 235, at most 479 characters) and
** returns the comments block to keep: hOld when the text is unchanged, a new
** block when it changed (hOld is then freed), 0 when the field is empty
** (the block in hand is freed). *pbModified is set to TRUE when the comments
** changed and left alone otherwise. 0 and no change when no block can be
** had (the memory message has been shown). */
HLOCAL DlgCommentsStore(HWND hDlg, HLOCAL hOld, BOOL* pbModified);

/* Shows the 16x16 bitmap of a form kind beside the dialog's caption. A
** dialog whose caption we draw (one inside a document window) gets it drawn
** into the caption bar, just left of the centred caption text, in the active
** caption text colour while bDlgActive and in black otherwise; the dialog
** calls this whenever it is painted, moved or (de)activated. A top-level
** dialog's caption belongs to the desktop: the bitmap becomes its window
** icon instead. */
void PaintCaptionBitMap(HWND hDlg, HBITMAP hbm);

/* Moves a window to the centre of the screen. */
void CenterDialogBox(HWND hDlg);

/* ---- Closing date ----------------------------------------------------------- */

/* The date of the next period close from the closing settings record: -1
** (after the warning "Your year ending date has not yet been set.", owned by
** hwnd) when there is no record or no year-end date; else 1 when the year is
** to be closed, 0 for a month, with the closing date in pszBuf
** (UNITS_DATE_TEXT bytes) as a display date. */
int GetClosingDate(HWND hwnd, LPSTR pszBuf);
