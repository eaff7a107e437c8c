/*
** The report commands of the master windows (see master_reports.h).
*/
#include "masters/master_reports.h"

#include "kit/commands.h"
#include "kit/dialog_window.h"
#include "kit/unavailable.h"
#include "reports/aged_trial_balance.h"
#include "reports/cash_receipts.h"
#include "reports/client_analysis_report.h"
#include "reports/mailing_labels_report.h"
#include "reports/work_form_layout.h"
#include "reports/work_form_reports.h"

// Picks the report by wCommand and lets nKind decide the grouping, the label set or whether the
// report runs at all. Each path ends in one call, to a report's entry point or to the
// not-available message.
void RunMasterReport(HWND hwndOwner, SHORT nKind, UINT wCommand)
{
    switch (wCommand) {
    case IDM_WIPREPORT:
        /* "&Form analysis..." by the window's own records. */
        RunFormAnalysisReport(hwndOwner, nKind == DLGKIND_PROFESSIONAL ? GROUP_PROFESSIONAL
                                         : nKind == DLGKIND_ACTIVITY   ? GROUP_ACTIVITY
                                                                       : GROUP_CLIENT);
        break;
    case IDM_CLIENTANALYSIS:
        // The break is inside the if, so DLGKIND_ACTIVITY, for example, drops to the message
        // below.
        if (nKind == DLGKIND_CLIENT) {
            RunClientAnalysisDialog(hwndOwner);
            break;
        }
        ShowNotAvailable(hwndOwner, "This report");
        break;
    case IDM_MAILINGLABELS:
        if (nKind == DLGKIND_CLIENT || nKind == DLGKIND_PROFESSIONAL) {
            // Only two kinds get here, so not client means professional; admitting a third needs
            // its own label set.
            RunMailingLabelsDialog(hwndOwner, nKind == DLGKIND_CLIENT ? LABELS_CLIENTS : LABELS_PROFESSIONALS);
            break;
        }
        ShowNotAvailable(hwndOwner, "This report");
        break;
    // nKind is not checked: MasterCommand and RecordWindowCommand pass on only commands in the
    // kind's aidmReports, and only the client's has this one.
    case IDM_CASHRECEIPTS:
        RunCashReceiptsDialog(hwndOwner);
        break;
    case IDM_AGEDTRIALBALANCE:
        RunAgedTrialBalanceDialog(hwndOwner);
        break;
    default:
        /* A report whose dialog this build does not have yet. */
        ShowNotAvailable(hwndOwner, "This report");
        break;
    }
}
