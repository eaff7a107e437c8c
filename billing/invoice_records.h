/*
** The record side of a new invoice in process, with no window and none of
** the application kit: the defaults of a new invoice read from the client
** and the invoice settings, the client's in-process flag, and a store
** operation run on a copy of the in-memory invoice. The invoice window
** (invoice.h) and automatic invoicing (auto_invoice.h) share them.
*/
#pragma once

#include "billing/invoice_state.h"
#include "platform/wintypes.h"

/* Fills the state's invoice record with the defaults of a new invoice of
** the state's client: request code 126 and the client key, the number
** given (8 characters at most), the invoice date (pInvoiceDate, a stored
** date, or today when nullptr), the due and discount dates and the
** discount percentage from the client's terms, the greeting, a copy of the
** standard introduction of the invoice settings in a block of
** INVOICE_INTRO_BUFFER bytes (none when the settings cannot be read), and
** the address letter and print options of the style value wStyle. An
** introduction the record held before is freed. */
void InvoiceFillDefaults(INVOICESTATE* ps, const char* pInvoiceDate, const char* pszNumber, WORD wStyle);

/* Writes the client's in-process flag (request code 114): 1 while the
** client has an invoice in process, 0 when not. The data store's result. */
SHORT InvoiceWriteInProcessFlag(const char* pszClient, BYTE bFlag);

/* Runs one store operation (dbv_Write, dbv_Update, dbv_Read, dbv_Delete)
** on a copy of the in-memory invoice in a block of its own; what the
** operation leaves in the copy (address, introduction handle, record)
** comes back. The data store's result. */
SHORT InvoiceStoreCopy(SHORT (*pfnOperation)(HLOCAL), REQINVOICE* pInvoice);
