/*
** Closing a period (the System menu's "&Close period...", command 32): the
** Close dialog ("D28") and its verification ("D34"), the closing steps, the
** deletion of the paid invoices with the closing statistics report, and the
** date steps of the closing.
**
** The closing date is not chosen: it is the end of the month after the last
** period closed (GetClosingDate). Everything the close changes (the late
** fees it assesses, the roll-over of the client figures, the deletion of
** paid invoices and the recording of the closing date) is one transaction
** over every database: a close that fails or is killed leaves the office as
** it was before it began. The backup is offered before anything changes.
*/
#pragma once

#include "billing/close_records.h"
#include "platform/wintypes.h"

struct CLOSEREPORT;

/* Help context of the Close dialog. */
constexpr DWORD HELP_CLOSEPERIOD = 8;

/* Option bits of the close ("CloseProcessProfile"). */
constexpr WORD CLOSE_AGEDTRIALBALANCE = 1;
constexpr WORD CLOSE_CASHRECEIPTS = 2;
constexpr WORD CLOSE_CLIENTANALYSIS = 4;
constexpr WORD CLOSE_STATISTICS = 8;
constexpr WORD CLOSE_LATEFEES = 16;

/* Outputs of ReportClosePeriod. */
constexpr int CLOSE_PRINT = 2;
constexpr int CLOSE_NOOUTPUT = 3;

/* Reads the closing settings, applies the closing date (display form) and
** updates the record. 1 when it was stored. */
int SetClosingDate(LPCSTR pszClosing);

/* Deletes every paid invoice paid on or before the closing date (stored)
** with everything attached to it, and the paid folders that empty; with
** CLOSE_PRINT the closing statistics are printed and the orphan records
** cleaned up. 1 when the deletions were done, 0 when one failed (the
** caller then rolls the close back). *pnDeleted (may be null) gets the
** number of invoices deleted. */
int ReportClosePeriod(HWND hwnd, int nOutput, const char* pClosing, LONG* pnDeleted);

/* The walk and the deletions, with the statistics drawn on pr when it is
** not null. 1 when every deletion was done. */
int LayoutClosePeriod(CLOSEREPORT* pr, const char* pClosing, LONG* pnDeleted);

/* The closing steps for the closing date (display form) and option bits:
** late fees, the reports, the roll-over and the deletions. 1 when they all
** did their work. Run inside the close's transaction. */
int CloseThePeriod(HWND hwnd, LPCSTR pszClosing, WORD wBits);

/* CloseThePeriod and SetClosingDate as one transaction: 1 when the close
** was stored, 0 when nothing of it was. */
int RunClosePeriod(HWND hwnd, LPCSTR pszClosing, WORD wBits);

/* The Close dialog. pfnOfferBackup is the program's backup offer: it
** clears bShutdown when the user cancels. 1 when a period was closed. */
int ClosePeriodDialog(HWND hwndOwner, void (*pfnOfferBackup)());
BOOL CLOSEPERIODDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
/* The verification: lParam 1 for a year closing, 0 for a month. */
BOOL CLOSEPERIODVERIFYDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
