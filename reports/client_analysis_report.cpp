/*
** The client analysis dialog and ReportClientAnalysis
** (client_analysis_report.h).
**
** The dialog's period starts the day after the last closing date, since
** the invoices paid before it are gone from the database and their
** figures live on only as the clients' carried-over totals; a period that
** reached back before it would report figures that no longer exist.
*/
#include "reports/client_analysis_report.h"

#include "forms/fields.h"
#include "forms/units.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "kit/terminology.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "reports/pages_gdi.h"
#include "reports/print.h"
#include "reports/report_dialog.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

/* The last period closed (stored date, zeros when none or unreadable). */
void LastClosingDate(char* pOut)
{
    // Cleared before anything can fail: a failed allocation and a failed read both leave without
    // touching pOut again, and the callers recognise that case with IsEmptyDate.
    std::memset(pOut, 0, DATE_LEN);
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + sizeof(CLOSINGSETTINGS));
    if (!h)
        return;
    auto* b = static_cast<BYTE*>(LocalLock(h));
    // The request block starts with the record code as a SHORT; the record itself is found from
    // REQPLAIN_RECORD on once dbv_Read has filled it.
    SHORT nCode = RQ_CLOSINGSETTINGS;
    std::memcpy(b, &nCode, sizeof nCode);
    LocalUnlock(h);
    SHORT rc = dbv_Read(h);
    /* 10: read, and a key list reached its limit meanwhile (told once). */
    if (rc == DBV_OK || rc == DBV_LIMIT) {
        // Locked afresh, because the block is moveable and was unlocked for the read, so the
        // earlier pointer b may no longer be valid.
        auto* cs = reinterpret_cast<CLOSINGSETTINGS*>(static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD);
        std::memcpy(pOut, cs->achLastClosed, DATE_LEN);
        LocalUnlock(h);
    }
    LocalFree(h);
}

void ClientWord(char* pszOut, size_t cb)
{
    TERMINOLOGY words;
    GetTerminologyWords(&words);
    // Cuts a word that is too long for the buffer and still terminates it, so the fixed 16-byte
    // fields of the callers can't overflow.
    std::snprintf(pszOut, cb, "%s", words.szClient);
}

std::string AnalysisName()
{
    char szWord[16], szSuffix[32];
    ClientWord(szWord, sizeof szWord);
    LoadString(hInst, IDS_CA_ANALYSIS, szSuffix, sizeof szSuffix);
    return std::string(szWord) + szSuffix;
}

// Converts a date field to the stored form (mode 10; mode 20 goes from stored to display). Nothing
// here reports text that is no date, so CheckDialog calls it only after DlgCheckRequiredDate has
// passed the field.
void StoredField(HWND hDlg, int nID, char* pStored)
{
    char sz[UNITS_DATE_TEXT] = {};
    GetDlgItemText(hDlg, nID, sz, sizeof sz);
    ConvertDate(pStored, sz, 10);
}

/* The checks of Print and Preview, in order; 0 when they pass, else the
** field that gets the focus (its warning shown). */
int CheckDialog(HWND hDlg)
{
    for (int id : {IDC_REPORT_FROM, IDC_REPORT_TO})
        if (DlgCheckRequiredDate(hDlg, id, TRUE))
            return id;
    if (DlgCheckCopies(hDlg, IDC_REPORT_COPIES, TRUE))
        return IDC_REPORT_COPIES;
    char achFrom[DATE_LEN], achLast[DATE_LEN];
    StoredField(hDlg, IDC_REPORT_FROM, achFrom);
    LastClosingDate(achLast);
    // The closing date itself is refused too: after a closing on 31 March, a period from 31 March
    // is turned down and one from 1 April passes.
    if (FromDateBeforeClosing(achFrom, achLast)) {
        char szText[96], szDate[UNITS_DATE_TEXT] = {};
        LoadString(hInst, IDS_CA_AFTERCLOSING, szText, sizeof szText);
        ConvertDate(szDate, achLast, 20);
        std::string s = std::string(szText) + std::string(szDate, 8) + ".";
        MessageBox(hDlg, s.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
        return IDC_REPORT_FROM;
    }
    if (DlgCheckFromToDates(hDlg, IDC_REPORT_FROM, IDC_REPORT_TO, TRUE))
        return IDC_REPORT_FROM;
    return 0;
}

void InitDialog(HWND hDlg)
{
    SetWindowText(hDlg, AnalysisName().c_str());
    /* "Selected items" only when the client list has a selected client. */
    EnableWindow(GetDlgItem(hDlg, IDC_REPORT_SELECTED), dbv_EnumStartSelections(LT_CLIENTS) != 0);
    // Comes before the two dates are filled in, so that the period set below stands whatever this
    // call puts into those fields.
    GetReportOptions(hDlg, REPORTOPT_PERIOD);
    char achFrom[DATE_LEN];
    LastClosingDate(achFrom);
    if (IsEmptyDate(achFrom)) {
        char sz[UNITS_DATE_TEXT];
        GetTodaysDate(sz);
        SetDlgItemText(hDlg, IDC_REPORT_FROM, sz);
    } else {
        // The first day still open: with 31 March closed the field shows 1 April, the earliest
        // date CheckDialog accepts. Without a closing the period starts today.
        AddDaysToDate(achFrom, 1);
        SetDlgDate(hDlg, IDC_REPORT_FROM, achFrom);
    }
    char szToday[UNITS_DATE_TEXT];
    GetTodaysDate(szToday);
    SetDlgItemText(hDlg, IDC_REPORT_TO, szToday);
    CenterDialogBox(hDlg);
    bErrorReported = FALSE;
}

} // namespace

// Compares the stored dates as plain characters, which gives date order in that form. An empty
// closing date sets no limit, so any start passes.
BOOL FromDateBeforeClosing(const char* pFrom, const char* pLastClosed)
{
    return !IsEmptyDate(pLastClosed) && std::memcmp(pFrom, pLastClosed, DATE_LEN) <= 0;
}

// With bFixed the period comes from pFrom and pTo, and one copy of the active clients is made.
// Otherwise both pointers are ignored and may be null, and period, inclusion and copies come from
// the stored report options. Returns 1 on success, else 0.
int ReportClientAnalysis(HWND hwndOwner, int nDestination, BOOL bFixed, BOOL bUpdate, const char* pFrom,
                         const char* pTo, BOOL bYearEnd)
{
    HCURSOR hOld = SetCursor(LoadCursor(0, IDC_WAIT));
    CLIENTANALYSISRUN run {};
    ClientWord(run.szClientWord, sizeof run.szClientWord);
    run.bUpdate = bUpdate;
    run.bYearEnd = bYearEnd;
    int nCopies = 1;
    if (bFixed) {
        std::memcpy(run.achFrom, pFrom, DATE_LEN);
        std::memcpy(run.achTo, pTo, DATE_LEN);
        run.bInclusion = REPORTFLAG_ACTIVE;
    } else {
        REPORTOPTIONS ro;
        ReadReportOptions(&ro);
        std::memcpy(run.achFrom, ro.achFromDate, DATE_LEN);
        std::memcpy(run.achTo, ro.achToDate, DATE_LEN);
        run.bInclusion = ro.bReportFlags & (REPORTFLAG_SELECTED | REPORTFLAG_ALL | REPORTFLAG_ACTIVE);
        if (!run.bInclusion)
            run.bInclusion = REPORTFLAG_ACTIVE;
        nCopies = ro.nReportCopies > 0 ? ro.nReportCopies : 1;
    }
    CLIENTANALYSISRESULT result;
    // Leaves before a printer context is asked for, so computing and storing the figures works
    // without a printer.
    if (nDestination == REPORT_COMPUTEONLY) {
        BOOL bOk = RunClientAnalysis(0, &run, &result);
        SetCursor(hOld);
        return bOk ? 1 : 0;
    }
    char szTitle[32];
    BuildReportTitle(AnalysisName().c_str(), szTitle);
    HDC hic = GetCurrentReportIC();
    if (!hic) {
        /* No pages, but a close still needs its roll-over. */
        int nOk = bUpdate && RunClientAnalysis(0, &run, &result) ? 1 : 0;
        SetCursor(hOld);
        ReportResourceError(hwndOwner);
        // A close learns here whether its roll-over succeeded, although no pages exist; a plain
        // report without a printer has failed.
        return bUpdate ? nOk : 0;
    }
    // Measured here as well, since RunClientAnalysis keeps its own measurements and
    // ReportMetaFiles needs the page size and offsets after hic is deleted.
    PAGEMEASURE m;
    MeasurePage(hic, &m);
    BOOL bOk = RunClientAnalysis(hic, &run, &result);
    DeleteDC(hic);
    SetCursor(hOld);
    if (!bOk) {
        // A failed update shows no message here; the caller sees only the 0. In both failures no
        // pages are left to release.
        if (!result.bUpdateFailed)
            ReportResourceError(hwndOwner);
        return 0;
    }
    ReportMetaFiles(hwndOwner, result.hPages, result.nPages, nCopies, nDestination, m.lWidth, m.lHeight,
                    m.ptOffset.y, m.ptOffset.x, szTitle, HELP_CLIENTANALYSIS);
    return 1;
}

BOOL CLIENTANALYSISDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        InitDialog(hDlg);
        return TRUE;
    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
        case IDC_REPORT_PREVIEW: {
            if (int nField = CheckDialog(hDlg)) {
                DlgFocusFieldLater(hDlg, nField);
                return TRUE;
            }
            // Must precede ReportClientAnalysis, which is called without bFixed and reads these
            // options back instead of the dialog's fields.
            StoreReportOptions(hDlg, REPORTOPT_PERIOD);
            // Keeps the user from starting a second run while this one works. The dialog is
            // enabled again before it ends, and it closes with 1 whether or not the report
            // succeeded.
            EnableWindow(hDlg, FALSE);
            ReportClientAnalysis(hDlg, wParam == IDOK ? REPORT_PRINT : REPORT_PREVIEW, FALSE, FALSE, nullptr,
                                 nullptr, FALSE);
            EnableWindow(hDlg, TRUE);
            EndDialog(hDlg, 1);
            return TRUE;
        }
        case IDC_REPORT_PRINTERSETUP:
            PrinterSetup(hDlg);
            CheckPrintButton(hDlg);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    // wParam carries the ID of the field to focus, the kind of value CheckDialog returns for a
    // failed check.
    case PM_FOCUSFIELD:
        ReportSetFocus(hDlg, static_cast<int>(wParam));
        DlgFocusField(hDlg, static_cast<int>(wParam));
        return TRUE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_CLIENTANALYSISDLG;
        return TRUE;
    }
    return FALSE;
}

void RunClientAnalysisDialog(HWND hwndOwner)
{
    LoadGenericReportDialog(hwndOwner, IDS_CLIENTANALYSISDIALOG, CLIENTANALYSISDLG, 0);
}
