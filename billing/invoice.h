/*
** The invoice in process: the invoice that a client's work forms are being
** assembled into, in the client's invoice window.
**
** A client has at most one invoice in process and at most one invoice
** window. The window is opened for a client folder of the Work Forms
** drawer (command 109); a new invoice (mode 60) exists only in memory until
** it is first stored, a reopened one (mode 61) is read by the client's key
** with its introduction. The body's five commands save it (it stays in
** process), cancel it (its items go back to the work in process and it is
** deleted), print a draft, customize it and finalize it (it leaves for the
** Unpaid or the Paid Invoices drawer). Cancel and Finalize each run as one
** transaction across the databases: after a failure or a crash the invoice
** and its forms are as they were before the command.
**
** The window as a window (layout, drawing, dragging, notices, menus) is in
** billing/invoice_window.h.
*/
#pragma once

#include "billing/invoice_state.h"
#include "platform/wintypes.h"

/* Help contexts: the window and the Save dialog, the Finalize dialog. */
constexpr DWORD HELP_INVOICEWINDOW = 607;
constexpr DWORD HELP_FINALIZEINVOICE = 608;

/* The dialog procedure of the body ("D14"). */
BOOL MAKEINVOICEDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* The body's buttons and list notifications: command id and the
** notification code. */
void MakeInvoiceDLGCommand(HWND hDlg, WPARAM wCommand, WORD wNotify);

/* Fills the state's invoice record with the defaults of a new invoice: the
** client key, the next invoice number (recorded at once as given out and
** kept as the number first given), the dates from the invoice date
** (pInvoiceDate, a stored date, or today when nullptr) and the client's
** terms, the greeting, a copy of the standard introduction and the style
** of the settings. */
void InitializeInvoiceRecord(INVOICESTATE* ps, const char* pInvoiceDate);

/* 1 when the invoice in process is stored (it is written when it was not);
** 0 when its number is reserved (the warning shown, the focus on
** "&Customize...") or the write failed (the data store's message shown). */
SHORT WriteInvoiceIfNeeded(HWND hDlg, REQINVOICE* pInvoice, INVOICEHEADER* ph);

/* Command 109 on the client folder at index nFolder of list 256: brings
** the client's open invoice window forward, or opens one (mode 61 when the
** client has an invoice in process, else 60). Returns the window, 0 when
** none could be opened. */
HWND MakeInvoiceForFolder(LONG nFolder);

/* The index in list 256 of the client's folder (letter case ignored), -1
** when the client has none. */
LONG InvoiceFindFolder(const char* pszClient);

/* The close request of the invoice window (its WM_CLOSE and the end of the
** session): TRUE when the window closed or may close. */
BOOL InvoiceCloseRequest(HWND hwnd);
