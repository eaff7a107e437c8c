/*
** Clean-up and reversals of the file cabinet database (db_fm): compound
** operations that walk its sets themselves and hand every record that the
** key lists and windows must follow to the access layer.
*/
#pragma once

#include "platform/wintypes.h"

/* Deletes every orphan record of db_fm (fourteen passes, owners before
** members); returns how many it deleted, or the open's result when db_fm
** cannot be opened. Touches no list and no window. */
SHORT dbv_CleanUp();

/* Sends the work forms of an invoice item of an invoice in process back to
** the work in process and deletes the item. mode must be 0 (else 2).
** 1 when the database cannot be opened; else the item deletion's result,
** or the failing step's result when a form cannot be moved (the walk ends). */
SHORT dbv_ReverseMove(LONG itemAddress, SHORT mode);

/* Deletes the payments of a paid invoice (block as read with code 129, its
** introduction loaded) and moves it back to the client's unpaid invoices,
** making that folder when it is missing and deleting the paid folder when
** it empties. On return the block holds the invoice as code 128. */
SHORT dbv_ReversePayments(HLOCAL hInvoiceBlock);

/* Deletes a paid invoice with its payments, items, their forms and every
** comment line; hBlock is scratch (a zero-filled member block). Returns 0
** (10 when a key list reached its limit meanwhile: the invoice is still
** deleted whole), or the result of the step that could not be done (the
** walk ends there). */
SHORT dbnDeleteInvoice(LONG invoiceAddress, SHORT slot, HLOCAL hBlock);

