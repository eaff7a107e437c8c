/*
** The walk that the receivables reports share: the clients of a report
** (the ones marked in the client list, or every client in name order), a
** client's invoices from its unpaid and paid folders merged in invoice
** number order, and an invoice's payments in set order.
**
** The walk reads the engine directly (the folders' sets and the client key)
** inside one read transaction, so that a report sees one state of the
** office however long it takes. Records that cannot be read are counted,
** so that a report can say that it left something out.
*/
#pragma once

#include "platform/wintypes.h"
#include "reports/report_lines.h"
#include "store/records.h"

#include <string>
#include <vector>

struct TASK;

/* One invoice of a client. */
struct CLIENTINVOICE {
    LONG lAddress;
    BOOL bPaid;                  /* taken from the paid folder */
    INVOICE rec;
};

/* One payment, write-off or credit of an invoice. */
struct INVOICEPAYMENT {
    LONG lAddress;
    PAYMENT rec;
};

struct RECEIVABLESWALK {
    TASK* pTask;
    SHORT dbnFm;                 /* db_fm */
    SHORT dbnCli;                /* db_cli */
    BOOL bOpenedFm, bOpenedCli;  /* the slots were opened here */
    BOOL bTransaction;           /* the read transaction was begun here */
    LONG nLeftOut;               /* invoices and payments that could not be read */
};

/* The parts of a report laid out client by client: the page heading at y
** (the y below it), one client at y (the y after it) and the report's end
** at y (the y after it). */
struct CLIENTREPORTPROCS {
    int (*pfnHeading)(void* pContext, int y);
    int (*pfnClient)(void* pContext, struct RECEIVABLESWALK* pWalk, const std::string& client, int y);
    int (*pfnEnd)(void* pContext, int y);
};

/* Lays out a report of clients on pages of pPage measured on hic: the walk
** begun, the clients listed (the marked ones with bSelected), the first
** heading, each client, the end, and the line about records left out;
** *pnLeftOut gets their number. TRUE with the pages; FALSE when the
** databases could not be opened or no page could be made. */
BOOL LayOutClientReport(HDC hic, REPORTPAGE* pPage, BOOL bSelected, const CLIENTREPORTPROCS* pProcs, void* pContext,
                        HGLOBAL* phPages /* out */, int* pnPages /* out */, LONG* pnLeftOut /* out */);

/* Opens db_fm and db_cli and begins the read transaction. FALSE when a
** database cannot be opened (the data store has shown why). */
BOOL ReceivablesBegin(RECEIVABLESWALK* pWalk);
void ReceivablesEnd(RECEIVABLESWALK* pWalk);

/* The clients of a report: with bSelected the clients marked in the client
** list (in list order), else every client in name order. FALSE when the
** walk failed part way (what was found stays in *pNames). */
BOOL ReportClients(RECEIVABLESWALK* pWalk, BOOL bSelected, std::vector<std::string>* pNames);

/* TRUE when any client of the client list is marked. */
BOOL AnyClientSelected();

/* The invoices of a client: those of its unpaid folder and, with bPaidToo,
** those of its paid folder, in ascending order of invoice number (the 8
** bytes compared as bytes; on equal numbers the paid invoice first, each
** folder's own order kept). An invoice that cannot be read is counted in
** nLeftOut and left out. */
void ClientInvoices(RECEIVABLESWALK* pWalk, const char* pszClient, BOOL bPaidToo,
                    std::vector<CLIENTINVOICE>* pInvoices);

/* The payments of the invoice at lInvoice in set order; those that cannot
** be read are counted in nLeftOut and left out. */
void InvoicePayments(RECEIVABLESWALK* pWalk, LONG lInvoice, std::vector<INVOICEPAYMENT>* pPayments);

/* The paid invoices selected in the paid invoices drawer, in selection
** order (their addresses). */
void SelectedPaidInvoices(std::vector<LONG>* pAddresses);

/* The invoice at lAddress; FALSE (and counted in nLeftOut) when it cannot
** be read. */
BOOL ReadInvoiceAt(RECEIVABLESWALK* pWalk, LONG lAddress, INVOICE* pInvoice);

/* Stored dates compared as their 8 characters: negative, 0, positive. */
int CompareStoredDates(const char* pA, const char* pB);

/* Whether a payment's type is "Writeoff" (letter case ignored). */
BOOL IsWriteOff(const PAYMENT* pPayment);

/* An early-payment discount that an invoice taken from the paid folder
** earned, as of a date: its date paid is not after its discount date, its
** discount amount is not 0, and its date paid is not after pAsOf (nullptr:
** any date paid). The date paid then dates the discount. */
BOOL EarnedDiscount(const INVOICE* pInvoice, const char* pAsOf);

/* The aging periods P1 < P2 < P3 < P4 of the closing settings, or 30, 60,
** 90 and 120 days when that record cannot be read. */
void GetAgingPeriods(int anPeriods[4] /* out */);

/* The age column (0 current, 1-4 over P1 ... over P4) of an invoice that is
** nDaysPastDue days past its due date; a negative value is current. */
int AgeColumn(LONG nDaysPastDue, const int anPeriods[4]);

/* A record text of at most n bytes, which need not be terminated. */
std::string RecordText(const char* p, size_t n);

/* A stored date in display form (MM/DD/YY); empty for no date. */
std::string DisplayDate(const char* pStored);

/* A date given to a report as a stored date (8 digits) or in display form
** (MM/DD/YY) as a stored date; today when it is empty or not a date. */
void ReportDateOrToday(const char* pszDate, char achStored[8] /* out */);
