/*
** The client analysis on the screen and on paper: its dialog ("D55", the
** common report dialog with the period and the inclusion) and
** ReportClientAnalysis, which the client window's command 92 and the
** period close call. The computation and the layout are in
** reports/client_analysis.h.
*/
#pragma once

#include "platform/wintypes.h"
#include "reports/client_analysis.h"

/* Runs the report: REPORT_PRINT, REPORT_PREVIEW or REPORT_COMPUTEONLY (no
** pages; with bUpdate the figures are still stored). With bFixed (the
** period close) it uses the period pFrom..pTo (stored dates), active
** clients and one copy; otherwise the stored report options (period,
** inclusion, copies). bUpdate is the closing mode: the client records'
** carried-over figures are rewritten inside the caller's bulk group when
** one is open (so that the close stays one transaction), and bYearEnd
** clears the year-to-date figures at a year end.
** Returns 1 when pages were produced, or, computing only, when the figures
** were computed (and stored); 0 otherwise, in particular when a client
** record could not be rewritten: a caller with a bulk group open should
** then roll it back. */
int ReportClientAnalysis(HWND hwndOwner, int nDestination, BOOL bFixed, BOOL bUpdate, const char* pFrom,
                         const char* pTo, BOOL bYearEnd);

/* The dialog, opened for the client window (the owner answers
** PM_SELECTIONS). */
void RunClientAnalysisDialog(HWND hwndOwner);
BOOL CLIENTANALYSISDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* The check of the dialog's from date: 1 when the stored date pFrom lies
** on or before the last closing date pLastClosed (an empty last closing date
** passes). */
BOOL FromDateBeforeClosing(const char* pFrom, const char* pLastClosed);
