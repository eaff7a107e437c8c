/*
** The columns dialog of the list windows' "&Columns..." command: which
** data columns a list shows, in which order, and how wide its text columns
** are. "D45" lays out the work-form lists (new work forms, the work forms of
** a client), "D46" the invoice lists (paid, unpaid).
*/
#pragma once

#include "kit/column_layout.h"
#include "platform/wintypes.h"

constexpr DWORD HELP_COLUMNS = 21;

/* Columns of the two kinds of layout. */
constexpr int WORKFORM_COLUMNS = 6;
constexpr int INVOICE_COLUMNS = 3;

/* Runs the dialog for the layout (its nType says which list): the layout is
** edited in place; 1 on OK, 0 on Cancel. The caller stores the layout
** (SetColLayoutProfile) and redraws its list. */
int ColumnsDialog(HWND hwndOwner, COLLAYOUT* pLayout);
BOOL COLUMNSDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* Fills a column list with "Do not display" and "Column # 1" to "Column #
** n", and selects column number nColumn (-1, or any number outside 0 to
** n - 1: "Do not display"). */
void InitColumnsCombo(HWND hDlg, int nID, int nColumns, int nColumn);
