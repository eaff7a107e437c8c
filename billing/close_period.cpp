/*
** Closing a period (see close_period.h).
*/
#include "billing/close_period.h"

#include "billing/billing_blocks.h"
#include "billing/billing_profile.h"
#include "billing/close_pages.h"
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
#include "reports/print.h"
#include "reports/report_dialog.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/cleanup.h"
#include "store/engine/engine.h"
#include "store/records.h"
#include "store/selection.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

/* ---- Dates ------------------------------------------------------------------ */

static int Digits(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; i++)
        v = v * 10 + (p[i] >= '0' && p[i] <= '9' ? p[i] - '0' : 0);
    return v;
}

void IncrementDate(LPSTR pszResult, const char* pStored, int nStep)
{
    int nYear = Digits(pStored, 4);
    int nMonth = Digits(pStored + 4, 2);
    if (nStep == 1) {
        if (++nMonth > 12) {
            nMonth = 1;
            nYear++;
        }
    } else {
        nYear++;
    }
    std::snprintf(pszResult, 9, "%04d%02d%02d", nYear % 10000, nMonth % 100, 1);
}

void NextYearEnd(char* pResult, const char* pStored)
{
    char sz[9];
    IncrementDate(sz, pStored, 0);
    int nYear = Digits(sz, 4), nMonth = Digits(sz + 4, 2);
    int nDays = DaysInMonth(nMonth, nYear);
    if (nDays < 1 || nDays > 31)
        nDays = 1;
    sz[6] = static_cast<char>('0' + nDays / 10);
    sz[7] = static_cast<char>('0' + nDays % 10);
    std::memcpy(pResult, sz, DATE_LEN);
}

void FirstOfMonth(char* pResult, const char* pStored)
{
    std::memcpy(pResult, pStored, 6);
    pResult[6] = '0';
    pResult[7] = '1';
}

void ApplyClosingDate(CLOSINGSETTINGS* pSettings, const char* pStored)
{
    std::memcpy(pSettings->achLastClosed, pStored, DATE_LEN);
    if (std::memcmp(pStored, pSettings->achYearEnd, DATE_LEN) == 0)
        NextYearEnd(pSettings->achYearEnd, pStored);
}

int SetClosingDate(LPCSTR pszClosing)
{
    char achClosing[DATE_LEN];
    ConvertDate(achClosing, pszClosing, CONVERT_DISPLAY_TO_STORED);
    SHORT rc;
    HLOCAL h = ReadSettingsRecord(RQ_CLOSINGSETTINGS, sizeof(CLOSINGSETTINGS), &rc);
    if (!h)
        return 0;
    if (rc == DBV_OK) {
        ApplyClosingDate(static_cast<CLOSINGSETTINGS*>(SettingsRecordOf(LocalLock(h))), achClosing);
        LocalUnlock(h);
        rc = dbv_Update(h);
    }
    FreeSettingsRecord(h);
    return rc == DBV_OK || rc == DBV_LIMIT ? 1 : 0;
}

/* ---- Deleting the paid invoices --------------------------------------------- */

namespace {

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
    CloseReportRule(pr, REPORT_LEFT, 12240, y + pr->h + pr->h / 8);
    return y + 2 * pr->h;
}

/* One paid invoice of a folder. */
struct PAIDMEMBER {
    LONG lAddress;
    char achPaidDate[DATE_LEN];
    char achNumber[DATE_LEN];
};

std::string Display(const char* pStored)
{
    char sz[UNITS_DATE_TEXT] = {};
    ConvertDate(sz, pStored, CONVERT_STORED_TO_DISPLAY);
    return std::string(sz, strnlen(sz, UNITS_DATE_CHARS));
}

/* The paid folders in key order: their addresses and names. */
SHORT PaidFolders(TASK* pTask, SHORT dbn, std::vector<LONG>* pAddresses, std::vector<std::string>* pNames)
{
    char achNone[KEY_LEN] = {};
    SHORT st = EngineFindKey(KEY_PAIDFOLDER, achNone, pTask, dbn);
    if (st == ENGINE_S_OKAY) {
        /* An empty name is a key of its own: visit it too. */
        st = ENGINE_S_OKAY;
    } else if (st == ENGINE_S_NOTFOUND) {
        st = EngineNextKey(KEY_PAIDFOLDER, pTask, dbn);
    }
    while (st == ENGINE_S_OKAY) {
        LONG lAddress = 0;
        char szName[KEY_LEN + 1] = {};
        st = EngineGetAddress(&lAddress, pTask, dbn);
        if (st == ENGINE_S_OKAY)
            st = EngineReadField(FLD_PAIDFOLDER_NAME, szName, pTask, dbn);
        if (st != ENGINE_S_OKAY)
            return st;
        pAddresses->push_back(lAddress);
        pNames->push_back(std::string(szName, strnlen(szName, KEY_LEN)));
        st = EngineNextKey(KEY_PAIDFOLDER, pTask, dbn);
    }
    return st == ENGINE_S_NOTFOUND ? ENGINE_S_OKAY : st;
}

/* The paid invoices of one folder in set order. */
SHORT PaidMembers(TASK* pTask, SHORT dbn, LONG lFolder, std::vector<PAIDMEMBER>* pMembers)
{
    SHORT st = EngineSetOwner(SET_FM_PAID, lFolder, pTask, dbn);
    if (st == ENGINE_S_OKAY)
        st = EngineFirstMember(SET_FM_PAID, pTask, dbn);
    while (st == ENGINE_S_OKAY) {
        PAIDMEMBER m {};
        st = EngineGetAddress(&m.lAddress, pTask, dbn);
        if (st == ENGINE_S_OKAY)
            st = EngineReadField(FLD_INVOICE_PAIDDATE, m.achPaidDate, pTask, dbn);
        if (st == ENGINE_S_OKAY)
            st = EngineReadField(FLD_INVOICE_NUMBER, m.achNumber, pTask, dbn);
        if (st != ENGINE_S_OKAY)
            return st;
        pMembers->push_back(m);
        st = EngineNextMember(SET_FM_PAID, pTask, dbn);
    }
    return st == ENGINE_S_EOS ? ENGINE_S_OKAY : st;
}

/* Deletes the folder record named pszName through the store, so that the
** paid folders' list follows. */
SHORT DeletePaidFolder(const std::string& name)
{
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + KEY_LEN);
    if (!h)
        return DBV_NOROOM;
    auto* b = static_cast<BYTE*>(LocalLock(h));
    SHORT nCode = RQ_PAIDFOLDER;
    std::memcpy(b, &nCode, sizeof nCode);
    CopyNameKey(reinterpret_cast<char*>(b + REQPLAIN_RECORD), name.c_str());
    LocalUnlock(h);
    SHORT rc = dbv_Delete(h);
    LocalFree(h);
    return rc;
}

} // namespace

int LayoutClosePeriod(CLOSEREPORT* pr, const char* pClosing, LONG* pnDeleted)
{
    if (pnDeleted)
        *pnDeleted = 0;
    /* The scratch block of the deletions: a member block of the largest
    ** form. */
    HLOCAL hScratch = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 188);
    if (!hScratch)
        return 0;
    SHORT rcOpen = dbv_Open(SLOT_PAID);
    if (rcOpen != DBV_OK && rcOpen != DBV_ALREADYOPEN) {
        LocalFree(hScratch);
        return 0;
    }
    SHORT dbn = -1;
    TASK* pTask = dbv_EngineTask(SLOT_PAID, &dbn);
    STATSHEADING heading {};
    if (pr) {
        ConvertDate(heading.szClosing, pClosing, CONVERT_STORED_TO_DISPLAY);
        heading.szClosing[UNITS_DATE_CHARS] = 0;
        TERMINOLOGY words;
        GetTerminologyWords(&words);
        std::snprintf(heading.szClient, sizeof heading.szClient, "%s", words.szClient);
        pr->pfnHeading = StatisticsHeading;
        pr->pContext = &heading;
    }
    dbv_UnRegisterWindow(0, 3000);
    std::vector<LONG> folders;
    std::vector<std::string> names;
    int nOk = pTask && PaidFolders(pTask, dbn, &folders, &names) == ENGINE_S_OKAY;
    int y = pr ? CloseReportY(pr, -1, 0) : 0;
    LONG nDeleted = 0;
    for (size_t i = 0; nOk && i < folders.size(); i++) {
        std::vector<PAIDMEMBER> members;
        if (PaidMembers(pTask, dbn, folders[i], &members) != ENGINE_S_OKAY) {
            nOk = 0;
            break;
        }
        BOOL bFirst = TRUE;
        for (const PAIDMEMBER& m : members) {
            if (std::memcmp(m.achPaidDate, pClosing, DATE_LEN) > 0)
                continue;
            if (pr) {
                int nPage = pr->nPage;
                y = CloseReportY(pr, y, 1);
                if (bFirst || pr->nPage != nPage)
                    CloseReportText(pr, REPORT_LEFT, y, names[i], TA_LEFT);
                CloseReportText(pr, REPORT_CENTRE, y, std::string(m.achNumber, strnlen(m.achNumber, DATE_LEN)),
                                TA_LEFT);
                CloseReportText(pr, 9000, y, Display(m.achPaidDate), TA_LEFT);
                y += pr->h;
            }
            bFirst = FALSE;
            if (dbnDeleteInvoice(m.lAddress, SLOT_PAID, hScratch) != DBV_OK) {
                nOk = 0;
                break;
            }
            nDeleted++;
        }
        if (!nOk)
            break;
        if (pr)
            y += pr->h;
        /* A folder that owns no invoice any more goes. */
        if (EngineSetAddress(folders[i], pTask, dbn) == ENGINE_S_OKAY &&
            EngineHasMembers(SET_FM_PAID, pTask, dbn) == 1) {
            SHORT rc = DeletePaidFolder(names[i]);
            if (rc != DBV_OK && rc != DBV_LIMIT)
                nOk = 0;
        }
    }
    dbv_RegisterWindow(0, 3001);
    dbv_InformRegisteredWindows(LT_PAIDFOLDERS, 0);
    if (rcOpen == DBV_OK)
        dbv_Close(SLOT_PAID);
    LocalFree(hScratch);
    if (pnDeleted)
        *pnDeleted = nDeleted;
    if (nOk && pr) {
        SHORT nOrphans = dbv_CleanUp();
        if (nOrphans < 0)
            nOk = 0;
        char sz[64];
        std::snprintf(sz, sizeof sz, CloseText(IDS_CLOSESTATS_ORPHANS).c_str(), nOrphans < 0 ? 0 : nOrphans);
        y = CloseReportY(pr, y, 1);
        CloseReportText(pr, REPORT_LEFT, y, sz, TA_LEFT);
    }
    if (pr)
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
        CloseReportAbort(&r);
        return 0;
    }
    char szName[32];
    LoadString(hInst, IDS_CLOSESTATS_NAME, szName, sizeof szName);
    CloseReportFinish(&r, hwnd, REPORT_PRINT, szName, 0);
    return 1;
}

/* ---- The closing steps ------------------------------------------------------ */

/* Lets the window repaint between two reports. */
static void Repaint(HWND hwnd)
{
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
        if (CreateLateFees(achClosing) < 0)
            return 0;
    }
    /* 2. The period: the first of the closing month to the closing date. */
    char achFrom[DATE_LEN];
    FirstOfMonth(achFrom, achClosing);
    (void)achFrom;
    /* 6. The paid invoices of the period go. */
    int nOk = ReportClosePeriod(hwnd, (wBits & CLOSE_STATISTICS) ? CLOSE_PRINT : CLOSE_NOOUTPUT, achClosing, nullptr);
    Repaint(hwnd);
    return nOk;
}

int RunClosePeriod(HWND hwnd, LPCSTR pszClosing, WORD wBits)
{
    if (!dbv_BeginBulk(LN_NOTIFYOFF))
        return 0;
    int nOk = CloseThePeriod(hwnd, pszClosing, wBits);
    if (nOk)
        nOk = SetClosingDate(pszClosing);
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
CLOSEDLGSTATE closeDlg;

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
    std::snprintf(szAnalysis, sizeof szAnalysis - 1, "%s%s", words.szClient, CloseText(IDS_CLOSE_ANALYSIS).c_str());
    SetAccKey(szAnalysis, CloseText(IDS_CLOSE_ANALYSISKEYS).c_str());
    SetDlgItemText(hDlg, IDC_CLOSE_ANALYSIS, szAnalysis);
    WORD wBits = GetClosePeriodBits();
    BOOL bCanPrint = CanPrint();
    for (int i = 0; i < 5; i++) {
        CheckDlgButton(hDlg, aCloseBoxes[i], bCanPrint && (wBits & aCloseBits[i]) ? 1 : 0);
        EnableWindow(GetDlgItem(hDlg, aCloseBoxes[i]), bCanPrint);
    }
    /* Late fees assessed in the closing month are not assessed again. */
    char achFirst[DATE_LEN];
    FirstOfMonth(achFirst, achClosing);
    if (!IsEmptyDate(c.achLateFeesAssessed) && std::memcmp(c.achLateFeesAssessed, achFirst, DATE_LEN) >= 0) {
        CheckDlgButton(hDlg, IDC_CLOSE_LATEFEES, 0);
        EnableWindow(GetDlgItem(hDlg, IDC_CLOSE_LATEFEES), FALSE);
    }
    CenterDialogBox(hDlg);
    SetFocus(GetDlgItem(hDlg, IDCANCEL));
    return FALSE;
}

void CloseDlgBegin(HWND hDlg)
{
    /* The backup offer: Cancel there keeps the dialog. */
    bShutdown = 1;
    if (closeDlg.pfnOfferBackup)
        closeDlg.pfnOfferBackup();
    BOOL bGoOn = bShutdown != 0;
    bShutdown = 0;
    if (!bGoOn) {
        SetFocus(hDlg);
        return;
    }
    if (LoadGenericParamDialog(hDlg, IDS_CLOSEVERIFYDIALOG, CLOSEPERIODVERIFYDLG, closeDlg.nYear) != 1)
        return;
    EnableWindow(hDlg, FALSE);
    WORD wChecked = 0;
    for (int i = 0; i < 5; i++)
        if (IsDlgButtonChecked(hDlg, aCloseBoxes[i]))
            wChecked |= aCloseBits[i];
    SetClosePeriodBits(wChecked);
    HCURSOR hOld = SetCursor(LoadCursor(0, IDC_WAIT));
    int nClosed = RunClosePeriod(hDlg, closeDlg.szClosing, wChecked);
    SetCursor(hOld);
    EnableWindow(hDlg, TRUE);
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
        if (HWND hwndOwner = GetParent(hDlg))
            GetWindowText(hwndOwner, szCaption, sizeof szCaption);
        SetWindowText(hDlg, szCaption);
        std::string text;
        const UINT aMonth[5] = {IDS_CLOSEVERIFY_MONTH, IDS_CLOSEVERIFY_FORMS, IDS_CLOSEVERIFY_FORMS + 1,
                                IDS_CLOSEVERIFY_FORMS + 2, IDS_CLOSEVERIFY_FORMS + 3};
        for (int i = 0; i < 5; i++)
            text += CloseText(i == 0 && lParam ? IDS_CLOSEVERIFY_YEAR : aMonth[i]);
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
    return n == 1 ? 1 : 0;
}
