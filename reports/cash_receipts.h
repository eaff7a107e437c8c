/*
** The two reports of payment transactions.
**
** Cash receipts: per client, every payment, write-off and early-payment
** discount dated inside a period, split into money received, recognized
** (discounts) and written off, with client subtotals, report totals and
** the money received split by method (cash, check, other). Dialog "D55",
** which the client analysis shares.
**
** Reverse Payments: the payments of the paid invoices selected in the paid
** invoices drawer, printed before a reversal deletes them, so that a
** record of them exists. Dialog "D59"; RunReversePaymentsReport is the
** reversal's entry point.
**
** The layouts need no window (tools and benchmarks run them).
*/
#pragma once

#include "platform/wintypes.h"
#include "reports/report_dialog.h"
#include "store/records.h"

/* Help contexts. */
constexpr DWORD HELP_CASHRECEIPTSDLG = 520;
constexpr DWORD HELP_CASHRECEIPTS = 504;
constexpr DWORD HELP_PRINTPAYMENTS = 803;

/* The text of "D59" that shows how many invoices are selected. */
constexpr int IDC_PRINTPAYMENTS_COUNT = 101;

/* How a listed transaction counts. */
enum RECEIPTKIND {
    RECEIPT_RECEIVED,            /* any payment but a write-off: money received */
    RECEIPT_RECOGNIZED,          /* an early-payment discount */
    RECEIPT_WRITTENOFF,          /* type "Writeoff" */
};
enum RECEIPTMETHOD {
    METHOD_NONE,                 /* not money received */
    METHOD_CASH,                 /* type "Cash" */
    METHOD_CHECK,                /* type "Check" */
    METHOD_OTHER,                /* every other type, credit memos included */
};

/* The classification of a payment (pPayment) or, with nullptr, of an
** early-payment discount. */
void ClassifyReceipt(const PAYMENT* pPayment, RECEIPTKIND* pKind /* out */, RECEIPTMETHOD* pMethod /* out */);

/* What the cash receipts show. */
struct CRREQUEST {
    BYTE bInclude;               /* REPORTFLAG_SELECTED, REPORTFLAG_ALL or REPORTFLAG_ACTIVE */
    char achFrom[8];             /* the period, stored dates, from not after to */
    char achTo[8];
    char szClientWord[32];       /* the office's word for client */
};

/* What the cash receipts found (cents). */
struct CRTOTALS {
    double dReceived, dRecognized, dWrittenOff;
    double dCash, dCheck, dOther;
    LONG nClients;               /* clients printed */
    LONG nTransactions;          /* transactions listed */
    LONG nLeftOut;               /* records that could not be read */
};

/* Lays the cash receipts out on pages measured on hic in the 17 cpi font.
** TRUE with the pages; FALSE when no page could be made or the databases
** could not be read. pTotals may be nullptr. */
BOOL LayoutCashReceipts(HDC hic, const CRREQUEST* pRequest, HGLOBAL* phPages /* out */, int* pnPages /* out */,
                        CRTOTALS* pTotals /* out */);

/* Prints or previews the cash receipts for the period from pszFrom to
** pszTo (stored dates or display dates). With bFixed (the period close):
** that period (today for a date not given), active clients, one copy.
** Else the period given, or the stored one when none is given (today
** where none is stored), and the stored inclusion and copies. 1 when pages
** were produced. */
int ReportCashReceipts(HWND hwndOwner, int nDestination, BOOL bFixed, const char* pszFrom, const char* pszTo);

/* The dialog (command 91 of the client windows). */
BOOL CASHRECEIPTSDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
void RunCashReceiptsDialog(HWND hwndOwner);

/* The Reverse Payments pages: the payments of the paid invoices selected in
** the paid invoices drawer, in selection order. TRUE with the pages. */
BOOL LayoutPayments(HDC hic, HGLOBAL* phPages /* out */, int* pnPages /* out */, LONG* pnLeftOut /* out, or nullptr */);

/* Prints or previews the Reverse Payments report; 1 when pages were
** produced. */
int ReportPayments(HWND hwndOwner, int nDestination);

/* The dialog "D59" and the reversal's entry point: TRUE after Print or
** Preview, FALSE after Cancel (the reversal is then not done). */
BOOL PRINTPAYMENTSDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL RunReversePaymentsReport(HWND hwndOwner);
