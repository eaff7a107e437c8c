/*
** Automatic invoicing, window side (auto_invoice.h): the Automatic
** Invoicing dialog ("D53"), the progress window of a run, the hooks that
** give a run the settings' invoice numbers and the draft printing, and the
** colour panel "CN".
**
** The dialog checks its two fields when they lose the focus and once more
** on "Invoice", so that a reserved first number or a bad date typed and
** confirmed with Enter starts no run: a reserved first number would be
** given to every client, each refused with its own warning.
*/
#include "billing/auto_invoice.h"

#include "billing/auto_invoice_run.h"
#include "billing/billing_profile.h"
#include "billing/totals.h"
#include "forms/fields.h"
#include "forms/units.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "navigators/folder_colours.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/loop.h"
#include "platform/message_box.h"
#include "platform/metrics.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "reports/invoice_layout.h"
#include "reports/pages.h"
#include "reports/print.h"
#include "resources/ids/app.h"
#include "store/keylist.h"
#include "store/selection.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

/* A swatch shows the folder colour of its id modulo 8 and toggles the
** check box of id 100 + that colour: the swatches of a dialog take the ids
** 8-15, as 1 and 2 belong to its buttons. */
constexpr int SWATCH_CHECK_FIRST = 100;
int SwatchColour(HWND hwnd) { return GetDlgCtrlID(hwnd) % AUTOINVOICE_GROUPS; }

/* The progress line changes at most this often. */
constexpr DWORD PROGRESS_MS = 100;

/* Controls of the progress window. */
constexpr WORD IDC_PROGRESS_CLIENT = 101;
constexpr WORD IDC_PROGRESS_COUNT = 102;

/* The progress window of the runs under way (one at a time: the dialog
** is modal). */
struct PROGRESS {
    HWND hwnd;                /* 0 while none is shown */
    BOOL bCancelled;          /* its Cancel was pressed */
    DWORD dwShown;            /* when the line last changed */
    BOOL bShownOnce;
};
PROGRESS progress;

std::string LoadText(UINT ids)
{
    char sz[256] = {};
    LoadString(hInst, ids, sz, sizeof sz);
    return sz;
}

/* ---- The progress window ---------------------------------------------------- */

BOOL PROGRESSDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        CenterDialogBox(hDlg);
        SetFocus(GetDlgItem(hDlg, IDCANCEL));
        return FALSE;
    case WM_COMMAND:
        if (wParam == IDCANCEL) {
            progress.bCancelled = TRUE;
            EnableWindow(GetDlgItem(hDlg, IDCANCEL), FALSE);
            return TRUE;
        }
        return FALSE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_AUTOINVOICE;
        return TRUE;
    default:
        return FALSE;
    }
}

/* Shows the progress window, owned by hwndOwner. FALSE when one is shown
** already (it is then used) or none can be made. */
BOOL OpenProgress(HWND hwndOwner)
{
    if (progress.hwnd && IsWindow(progress.hwnd))
        return FALSE;
    static std::string caption, cancel;
    caption = LoadText(IDS_AUTOINV_PROGRESSCAPTION);
    cancel = LoadText(IDS_AUTOINV_CANCEL);
    const ResControl aControls[] = {
        {"Static", "", IDC_PROGRESS_CLIENT, 8, 8, 204, 8, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0},
        {"Static", "", IDC_PROGRESS_COUNT, 8, 20, 204, 16, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0},
        {"Button", cancel.c_str(), IDCANCEL, 82, 40, 56, 14,
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0},
    };
    const ResDialog tmpl = {"", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 220, 60,
                            caption.c_str(), "Helv", 8, "", "", aControls,
                            static_cast<WORD>(sizeof aControls / sizeof aControls[0])};
    progress = PROGRESS {};
    progress.hwnd = CreateDialogIndirectParam(hInst, &tmpl, hwndOwner ? hwndOwner : hwndFrame, PROGRESSDLG, 0);
    return progress.hwnd != 0;
}

void CloseProgress()
{
    if (progress.hwnd && IsWindow(progress.hwnd))
        DestroyWindow(progress.hwnd);
    progress = PROGRESS {};
}

/* ---- The hooks of a run -------------------------------------------------------- */

void GiveOutNumber(void*, LPSTR pszNumber)
{
    InvoiceGiveOutNumber(pszNumber);
}

void GiveBackNumber(void*, const INVOICESTATE* ps)
{
    InvoiceGiveBackNumber(ps);
}

/* A draft with the automatic settings: one-inch margins, one copy, no
** detail report. */
void PrintDraft(void* pCtx, const REQINVOICE* pInvoice, LPCSTR pszClient)
{
    ReportInvoice(*static_cast<const HWND*>(pCtx), pInvoice, REPORT_PRINT, pszClient, TRUE);
}

/* The client about to be invoiced and the count, then the waiting input
** (the progress window's Cancel among it). */
BOOL ShowProgress(void*, LPCSTR pszClient, LONG nFolder, LONG nFolders, LONG nInvoiced)
{
    if (!progress.hwnd)
        return TRUE;
    DWORD now = GetTickCount();
    if (!progress.bShownOnce || now - progress.dwShown >= PROGRESS_MS) {
        progress.bShownOnce = TRUE;
        progress.dwShown = now;
        std::string line = LoadText(IDS_AUTOINV_INVOICING) + pszClient;
        SetDlgItemText(progress.hwnd, IDC_PROGRESS_CLIENT, line.c_str());
        char sz[160];
        std::snprintf(sz, sizeof sz, LoadText(IDS_AUTOINV_PROGRESSCOUNT).c_str(), static_cast<long>(nFolder + 1),
                      static_cast<long>(nFolders), static_cast<long>(nInvoiced));
        SetDlgItemText(progress.hwnd, IDC_PROGRESS_COUNT, sz);
        UpdateWindow(progress.hwnd);
    }
    DialogPumpInput(progress.hwnd, &progress.bCancelled);
    SetCursor(LoadCursor(0, IDC_WAIT));
    return !progress.bCancelled;
}

/* ---- The dialog ------------------------------------------------------------------ */

void DialogInit(HWND hDlg)
{
    hwndModalDLG = hDlg;
    if (!CanPrint())
        EnableWindow(GetDlgItem(hDlg, IDC_AUTOINV_PRINT), FALSE);
    char szNumber[9] = {};
    GetNextInvoiceNumber(szNumber);
    SetDlgItemText(hDlg, IDC_AUTOINV_NUMBER, szNumber);
    char szToday[UNITS_DATE_TEXT] = {};
    GetTodaysDate(szToday);
    SetDlgItemText(hDlg, IDC_AUTOINV_DATE, szToday);
    bErrorReported = FALSE;
    CenterDialogBox(hDlg);
}

/* The first number as typed (8 characters at most). */
void FirstNumber(HWND hDlg, char* pszNumber)
{
    std::memset(pszNumber, 0, 9);
    GetDlgItemText(hDlg, IDC_AUTOINV_NUMBER, pszNumber, 9);
}

/* A field lost the focus: the number must not be reserved, the date must
** be a date. */
void FieldLeft(HWND hDlg, int nID)
{
    if (nID == IDC_AUTOINV_NUMBER) {
        char szNumber[9];
        FirstNumber(hDlg, szNumber);
        if (IsInvoiceReserved(hDlg, szNumber, !bErrorReported)) {
            bErrorReported = TRUE;
            DlgFocusFieldLater(hDlg, nID);
        }
    } else if (nID == IDC_AUTOINV_DATE) {
        bErrorReported = DlgCheckRequiredDate(hDlg, nID, !bErrorReported);
        if (bErrorReported)
            DlgFocusFieldLater(hDlg, nID);
    }
}

/* "Invoice": the runs, group by group, under one progress window. */
void DialogInvoice(HWND hDlg)
{
    if (bErrorReported)
        return;
    /* The latch is set before the warning, so that the field losing the
    ** focus to the warning's box does not warn a second time. */
    char szNumber[9];
    FirstNumber(hDlg, szNumber);
    if (IsInvoiceReserved(hDlg, szNumber, FALSE)) {
        bErrorReported = TRUE;
        IsInvoiceReserved(hDlg, szNumber, TRUE);
        DlgFocusFieldLater(hDlg, IDC_AUTOINV_NUMBER);
        return;
    }
    char szField[UNITS_DATE_TEXT + 8] = {}, szDate[UNITS_DATE_TEXT] = {};
    GetDlgItemText(hDlg, IDC_AUTOINV_DATE, szField, sizeof szField);
    if (!ParseDateText(szField, szDate)) {
        bErrorReported = TRUE;
        DlgCheckRequiredDate(hDlg, IDC_AUTOINV_DATE, TRUE);
        DlgFocusFieldLater(hDlg, IDC_AUTOINV_DATE);
        return;
    }
    HCURSOR hcurOld = SetCursor(LoadCursor(0, IDC_WAIT));
    EnableWindow(hDlg, FALSE);
    SetNextInvoiceNumber(szNumber);
    EditGetDate(szDate, GetDlgItem(hDlg, IDC_AUTOINV_DATE));
    BOOL bPrint = IsDlgButtonChecked(hDlg, IDC_AUTOINV_PRINT) == BST_CHECKED;
    BOOL bOwnProgress = OpenProgress(hDlg);
    if (IsDlgButtonChecked(hDlg, IDC_AUTOINV_ALLGROUPS) == BST_CHECKED) {
        AutoInvoice(hDlg, -1, bPrint, szDate);
    } else {
        for (int g = 0; g < AUTOINVOICE_GROUPS; ++g)
            if (IsDlgButtonChecked(hDlg, IDC_AUTOINV_GROUPFIRST + g) == BST_CHECKED &&
                AutoInvoice(hDlg, g, bPrint, szDate) != AUTOINVOICE_DONE)
                break;
    }
    if (bOwnProgress)
        CloseProgress();
    EnableWindow(hDlg, TRUE);
    SetCursor(hcurOld ? hcurOld : LoadCursor(0, IDC_ARROW));
    EndDialog(hDlg, 1);
}

/* ---- The colour panel ------------------------------------------------------------ */

/* Style bits that make the panel a plain one. */
constexpr DWORD PANEL_PLAIN = 0x0001 | 0x0004;

BOOL IsPlainPanel(HWND hwnd)
{
    return (static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & PANEL_PLAIN) != 0;
}

void PaintPanel(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (IsPlainPanel(hwnd)) {
        HBRUSH hbr = CreateSolidBrush(GetSysColor(COLOR_APPWORKSPACE));
        FillRect(hdc, &rc, hbr);
        DeleteObject(hbr);
    } else {
        HBRUSH hbr = CreateSolidBrush(FolderColour(SwatchColour(hwnd)));
        FillRect(hdc, &rc, hbr);
        DeleteObject(hbr);
        FrameRect(hdc, &rc, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
        if (GetFocus() == hwnd) {
            RECT rcFocus = {rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2};
            DrawFocusRect(hdc, &rcFocus);
        }
    }
    EndPaint(hwnd, &ps);
}

/* The swatch's check box changes as if it had been clicked. */
void ToggleCheck(HWND hwnd)
{
    HWND hwndParent = GetParent(hwnd);
    int nCheck = SWATCH_CHECK_FIRST + SwatchColour(hwnd);
    CheckDlgButton(hwndParent, nCheck, IsDlgButtonChecked(hwndParent, nCheck) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
}

} // namespace

/* ---- The entry points -------------------------------------------------------------- */

int AutoInvoice(HWND hDlg, int nGroup, BOOL bPrintDrafts, LPCSTR pszDate, LONG* pnInvoiced)
{
    char szDate[UNITS_DATE_TEXT] = {};
    char achStored[DATE_LEN] = {};
    if (!ParseDateText(pszDate, szDate))
        return AUTOINVOICE_FAILED;
    ConvertDate(achStored, szDate, CONVERT_DISPLAY_TO_STORED);

    /* The notices wait until the run is over, then every window rebuilds
    ** once. */
    BOOL bSuspended = !(dbv_GetListNotify() & LN_NOTIFYOFF);
    if (bSuspended)
        dbv_UnRegisterWindow(0, REG_SUSPENDNOTIFY);
    BOOL bOwnProgress = OpenProgress(hDlg);
    HWND hwndOwner = progress.hwnd ? progress.hwnd : hDlg ? hDlg : hwndFrame;

    AUTOINVOICEHOOKS hooks = {};
    hooks.pCtx = &hwndOwner;
    hooks.hwndOwner = hwndOwner;
    hooks.wStyle = GetInvoiceStyleProfile();
    hooks.pfnGiveOutNumber = GiveOutNumber;
    hooks.pfnGiveBackNumber = GiveBackNumber;
    hooks.pfnPrintDraft = bPrintDrafts ? PrintDraft : nullptr;
    hooks.pfnProgress = ShowProgress;
    AUTOINVOICERESULT result = {};
    int rc = AutoInvoiceRun(&hooks, nGroup, achStored, &result);

    if (bOwnProgress)
        CloseProgress();
    if (bSuspended) {
        MSG msg;
        while (PeekMessage(&msg, hwndFrame, DBVCHANGED, DBVCHANGED, PM_REMOVE)) {
        }
        dbv_RegisterWindow(0, REG_RESUMENOTIFY);
        /* The folders' in-process marks and the forms that left them. */
        dbv_InformRegisteredWindows(LT_WIPFOLDERS, 0);
        dbv_InformRegisteredWindows(LT_WIPFORMS, 0);
    }
    if (pnInvoiced)
        *pnInvoiced = result.nInvoiced;
    return rc;
}

BOOL AUTOINVOICEDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        DialogInit(hDlg);
        return TRUE;
    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            DialogInvoice(hDlg);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, 0);
            return TRUE;
        case IDC_AUTOINV_PRINTERSETUP:
            PrinterSetup(hDlg);
            EnableWindow(GetDlgItem(hDlg, IDC_AUTOINV_PRINT), CanPrint());
            return TRUE;
        default:
            if (HIWORD(lParam) == EN_KILLFOCUS)
                FieldLeft(hDlg, static_cast<int>(wParam));
            return FALSE;
        }
    case PM_FOCUSFIELD:
        DlgFocusField(hDlg, static_cast<int>(wParam));
        return TRUE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_AUTOINVOICE;
        return TRUE;
    case WM_DESTROY:
        CloseProgress();
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    default:
        return FALSE;
    }
}

void RunAutoInvoiceDialog(HWND hwndOwner)
{
    LoadGenericDialog(hwndOwner, IDS_AUTOINVOICEDIALOG, AUTOINVOICEDLG);
}

LRESULT STATICCOLORWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT:
        PaintPanel(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SYSCOLORCHANGE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_NCHITTEST:
        if (IsPlainPanel(hwnd))
            return HTTRANSPARENT;
        break;
    case WM_GETDLGCODE:
        return IsPlainPanel(hwnd) ? DLGC_STATIC : DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
        if (IsPlainPanel(hwnd))
            return 0;
        SetFocus(hwnd);
        ToggleCheck(hwnd);
        return 0;
    case WM_CHAR:
        if (!IsPlainPanel(hwnd) && wParam == ' ')
            ToggleCheck(hwnd);
        return 0;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
