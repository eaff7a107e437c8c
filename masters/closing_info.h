/*
** The closing information of the System menu ("C&losing info...", dialog
** "D31"): the year-end date of the closing settings record (request code
** 122), shown beside the last period closed.
*/
#pragma once

#include "platform/wintypes.h"

constexpr DWORD HELP_CLOSINGINFO = 18;

/* Runs the dialog (command 37); 1 when it wrote the record. */
int ClosingInfoDialog(HWND hwndOwner);
BOOL ACCOUNTINGINFODLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* Takes the year-end date (a valid display date in the field) into the
** record: refused with its warning (0, the focus back on the field later)
** when it is not after the last period closed; else the record is written
** when there was none or updated when the date changed, and 1 returned
** (0 too when the data store failed, after its message). */
int AccountingInfoStore(HWND hDlg);
