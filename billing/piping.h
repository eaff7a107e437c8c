/*
** Piping work forms into the items of an invoice in process, grouping them
** into one item, and returning items to the work in process; the Invoice
** Item ("D17") and Comments ("D19") dialogs; the total bar under the
** Invoice Items list (window class "CP").
**
** The invoice window (invoice_window.h) keeps the window state and hands it
** in, with the handles of the Work In Process list (list 257 of the client),
** the Invoice Items list (list 1537) and the total bar that it keeps there.
** Each movement of records runs as one group of the data store: a failure
** of the group (a full disk at its commit) leaves the invoice and the work
** forms exactly as before, with the data store's message.
*/
#pragma once

#include "billing/invoice_state.h"
#include "platform/wintypes.h"

/* Pipe: one item per selected work form of the Work In Process list; the
** selection is forgotten, the total bar refreshed, the Invoice Items list
** enabled and focused. Does not mark the window modified. */
void InvoicePipeWips(HWND hwndBody, INVOICESTATE* pState);

/* Makes and writes one item for each work form marked in list 257 of the
** state's client and moves each form under its item; the marks must be set
** (RecordListBoxSelections or dbv_SetSelection). Returns the number of
** items made; -1 when the group failed and nothing remains of it (the state's
** item count is then as before). Also used by automatic invoicing. */
int InvPipeSelectedWips(INVOICESTATE* pState);

/* Group: one item of every selected work form, reviewed in the Invoice Item
** dialog; marks the window modified when the item was added. */
void InvoiceFilterWips(HWND hwndBody, INVOICEHEADER* pHeader, INVOICESTATE* pState);

/* Return: dissolves the selected items (bFromList: the Invoice Items list's
** selection is recorded first; else the marks already set, e.g. every item
** marked by the Cancel command) and gives their forms back to the work in
** process. Marks the window modified when there was a selection. 1 done
** (or nothing to do), 0 when the group failed and nothing changed. */
BOOL InvoiceReturnGroups(HWND hwndBody, INVOICEHEADER* pHeader, INVOICESTATE* pState, BOOL bFromList);

/* The total bar's text: the sum of the items' totals (amount + tax) of
** hItemList with AddLongs, formatted as money, or "Overflow". The state
** gives the bar's handle. Returns 1, 0 after an overflow. */
int InvoiceSumGroups(HWND hwndBody, INVOICESTATE* pState, HGLOBAL hItemList);

/* The total bar ("CP", registered by the class table): holds one text of
** at most 40 characters (WM_SETTEXT, WM_GETTEXT) and paints it centred on
** a grey face under two rules. */
LRESULT INVOICETOTALWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* The client's local sales tax rate (request code 116); 0 when it cannot
** be read. */
LONG InvoiceClientTaxRate(const char* pszClient);

/* The Invoice Item dialog, run with DialogBoxParam and a FILTERDLGPARAM.
** It takes over the item's comment text (the block's comment handle is 0
** when it ends) and ends with 1 when the item was written (mode 60) or
** updated (mode 61), else 0. */
struct FILTERDLGPARAM {
    HLOCAL hItem;              /* REQINVOICEITEM block */
    SHORT nMode;               /* INVOICE_MODE_NEW (add) or INVOICE_MODE_OPEN (edit) */
    const char* pszClientKey;
};
BOOL FILTERDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* The Comments dialog, run with DialogBoxParam and the item's comment
** byte; ends with the chosen source (64 form, 32 project, 16 none) or 0. */
BOOL COMMENTSDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* In the Invoice Item dialog: when the user typed over the comments shown,
** the item's comments become its own text. */
void CheckComments(HWND hDlg);
