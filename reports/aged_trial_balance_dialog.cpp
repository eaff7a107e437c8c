/*
** The aged trial balance's dialog ("D22") and ReportAgedTrialBalance
** (aged_trial_balance.h).
**
** The dialog checks, in order: the report date (required and valid), the
** copies (1 to 25), and that the report date follows the last closing.
** Then it stores the report options (the report date is not stored) and
** runs the report.
*/
#include "reports/aged_trial_balance.h"

#include "forms/fields.h"
#include "forms/units.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "kit/terminology.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "reports/pages_gdi.h"
#include "reports/print.h"
#include "reports/receivables_walk.h"
#include "reports/report_lines.h"
#include "resources/ids/app.h"

#include <cstdio>
#include <cstring>

// Turns the dialog's answers into a request for the page layout and runs it. Print and Preview
// pass through CheckAgedTrialBalance first; a failing check names the field that gets the focus,
// and the dialog stays open. When the checks pass, the options are stored before
// ReportAgedTrialBalance runs, because that function takes inclusion, detail and copies from the
// store and not from the controls. Only the report date is handed over directly. The request
// reaches the layout through the context pointer of RunReportLayout.
static BOOL LayOut(HDC hic, void* pContext, HGLOBAL* phPages, int* pnPages)
{
    return LayoutAgedTrialBalance(hic, static_cast<const ATBREQUEST*>(pContext), phPages, pnPages, nullptr);
}

int ReportAgedTrialBalance(HWND hwndOwner, int nDestination, BOOL bFixed, const char* pszReportDate)
{
    ATBREQUEST r {};
    int nCopies = 1;
    if (bFixed) {
        r.bInclude = REPORTFLAG_ACTIVE;
        r.bItemized = TRUE;
    } else {
        REPORTCHOICES c;
        ReadReportChoices(&c);
        r.bInclude = c.bInclude;
        r.bItemized = c.bItemized;
        nCopies = c.nCopies;
    }
    ReportDateOrToday(pszReportDate, r.achReportDate);
    TERMINOLOGY words;
    GetTerminologyWords(&words);
    std::snprintf(r.szClientWord, sizeof r.szClientWord, "%s", words.szClient);
    return RunReportLayout(hwndOwner, nDestination, nCopies, ReportString(IDS_AGEDTRIALBALANCE).c_str(),
                           HELP_AGEDTRIALBALANCE, LayOut, &r);
}

/* The checks of Print and Preview: 0 when they pass, else the field that
** gets the focus. The report date is returned stored. */
static int CheckAgedTrialBalance(HWND hDlg, char achDate[8])
{
    // The last argument is TRUE only until the first failure has set bErrorReported; this file
    // clears the flag again only in WM_INITDIALOG.
    if (DlgCheckRequiredDate(hDlg, IDC_ATB_REPORTDATE, !bErrorReported)) {
        bErrorReported = TRUE;
        return IDC_ATB_REPORTDATE;
    }
    if (DlgCheckCopies(hDlg, IDC_REPORT_COPIES, !bErrorReported)) {
        bErrorReported = TRUE;
        return IDC_REPORT_COPIES;
    }
    char sz[UNITS_DATE_TEXT] = {};
    GetDlgItemText(hDlg, IDC_ATB_REPORTDATE, sz, sizeof sz);
    // Converted only after the required-date check has passed, because the closing check takes the
    // stored form and not the field's text.
    ConvertDate(achDate, sz, 10);
    if (ReportCheckAfterClosing(hDlg, achDate)) {
        bErrorReported = TRUE;
        return IDC_ATB_REPORTDATE;
    }
    return 0;
}

BOOL AGEDTRIALBALANCEDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (ReportDialogCommon(hDlg, msg, wParam))
        return TRUE;
    switch (msg) {
    case WM_INITDIALOG: {
        EnableWindow(GetDlgItem(hDlg, IDC_REPORT_SELECTED), AnyClientSelected());
        GetReportOptions(hDlg, REPORTOPT_DETAIL);
        char sz[UNITS_DATE_TEXT];
        GetTodaysDate(sz);
        SetDlgItemText(hDlg, IDC_ATB_REPORTDATE, sz);
        bErrorReported = FALSE;
        return TRUE;
    }
    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
        case IDC_REPORT_PREVIEW: {
            // One zeroed byte more than the stored date needs, so that the result can go to
            // ReportAgedTrialBalance as a terminated string.
            char achDate[DATE_LEN + 1] = {};
            if (int nField = CheckAgedTrialBalance(hDlg, achDate)) {
                DlgFocusFieldLater(hDlg, nField);
                return TRUE;
            }
            // While disabled, the dialog takes no mouse or keyboard input, so Print cannot be
            // pressed a second time during the run.
            EnableWindow(hDlg, FALSE);
            StoreReportOptions(hDlg, REPORTOPT_DETAIL);
            ReportAgedTrialBalance(hDlg, wParam == IDOK ? REPORT_PRINT : REPORT_PREVIEW, FALSE, achDate);
            EnableWindow(hDlg, TRUE);
            EndDialog(hDlg, 1);
            return TRUE;
        }
        }
        return FALSE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_AGEDTRIALBALANCEDLG;
        return TRUE;
    }
    return FALSE;
}

void RunAgedTrialBalanceDialog(HWND hwndOwner)
{
    RunReportDialog(hwndOwner, IDS_AGEDTRIALBALANCEDIALOG, AGEDTRIALBALANCEDLG, 0);
}
