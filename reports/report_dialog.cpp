/*
** The conventions of the report dialogs and the hand-over of finished
** pages (report_dialog.h).
*/
#include "reports/report_dialog.h"

#include "forms/fields.h"
#include "forms/units.h"
#include "kit/globals.h"
#include "kit/memory.h"
#include "kit/private_messages.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "reports/pages_gdi.h"
#include "reports/preview.h"
#include "reports/print.h"
#include "reports/report_lines.h"
#include "resources/ids/app.h"
#include "store/access.h"

#include <cstdio>
#include <initializer_list>
#include <cstring>
#include <string>

// Carries a report from its dialog to the printer or the preview. GetReportOptions loads the
// stored options record into the dialog's controls and StoreReportOptions writes it back, while
// ReadReportChoices turns the same record into values that a report can run with. RunReportLayout
// drives the run: it builds the title, gets the device context, calls the report's own layout and
// passes the pages to ReportMetaFiles. Between dialog and report the stored record is the shared
// state; the dialogs also share the bErrorReported latch, which ReportSetFocus clears.
BOOL ReadReportOptions(REPORTOPTIONS* pOptions)
{
    // Zeroed before anything can fail: StoreReportOptions goes on to build a new record from this
    // one even when the read returned FALSE.
    std::memset(pOptions, 0, sizeof *pOptions);
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + sizeof(REPORTOPTIONS));
    if (!h)
        return FALSE;
    auto* b = static_cast<BYTE*>(LocalLock(h));
    // The block starts with the request code; after a successful read the record lies
    // REQPLAIN_RECORD bytes into the same block.
    SHORT nCode = RQ_REPORTOPTIONS;
    std::memcpy(b, &nCode, sizeof nCode);
    LocalUnlock(h);
    BOOL bOk = dbv_Read(h) == DBV_OK;
    if (bOk)
        std::memcpy(pOptions, static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD, sizeof *pOptions);
    LocalUnlock(h);
    LocalFree(h);
    return bOk;
}

// bExists must be the result of a ReadReportOptions just made, since it alone chooses between
// update and write.
BOOL WriteReportOptions(const REPORTOPTIONS* pOptions, BOOL bExists)
{
    HLOCAL h = MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + sizeof(REPORTOPTIONS));
    if (!h)
        return FALSE;
    auto* b = static_cast<BYTE*>(LocalLock(h));
    SHORT nCode = RQ_REPORTOPTIONS;
    std::memcpy(b, &nCode, sizeof nCode);
    std::memcpy(b + REQPLAIN_RECORD, pOptions, sizeof *pOptions);
    LocalUnlock(h);
    SHORT rc = bExists ? dbv_Update(h) : dbv_Write(h);
    LocalFree(h);
    // DBV_LIMIT counts as success too, and the caller cannot tell it from DBV_OK.
    return rc == DBV_OK || rc == DBV_LIMIT;
}

void ReadReportChoices(REPORTCHOICES* pChoices)
{
    REPORTOPTIONS ro;
    BOOL bExists = ReadReportOptions(&ro);
    *pChoices = REPORTCHOICES {};
    // Active is the fallback. When several inclusion bits are set, selected wins over all.
    pChoices->bInclude = REPORTFLAG_ACTIVE;
    if (bExists && (ro.bReportFlags & REPORTFLAG_SELECTED))
        pChoices->bInclude = REPORTFLAG_SELECTED;
    else if (bExists && (ro.bReportFlags & REPORTFLAG_ALL))
        pChoices->bInclude = REPORTFLAG_ALL;
    pChoices->bItemized = bExists && (ro.bReportFlags & REPORTFLAG_ITEMIZED);
    // A stored count of 0 or -3 gives 1 copy, as a missing record does.
    pChoices->nCopies = bExists && ro.nReportCopies > 0 ? ro.nReportCopies : 1;
    if (bExists) {
        std::memcpy(pChoices->achFrom, ro.achFromDate, DATE_LEN);
        std::memcpy(pChoices->achTo, ro.achToDate, DATE_LEN);
    }
}

/* A stored date shown in a date field, today when it is empty. */
static void SetDateOrToday(HWND hDlg, int nID, const char* pStored)
{
    if (IsEmptyDate(pStored)) {
        char sz[UNITS_DATE_TEXT];
        GetTodaysDate(sz);
        SetDlgItemText(hDlg, nID, sz);
    } else {
        SetDlgDate(hDlg, nID, pStored);
    }
}

void GetReportOptions(HWND hDlg, int nWhat)
{
    REPORTOPTIONS ro;
    BOOL bExists = ReadReportOptions(&ro);
    BOOL bSelectedAllowed = IsWindowEnabled(GetDlgItem(hDlg, IDC_REPORT_SELECTED));
    int nCopies = bExists && ro.nReportCopies > 0 ? ro.nReportCopies : 1;
    SetDlgItemInt(hDlg, IDC_REPORT_COPIES, static_cast<UINT>(nCopies), FALSE);
    int nInclude = IDC_REPORT_ACTIVE;
    // A stored "selected" is passed over while its button is disabled. With only that bit set
    // (0x01) the "all" test fails as well, so the dialog shows "active".
    if (bExists && (ro.bReportFlags & REPORTFLAG_SELECTED) && bSelectedAllowed)
        nInclude = IDC_REPORT_SELECTED;
    else if (bExists && (ro.bReportFlags & REPORTFLAG_ALL))
        nInclude = IDC_REPORT_ALL;
    for (int id : {IDC_REPORT_SELECTED, IDC_REPORT_ALL, IDC_REPORT_ACTIVE})
        CheckDlgButton(hDlg, id, id == nInclude);
    if (nWhat & REPORTOPT_DETAIL) {
        BOOL bItemized = bExists && (ro.bReportFlags & REPORTFLAG_ITEMIZED);
        CheckDlgButton(hDlg, IDC_REPORT_SUMMARY, !bItemized);
        CheckDlgButton(hDlg, IDC_REPORT_ITEMIZED, bItemized);
    }
    if (nWhat & REPORTOPT_PERIOD) {
        // Seven written zeros and the literal's terminator make the eight bytes of an empty stored
        // date, which SetDateOrToday shows as today.
        SetDateOrToday(hDlg, IDC_REPORT_FROM, bExists ? ro.achFromDate : "\0\0\0\0\0\0\0");
        SetDateOrToday(hDlg, IDC_REPORT_TO, bExists ? ro.achToDate : "\0\0\0\0\0\0\0");
    }
    CheckPrintButton(hDlg);
}

// Starts from the stored record and replaces only what the dialog shows, so without
// REPORTOPT_DETAIL or REPORTOPT_PERIOD the stored detail bits or dates survive. Example with
// detail: flags 0x0A (all, summary) and the buttons selected and itemized give 0x08 after the
// first mask, 0x09 with selected, 0x01 after the detail mask and 0x11 at the end.
void StoreReportOptions(HWND hDlg, int nWhat)
{
    REPORTOPTIONS ro;
    BOOL bExists = ReadReportOptions(&ro);
    REPORTOPTIONS before = ro;
    ro.nReportCopies = static_cast<SHORT>(GetDlgItemInt(hDlg, IDC_REPORT_COPIES, nullptr, FALSE));
    BYTE bFlags = ro.bReportFlags & ~(REPORTFLAG_SELECTED | REPORTFLAG_ALL | REPORTFLAG_ACTIVE);
    if (IsDlgButtonChecked(hDlg, IDC_REPORT_SELECTED))
        bFlags |= REPORTFLAG_SELECTED;
    else if (IsDlgButtonChecked(hDlg, IDC_REPORT_ALL))
        bFlags |= REPORTFLAG_ALL;
    else
        bFlags |= REPORTFLAG_ACTIVE;
    if (nWhat & REPORTOPT_DETAIL) {
        bFlags &= ~(REPORTFLAG_SUMMARY | REPORTFLAG_ITEMIZED);
        bFlags |= IsDlgButtonChecked(hDlg, IDC_REPORT_ITEMIZED) ? REPORTFLAG_ITEMIZED : REPORTFLAG_SUMMARY;
    }
    ro.bReportFlags = bFlags;
    if (nWhat & REPORTOPT_PERIOD) {
        char sz[UNITS_DATE_TEXT] = {};
        GetDlgItemText(hDlg, IDC_REPORT_FROM, sz, sizeof sz);
        ConvertDate(ro.achFromDate, sz, 10);
        GetDlgItemText(hDlg, IDC_REPORT_TO, sz, sizeof sz);
        ConvertDate(ro.achToDate, sz, 10);
    }
    // A missing record is created even if the values equal the zero-filled one; an existing record
    // is written only when a byte differs.
    if (!bExists || std::memcmp(&ro, &before, sizeof ro) != 0)
        WriteReportOptions(&ro, bExists);
}

void ReportSetFocus(HWND hDlg, int nID)
{
    SendMessage(hDlg, DM_SETDEFID, IDOK, 0);
    // A button that had the focus may still be drawn as the default one, so its style is reset.
    // Dialogs without one of these buttons are skipped.
    for (int id : {IDC_REPORT_PREVIEW, IDC_REPORT_PRINTERSETUP, IDCANCEL})
        if (HWND hwnd = GetDlgItem(hDlg, id))
            SendMessage(hwnd, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SetFocus(GetDlgItem(hDlg, nID));
    // Cleared after SetFocus, because that call sends the focus messages at once and their
    // handlers still see the latch as it was.
    bErrorReported = FALSE;
}

int ReportCheckAfterClosing(HWND hDlg, const char* pDate)
{
    char achLast[DATE_LEN];
    GetLastClosingDate(achLast);
    // The dates are compared as bytes. An equal date gives 0, which is not greater, so the closing
    // date itself is refused; with no closing date stored, any date passes.
    if (IsEmptyDate(achLast) || std::memcmp(pDate, achLast, DATE_LEN) > 0)
        return 0;
    char szText[128], szDate[UNITS_DATE_TEXT] = {};
    LoadString(hInst, IDS_DATEAFTERCLOSING, szText, sizeof szText);
    ConvertDate(szDate, achLast, 20);
    // Takes exactly 8 characters, the length of MM/DD/YY, whatever else the buffer holds.
    std::string text = std::string(szText) + std::string(szDate, 8) + ".";
    MessageBox(hDlg, text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    return 1;
}

// FALSE leaves the message to the dialog's own procedure, which therefore can call this first and
// handle the rest itself.
BOOL ReportDialogCommon(HWND hDlg, UINT msg, WPARAM wParam)
{
    if (msg == PM_FOCUSFIELD) {
        ReportSetFocus(hDlg, static_cast<int>(wParam));
        DlgFocusField(hDlg, static_cast<int>(wParam));
        return TRUE;
    }
    if (msg == WM_COMMAND && wParam == IDC_REPORT_PRINTERSETUP) {
        PrinterSetup(hDlg);
        // The set-up may have changed which printer can be reached, so Print is enabled or
        // disabled afresh.
        EnableWindow(GetDlgItem(hDlg, IDOK), CanPrint());
        return TRUE;
    }
    if (msg == WM_COMMAND && wParam == IDCANCEL) {
        EndDialog(hDlg, 0);
        return TRUE;
    }
    return FALSE;
}

int RunReportDialog(HWND hwndOwner, UINT idTemplate, BOOL (*pfnDlg)(HWND, UINT, WPARAM, LPARAM), LPARAM lParam)
{
    // Room for a template name of at most 7 characters; LoadString cuts a longer one.
    char szTemplate[8];
    LoadString(hInst, idTemplate, szTemplate, sizeof szTemplate);
    return DialogBoxParam(hInst, szTemplate, hwndOwner, pfnDlg, lParam);
}

void ReportResourceError(HWND hwnd)
{
    char sz[128];
    LoadString(hInst, IDS_NORESOURCES, sz, sizeof sz);
    MessageBox(hwnd, sz, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

void BuildReportTitle(LPCSTR pszName, LPSTR pszTitle)
{
    char szPrefix[32];
    LoadString(hInst, IDS_REPORTTITLE, szPrefix, sizeof szPrefix);
    // The limit of 32 includes the terminator, so a long name is cut. A null name leaves the
    // prefix alone.
    std::snprintf(pszTitle, 32, "%s%s", szPrefix, pszName ? pszName : "");
}

// Takes over hPages on every path: printed and deleted, deleted when the preview record cannot be
// allocated, or passed to the preview. The caller must not use the pages afterwards.
void ReportMetaFiles(HWND hwndOwner, HGLOBAL hPages, int nPages, int nCopies, int nDestination, LONG lWidth,
                     LONG lHeight, int nTopOffset, int nLeftOffset, LPCSTR pszTitle, DWORD dwHelpContext)
{
    if (nDestination == REPORT_PRINT) {
        PrintMetaArray(hPages, nPages, nCopies, pszTitle);
        DeletePageArray(hPages, nPages);
        // Ends the hourglass that RunReportLayout set; the preview path does the same before it
        // opens the window.
        SetCursor(LoadCursor(0, IDC_ARROW));
        return;
    }
    HLOCAL hRecord = MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(PREVIEWREC));
    if (!hRecord) {
        DeletePageArray(hPages, nPages);
        return;
    }
    auto* pRec = static_cast<PREVIEWREC*>(LocalLock(hRecord));
    pRec->hPages = hPages;
    pRec->nPages = nPages;
    pRec->nCopies = nCopies;
    pRec->lWidth = lWidth;
    pRec->lHeight = lHeight;
    // The two spare fields carry the top and left offsets, in that order.
    pRec->nSpare1 = nTopOffset;
    pRec->nSpare2 = nLeftOffset;
    std::snprintf(pRec->szTitle, sizeof pRec->szTitle, "%s", pszTitle ? pszTitle : "");
    pRec->dwHelpContext = dwHelpContext;
    LocalUnlock(hRecord);
    SetCursor(LoadCursor(0, IDC_ARROW));
    PreviewReport(hwndOwner, hRecord);
}

int RunReportLayout(HWND hwndOwner, int nDestination, int nCopies, LPCSTR pszName, DWORD dwHelpContext,
                    REPORTLAYOUTPROC pfnLayout, void* pContext)
{
    HCURSOR hOld = SetCursor(LoadCursor(0, IDC_WAIT));
    char szTitle[32];
    BuildReportTitle(pszName, szTitle);
    HDC hic = GetCurrentReportIC();
    if (!hic) {
        SetCursor(hOld);
        ReportResourceError(hwndOwner);
        return 0;
    }
    PAGEMEASURE m;
    // Measured while the context exists: the size and offsets are needed for ReportMetaFiles,
    // after the context has been deleted.
    MeasurePage(hic, &m);
    HGLOBAL hPages = 0;
    int nPages = 0;
    BOOL bOk = pfnLayout(hic, pContext, &hPages, &nPages);
    // Deleted before the result is tested, so that success and failure both release it.
    DeleteDC(hic);
    if (!bOk) {
        SetCursor(hOld);
        ReportResourceError(hwndOwner);
        return 0;
    }
    // Fewer than 1 copy becomes 1. The old cursor is restored only on the failure paths; here
    // ReportMetaFiles sets the arrow.
    ReportMetaFiles(hwndOwner, hPages, nPages, nCopies < 1 ? 1 : nCopies, nDestination, m.lWidth, m.lHeight,
                    m.ptOffset.y, m.ptOffset.x, szTitle, dwHelpContext);
    return 1;
}
