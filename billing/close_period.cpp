/*
** Closing a period (see close_period.h).
*/
#include "billing/close_period.h"

#include "billing/billing_blocks.h"
#include "billing/billing_profile.h"
#include "billing/close_pages.h"
#include "billing/close_records.h"
#include "billing/late_fees.h"
#include "forms/fields.h"
#include "forms/units.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "kit/terminology.h"
#include "masters/settings_records.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "reports/aged_trial_balance.h"
#include "reports/cash_receipts.h"
#include "reports/client_analysis_report.h"
#include "reports/print.h"
#include "reports/report_dialog.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/cleanup.h"
#include "store/records.h"
#include "store/selection.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Closes a billing period. ClosePeriodDialog runs the dialog that shows the closing date, takes
// the ticked steps, offers a backup, asks for confirmation and calls RunClosePeriod. That puts
// CloseThePeriod and the recording of the closing date into one bulk operation, ended with 1 only
// when both succeeded. The order inside CloseThePeriod matters: late fees, reports, the roll-over
// into the client records, and last the deletion of the paid invoices, whose statistics are laid
// out while they are deleted. The dialog's functions share the date and the year flag through
// closeDlg.
int SetClosingDate(LPCSTR pszClosing)
{
    char achClosing[DATE_LEN];
    ConvertDate(achClosing, pszClosing, CONVERT_DISPLAY_TO_STORED);
    return RecordClosingDate(achClosing);
}

/* ---- The closing statistics ------------------------------------------------- */

namespace {

// Filled once by LayoutClosePeriod and reached through pr->pContext each time a page begins.
struct STATSHEADING {
    char szClosing[UNITS_DATE_TEXT];    /* display form */
    char szClient[16];
};

int StatisticsHeading(CLOSEREPORT* pr, int y)
{
    const auto* p = static_cast<const STATSHEADING*>(pr->pContext);
    CloseReportText(pr, REPORT_CENTRE, y, CloseText(IDS_CLOSESTATS_TITLE) + p->szClosing, TA_CENTER);
    y += pr->h;
    CloseReportText(pr, REPORT_CENTRE, y, CloseText(IDS_CLOSESTATS_DELETED), TA_CENTER);
    y += 2 * pr->h;
    CloseReportText(pr, REPORT_LEFT, y, p->szClient, TA_LEFT);
    CloseReportText(pr, REPORT_CENTRE, y, CloseText(IDS_CLOSESTATS_INVOICE), TA_LEFT);
    CloseReportText(pr, 9000, y, CloseText(IDS_CLOSESTATS_PAIDDATE), TA_LEFT);
    // The rule runs an eighth of a line below the column titles: with a line height of 240 it lies
    // at y + 270, and the first entry goes to y + 480.
    CloseReportRule(pr, REPORT_LEFT, 12240, y + pr->h + pr->h / 8);
    return y + 2 * pr->h;
}

/* Where the statistics stand while the invoices are deleted. */
struct STATSWALK {
    CLOSEREPORT* pr;
    int y;
    BOOL bFolderStarted;      /* a folder has been visited: advance a line before the next */
    BOOL bFirstOfFolder;      /* no invoice of this folder printed yet */
    // A copy of the name, because it is printed by later calls, for the folder's first invoice and
    // again after a page break.
    std::string folder;
};

std::string Display(const char* pStored)
{
    char sz[UNITS_DATE_TEXT] = {};
    ConvertDate(sz, pStored, CONVERT_STORED_TO_DISPLAY);
    // Limits the text to the characters of a display date, whether or not the conversion
    // terminated it.
    return std::string(sz, strnlen(sz, UNITS_DATE_CHARS));
}

/* One folder (pNumber null) or one deleted invoice: the line advances once
** after every folder, the client's name stands on the folder's first line
** and on the first line of a new page. */
void StatisticsLine(void* pContext, const char* pszFolder, const char* pNumber, const char* pPaidDate)
{
    auto* w = static_cast<STATSWALK*>(pContext);
    CLOSEREPORT* pr = w->pr;
    if (!pNumber) {
        // The gap is added when the next folder arrives. With a line height of 200, two invoices
        // at 1000 and 1200 leave y at 1400, and the next folder starts at 1600. A folder without
        // deleted invoices prints nothing but still adds its line.
        if (w->bFolderStarted)
            w->y += pr->h;
        w->bFolderStarted = TRUE;
        w->bFirstOfFolder = TRUE;
        w->folder = pszFolder;
        return;
    }
    // Noted before CloseReportY, which may begin a page; a different number afterwards means that
    // the client's name has to be repeated.
    int nPage = pr->nPage;
    w->y = CloseReportY(pr, w->y, 1);
    if (w->bFirstOfFolder || pr->nPage != nPage)
        CloseReportText(pr, REPORT_LEFT, w->y, w->folder, TA_LEFT);
    CloseReportText(pr, REPORT_CENTRE, w->y, std::string(pNumber, strnlen(pNumber, DATE_LEN)), TA_LEFT);
    CloseReportText(pr, 9000, w->y, Display(pPaidDate), TA_LEFT);
    w->y += pr->h;
    w->bFirstOfFolder = FALSE;
}

} // namespace

int LayoutClosePeriod(CLOSEREPORT* pr, const char* pClosing, LONG* pnDeleted)
{
    // Without a report the invoices are deleted with no callback, and the clean-up of orphan
    // records further down is not run.
    if (!pr)
        return DeletePaidInvoices(pClosing, nullptr, nullptr, pnDeleted);
    STATSHEADING heading {};
    ConvertDate(heading.szClosing, pClosing, CONVERT_STORED_TO_DISPLAY);
    heading.szClosing[UNITS_DATE_CHARS] = 0;
    TERMINOLOGY words;
    GetTerminologyWords(&words);
    std::snprintf(heading.szClient, sizeof heading.szClient, "%s", words.szClient);
    pr->pfnHeading = StatisticsHeading;
    // The context points at a local of this function, so it is taken out again before the return.
    // It must be in place before the first CloseReportY, which already draws the heading.
    pr->pContext = &heading;
    STATSWALK walk {pr, CloseReportY(pr, -1, 0), FALSE, FALSE, std::string()};
    int nOk = DeletePaidInvoices(pClosing, StatisticsLine, &walk, pnDeleted);
    if (nOk) {
        /* With the statistics only: the orphan records go, and their
        ** number ends the report. */
        SHORT nOrphans = dbv_CleanUp();
        // A negative count is a failure of the clean-up. The line below then shows 0, but the
        // caller throws the report away.
        if (nOrphans < 0)
            nOk = 0;
        char sz[64];
        std::snprintf(sz, sizeof sz, CloseText(IDS_CLOSESTATS_ORPHANS).c_str(), nOrphans < 0 ? 0 : nOrphans);
        // The last folder has had no gap added after it, so one is added here when there was a
        // folder at all.
        walk.y = CloseReportY(pr, walk.y + (walk.bFolderStarted ? pr->h : 0), 1);
        CloseReportText(pr, REPORT_LEFT, walk.y, sz, TA_LEFT);
    }
    pr->pContext = nullptr;
    return nOk;
}

int ReportClosePeriod(HWND hwnd, int nOutput, const char* pClosing, LONG* pnDeleted)
{
    if (nOutput != CLOSE_PRINT)
        return LayoutClosePeriod(nullptr, pClosing, pnDeleted);
    CLOSEREPORT r;
    if (!CloseReportBegin(&r, nullptr, nullptr)) {
        /* Without a page the invoices are still deleted: a close that rolled
        ** the figures over must not keep the invoices it counted. */
        ReportResourceError(hwnd);
        return LayoutClosePeriod(nullptr, pClosing, pnDeleted);
    }
    int nOk = LayoutClosePeriod(&r, pClosing, pnDeleted);
    if (!nOk) {
        // The deletion failed, so the pages listing deleted invoices are not printed; the 0 makes
        // RunClosePeriod end the bulk as failed.
        CloseReportAbort(&r);
        return 0;
    }
    char szName[32];
    LoadString(hInst, IDS_CLOSESTATS_NAME, szName, sizeof szName);
    // Its result is not used: the deletion has already succeeded, and a printout that fails does
    // not fail the close.
    CloseReportFinish(&r, hwnd, REPORT_PRINT, szName, 0);
    return 1;
}

/* ---- The closing steps ------------------------------------------------------ */

/* TRUE when the closing date (stored) is the year-end date. */
static BOOL IsYearClosing(const char* pClosing)
{
    SHORT rc;
    BOOL bYear = FALSE;
    if (HLOCAL h = ReadSettingsRecord(RQ_CLOSINGSETTINGS, sizeof(CLOSINGSETTINGS), &rc)) {
        if (rc == DBV_OK) {
            // Both dates are in stored form and are compared over their full length. When the
            // settings cannot be read the answer stays FALSE and the close counts as a month's.
            bYear = std::memcmp(static_cast<CLOSINGSETTINGS*>(SettingsRecordOf(LocalLock(h)))->achYearEnd, pClosing,
                                DATE_LEN) == 0;
            LocalUnlock(h);
        }
        FreeSettingsRecord(h);
    }
    return bYear;
}

/* Lets the window repaint between two reports. */
static void Repaint(HWND hwnd)
{
    // The window is checked because it may be 0 or gone after a report.
    if (hwnd && IsWindow(hwnd))
        UpdateWindow(hwnd);
}

int CloseThePeriod(HWND hwnd, LPCSTR pszClosing, WORD wBits)
{
    char achClosing[DATE_LEN];
    ConvertDate(achClosing, pszClosing, CONVERT_DISPLAY_TO_STORED);
    /* 1. Late fees, printed for every client, then written. */
    if (wBits & CLOSE_LATEFEES) {
        ReportLateFees(hwnd, REPORT_PRINT, achClosing, TRUE);
        Repaint(hwnd);
        // Only a negative result is a failure. It stops the close before any figures are rolled
        // over or invoices deleted.
        if (CreateLateFees(achClosing) < 0)
            return 0;
    }
    /* 2. The period: the first of the closing month to the closing date. */
    char achFrom[DATE_LEN];
    // A closing date of 31 March gives a period from 1 March to 31 March.
    FirstOfMonth(achFrom, achClosing);
    // Stored dates carry no terminator. The zeroed extra byte provides one for the two reports
    // that take the dates as strings; the client analysis gets the plain arrays.
    char szFrom[DATE_LEN + 1] = {}, szClosing[DATE_LEN + 1] = {};
    std::memcpy(szFrom, achFrom, DATE_LEN);
    std::memcpy(szClosing, achClosing, DATE_LEN);
    /* 3. The cash receipts of the period. */
    if (wBits & CLOSE_CASHRECEIPTS) {
        ReportCashReceipts(hwnd, REPORT_PRINT, TRUE, szFrom, szClosing);
        Repaint(hwnd);
    }
    /* 4. The aged trial balance at the closing date. */
    if (wBits & CLOSE_AGEDTRIALBALANCE) {
        ReportAgedTrialBalance(hwnd, REPORT_PRINT, TRUE, szClosing);
        Repaint(hwnd);
    }
    /* 5. The client analysis in its closing mode rolls the period's figures
    ** into the client records (at a year end clearing the year to date),
    ** printed or not; a roll-over that fails fails the close. */
    int nAnalysis = ReportClientAnalysis(hwnd, (wBits & CLOSE_CLIENTANALYSIS) ? REPORT_PRINT : REPORT_COMPUTEONLY, TRUE,
                                         TRUE, achFrom, achClosing, IsYearClosing(achClosing));
    Repaint(hwnd);
    // Stopping here keeps the paid invoices: step 6 would otherwise delete invoices whose figures
    // never reached the client records.
    if (!nAnalysis)
        return 0;
    /* 6. The paid invoices of the period go. */
    int nOk = ReportClosePeriod(hwnd, (wBits & CLOSE_STATISTICS) ? CLOSE_PRINT : CLOSE_NOOUTPUT, achClosing, nullptr);
    Repaint(hwnd);
    return nOk;
}

int RunClosePeriod(HWND hwnd, LPCSTR pszClosing, WORD wBits)
{
    // When the bulk cannot be started nothing has been changed, so there is nothing to end.
    if (!dbv_BeginBulk(LN_NOTIFYOFF))
        return 0;
    int nOk = CloseThePeriod(hwnd, pszClosing, wBits);
    // Recorded inside the same bulk and only after every step succeeded, so the date does not move
    // on for a close that failed.
    if (nOk)
        nOk = SetClosingDate(pszClosing);
    // Ended on both paths, since a bulk left open would reach beyond this close. Its own result
    // counts too: the steps can all succeed and the ending still fail.
    SHORT rc = dbv_EndBulk(nOk ? 1 : 0);
    /* The windows of the drawers and the clients refill from the store. */
    for (WORD wList : {LT_CLIENTS, LT_WIPFOLDERS, LT_UNPAIDFOLDERS, LT_UNPAIDINVOICES, LT_PAIDFOLDERS, LT_PAIDINVOICES})
        dbv_InformRegisteredWindows(wList, 0);
    return nOk && rc == DBV_OK ? 1 : 0;
}

/* ---- The dialogs ------------------------------------------------------------- */

namespace {

struct CLOSEDLGSTATE {
    void (*pfnOfferBackup)();
    int nYear;                           /* 1 for a year closing */
    char szClosing[UNITS_DATE_TEXT];     /* display form */
};
// One instance serves the dialog procedure and its helpers, so only one close dialog can run at a
// time; ClosePeriodDialog resets it before and after.
CLOSEDLGSTATE closeDlg;

// Runs parallel to aCloseBits: box i sets bit i of that array, both when the dialog is filled and
// when the ticks are gathered. A new step needs an entry at the same place in both, and the loops
// over 5 changed.
const int aCloseBoxes[5] = {IDC_CLOSE_AGED, IDC_CLOSE_CASH, IDC_CLOSE_ANALYSIS, IDC_CLOSE_STATS, IDC_CLOSE_LATEFEES};
const WORD aCloseBits[5] = {CLOSE_AGEDTRIALBALANCE, CLOSE_CASHRECEIPTS, CLOSE_CLIENTANALYSIS, CLOSE_STATISTICS,
                            CLOSE_LATEFEES};

void CloseWarn(HWND hDlg, const std::string& text)
{
    MessageBox(hDlg, text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CloseDlgInit(HWND hDlg)
{
    hwndModalDLG = hDlg;
    int nYear = GetClosingDate(hDlg, closeDlg.szClosing);
    // Negative means that no closing date could be had, and the dialog ends as if cancelled; 0 is
    // a month's close, a positive value a year's.
    if (nYear < 0) {
        EndDialog(hDlg, 0);
        return TRUE;
    }
    closeDlg.nYear = nYear;
    char achClosing[DATE_LEN];
    ConvertDate(achClosing, closeDlg.szClosing, CONVERT_DISPLAY_TO_STORED);
    SHORT rc;
    CLOSINGSETTINGS c {};
    if (HLOCAL h = ReadSettingsRecord(RQ_CLOSINGSETTINGS, sizeof(CLOSINGSETTINGS), &rc)) {
        if (rc == DBV_OK) {
            c = *static_cast<CLOSINGSETTINGS*>(SettingsRecordOf(LocalLock(h)));
            LocalUnlock(h);
        }
        FreeSettingsRecord(h);
    }
    /* Dates hold two-digit years up to 2079: the month after a close of
    ** December 2079 cannot be stored. */
    if (!IsEmptyDate(c.achLastClosed) && std::memcmp(achClosing, c.achLastClosed, DATE_LEN) <= 0) {
        CloseWarn(hDlg, CloseText(IDS_CLOSE_BEYONDDATES));
        EndDialog(hDlg, 0);
        return TRUE;
    }
    std::string caption = CloseText(IDS_CLOSE_CAPTION) + CloseText(nYear ? IDS_CLOSE_YEAR : IDS_CLOSE_MONTH);
    SetWindowText(hDlg, caption.c_str());
    SetDlgItemText(hDlg, IDC_CLOSE_LINE, CloseText(nYear ? IDS_CLOSING_YEAR : IDS_CLOSING_MONTH).c_str());
    SetDlgItemText(hDlg, IDC_CLOSE_DATE, closeDlg.szClosing);
    TERMINOLOGY words;
    GetTerminologyWords(&words);
    char szAnalysis[48];
    // The text is cut one byte short of the buffer, which leaves SetAccKey a spare byte to work
    // with.
    std::snprintf(szAnalysis, sizeof szAnalysis - 1, "%s%s", words.szClient, CloseText(IDS_CLOSE_ANALYSIS).c_str());
    SetAccKey(szAnalysis, CloseText(IDS_CLOSE_ANALYSISKEYS).c_str());
    SetDlgItemText(hDlg, IDC_CLOSE_ANALYSIS, szAnalysis);
    WORD wBits = GetClosePeriodBits();
    BOOL bCanPrint = CanPrint();
    for (int i = 0; i < 5; i++) {
        // When nothing can be printed, all boxes are unticked and disabled. The close can still be
        // run: the client figures are rolled over and the paid invoices deleted without any paper.
        CheckDlgButton(hDlg, aCloseBoxes[i], bCanPrint && (wBits & aCloseBits[i]) ? 1 : 0);
        EnableWindow(GetDlgItem(hDlg, aCloseBoxes[i]), bCanPrint);
    }
    /* Late fees assessed in the closing month are not assessed again. */
    char achFirst[DATE_LEN];
    FirstOfMonth(achFirst, achClosing);
    // For a close on 31 March the limit is 1 March: fees assessed on 31 March switch the box off,
    // fees assessed on 28 February leave it available. This has to follow the loop above, which
    // would enable the box again.
    if (!IsEmptyDate(c.achLateFeesAssessed) && std::memcmp(c.achLateFeesAssessed, achFirst, DATE_LEN) >= 0) {
        CheckDlgButton(hDlg, IDC_CLOSE_LATEFEES, 0);
        EnableWindow(GetDlgItem(hDlg, IDC_CLOSE_LATEFEES), FALSE);
    }
    CenterDialogBox(hDlg);
    // Enter on the freshly opened dialog thus cancels instead of closing the period. The FALSE
    // returned below keeps the dialog manager from moving the focus.
    SetFocus(GetDlgItem(hDlg, IDCANCEL));
    return FALSE;
}

void CloseDlgBegin(HWND hDlg)
{
    /* The backup offer: Cancel there keeps the dialog. */
    bShutdown = 1;
    if (closeDlg.pfnOfferBackup)
        closeDlg.pfnOfferBackup();
    // bShutdown serves as the answer: it was set to 1 before the offer and stays set unless the
    // offer cleared it. It goes back to 0 at once, so that it does not outlast the question.
    // Without an offer function the close goes on.
    BOOL bGoOn = bShutdown != 0;
    bShutdown = 0;
    if (!bGoOn) {
        SetFocus(hDlg);
        return;
    }
    // Anything but 1, a dialog that could not be shown included, leaves the close dialog open with
    // its ticks.
    if (LoadGenericParamDialog(hDlg, IDS_CLOSEVERIFYDIALOG, CLOSEPERIODVERIFYDLG, closeDlg.nYear) != 1)
        return;
    // Disabled for the length of the close, so that a second click on OK cannot start another one.
    EnableWindow(hDlg, FALSE);
    WORD wChecked = 0;
    for (int i = 0; i < 5; i++)
        if (IsDlgButtonChecked(hDlg, aCloseBoxes[i]))
            wChecked |= aCloseBits[i];
    // Stored before the close runs, so the ticks are remembered even when it fails.
    SetClosePeriodBits(wChecked);
    HCURSOR hOld = SetCursor(LoadCursor(0, IDC_WAIT));
    int nClosed = RunClosePeriod(hDlg, closeDlg.szClosing, wChecked);
    SetCursor(hOld);
    EnableWindow(hDlg, TRUE);
    // The result becomes the dialog's return value; a failed close therefore ends with 0, just
    // like Cancel.
    EndDialog(hDlg, nClosed);
}

} // namespace

BOOL CLOSEPERIODDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        return CloseDlgInit(hDlg);
    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            CloseDlgBegin(hDlg);
            return TRUE;
        case IDC_REPORT_PRINTERSETUP:
            PrinterSetup(hDlg);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_CLOSEPERIOD;
        return TRUE;
    case WM_DESTROY:
        // Cleared only while it still names this dialog, so that another dialog's handle is left
        // alone.
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    }
    return FALSE;
}

BOOL CLOSEPERIODVERIFYDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        char szCaption[64] = {};
        // The caption is taken from the close dialog, which already names a month's or a year's
        // close.
        if (HWND hwndOwner = GetParent(hDlg))
            GetWindowText(hwndOwner, szCaption, sizeof szCaption);
        SetWindowText(hDlg, szCaption);
        std::string text;
        const UINT aMonth[5] = {IDS_CLOSEVERIFY_MONTH, IDS_CLOSEVERIFY_FORMS, IDS_CLOSEVERIFY_FORMS + 1,
                                IDS_CLOSEVERIFY_FORMS + 2, IDS_CLOSEVERIFY_FORMS + 3};
        // Only the first of the five pieces depends on the kind of close: lParam, the nYear given
        // by CloseDlgBegin, picks the year's wording. The other four are consecutive strings and
        // the same for both.
        for (int i = 0; i < 5; i++)
            text += CloseText(i == 0 && lParam ? IDS_CLOSEVERIFY_YEAR : aMonth[i]);
        // Each piece can hold 255 characters, so five could reach 1275; the text is cut at 1024.
        if (text.size() > 1024)
            text.resize(1024);
        SetDlgItemText(hDlg, IDC_CLOSEVERIFY_TEXT, text.c_str());
        CenterDialogBox(hDlg);
        SetFocus(GetDlgItem(hDlg, IDCANCEL));
        return FALSE;
    }
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(hDlg, wParam == IDOK ? 1 : 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

int ClosePeriodDialog(HWND hwndOwner, void (*pfnOfferBackup)())
{
    closeDlg = CLOSEDLGSTATE {};
    closeDlg.pfnOfferBackup = pfnOfferBackup;
    int n = LoadGenericDialog(hwndOwner, IDS_CLOSEPERIODDIALOG, CLOSEPERIODDLG);
    closeDlg = CLOSEDLGSTATE {};
    // Only a completed close gives 1; cancelling, a failed close and a dialog that could not be
    // loaded all give 0.
    return n == 1 ? 1 : 0;
}
