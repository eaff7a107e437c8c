/*
** FIXME: stand-ins until the invoice layout is on main.
*/
#include "billing/invoice_pending.h"

#include "kit/unavailable.h"

int PrintInvoiceOptions(HWND hwndOwner)
{
    ShowNotAvailable(hwndOwner, "Printing invoices");
    return 0;
}

int ReportInvoice(HWND, const REQINVOICE*, int, LPCSTR, BOOL) { return 0; }
