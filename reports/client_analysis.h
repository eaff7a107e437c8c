/*
** The client analysis: for each client the period-to-date and year-to-date
** figures of its invoicing (net invoiced, adjustments, payments, discounts,
** late fees, sales tax received, write-offs) and its balance due, as a
** report of its own and as the roll-over of the period close.
**
** The year-to-date figures are the client record's carried-over figures
** (of paid invoices that closings deleted) plus the figures of the invoices
** still in the database. ComputePTD_YTD computes them for one client and,
** in the closing mode, folds the figures of the paid invoices that the
** close is about to delete into the client record.
**
** This header holds the part without a window: the computation and the
** layout (RunClientAnalysis), which tools and tests run against any
** measured device. The dialog and ReportClientAnalysis are in
** reports/client_analysis_report.h.
*/
#pragma once

#include "platform/wintypes.h"
#include "reports/report_dialog.h"

/* The fifteen figures of a client, in cents. */
constexpr int CA_FIGURES = 15;
constexpr int CA_BALANCE = 0;         /* balance due */
constexpr int CA_YTD = 1;             /* 1-7: YTD net invoiced ... write-offs (order below) */
constexpr int CA_PTD = 8;             /* 8-14: PTD, the same seven */
/* Offsets of the seven within the YTD and the PTD group, which is also the
** order of the client record's carried-over figures. */
constexpr int CA_NET = 0;             /* amount + tax, late fees excluded */
constexpr int CA_ADJUSTMENTS = 1;
constexpr int CA_PAYMENTS = 2;        /* payments other than write-offs */
constexpr int CA_DISCOUNTS = 3;
constexpr int CA_LATEFEES = 4;
constexpr int CA_SALESTAX = 5;        /* the tax share of the payments */
constexpr int CA_WRITEOFFS = 6;
constexpr int CA_SEVEN = 7;

/* Destination of ReportClientAnalysis that computes (and with update stores)
** the figures without producing pages. */
constexpr int REPORT_COMPUTEONLY = 3;

/* Help contexts of the dialog and of the report's preview. */
constexpr DWORD HELP_CLIENTANALYSISDLG = 502;
constexpr DWORD HELP_CLIENTANALYSIS = 503;

/* Computes the fifteen figures of the client named pszClient for the period
** that begins the day after pDayBefore and ends on pTo (stored dates;
** dates compared as their eight characters). With bUpdate the client
** record's carried-over figures are rewritten: increased by the figures of
** the paid invoices paid on or before pTo, or at a year end (bYearEnd) set
** so that the year-to-date figures start from zero once those invoices are
** deleted. Invoices and payments that cannot be read contribute nothing;
** their number is added to *pnLeftOut when given.
** Returns 1; 0 when the client cannot be read (the figures are then 0) or
** its record cannot be rewritten. */
SHORT ComputePTD_YTD(LPCSTR pszClient, const char* pDayBefore, const char* pTo, double* adFigures /* out, 15 */,
                     BOOL bUpdate, BOOL bYearEnd, int* pnLeftOut = nullptr);

/* 1 when any of the fifteen figures is not 0. */
BOOL IsClientActive(const double* adFigures);

/* What one run of the client analysis does. */
struct CLIENTANALYSISRUN {
    char achFrom[8];          /* the period, stored dates */
    char achTo[8];
    BYTE bInclusion;          /* REPORTFLAG_SELECTED, REPORTFLAG_ALL or REPORTFLAG_ACTIVE */
    BOOL bUpdate;             /* the closing mode: the carried-over figures are rewritten */
    BOOL bYearEnd;            /* a year-end closing */
    char szClientWord[16];    /* the office's word for client */
};

/* What it gave. */
struct CLIENTANALYSISRESULT {
    int nClients;             /* clients printed (or, computing only, counted) */
    int nLeftOut;             /* invoices and payments that could not be read */
    BOOL bUpdateFailed;       /* a client record could not be rewritten */
    double adTotals[CA_FIGURES];
    HGLOBAL hPages;           /* the pages (HMETAFILE each), 0 when none were laid out */
    int nPages;
};

/* Runs the analysis over the clients: the selected ones of the client list
** or every client in name order, leaving out the inactive ones for active
** items. With hic the report is laid out on pages measured on it (17 cpi);
** with hic 0 the figures are only computed. In the closing mode the client
** records are rewritten inside one bulk group of the data store, nested in
** the caller's when one is open, so that a close stays one transaction: a
** record that cannot be rewritten stops the run, and the group is rolled
** back when it is this run's own.
** Returns TRUE; FALSE when pages were wanted and none could be made, or an
** update failed (no pages are handed over then). */
BOOL RunClientAnalysis(HDC hic, const CLIENTANALYSISRUN* pRun, CLIENTANALYSISRESULT* pResult /* out */);
