/*
** Late fees: a periodic interest charge on the overdue balance of each
** client subject to late fees, made out as a pseudo-invoice numbered
** "Late Fee" among the client's unpaid invoices.
**
** Assessing always goes through the Late Fees report: LayoutLateFees
** computes every client's figures, lays out the report and marks the
** clients to be charged in the flag byte of their Unpaid Invoices folder
** entry (list 512); CreateLateFees then writes the fee invoices of exactly
** the marked clients. The Unpaid Invoices drawer assesses through
** AssessLateFeesCommand (command 114), the period close calls the report
** and CreateLateFees itself.
*/
#pragma once

#include "platform/wintypes.h"
#include "store/keylist.h"
#include "store/records.h"

/* Help context of the report and its dialog. */
constexpr DWORD HELP_LATEFEES = 703;

/* The mark of a folder entry whose client is to be charged (the low bits
** of LEVEL1ENTRY.bFlags; bit 7 stays the windows'). */
constexpr BYTE LATEFEE_MARK = 0x01;

/* A client's late-fee figures, in cents. */
struct LATEFEEFIGURES {
    double dTotal;           /* every unpaid entry */
    double dCredits;         /* "Credit" entries and negative balances */
    double dUnpaidLateFees;  /* earlier "Late Fee" invoices */
    double dOverdue;         /* due more than the grace period before the assessment */
    double dExempt;          /* the rest */
};

/* The grace period in days and the periodic rate in percent (the annual
** rate / 12) from the invoice settings; 0 and 0 when there are none. */
void GetLateFeeOptions(SHORT* pnGraceDays, double* pdPeriodicRate);

/* Adds one unpaid entry (its 8-byte number, stored due date and balance)
** to the figures, as of the assessment date (stored); pszCredit and
** pszLateFee are the reserved numbers "Credit" and "Late Fee". */
void LateFeeAddEntry(const char* pNumber, const char* pDueDate, LONG lBalance, LPCSTR pszCredit, LPCSTR pszLateFee,
                     const char* pAssessment, SHORT nGraceDays, LATEFEEFIGURES* pf);
/* Nets the credits: they reduce the overdue balance first and what is
** left of them the exempt balance. */
void LateFeeNetCredits(LATEFEEFIGURES* pf);
/* The fee on an overdue balance: overdue x rate % rounded to whole cents,
** 0 when nothing is overdue. */
LONG LateFeeOnOverdue(double dOverdue, double dPeriodicRate);

/* Adds the unpaid entries of the folder at nFolder of list 512 to the
** figures and nets the credits (pszCredit and pszLateFee are the reserved
** numbers). FALSE when the folder's invoices could not be listed. */
BOOL ComputeLateFeeAmount(LONG nFolder, LPCSTR pszCredit, LPCSTR pszLateFee, const char* pAssessment,
                          SHORT nGraceDays, LATEFEEFIGURES* pf);

/* The comment text of a fee invoice (at most 479 characters). */
void LateFeeComment(double dPeriodicRate, double dOverdueCents, LPSTR pszOut, int cchOut);

/* Lays out the Late Fees report as of the assessment date (stored) on a
** begun report (billing/close_pages.h) and marks list 512. bPrintAll FALSE
** leaves out the clients without an overdue balance (they are still marked
** as their fee says). FALSE when list 512 could not be had. */
struct CLOSEREPORT;
BOOL LayoutLateFees(CLOSEREPORT* pr, const char* pAssessment, BOOL bPrintAll);

/* Prints (REPORT_PRINT) or previews (REPORT_PREVIEW) the report and marks
** the clients to be charged. 1 when pages were produced. */
int ReportLateFees(HWND hwnd, int nOutput, const char* pAssessment, BOOL bPrintAll);

/* Writes a fee invoice, dated the assessment date, for every marked client
** whose fee is not 0. A client whose invoice cannot be written is skipped.
** Returns the number of invoices written, or -1 when the store ran out of
** room (the rest is not tried). Callers run it inside a bulk group and end
** the group with 0 after -1, so that the whole assessment is stored or
** nothing of it. */
int CreateLateFees(const char* pAssessment);

/* The Late Fee Report dialog ("D58"); lParam is the closing settings
** record's request block (HLOCAL), whose last-assessed date it sets (in
** memory) on Print or Preview. Ends with 1 after Print or Preview, else 0. */
BOOL LATEFEEREPORTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* The Unpaid Invoices drawer's "Assess &late fees..." (114): the dialog,
** the question, then the last-assessed date and the fee invoices in one
** transaction. */
void AssessLateFeesCommand(HWND hwndDrawer);
