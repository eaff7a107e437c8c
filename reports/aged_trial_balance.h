/*
** The aged trial balance: what each client owed on a report date and how
** old the debt was, in five age columns (current and over each of the four
** aging periods of the closing settings), one line per client (summary) or
** every invoice and transaction under its client with a subtotal
** (itemized), and a report total.
**
** Every invoice dated on or before the report date counts with its total;
** every payment, write-off and credit dated on or before it is taken off
** again in the invoice's age column; an early-payment discount that a paid
** invoice earned by then counts as one more transaction. Nothing is stored.
**
** LayoutAgedTrialBalance needs no window (tools and benchmarks run it);
** ReportAgedTrialBalance and the dialog ("D22") tie it to the printer or
** the preview.
*/
#pragma once

#include "platform/wintypes.h"
#include "reports/report_dialog.h"

/* Help contexts. */
constexpr DWORD HELP_AGEDTRIALBALANCEDLG = 515;
constexpr DWORD HELP_AGEDTRIALBALANCE = 516;

/* The report date field of the dialog. */
constexpr int IDC_ATB_REPORTDATE = 367;

/* What the report shows. */
struct ATBREQUEST {
    BYTE bInclude;               /* REPORTFLAG_SELECTED, REPORTFLAG_ALL or REPORTFLAG_ACTIVE */
    BOOL bItemized;              /* else summary */
    char achReportDate[8];       /* stored date */
    char szClientWord[32];       /* the office's word for client */
};

/* What the report found: the report totals (balance, then the five age
** columns, in cents), the clients printed and the records left out. */
struct ATBTOTALS {
    double adTotal[6];
    LONG nClients;
    LONG nLeftOut;
};

/* Lays the report out on pages measured on hic (an information context of
** the printer), in the 17 cpi font chosen here. TRUE with the page array
** and the number of pages; FALSE when no page could be made or the
** databases could not be read (nothing is handed over). pTotals may be
** nullptr. */
BOOL LayoutAgedTrialBalance(HDC hic, const ATBREQUEST* pRequest, HGLOBAL* phPages /* out */, int* pnPages /* out */,
                            ATBTOTALS* pTotals /* out */);

/* Prints (REPORT_PRINT) or previews (REPORT_PREVIEW) the report as of
** pszReportDate (a stored date CCYYMMDD or a display date; today when
** nullptr or empty). With bFixed (the period close) it shows active
** clients, itemized, one copy; else the stored report options. 1 when
** pages were produced. */
int ReportAgedTrialBalance(HWND hwndOwner, int nDestination, BOOL bFixed, const char* pszReportDate);

/* The dialog (command 94 of the client windows). */
BOOL AGEDTRIALBALANCEDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
void RunAgedTrialBalanceDialog(HWND hwndOwner);
