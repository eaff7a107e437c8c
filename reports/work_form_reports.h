/*
** The work-form reports in the program: the form analysis dialog ("D54"),
** the dialog of the work in process and of the input detail ("D56"), and
** the report functions that print or preview them. The layouts themselves
** are in work_form_layout.h.
*/
#pragma once

#include "platform/wintypes.h"

/* Command 90 of the client, professional and activity windows: the form
** analysis by nPrimary (GROUP_CLIENT, GROUP_PROFESSIONAL, GROUP_ACTIVITY).
** The window has recorded its list's selection into the marks. */
void RunFormAnalysisReport(HWND hwndOwner, int nPrimary);

/* Command 90 of the Work Forms drawer: the work in process of the drawer's
** forms. The drawer answers PM_QUERYSELECTION; its list (child 13) is sent
** PM_SELECTIONS 1 before the dialog and 0 after it. */
void RunWorkInProcessReport(HWND hwndDrawer);

/* "&Print..." of the work form window: the input detail of its new forms.
** The window is sent PM_SELECTIONS 1 before the dialog and 0 after it. */
void RunInputDetailReport(HWND hwndFormWindow);

/* The report functions: 1 when the report was produced. nDestination is
** REPORT_PRINT or REPORT_PREVIEW; with bUnattended the stored options are
** not read (today to today, itemized, one copy; the form analysis of active
** items, the other two of all items). */
int ReportFormAnalysis(HWND hwndOwner, int nPrimary, int nSecondary, int nDestination, BOOL bUnattended);
int ReportWorkInProcess(HWND hwndOwner, int nDestination, BOOL bUnattended);
int ReportInputDetail(HWND hwndOwner, int nDestination, BOOL bUnattended);

BOOL FORMANALYSISDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL WORKINPROCESSDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL INPUTDETAILDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
