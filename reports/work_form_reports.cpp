/*
** The work-form reports in the program (work_form_reports.h): their
** dialogs, which follow the conventions of every report dialog (options
** loaded on opening and stored on Print or Preview, the dialog disabled
** while the report runs and closed afterwards), and the report functions,
** which read the stored options, measure the printer, run the layout and
** hand the pages to the printer or the preview.
*/
#include "reports/work_form_reports.h"

#include "forms/fields.h"
#include "forms/units.h"
#include "kit/column_layout.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "kit/terminology.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "reports/pages_gdi.h"
#include "reports/print.h"
#include "reports/report_dialog.h"
#include "reports/work_form_layout.h"
#include "resources/ids/app.h"
#include "store/keylist.h"
#include "store/selection.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

/* The drawer's list control, which turns its selection into marks. */
constexpr int IDC_DRAWER_LIST = 13;

/* The form analysis's primary grouping while its dialog runs. */
int nMenuID = GROUP_CLIENT;
/* The Work Forms drawer while the work in process dialog runs. */
HWND hwndReportDrawer = 0;

/* The letters that the report dialog's own controls use. */
constexpr char REPORT_LETTERS[] = "SAEMIFTCVP";

void FillWords(FORMREPORT* p)
{
    TERMINOLOGY w;
    GetTerminologyWords(&w);
    std::snprintf(p->szClient, sizeof p->szClient, "%s", w.szClient);
    std::snprintf(p->szProfessional, sizeof p->szProfessional, "%s", w.szProfessional);
    std::snprintf(p->szActivity, sizeof p->szActivity, "%s", w.szActivity);
    std::snprintf(p->szProject, sizeof p->szProject, "%s", w.szProject);
}

/* The stored options (or the fixed ones of an unattended run) into the
** report block; the number of copies. */
int ReadOptions(FORMREPORT* p, BOOL bUnattended, BYTE bUnattendedInclusion)
{
    char szToday[UNITS_DATE_TEXT];
    GetTodaysDate(szToday);
    char achToday[8];
    ConvertDate(achToday, szToday, 10);
    std::memcpy(p->achFromDate, achToday, 8);
    std::memcpy(p->achToDate, achToday, 8);
    if (bUnattended) {
        p->bInclusion = bUnattendedInclusion;
        p->bItemized = TRUE;
        return 1;
    }
    REPORTOPTIONS ro;
    ReadReportOptions(&ro);
    p->bInclusion = (ro.bReportFlags & REPORTFLAG_SELECTED) ? REPORTFLAG_SELECTED
                  : (ro.bReportFlags & REPORTFLAG_ALL) ? REPORTFLAG_ALL : REPORTFLAG_ACTIVE;
    p->bItemized = (ro.bReportFlags & REPORTFLAG_ITEMIZED) != 0;
    if (!IsEmptyDate(ro.achFromDate)) {
        std::memcpy(p->achFromDate, ro.achFromDate, 8);
        if (!IsEmptyDate(ro.achToDate))
            std::memcpy(p->achToDate, ro.achToDate, 8);
    }
    return ro.nReportCopies > 0 ? ro.nReportCopies : 1;
}

typedef int (*FORMLAYOUTPROC)(HDC hic, const FORMREPORT* p, HGLOBAL* phPages, int* pnPages);

/* The report skeleton: measure, lay out, hand over. 1 when pages went to
** the printer or the preview. */
int RunLayout(HWND hwndOwner, const FORMREPORT* p, FORMLAYOUTPROC pfnLayout, UINT idsName, int nCopies,
              int nDestination, DWORD dwHelp)
{
    SetCursor(LoadCursor(0, IDC_WAIT));
    char szName[32], szTitle[32];
    LoadString(hInst, idsName, szName, sizeof szName);
    BuildReportTitle(szName, szTitle);
    HDC hic = GetCurrentReportIC();
    if (!hic) {
        SetCursor(LoadCursor(0, IDC_ARROW));
        ReportResourceError(hwndOwner);
        return 0;
    }
    PAGEMEASURE m;
    MeasurePage(hic, &m);
    HGLOBAL hPages = 0;
    int nPages = 0;
    int rc = pfnLayout(hic, p, &hPages, &nPages);
    DeleteDC(hic);
    if (rc != FORMLAYOUT_OK) {
        SetCursor(LoadCursor(0, IDC_ARROW));
        /* A database that could not be opened has had its message. */
        if (rc == FORMLAYOUT_NOPAGE)
            ReportResourceError(hwndFrame);
        return 0;
    }
    ReportMetaFiles(hwndOwner, hPages, nPages, nCopies, nDestination, m.lWidth, m.lHeight, m.ptOffset.y,
                    m.ptOffset.x, szTitle, dwHelp);
    return 1;
}

/* The common checks on Print or Preview: 0 when they pass, else the field
** in error (its message shown). */
int CheckReportFields(HWND hDlg, BOOL bPeriod)
{
    if (bPeriod && DlgCheckRequiredDate(hDlg, IDC_REPORT_FROM, TRUE))
        return IDC_REPORT_FROM;
    if (bPeriod && DlgCheckRequiredDate(hDlg, IDC_REPORT_TO, TRUE))
        return IDC_REPORT_TO;
    if (DlgCheckCopies(hDlg, IDC_REPORT_COPIES, TRUE))
        return IDC_REPORT_COPIES;
    if (bPeriod && DlgCheckFromToDates(hDlg, IDC_REPORT_FROM, IDC_REPORT_TO, TRUE))
        return IDC_REPORT_FROM;
    return 0;
}

/* What the two dialogs share for WM_COMMAND and the focus convention.
** pfnRun prints or previews with the destination; TRUE when handled. */
BOOL ReportDialogCommand(HWND hDlg, WPARAM wParam, BOOL bPeriod, int nWhat, int (*pfnRun)(HWND, int))
{
    switch (wParam) {
    case IDOK:
    case IDC_REPORT_PREVIEW: {
        if (int nField = CheckReportFields(hDlg, bPeriod)) {
            DlgFocusFieldLater(hDlg, nField);
            return TRUE;
        }
        EnableWindow(hDlg, FALSE);
        StoreReportOptions(hDlg, nWhat);
        pfnRun(hDlg, wParam == IDOK ? REPORT_PRINT : REPORT_PREVIEW);
        EnableWindow(hDlg, TRUE);
        EndDialog(hDlg, 1);
        return TRUE;
    }
    case IDC_REPORT_PRINTERSETUP:
        PrinterSetup(hDlg);
        EnableWindow(GetDlgItem(hDlg, IDOK), CanPrint());
        return TRUE;
    case IDCANCEL:
        EndDialog(hDlg, 0);
        return TRUE;
    }
    return FALSE;
}

int RunFormAnalysis(HWND hDlg, int nDestination)
{
    int nSecondary = IsDlgButtonChecked(hDlg, IDC_FA_CLIENT)     ? GROUP_CLIENT
                   : IsDlgButtonChecked(hDlg, IDC_FA_ACTIVITY)   ? GROUP_ACTIVITY
                                                                  : GROUP_PROFESSIONAL;
    return ReportFormAnalysis(hDlg, nMenuID, nSecondary, nDestination, FALSE);
}

int RunWorkInProcess(HWND hDlg, int nDestination)
{
    return ReportWorkInProcess(hDlg, nDestination, FALSE);
}

int RunInputDetail(HWND hDlg, int nDestination)
{
    return ReportInputDetail(hDlg, nDestination, FALSE);
}

/* A radio button of the secondary sort labelled with a word and an
** accelerator letter that none of the dialog's other controls uses. */
char LabelSortButton(HWND hDlg, int nID, LPCSTR pszWord, LPCSTR pszExcluded)
{
    char szText[40];
    std::snprintf(szText, sizeof szText - 1, "%s", pszWord);
    char ch = SetAccKey(szText, pszExcluded);
    SetDlgItemText(hDlg, nID, szText);
    return ch;
}

void InitFormAnalysis(HWND hDlg, int nPrimary)
{
    nMenuID = nPrimary;
    hwndModalDLG = hDlg;
    TERMINOLOGY w;
    GetTerminologyWords(&w);
    const char* pszPrimary = nPrimary == GROUP_CLIENT         ? w.szClient
                           : nPrimary == GROUP_PROFESSIONAL ? w.szProfessional
                                                            : w.szActivity;
    char szCaption[64];
    GetWindowText(hDlg, szCaption, sizeof szCaption);
    std::strncat(szCaption, pszPrimary, sizeof szCaption - std::strlen(szCaption) - 1);
    SetWindowText(hDlg, szCaption);

    /* The two other groupings, the first checked. */
    struct SHOWN {
        int nID;
        const char* pszWord;
    } shown[2];
    if (nPrimary == GROUP_CLIENT) {
        /* The professional takes the client's place. */
        RECT rc;
        GetWindowRect(GetDlgItem(hDlg, IDC_FA_CLIENT), &rc);
        POINT pt {rc.left, rc.top};
        ScreenToClient(hDlg, &pt);
        SetWindowPos(GetDlgItem(hDlg, IDC_FA_PROFESSIONAL), 0, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        shown[0] = {IDC_FA_PROFESSIONAL, w.szProfessional};
        shown[1] = {IDC_FA_ACTIVITY, w.szActivity};
    } else if (nPrimary == GROUP_PROFESSIONAL) {
        shown[0] = {IDC_FA_CLIENT, w.szClient};
        shown[1] = {IDC_FA_ACTIVITY, w.szActivity};
    } else {
        shown[0] = {IDC_FA_CLIENT, w.szClient};
        shown[1] = {IDC_FA_PROFESSIONAL, w.szProfessional};
    }
    for (int id : {IDC_FA_CLIENT, IDC_FA_PROFESSIONAL, IDC_FA_ACTIVITY}) {
        BOOL bShown = id == shown[0].nID || id == shown[1].nID;
        ShowWindow(GetDlgItem(hDlg, id), bShown ? SW_SHOW : SW_HIDE);
        EnableWindow(GetDlgItem(hDlg, id), bShown);
        CheckDlgButton(hDlg, id, id == shown[0].nID);
    }
    char szExcluded[sizeof REPORT_LETTERS + 1];
    std::snprintf(szExcluded, sizeof szExcluded, "%s", REPORT_LETTERS);
    char ch = LabelSortButton(hDlg, shown[0].nID, shown[0].pszWord, szExcluded);
    /* The second button's letter differs from the first's as well. */
    size_t n = std::strlen(szExcluded);
    if (ch) {
        szExcluded[n] = ch;
        szExcluded[n + 1] = '\0';
    }
    LabelSortButton(hDlg, shown[1].nID, shown[1].pszWord, szExcluded);

    /* Selected items only when the primary list has a marked item. */
    WORD wList = nPrimary == GROUP_CLIENT ? LT_CLIENTS : nPrimary == GROUP_PROFESSIONAL ? LT_PROFESSIONALS : LT_ACTIVITIES;
    EnableWindow(GetDlgItem(hDlg, IDC_REPORT_SELECTED), dbv_EnumStartSelections(wList) != 0);
    SendDlgItemMessage(hDlg, IDC_REPORT_FROM, EM_LIMITTEXT, 8, 0);
    SendDlgItemMessage(hDlg, IDC_REPORT_TO, EM_LIMITTEXT, 8, 0);
    SendDlgItemMessage(hDlg, IDC_REPORT_COPIES, EM_LIMITTEXT, 2, 0);
    GetReportOptions(hDlg, REPORTOPT_PERIOD | REPORTOPT_DETAIL);
}

/* The work in process and input detail dialogs: no active items (a stored
** choice of them becomes all items), copies of two characters. */
void InitFormsDialog(HWND hDlg, UINT idsCaption, BOOL bSelected)
{
    hwndModalDLG = hDlg;
    char szCaption[32];
    LoadString(hInst, idsCaption, szCaption, sizeof szCaption);
    SetWindowText(hDlg, szCaption);
    HWND hwndActive = GetDlgItem(hDlg, IDC_REPORT_ACTIVE);
    ShowWindow(hwndActive, SW_HIDE);
    EnableWindow(hwndActive, FALSE);
    EnableWindow(GetDlgItem(hDlg, IDC_REPORT_SELECTED), bSelected);
    SendDlgItemMessage(hDlg, IDC_REPORT_COPIES, EM_LIMITTEXT, 2, 0);
    GetReportOptions(hDlg, REPORTOPT_DETAIL);
    if (IsDlgButtonChecked(hDlg, IDC_REPORT_ACTIVE)) {
        CheckDlgButton(hDlg, IDC_REPORT_ACTIVE, FALSE);
        CheckDlgButton(hDlg, IDC_REPORT_ALL, TRUE);
    }
}

BOOL FormsDialogMessage(HWND hDlg, UINT msg, WPARAM wParam, DWORD dwHelp, int (*pfnRun)(HWND, int))
{
    switch (msg) {
    case WM_COMMAND:
        return ReportDialogCommand(hDlg, wParam, FALSE, REPORTOPT_DETAIL, pfnRun);
    case PM_FOCUSFIELD:
        ReportSetFocus(hDlg, static_cast<int>(wParam));
        DlgFocusField(hDlg, static_cast<int>(wParam));
        return TRUE;
    case PM_HELPCONTEXT:
        dwHelpContext = dwHelp;
        return TRUE;
    case WM_DESTROY:
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    }
    return FALSE;
}

} // namespace

/* ---- The dialogs ------------------------------------------------------------- */

BOOL FORMANALYSISDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        InitFormAnalysis(hDlg, static_cast<int>(lParam));
        return TRUE;
    case WM_COMMAND:
        return ReportDialogCommand(hDlg, wParam, TRUE, REPORTOPT_PERIOD | REPORTOPT_DETAIL, RunFormAnalysis);
    case PM_FOCUSFIELD:
        ReportSetFocus(hDlg, static_cast<int>(wParam));
        DlgFocusField(hDlg, static_cast<int>(wParam));
        return TRUE;
    case PM_HELPCONTEXT:
        dwHelpContext = nMenuID == GROUP_CLIENT         ? HELP_FORMANALYSIS_CLIENT
                      : nMenuID == GROUP_PROFESSIONAL ? HELP_FORMANALYSIS_PROFESSIONAL
                                                      : HELP_FORMANALYSIS_ACTIVITY;
        return TRUE;
    case WM_DESTROY:
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    }
    return FALSE;
}

BOOL WORKINPROCESSDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        hwndReportDrawer = static_cast<HWND>(lParam);
        BOOL bSelected = hwndReportDrawer && SendMessage(hwndReportDrawer, PM_QUERYSELECTION, 0, 0) != 0;
        if (HWND hwndList = hwndReportDrawer ? GetDlgItem(hwndReportDrawer, IDC_DRAWER_LIST) : 0)
            SendMessage(hwndList, PM_SELECTIONS, 1, 0);
        InitFormsDialog(hDlg, IDS_WORKINPROCESS, bSelected);
        return TRUE;
    }
    return FormsDialogMessage(hDlg, msg, wParam, HELP_WORKINPROCESS, RunWorkInProcess);
}

BOOL INPUTDETAILDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        InitFormsDialog(hDlg, IDS_INPUTDETAIL, dbv_EnumStartSelections(LT_NEWFORMS) != 0);
        return TRUE;
    }
    return FormsDialogMessage(hDlg, msg, wParam, HELP_INPUTDETAIL, RunInputDetail);
}

/* ---- The entry points ---------------------------------------------------------- */

void RunFormAnalysisReport(HWND hwndOwner, int nPrimary)
{
    LoadGenericParamDialog(hwndOwner, IDS_FORMANALYSISDIALOG, FORMANALYSISDLG, nPrimary);
}

void RunWorkInProcessReport(HWND hwndDrawer)
{
    LoadGenericParamDialog(hwndDrawer, IDS_FORMREPORTDIALOG, WORKINPROCESSDLG, static_cast<LPARAM>(hwndDrawer));
    if (HWND hwndList = IsWindow(hwndDrawer) ? GetDlgItem(hwndDrawer, IDC_DRAWER_LIST) : 0)
        SendMessage(hwndList, PM_SELECTIONS, 0, 0);
    hwndReportDrawer = 0;
}

void RunInputDetailReport(HWND hwndFormWindow)
{
    LoadGenericReportDialog(hwndFormWindow, IDS_FORMREPORTDIALOG, INPUTDETAILDLG, 0);
}

/* ---- The report functions ------------------------------------------------------ */

int ReportFormAnalysis(HWND hwndOwner, int nPrimary, int nSecondary, int nDestination, BOOL bUnattended)
{
    FORMREPORT r {};
    int nCopies = ReadOptions(&r, bUnattended, REPORTFLAG_ACTIVE);
    r.nPrimary = nPrimary;
    r.nSecondary = nSecondary;
    FillWords(&r);
    DWORD dwHelp = nPrimary == GROUP_CLIENT         ? HELP_FORMANALYSISREPORT_CLIENT
                 : nPrimary == GROUP_PROFESSIONAL ? HELP_FORMANALYSISREPORT_PROFESSIONAL
                                                  : HELP_FORMANALYSISREPORT_ACTIVITY;
    return RunLayout(hwndOwner, &r, LayoutFormAnalysis, IDS_FORMANALYSIS, nCopies, nDestination, dwHelp);
}

namespace {

/* The work in process and the input detail: all or selected items, in the
** sort of the list they come from. */
int ReportFormList(HWND hwndOwner, int nDestination, BOOL bUnattended, int nSortCmd, FORMLAYOUTPROC pfnLayout,
                   UINT idsName, DWORD dwHelp)
{
    FORMREPORT r {};
    int nCopies = ReadOptions(&r, bUnattended, REPORTFLAG_ALL);
    if (r.bInclusion == REPORTFLAG_ACTIVE)
        r.bInclusion = REPORTFLAG_ALL;
    r.nSortCmd = nSortCmd;
    FillWords(&r);
    return RunLayout(hwndOwner, &r, pfnLayout, idsName, nCopies, nDestination, dwHelp);
}

} // namespace

int ReportWorkInProcess(HWND hwndOwner, int nDestination, BOOL bUnattended)
{
    return ReportFormList(hwndOwner, nDestination, bUnattended, WIPScolLayout.nSortCmd, LayoutWorkInProcess,
                          IDS_WORKINPROCESS, HELP_WORKINPROCESSREPORT);
}

int ReportInputDetail(HWND hwndOwner, int nDestination, BOOL bUnattended)
{
    return ReportFormList(hwndOwner, nDestination, bUnattended, NEWWIPScolLayout.nSortCmd, LayoutInputDetail,
                          IDS_INPUTDETAIL, HELP_INPUTDETAILREPORT);
}
