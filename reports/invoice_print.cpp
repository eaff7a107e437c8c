/*
** The invoice's print options dialog and ReportInvoice (invoice_layout.h).
**
** The dialog checks, in order: the copies (1 to 25); the margins together
** (top + bottom and bottom + first page top at most six inches); each
** margin against the printer's top offset. Values that changed are stored
** in the print options record.
*/
#include "reports/invoice_layout.h"

#include "forms/fields.h"
#include "forms/units.h"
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

#include <cstdio>
#include <initializer_list>
#include <cstring>
#include <string>

/* The options as the dialog shows them. */
struct INVOICEOPTIONS {
    // Hundredths of an inch, so 1.25 inches is held as 125; lFirstTop is the first page's own top
    // margin.
    LONG lFirstTop, lTop, lBottom;
    int nCopies;
    BOOL bDetail;
};

// Fills both the dialog's view of the options and the raw record, which StoreInvoiceOptions needs
// to write back. The record's fields are used even when *pbExists comes back FALSE, so this relies
// on ReadReportOptions leaving usable values in either case.
static void ReadInvoiceOptions(INVOICEOPTIONS* pOptions, REPORTOPTIONS* pRecord, BOOL* pbExists)
{
    *pbExists = ReadReportOptions(pRecord);
    pOptions->lFirstTop = InvoiceMarginValue(pRecord->lFirstTopMargin);
    pOptions->lTop = InvoiceMarginValue(pRecord->lTopMargin);
    pOptions->lBottom = InvoiceMarginValue(pRecord->lBottomMargin);
    // A record holding zero or negative copies counts as one copy.
    pOptions->nCopies = pRecord->nInvoiceCopies < 1 ? 1 : pRecord->nInvoiceCopies;
    pOptions->bDetail = pRecord->bDetailReport != 0;
}

// Dividing by 100.0 rather than 100 keeps the fraction: 125 is shown as 1.25. GetHundredths is the
// way back.
static void SetInches(HWND hDlg, int nID, LONG lHundredths)
{
    char sz[32];
    std::snprintf(sz, sizeof sz, "%.2f", lHundredths / 100.0);
    SetDlgItemText(hDlg, nID, sz);
}

// Borrows the money conversion, since cents are to a unit what hundredths are to an inch: a field
// reading 1.25 gives 125.
static LONG GetHundredths(HWND hDlg, int nID)
{
    return MoneyToCents(EditGetRate(GetDlgItem(hDlg, nID)));
}

static void Warn(LPCSTR pszText)
{
    MessageBox(hwndFrame, pszText, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

/* The printer's top offset in inches; 0 when it reports none. */
static double PrinterTopInches()
{
    // The information context belongs to this function and is deleted before the result is worked
    // out. A result of 0.0 makes CheckInvoiceOptions skip the minimum check instead of refusing
    // each margin.
    HDC hic = GetCurrentReportIC();
    if (!hic)
        return 0.0;
    POINT pt;
    GetPrinterOffset(hic, &pt);
    int nPixelsY = GetDeviceCaps(hic, LOGPIXELSY);
    DeleteDC(hic);
    // The cast forces a floating division: an offset of 75 pixels at 300 pixels per inch is 0.25,
    // where integers would give 0.
    return nPixelsY > 0 ? static_cast<double>(pt.y) / nPixelsY : 0.0;
}

/* The checks of Print and Preview. 0 when they pass, else the field that
** gets the focus. */
static int CheckInvoiceOptions(HWND hDlg, INVOICEOPTIONS* pOptions)
{
    // A nonzero result means the copies were refused. The last argument is TRUE only while
    // bErrorReported is unset, and a refusal sets it; WM_INITDIALOG clears it for each new dialog.
    if (DlgCheckCopies(hDlg, IDC_INVPRINT_COPIES, !bErrorReported)) {
        bErrorReported = TRUE;
        return IDC_INVPRINT_COPIES;
    }
    pOptions->nCopies = static_cast<int>(GetDlgItemInt(hDlg, IDC_INVPRINT_COPIES, nullptr, FALSE));
    pOptions->lFirstTop = GetHundredths(hDlg, IDC_INVPRINT_FIRSTTOP);
    pOptions->lTop = GetHundredths(hDlg, IDC_INVPRINT_TOP);
    pOptions->lBottom = GetHundredths(hDlg, IDC_INVPRINT_BOTTOM);
    pOptions->bDetail = IsDlgButtonChecked(hDlg, IDC_INVPRINT_DETAIL) != 0;
    char szText[160], szPart[64];
    // Exactly 600 still fits. A bottom of 300 with a first top of 350 makes 650 and is refused,
    // with the focus going to the first top even if the other pair is too large as well.
    BOOL bFirstFits = pOptions->lBottom + pOptions->lFirstTop <= 600;
    if (pOptions->lTop + pOptions->lBottom > 600 || !bFirstFits) {
        LoadString(hInst, IDS_MARGINSEXCEED, szText, sizeof szText);
        LoadString(hInst, IDS_SIXINCHES, szPart, sizeof szPart);
        // Joined in a std::string because szText has no room guaranteed for the second part.
        Warn((std::string(szText) + szPart).c_str());
        return bFirstFits ? IDC_INVPRINT_TOP : IDC_INVPRINT_FIRSTTOP;
    }
    double dMinimum = PrinterTopInches();
    if (dMinimum > 0.0) {
        // With an offset of 0.25 inch a margin of 20 (0.20) is refused and one of 25 passes; the
        // first margin that is too small ends the check.
        for (LONG lMargin : {pOptions->lFirstTop, pOptions->lTop, pOptions->lBottom}) {
            if (lMargin / 100.0 < dMinimum) {
                LoadString(hInst, IDS_MARGINMINIMUM, szText, sizeof szText);
                LoadString(hInst, IDS_INCHES, szPart, sizeof szPart);
                char szMinimum[32];
                std::snprintf(szMinimum, sizeof szMinimum, "%.2f", dMinimum);
                Warn((std::string(szText) + szMinimum + szPart).c_str());
                return IDC_INVPRINT_TOP;
            }
        }
    }
    return 0;
}

// Reads the record again and changes only the five fields of this dialog, so that whatever else it
// holds is written back as it was.
static void StoreInvoiceOptions(const INVOICEOPTIONS* pOptions)
{
    REPORTOPTIONS ro;
    INVOICEOPTIONS stored;
    BOOL bExists;
    ReadInvoiceOptions(&stored, &ro, &bExists);
    // The comparison is with the raw record, not with the adjusted values in stored. A record with
    // 0 copies was shown as 1, so pressing Print without an edit still counts as a change and
    // writes the 1.
    REPORTOPTIONS before = ro;
    ro.lFirstTopMargin = pOptions->lFirstTop;
    ro.lTopMargin = pOptions->lTop;
    ro.lBottomMargin = pOptions->lBottom;
    // The narrowing loses nothing, as CheckInvoiceOptions has limited the copies to 25 at most.
    ro.nInvoiceCopies = static_cast<SHORT>(pOptions->nCopies);
    ro.bDetailReport = pOptions->bDetail ? 1 : 0;
    if (!bExists || std::memcmp(&ro, &before, sizeof ro) != 0)
        WriteReportOptions(&ro, bExists);
}

BOOL PRINTINVOICEDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: {
        INVOICEOPTIONS o;
        REPORTOPTIONS ro;
        BOOL bExists;
        ReadInvoiceOptions(&o, &ro, &bExists);
        SetInches(hDlg, IDC_INVPRINT_FIRSTTOP, o.lFirstTop);
        SetInches(hDlg, IDC_INVPRINT_TOP, o.lTop);
        SetInches(hDlg, IDC_INVPRINT_BOTTOM, o.lBottom);
        SetDlgItemInt(hDlg, IDC_INVPRINT_COPIES, static_cast<UINT>(o.nCopies), FALSE);
        CheckDlgButton(hDlg, IDC_INVPRINT_DETAIL, o.bDetail);
        CheckPrintButton(hDlg);
        bErrorReported = FALSE;
        return TRUE;
    }
    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
        case IDC_REPORT_PREVIEW: {
            INVOICEOPTIONS o;
            // On a refusal nothing is stored and the dialog stays open; the focus change is put
            // off until this command has been handled.
            if (int nField = CheckInvoiceOptions(hDlg, &o)) {
                DlgFocusFieldLater(hDlg, nField);
                return TRUE;
            }
            StoreInvoiceOptions(&o);
            EndDialog(hDlg, wParam == IDOK ? 1 : IDC_REPORT_PREVIEW);
            return TRUE;
        }
        case IDC_REPORT_PRINTERSETUP:
            PrinterSetup(hDlg);
            // Another printer may have been chosen, or none, so the Print button is set anew;
            // Preview is left as it is.
            EnableWindow(GetDlgItem(hDlg, IDOK), CanPrint());
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    case PM_FOCUSFIELD:
        ReportSetFocus(hDlg, static_cast<int>(wParam));
        DlgFocusField(hDlg, static_cast<int>(wParam));
        return TRUE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_PRINTINVOICE;
        return TRUE;
    }
    return FALSE;
}

int PrintInvoiceOptions(HWND hwndOwner)
{
    char szTemplate[8];
    LoadString(hInst, IDS_PRINTINVOICEDIALOG, szTemplate, sizeof szTemplate);
    int n = DialogBoxParam(hInst, szTemplate, hwndOwner, PRINTINVOICEDLG, 0);
    // DialogBoxParam returns -1 when the dialog can't be created; callers see that as Cancel.
    return n < 0 ? 0 : n;
}

// Collects the options, the words and the introduction into one INVOICEPRINT, lets LayoutInvoice
// record the pages and passes them to ReportMetaFiles. The locals that print points to must live
// until the layout has returned.
int ReportInvoice(HWND hwndOwner, const REQINVOICE* pInvoice, int nDestination, LPCSTR pszClient, BOOL bAutomatic)
{
    HCURSOR hOld = SetCursor(LoadCursor(0, IDC_WAIT));
    char szName[32], szTitle[32];
    int n = LoadString(hInst, IDS_INVOICENUMBER_PREFIX, szName, sizeof szName);
    // The precision stops after 8 characters even if szNumber has no terminator, and the size is
    // what the prefix left over: after a prefix of 10 characters, 22 bytes.
    std::snprintf(szName + n, sizeof szName - static_cast<size_t>(n), "%.8s", pInvoice->rec.szNumber);
    BuildReportTitle(szName, szTitle);
    INVOICEOPTIONS o {100, 100, 100, 1, FALSE};
    if (!bAutomatic) {
        REPORTOPTIONS ro;
        BOOL bExists;
        ReadInvoiceOptions(&o, &ro, &bExists);
    }
    HDC hic = GetCurrentReportIC();
    if (!hic) {
        SetCursor(hOld);
        ReportResourceError(hwndOwner);
        return 0;
    }
    INVOICEPRINT print {};
    INVOICE invoice = pInvoice->rec;
    print.pInvoice = &invoice;
    print.lAddress = pInvoice->h.lAddress;
    print.pszClient = pszClient;
    print.lFirstTop = o.lFirstTop;
    print.lTop = o.lTop;
    print.lBottom = o.lBottom;
    print.bDetail = o.bDetail;
    TERMINOLOGY words;
    GetTerminologyWords(&words);
    std::snprintf(print.szProfessional, sizeof print.szProfessional, "%s", words.szProfessional);
    std::snprintf(print.szProject, sizeof print.szProject, "%s", words.szProject);
    std::snprintf(print.szActivity, sizeof print.szActivity, "%s", words.szActivity);
    // Only a positive value is taken as a handle. The memory stays the caller's: it is locked and
    // unlocked here, not freed.
    HLOCAL hIntro = pInvoice->h.hComment > 0 ? static_cast<HLOCAL>(pInvoice->h.hComment) : 0;
    std::string intro;
    if (hIntro) {
        if (const char* psz = static_cast<const char*>(LocalLock(hIntro))) {
            // Copied so that the handle can be unlocked before the layout runs.
            intro = psz;
            LocalUnlock(hIntro);
        }
    }
    // Without a comment this is an empty string, not nullptr. The pointer holds only while intro
    // is left unchanged.
    print.pszIntroduction = intro.c_str();
    PAGEMEASURE m;
    // Must come before DeleteDC; the sizes and offsets are needed again when the pages are handed
    // to ReportMetaFiles.
    MeasurePage(hic, &m);
    HGLOBAL hPages = 0;
    int nPages = 0;
    BOOL bOk = LayoutInvoice(hic, &print, &hPages, &nPages);
    DeleteDC(hic);
    if (!bOk) {
        SetCursor(hOld);
        ReportResourceError(hwndOwner);
        return 0;
    }
    ReportMetaFiles(hwndOwner, hPages, nPages, o.nCopies, nDestination, m.lWidth, m.lHeight, m.ptOffset.y,
                    m.ptOffset.x, szTitle, HELP_INVOICEREPORT);
    return 1;
}
