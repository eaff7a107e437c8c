/*
** FIXME: stand-ins for the printing of invoices until the invoice layout is
** on main; removed when it arrives.
*/
#pragma once

#include "platform/wintypes.h"
#include "store/records.h"

int PrintInvoiceOptions(HWND hwndOwner);
int ReportInvoice(HWND hwndOwner, const REQINVOICE* pInvoice, int nDestination, LPCSTR pszClient, BOOL bAutomatic);
constexpr int IDC_REPORT_PREVIEW = 390;
constexpr int REPORT_PREVIEW = 1;
constexpr int REPORT_PRINT = 2;
