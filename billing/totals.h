/*
** The totals of an invoice in process over its items, tying the items to
** the invoice and untying them again, finalizing into the Unpaid or the Paid
** Invoices drawer, the invoice numbers given out, given back and reserved,
** and the Customize Invoice dialog ("D18").
**
** The arithmetic itself is in invoice_math.h; here it is applied to the
** records of the data store. Every operation that changes records runs as
** one group of the data store (dbv_BeginBulk): it is done whole or, when a
** step fails, not at all.
*/
#pragma once

#include "billing/invoice_math.h"
#include "billing/invoice_state.h"
#include "platform/wintypes.h"

/* The totals of the invoice over the items of hItemList (the client's list
** 1537, a level-2 list), in list order: each item is read by its address
** and attached to the invoice (the invoice's database address must be set).
** Writes amount, tax, adjustments and discount amount of the record. 1
** without overflow, 0 after one ("Numeric overflow." shown, owned by hwnd);
** -1 when an item could not be read or attached (the data store's message
** shown; the attaching done so far is undone). */
int InvoiceCalculateTotals(HWND hwnd, HGLOBAL hItemList, REQINVOICE* pInvoice);

/* Moves every item of hItemList back from the invoice to the client's
** items in process (the state gives the client key). The data store's
** result of the first move that failed, else 0. */
SHORT InvoiceDisconnectGroups(INVOICESTATE* pState, HGLOBAL hItemList);

/* Places a finalized invoice (stored, its items attached) into the Unpaid
** Invoices drawer, or into the Paid Invoices drawer with the invoice date as
** its paid date when its amount is 0, making the client's folder there when
** it has none (in its remembered colour). The data store's result; on any
** failure the invoice stays among the invoices in process. */
SHORT AddInvoiceToDrawer(REQINVOICE* pInvoice);

/* Finds the client's folder of a drawer (code 127 or 135) or makes it in
** the colour the client remembers for it (code 112 or 113). The data
** store's result. */
SHORT FindOrMakeDrawerFolder(const char* pszClient, SHORT nFolderCode, SHORT nColourCode);

/* Finalizing, record side: the totals computed afresh (items attached), the
** invoice record updated and placed in its drawer, all as one group of the
** data store; a new invoice (mode 60) then gives its first number back when
** the user changed it. Returns the data store's result (0 when finalized);
** on any failure nothing of it remains and the invoice is still in process
** with every item. An overflow of the totals is reported ("Numeric
** overflow.") and finalizes nothing: the answer is DBV_FAILED and the
** invoice stays in process (a draft print prints the sums as they stand). */
SHORT InvoiceFinalize(HWND hwnd, INVOICEHEADER* pHeader, INVOICESTATE* pState, HGLOBAL hItemList);
/* The same without the number check (automatic invoicing, the benchmarks). */
SHORT InvoiceFinalizeRecords(HWND hwnd, INVOICESTATE* pState, HGLOBAL hItemList);

/* 1 when the first 8 characters of the number are one of the numbers that
** the system keeps for its own pseudo-invoices ("Credit", "Writeoff",
** "Retainer", "Late Fee"), letter case ignored; with bReport, "Invoice # "
** + number + " is reserved for system use." is shown (owned by hwnd). */
BOOL IsInvoiceReserved(HWND hwnd, const char* pszNumber, BOOL bReport);

/* Giving out: the number after the last one given out is copied into out
** (9 bytes) and at once recorded as given out, so that two invoices opened
** one after the other get consecutive numbers. */
void InvoiceGiveOutNumber(LPSTR out);

/* Giving back after Save or Finalize of a new invoice: when its number now
** differs from the one first given (case ignored) and that one is still the
** last given out, it becomes the next number again. */
void InvoiceCheckNumber(const INVOICESTATE* pState);

/* Giving back after Cancel of a new invoice: when the number first given is
** still the last one given out, it becomes the next number again. */
void InvoiceGiveBackNumber(const INVOICESTATE* pState);

/* The Customize Invoice dialog, run with DialogBoxParam and a pointer to
** the in-memory invoice record (REQINVOICE*): ends with 1 when it changed
** the record (its introduction then in a block of its own, the old one
** freed), else 0. A new print style is also written to the settings. */
BOOL INVOICECUSTOMIZEDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
