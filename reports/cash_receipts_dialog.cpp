/*
** The cash receipts' dialog ("D55"), the Reverse Payments dialog ("D59")
** and their report functions (cash_receipts.h).
**
** The cash receipts' dialog checks, in order: the from and to dates
** (required and valid), the copies (1 to 25), and that from is not after
** to. Then it stores the report options with the period and runs the
** report.
*/
#include "reports/cash_receipts.h"

#include "forms/fields.h"
#include "forms/units.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "kit/terminology.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "reports/print.h"
#include "reports/receivables_walk.h"
#include "reports/report_lines.h"
#include "resources/ids/app.h"

#include <cstdio>
#include <cstring>
#include <vector>

/* ---- Cash receipts --------------------------------------------------------- */

static BOOL LayOutReceipts(HDC hic, void* pContext, HGLOBAL* phPages, int* pnPages)
{
    // The context is the CRREQUEST on the stack of ReportCashReceipts, so it may be used only
    // until RunReportLayout returns.
    return LayoutCashReceipts(hic, static_cast<const CRREQUEST*>(pContext), phPages, pnPages, nullptr);
}

// Treats nullptr and an empty text alike, so that either one lets the stored period take over.
static BOOL Given(const char* pszDate)
{
    return pszDate && *pszDate;
}

int ReportCashReceipts(HWND hwndOwner, int nDestination, BOOL bFixed, const char* pszFrom, const char* pszTo)
{
    CRREQUEST r {};
    int nCopies = 1;
    // The period close must not depend on what a user last chose in the dialog, so this branch
    // does not read the stored choices.
    if (bFixed) {
        r.bInclude = REPORTFLAG_ACTIVE;
        ReportDateOrToday(pszFrom, r.achFrom);
        ReportDateOrToday(pszTo, r.achTo);
    } else {
        REPORTCHOICES c;
        ReadReportChoices(&c);
        r.bInclude = c.bInclude;
        nCopies = c.nCopies;
        // The stored dates are copied by length into zeroed buffers one byte longer, which makes
        // them terminated strings.
        char szFrom[DATE_LEN + 1] = {}, szTo[DATE_LEN + 1] = {};
        std::memcpy(szFrom, c.achFrom, DATE_LEN);
        std::memcpy(szTo, c.achTo, DATE_LEN);
        // Each end falls back on its own: the date given, then the stored one, then today. With
        // only pszFrom given, the period starts there and ends on the stored to date.
        ReportDateOrToday(Given(pszFrom) ? pszFrom : szFrom, r.achFrom);
        ReportDateOrToday(Given(pszTo) ? pszTo : szTo, r.achTo);
    }
    TERMINOLOGY words;
    GetTerminologyWords(&words);
    std::snprintf(r.szClientWord, sizeof r.szClientWord, "%s", words.szClient);
    return RunReportLayout(hwndOwner, nDestination, nCopies, ReportString(IDS_CASHRECEIPTS).c_str(),
                           HELP_CASHRECEIPTS, LayOutReceipts, &r);
}

/* The checks of Print and Preview: 0 when they pass, else the field that
** gets the focus. */
static int CheckCashReceipts(HWND hDlg)
{
    // From is checked before to, and the first failure returns, so the focus goes to the upper of
    // two wrong dates in this order.
    for (int nID : {IDC_REPORT_FROM, IDC_REPORT_TO}) {
        if (DlgCheckRequiredDate(hDlg, nID, !bErrorReported)) {
            bErrorReported = TRUE;
            return nID;
        }
    }
    if (DlgCheckCopies(hDlg, IDC_REPORT_COPIES, !bErrorReported)) {
        bErrorReported = TRUE;
        return IDC_REPORT_COPIES;
    }
    // Comes last because comparing the two dates makes sense only when both have passed their own
    // checks. A failure sends the focus to the from date.
    if (DlgCheckFromToDates(hDlg, IDC_REPORT_FROM, IDC_REPORT_TO, !bErrorReported)) {
        bErrorReported = TRUE;
        return IDC_REPORT_FROM;
    }
    return 0;
}

BOOL CASHRECEIPTSDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (ReportDialogCommon(hDlg, msg, wParam))
        return TRUE;
    switch (msg) {
    case WM_INITDIALOG:
        // The dialog's template is also used by the client analysis, so the title has to be set
        // here.
        SetWindowText(hDlg, ReportString(IDS_CASHRECEIPTS).c_str());
        // The choice of selected clients is open only while at least one client is selected.
        EnableWindow(GetDlgItem(hDlg, IDC_REPORT_SELECTED), AnyClientSelected());
        GetReportOptions(hDlg, REPORTOPT_PERIOD);
        bErrorReported = FALSE;
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDC_REPORT_PREVIEW) {
            if (int nField = CheckCashReceipts(hDlg)) {
                DlgFocusFieldLater(hDlg, nField);
                return TRUE;
            }
            char szFrom[UNITS_DATE_TEXT] = {}, szTo[UNITS_DATE_TEXT] = {};
            GetDlgItemText(hDlg, IDC_REPORT_FROM, szFrom, sizeof szFrom);
            GetDlgItemText(hDlg, IDC_REPORT_TO, szTo, sizeof szTo);
            // Keeps the user from pressing Print or Preview again while the report runs.
            EnableWindow(hDlg, FALSE);
            // Has to come before the report, because ReportCashReceipts reads inclusion and copies
            // from the store. The dates are also passed directly and take precedence over the
            // stored period.
            StoreReportOptions(hDlg, REPORTOPT_PERIOD);
            ReportCashReceipts(hDlg, wParam == IDOK ? REPORT_PRINT : REPORT_PREVIEW, FALSE, szFrom, szTo);
            EnableWindow(hDlg, TRUE);
            EndDialog(hDlg, 1);
            return TRUE;
        }
        return FALSE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_CASHRECEIPTSDLG;
        return TRUE;
    }
    return FALSE;
}

void RunCashReceiptsDialog(HWND hwndOwner)
{
    RunReportDialog(hwndOwner, IDS_CLIENTANALYSISDIALOG, CASHRECEIPTSDLG, 0);
}

/* ---- Reverse Payments ------------------------------------------------------ */

static BOOL LayOutPayments(HDC hic, void*, HGLOBAL* phPages, int* pnPages)
{
    // There is no request to pass on: LayoutPayments reads the selected invoices itself.
    return LayoutPayments(hic, phPages, pnPages, nullptr);
}

// Uses no stored options: the number of copies is fixed at one, and the selection in the drawer
// decides what is printed.
int ReportPayments(HWND hwndOwner, int nDestination)
{
    return RunReportLayout(hwndOwner, nDestination, 1, ReportString(IDS_REVERSEPAYMENTS).c_str(), HELP_PRINTPAYMENTS,
                           LayOutPayments, nullptr);
}

BOOL PRINTPAYMENTSDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (ReportDialogCommon(hDlg, msg, wParam))
        return TRUE;
    switch (msg) {
    case WM_INITDIALOG: {
        std::vector<LONG> selected;
        // Read here only for the count shown in the dialog; the layout fetches the selection again
        // when it runs.
        SelectedPaidInvoices(&selected);
        std::string text = std::to_string(selected.size()) + ReportString(IDS_RP_SELECTED);
        SetDlgItemText(hDlg, IDC_PRINTPAYMENTS_COUNT, text.c_str());
        CheckPrintButton(hDlg);
        return TRUE;
    }
    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
        case IDC_REPORT_PREVIEW:
            EnableWindow(hDlg, FALSE);
            ReportPayments(hDlg, wParam == IDOK ? REPORT_PRINT : REPORT_PREVIEW);
            EnableWindow(hDlg, TRUE);
            // This result reaches RunReversePaymentsReport, which lets the reversal go on when it
            // is above zero.
            EndDialog(hDlg, wParam == IDOK ? IDOK : IDC_REPORT_PREVIEW);
            return TRUE;
        }
        return FALSE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_PRINTPAYMENTS;
        return TRUE;
    }
    return FALSE;
}

BOOL RunReversePaymentsReport(HWND hwndOwner)
{
    // Zero and negative results both become FALSE, so the reversal goes ahead only after a dialog
    // that ended with a positive code.
    return RunReportDialog(hwndOwner, IDS_PRINTPAYMENTSDIALOG, PRINTPAYMENTSDLG, 0) > 0;
}
