/*
** The Invoice dialog ("D50"): one unpaid or paid invoice with its amounts,
** dates, payments and write-offs, and its Print button. Opened for every
** selected invoice of an invoice drawer, and from the payment dialogs.
*/
#pragma once

#include "platform/wintypes.h"
#include "store/records.h"

/* The drawers the dialog is opened from (their menus). */
constexpr SHORT DRAWER_UNPAID = 7;
constexpr SHORT DRAWER_PAID = 8;

/* What the dialog is created with. */
struct OPENINVOICE {
    const REQINVOICE* pInvoice;   /* read with code 128 or 129, without its introduction */
    SHORT nDrawer;                /* DRAWER_UNPAID or DRAWER_PAID */
};

/* The dialog procedure; lParam of the creation points to an OPENINVOICE. */
BOOL OPENINVOICEDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* Command 61 of the invoice drawers: the front folder's list box selection
** is recorded and the dialog opens for every selected invoice of the list
** type (513 unpaid, 769 paid) in turn. */
void OpenInvoice(HWND hwndDrawer, WORD wListType, SHORT nDrawer);

/* Opens the dialog for every marked entry of the list type in turn. */
void OpenMarkedInvoices(HWND hwndOwner, WORD wListType, SHORT nDrawer);

/* Opens the dialog on the invoice at the address (read with code 128 for
** the unpaid drawer, 129 for the paid one). 0 when it cannot be read. */
int OpenInvoiceAt(HWND hwndOwner, LONG lAddress, SHORT nDrawer);
