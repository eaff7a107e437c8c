/*
** Giving invoice numbers out and back through the settings, and finalizing
** with the number check of a new invoice (totals.h).
*/
#include "billing/totals.h"

#include "billing/billing_profile.h"
#include "store/access.h"

SHORT InvoiceFinalize(HWND hwnd, INVOICEHEADER* pHeader, INVOICESTATE* pState, HGLOBAL hItemList)
{
    SHORT st = InvoiceFinalizeRecords(hwnd, pState, hItemList);
    if (st == DBV_OK && pHeader && pHeader->nMode == INVOICE_MODE_NEW)
        InvoiceCheckNumber(pState);
    return st;
}

void InvoiceGiveOutNumber(LPSTR out)
{
    GetNextInvoiceNumber(out);
    SetInvoiceNumber(out);
}

/* 1 when the number first given is still the last one given out. */
static BOOL FirstIsLastGiven(const INVOICESTATE* pState)
{
    char szLast[9];
    GetNextInvoiceNumber(szLast);
    AddToInvoiceNumber(szLast, -1);
    return InvoiceNumbersEqual(szLast, pState->szFirstNumber);
}

void InvoiceCheckNumber(const INVOICESTATE* pState)
{
    if (InvoiceNumbersEqual(pState->req.rec.szNumber, pState->szFirstNumber))
        return;
    if (FirstIsLastGiven(pState))
        SetNextInvoiceNumber(pState->szFirstNumber);
}

void InvoiceGiveBackNumber(const INVOICESTATE* pState)
{
    if (FirstIsLastGiven(pState))
        SetNextInvoiceNumber(pState->szFirstNumber);
}
