/*
** The work-form reports on paper: the form analysis, the work in process
** and the input detail, laid out as recorded pages from the records.
**
** All three share one page heading, one way of printing a form (three
** lines and its comments when itemized; nothing, only its figures added,
** in a summary), the group subtotals, the report totals and the billing
** options legend. The layouts need no window and none of the application
** kit: what they would otherwise take from the settings (the office's
** words, the sort of the lists, the inclusion and detail chosen) comes in
** the FORMREPORT block, so that the program's dialogs and cardinex-report
** run the same layout.
*/
#pragma once

#include "platform/wintypes.h"

/* Groupings, coded by the commands of the sort menus. */
constexpr int GROUP_PROFESSIONAL = 11;
constexpr int GROUP_CLIENT = 14;
constexpr int GROUP_ACTIVITY = 17;
constexpr int GROUP_PROJECT = 133;

/* Report codes of the page heading. The form analysis uses its primary
** grouping as its code. */
constexpr int FORMREPORT_INPUTDETAIL = 59;
constexpr int FORMREPORT_WORKINPROCESS = 61;

/* Sort commands of the work form window and of the Work Forms drawer that
** the reports group by. */
constexpr int SORTCMD_PROFESSIONAL = 121;
constexpr int SORTCMD_ACTIVITY = 125;
constexpr int SORTCMD_CLIENT = 130;
constexpr int SORTCMD_PROJECT = 133;

/* Help contexts. */
constexpr DWORD HELP_FORMANALYSIS_CLIENT = 505;
constexpr DWORD HELP_FORMANALYSIS_PROFESSIONAL = 507;
constexpr DWORD HELP_FORMANALYSIS_ACTIVITY = 511;
constexpr DWORD HELP_FORMANALYSISREPORT_CLIENT = 506;
constexpr DWORD HELP_FORMANALYSISREPORT_PROFESSIONAL = 508;
constexpr DWORD HELP_FORMANALYSISREPORT_ACTIVITY = 512;
constexpr DWORD HELP_INPUTDETAIL = 606;
constexpr DWORD HELP_INPUTDETAILREPORT = 623;
constexpr DWORD HELP_WORKINPROCESS = 624;
constexpr DWORD HELP_WORKINPROCESSREPORT = 625;

/* What a work-form report is laid out from. */
struct FORMREPORT {
    BYTE bInclusion;             /* REPORTFLAG_SELECTED, _ALL or _ACTIVE (report_dialog.h) */
    BOOL bItemized;              /* else a summary */
    int nPrimary;                /* form analysis: GROUP_CLIENT, _PROFESSIONAL or _ACTIVITY */
    int nSecondary;              /* form analysis: one of the other two */
    char achFromDate[8];         /* form analysis: the period, stored dates */
    char achToDate[8];
    int nSortCmd;                /* work in process: the drawer's sort; input detail: the window's */
    char szClient[16];           /* the office's words */
    char szProfessional[16];
    char szActivity[16];
    char szProject[16];
};

/* Results of the layouts. */
constexpr int FORMLAYOUT_OK = 1;          /* pages handed over */
constexpr int FORMLAYOUT_NOPAGE = 0;      /* no page picture or work buffer: nothing handed over */
constexpr int FORMLAYOUT_NODATA = -1;     /* the forms' database cannot be opened (its message shown) */

/* Each lays its report out on pages measured on hic (an information context
** of the printer) in the 17 cpi report font, and on FORMLAYOUT_OK hands over
** the page array and the number of pages. The form analysis enters its
** analysis keys while it runs and always removes them again; nothing else
** is changed. */
int LayoutFormAnalysis(HDC hic, const FORMREPORT* pReport, HGLOBAL* phPages /* out */, int* pnPages /* out */);
int LayoutWorkInProcess(HDC hic, const FORMREPORT* pReport, HGLOBAL* phPages /* out */, int* pnPages /* out */);
int LayoutInputDetail(HDC hic, const FORMREPORT* pReport, HGLOBAL* phPages /* out */, int* pnPages /* out */);

/* ---- The pure parts ----------------------------------------------------- */

/* The time amount of a time form in cents: the billable minutes x 1/60 x the
** rate in dollars, moved 0.005001 dollars away from zero (by the sign of
** the minutes), in cents truncated toward zero. */
double WipTimeAmount(LONG lBillableMinutes, LONG lRate);

/* The three labels that a form shows beside its dates, as groupings, for
** the report's primary grouping and kind. */
void FormLabelGroupings(int nPrimary, int nKind, int aLabel[3] /* out */);

/* The grouping of the input detail for the work form window's sort
** command: its primary grouping and kind; FALSE when the forms are not
** grouped (then each itemized form shows its client). */
BOOL InputDetailGrouping(int nSortCmd, int* pnPrimary /* out */, int* pnKind /* out */);

/* The kind of the work in process for the drawer's sort command. */
int WorkInProcessKind(int nSortCmd);

/* Removes every entry of the three analysis keys of a grouping from the
** filed forms (slot SLOT_WIP must be open); FormSetOptionalKeys is the
** layout's own. */
void FormRemoveOptionalKeys(int nPrimary, int nSecondary);

/* The comments of a filed form (kind 1 time, 2 expense, 3 fixed charge) at
** lAddress: the 80 characters of each of its lines in order, into
** pszBuffer (480 bytes, cleared first). The form is the current record
** afterwards. */
void GetWipComments(SHORT nKind, LONG lAddress, LPSTR pszBuffer);
