/*
** The invoice on paper: the print options dialog ("Print Invoice", "D48"),
** the layout of an invoice and of its optional detail report as recorded
** pages, and ReportInvoice, which ties them to the printer or the preview.
**
** The layout (LayoutInvoice) reads what it needs from the records (the
** company profile, the client, the invoice's groups and their work forms)
** and needs no window: it can be run against any measured device.
*/
#pragma once

#include "platform/wintypes.h"
#include "reports/pages.h"
#include "reports/report_dialog.h"
#include "store/records.h"

/* Help contexts. */
constexpr DWORD HELP_PRINTINVOICE = 609;
constexpr DWORD HELP_INVOICEREPORT = 610;

/* Controls of the print options dialog. */
constexpr int IDC_INVPRINT_TOP = 500;
constexpr int IDC_INVPRINT_BOTTOM = 501;
constexpr int IDC_INVPRINT_COPIES = 502;
constexpr int IDC_INVPRINT_DETAIL = 503;
constexpr int IDC_INVPRINT_FIRSTTOP = 504;

/* Print flags of an invoice (INVOICE.bPrintFlags). */
constexpr BYTE INVPRINT_NUMBER = 0x01;
constexpr BYTE INVPRINT_DUEDATE = 0x02;
constexpr BYTE INVPRINT_TERMS = 0x04;
constexpr BYTE INVPRINT_CONTACTONLY = 0x08;

/* The non-billable bit of a group's kind. */
constexpr BYTE ITEMKIND_NONBILLABLE = 0x80;

/* What an invoice is printed from. */
struct INVOICEPRINT {
    const INVOICE* pInvoice;
    LONG lAddress;               /* the invoice's database address (owner of its groups) */
    LPCSTR pszIntroduction;      /* the invoice's comment text, or nullptr */
    LPCSTR pszClient;            /* the client's name */
    LONG lFirstTop, lTop, lBottom; /* margins, hundredths of an inch (InvoiceMarginValue applied) */
    BOOL bDetail;                /* the invoice detail report follows */
    char szProfessional[16];     /* the office's words, for the detail report's headings */
    char szProject[16];
    char szActivity[16];
};

/* Lays the invoice out on pages measured on hic (an information context
** of the printer). The 10 cpi font is chosen here. Returns TRUE with the
** page array and the number of pages, FALSE when no page could be made
** (nothing is handed over). */
BOOL LayoutInvoice(HDC hic, const INVOICEPRINT* pPrint, HGLOBAL* phPages /* out */, int* pnPages /* out */);

/* Runs the print options dialog. 1 Print, 390 Preview, 0 Cancel. */
int PrintInvoiceOptions(HWND hwndOwner);
BOOL PRINTINVOICEDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* Prints (REPORT_PRINT) or previews (REPORT_PREVIEW) an invoice: the
** request block of the invoice (REQINVOICE, its comment handle holding the
** introduction) and the client's name. With bAutomatic the stored print
** options are not read: margins of one inch, one copy, no detail report.
** Returns 1 when pages were produced. */
int ReportInvoice(HWND hwndOwner, const REQINVOICE* pInvoice, int nDestination, LPCSTR pszClient, BOOL bAutomatic);
