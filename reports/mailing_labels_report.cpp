/*
** The mailing labels dialog and ReportMailingLabels
** (mailing_labels_report.h).
**
** The dialog opens small: the inclusion, the labels across and down and
** the buttons. "&Customize..." shows the custom part (label size,
** alignment, contact name, margins and gaps) and moves the buttons below
** it. Print and Preview check the fields, store them in the label options
** record, ask when the labels would not fit the printer's page, and run
** the report.
*/
#include "reports/mailing_labels_report.h"

#include "forms/fields.h"
#include "forms/units.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/memory.h"
#include "kit/private_messages.h"
#include "kit/terminology.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/print.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "reports/pages_gdi.h"
#include "reports/print.h"
#include "reports/report_dialog.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/keylist.h"
#include "store/selection.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

/* Strings of the table without a name of their own. */
constexpr UINT STR_LABELSDIALOG = 201;       /* "D57" */
constexpr UINT STR_WONTFIT = 389;            /* "Labels will not fit ...\nContinue?" */
constexpr UINT STR_NOLABELS = 390;           /* "One or more labels must be requested." */
constexpr UINT STR_ZERODIMENSION = 391;      /* "Label dimensions cannot be zero." */
constexpr UINT STR_MAILINGLABELS = 631;      /* " Mailing Labels" */

/* The custom part: hidden until "&Customize...". */
constexpr int aCustomPart[] = {IDC_LABEL_SIZEGROUP, 575, IDC_LABEL_HEIGHT, 576, IDC_LABEL_WIDTH,
                               IDC_LABEL_ALIGNGROUP, IDC_LABEL_ALIGNLEFT, IDC_LABEL_ALIGNRIGHT,
                               IDC_LABEL_ALIGNCENTRE, IDC_LABEL_CONTACT, IDC_LABEL_SPACINGGROUP, 577,
                               IDC_LABEL_LEFTMARGIN, 578, IDC_LABEL_TOPMARGIN, 579, IDC_LABEL_HGAP, 580,
                               IDC_LABEL_VGAP};
// The order is a contract: GetMailingLabelOptions and StoreMailingLabelOptions pair entry i here
// with entry i of their own list of record fields. Moving or adding a control here means the same
// change in both lists, or values land in the wrong fields.
constexpr int aCustomValues[] = {IDC_LABEL_HEIGHT, IDC_LABEL_WIDTH, IDC_LABEL_LEFTMARGIN, IDC_LABEL_TOPMARGIN,
                                 IDC_LABEL_HGAP, IDC_LABEL_VGAP};

/* The kind of the dialog that is open (the dialog is modal: one at a time). */
SHORT nDialogKind = LABELS_CLIENTS;

// The text is copied out of a fixed buffer, so a string of 160 characters or more comes back cut
// to 159.
std::string Text(UINT id)
{
    char sz[160];
    LoadString(hInst, id, sz, sizeof sz);
    return sz;
}

// Any kind other than LABELS_CLIENTS gives the professional's word. The words come from the
// terminology, so the dialog's caption follows the terms in use there.
std::string KindWord(SHORT nKind)
{
    TERMINOLOGY words;
    GetTerminologyWords(&words);
    return nKind == LABELS_CLIENTS ? words.szClient : words.szProfessional;
}

// The null caption makes Windows use its default title for the box.
void Warn(HWND hwndOwner, const std::string& s)
{
    MessageBox(hwndOwner, s.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

/* A control's rectangle in the dialog's client coordinates. */
RECT ItemRect(HWND hDlg, int nID)
{
    RECT rc {};
    // GetWindowRect answers in screen coordinates, while the moves of child controls need client
    // coordinates, so both corners are converted.
    GetWindowRect(GetDlgItem(hDlg, nID), &rc);
    POINT pt[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
    ScreenToClient(hDlg, &pt[0]);
    ScreenToClient(hDlg, &pt[1]);
    return RECT {pt[0].x, pt[0].y, pt[1].x, pt[1].y};
}

void MoveItem(HWND hDlg, int nID, int x, int y)
{
    // The zero width and height are ignored because of SWP_NOSIZE. SWP_NOZORDER leaves the
    // controls' order, and with it the tab order, as it was.
    SetWindowPos(GetDlgItem(hDlg, nID), 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

/* The system font's height and average width, in pixels. */
void SystemFont(HWND hDlg, int* pnHeight, int* pnWidth)
{
    HDC hdc = GetDC(hDlg);
    // The stock font is selected just for the measurement; the old one goes back in before the DC
    // is released. The fallbacks of 16 and 8 keep the spacing computed from these values above
    // zero.
    HGDIOBJ hOld = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm {};
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, hOld);
    ReleaseDC(hDlg, hdc);
    *pnHeight = tm.tmHeight > 0 ? tm.tmHeight : 16;
    *pnWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8;
}

/* Makes the dialog's client area nHeight pixels high. */
void SetClientHeight(HWND hDlg, int nHeight)
{
    RECT rcWindow, rcClient;
    GetWindowRect(hDlg, &rcWindow);
    GetClientRect(hDlg, &rcClient);
    int cx = rcWindow.right - rcWindow.left;
    // Window height less client height is what the caption and borders take; that is added to the
    // height wanted. A window 300 high with a client area of 270 has 30 for the frame, so a wanted
    // height of 400 gives a window of 430. The width stays.
    int cy = rcWindow.bottom - rcWindow.top - (rcClient.bottom - rcClient.top) + nHeight;
    SetWindowPos(hDlg, 0, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
}

// Shows or hides the custom controls and enables or disables them to match, so that a hidden one
// cannot take keyboard input. Hidden controls keep their values, and StoreMailingLabelOptions
// reads them all the same: custom sizes stored earlier stay in force even when the custom part is
// never opened.
void ShowCustomPart(HWND hDlg, BOOL bShow)
{
    for (int id : aCustomPart) {
        // The contact name applies to client labels alone. For professionals the box stays hidden,
        // but its check mark is still loaded and stored, so the choice made for clients survives.
        BOOL b = bShow && (id != IDC_LABEL_CONTACT || nDialogKind == LABELS_CLIENTS);
        ShowWindow(GetDlgItem(hDlg, id), b ? SW_SHOW : SW_HIDE);
        EnableWindow(GetDlgItem(hDlg, id), b);
    }
}

/* "&Customize...": the custom part shown, the buttons placed under it. */
void Customize(HWND hDlg)
{
    ShowCustomPart(hDlg, TRUE);
    ShowWindow(GetDlgItem(hDlg, IDC_LABEL_CUSTOMIZE), SW_HIDE);
    EnableWindow(GetDlgItem(hDlg, IDC_LABEL_CUSTOMIZE), FALSE);
    int fh, cw;
    SystemFont(hDlg, &fh, &cw);
    RECT rcClient;
    GetClientRect(hDlg, &rcClient);
    RECT rcGroup = ItemRect(hDlg, IDC_LABEL_SPACINGGROUP);
    int y = rcGroup.bottom + fh / 2;
    // Centres two buttons side by side with a gap of three average characters and returns the
    // height of the second. With a client width of 400, buttons of 80 and cw = 8, x is (400 - (80
    // + 24 + 80)) / 2 = 108 and the second button starts at 212.
    auto pair = [&](int idA, int idB, int yPair) {
        RECT a = ItemRect(hDlg, idA), b = ItemRect(hDlg, idB);
        int wa = a.right - a.left, wb = b.right - b.left;
        int x = (rcClient.right - (wa + 3 * cw + wb)) / 2;
        MoveItem(hDlg, idA, x, yPair);
        MoveItem(hDlg, idB, x + wa + 3 * cw, yPair);
        return b.bottom - b.top;
    };
    int h = pair(IDC_REPORT_PREVIEW, IDC_REPORT_PRINTERSETUP, y);
    int y2 = y + h + fh;
    int h2 = pair(IDOK, IDCANCEL, y2);
    // The window grows last, to one font height below the lower row of buttons. Its width does not
    // change, so the centring done with rcClient still holds.
    SetClientHeight(hDlg, y2 + h2 + fh);
    // The button just pressed is now hidden and disabled, so the focus has to go to a control that
    // can hold it.
    SetFocus(GetDlgItem(hDlg, IDC_LABEL_ACROSS));
}

/* The value of a field as hundredths of an inch, -100 when empty. */
LONG FieldHundredths(HWND hDlg, int nID)
{
    // Reading also rewrites the field, as GetCustomValue does. "0.5" becomes 0.501 and is stored
    // as 50; the 0.001 keeps the truncation from losing a hundredth to binary rounding.
    return CustomValueHundredths(GetCustomValue(GetDlgItem(hDlg, nID)));
}

/* The printer's printable size in hundredths of an inch and its offsets in
** inches; FALSE when there is no printer. */
BOOL PrinterPage(LONG* plWidth, LONG* plHeight, double* pdOffsetX, double* pdOffsetY)
{
    HDC hdc = GetCurrentPrinterDC();
    if (!hdc)
        return FALSE;
    int nPixelsX = GetDeviceCaps(hdc, LOGPIXELSX), nPixelsY = GetDeviceCaps(hdc, LOGPIXELSY);
    POINT pt;
    GetPrinterOffset(hdc, &pt);
    // Guards the divisions below. The output values are set only when the result is TRUE, so a
    // caller must test it before using them.
    BOOL bOk = nPixelsX > 0 && nPixelsY > 0;
    if (bOk) {
        *plWidth = static_cast<LONG>(static_cast<double>(GetDeviceCaps(hdc, HORZRES)) / nPixelsX * 100);
        *plHeight = static_cast<LONG>(static_cast<double>(GetDeviceCaps(hdc, VERTRES)) / nPixelsY * 100);
        *pdOffsetX = static_cast<double>(pt.x) / nPixelsX;
        *pdOffsetY = static_cast<double>(pt.y) / nPixelsY;
    }
    // The DC is released on both outcomes, since it was obtained here.
    DeleteDC(hdc);
    return bOk;
}

/* The margin check: 0, or the margin field that lies inside the printer's
** offset (its warning shown). */
int CheckMargins(HWND hDlg)
{
    LONG lWidth, lHeight;
    double adOffset[2];
    // Without a printer there is no offset to compare with, so the margins pass.
    if (!PrinterPage(&lWidth, &lHeight, &adOffset[0], &adOffset[1]))
        return 0;
    // Same order as adOffset: the left margin goes with the horizontal offset, the top margin with
    // the vertical one.
    const int aid[2] = {IDC_LABEL_LEFTMARGIN, IDC_LABEL_TOPMARGIN};
    for (int i = 0; i < 2; i++) {
        char sz[16] = {};
        GetDlgItemText(hDlg, aid[i], sz, sizeof sz);
        double d = CustomValueFromText(sz);
        // A blank margin (-1.0) passes. The 0.001 added to a typed number lets a margin equal to
        // the offset pass: with an offset of 0.25, "0.25" reads as 0.251 and is accepted, while
        // "0.2" reads as 0.201 and is refused.
        if (d < 0 || d >= adOffset[i])
            continue;
        char szOffset[32];
        FormatDecimal(adOffset[i], 2, szOffset, sizeof szOffset);
        Warn(hwndFrame, Text(IDS_MARGINMINIMUM) + szOffset + Text(IDS_INCHES));
        return aid[i];
    }
    return 0;
}

/* The checks of Print and Preview in order; 0 when the report may run,
** else the field that gets the focus, or -1 to stay without a field. */
int CheckDialog(HWND hDlg)
{
    // The checks stop at the first failure, whose warning has then been shown, so the user sees
    // one message at a time.
    for (int id : {IDC_LABEL_HEIGHT, IDC_LABEL_WIDTH})
        if (VerifyLabelDimension(hDlg, id, TRUE))
            return id;
    for (int id : {IDC_LABEL_ACROSS, IDC_LABEL_DOWN})
        if (VerifyLabels(hDlg, id, TRUE))
            return id;
    if (int id = CheckMargins(hDlg))
        return id;
    // Storing comes after the field checks, so that refused values never reach the record. It also
    // comes before the question: answering No returns to the dialog, but the new options are
    // already stored.
    if (!StoreMailingLabelOptions(hDlg) &&
        MessageBox(hDlg, Text(STR_WONTFIT).c_str(), "Warning", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return IDC_LABEL_HEIGHT;
    return 0;
}

void InitDialog(HWND hDlg, SHORT nKind)
{
    nDialogKind = nKind == LABELS_PROFESSIONALS ? LABELS_PROFESSIONALS : LABELS_CLIENTS;
    SetWindowText(hDlg, (KindWord(nDialogKind) + Text(STR_MAILINGLABELS)).c_str());
    WORD wList = nDialogKind == LABELS_CLIENTS ? LT_CLIENTS : LT_PROFESSIONALS;
    // This must come before GetMailingLabelOptions, which restores the "selected" choice only if
    // this button is enabled.
    EnableWindow(GetDlgItem(hDlg, IDC_REPORT_SELECTED), dbv_EnumStartSelections(wList) != 0);
    CheckPrintButton(hDlg);
    GetMailingLabelOptions(hDlg);
    CenterDialogBox(hDlg);
    // Two characters limit the typed counts to 99.
    for (int id : {IDC_LABEL_ACROSS, IDC_LABEL_DOWN})
        SendDlgItemMessage(hDlg, id, EM_LIMITTEXT, 2, 0);
    /* Five characters rather than four, so that the field can hold the
    ** "10.00" that the program itself writes for the largest value. */
    for (int id : aCustomValues)
        SendDlgItemMessage(hDlg, id, EM_LIMITTEXT, 5, 0);
    ShowCustomPart(hDlg, FALSE);
    int fh, cw;
    SystemFont(hDlg, &fh, &cw);
    // The small form ends one font height below OK, at the place where the template put that
    // button; Customize later moves the buttons and enlarges the window.
    SetClientHeight(hDlg, ItemRect(hDlg, IDOK).bottom + fh);
    bErrorReported = FALSE;
}

} // namespace

double GetCustomValue(HWND hwndField)
{
    char sz[16] = {};
    GetWindowText(hwndField, sz, sizeof sz);
    double d = CustomValueFromText(sz);
    // A negative value means an empty field, which must stay empty because blank and zero differ:
    // blank leaves the value to the program. Otherwise the user sees the value in effect, so "12"
    // turns into "10.00".
    if (d >= 0) {
        char szOut[16];
        FormatDecimal(d, 2, szOut, sizeof szOut);
        SetWindowText(hwndField, szOut);
    }
    return d;
}

int VerifyLabelDimension(HWND hDlg, int nID, BOOL bReport)
{
    double d = GetCustomValue(GetDlgItem(hDlg, nID));
    // Blank is allowed, as the size is then worked out from the sheet. "0.00" reads as 0.001 and
    // truncates to 0 hundredths, which is refused; "0.01" reads as 0.011, gives 1 and passes.
    if (d < 0 || CustomValueHundredths(d) != 0)
        return 0;
    if (bReport)
        Warn(hDlg, Text(STR_ZERODIMENSION));
    return 1;
}

int VerifyLabels(HWND hDlg, int nID, BOOL bReport)
{
    char sz[16] = {};
    GetDlgItemText(hDlg, nID, sz, sizeof sz);
    TrimSpaces(sz);
    UINT idWarning = 0;
    // A blank field and an unusable number get different messages; "0" and "00" fall under the
    // second.
    if (!*sz)
        idWarning = IDS_FIELD_BLANK;
    else if (!Numbers(sz) || std::atoi(sz) <= 0)
        idWarning = STR_NOLABELS;
    if (!idWarning)
        return 0;
    if (bReport)
        Warn(hDlg, Text(idWarning));
    return 1;
}

void GetMailingLabelOptions(HWND hDlg)
{
    LABELOPTIONS o;
    BOOL bExists = ReadLabelOptions(&o);
    // A stored "selected" falls back to "all" when nothing is selected in the list now, since the
    // button is then disabled.
    BOOL bSelected = bExists && (o.bFlags & LABEL_SELECTED) && IsWindowEnabled(GetDlgItem(hDlg, IDC_REPORT_SELECTED));
    CheckDlgButton(hDlg, IDC_REPORT_SELECTED, bSelected);
    CheckDlgButton(hDlg, IDC_REPORT_ALL, !bSelected);
    // Without a record the contact name is on and the alignment is left.
    CheckDlgButton(hDlg, IDC_LABEL_CONTACT, !bExists || (o.bFlags & LABEL_CONTACT));
    int nAlign = IDC_LABEL_ALIGNLEFT;
    if (bExists && (o.bFlags & LABEL_RIGHT))
        nAlign = IDC_LABEL_ALIGNRIGHT;
    else if (bExists && (o.bFlags & LABEL_CENTRE))
        nAlign = IDC_LABEL_ALIGNCENTRE;
    for (int id : {IDC_LABEL_ALIGNLEFT, IDC_LABEL_ALIGNRIGHT, IDC_LABEL_ALIGNCENTRE})
        CheckDlgButton(hDlg, id, id == nAlign);
    // With no record the number fields keep what they hold; the zero-filled values must not be
    // shown as if the user had given them.
    if (!bExists)
        return;
    // A stored count of zero or less is replaced by 2 across and 6 down.
    SetDlgItemInt(hDlg, IDC_LABEL_ACROSS, o.nAcross > 0 ? o.nAcross : 2, FALSE);
    SetDlgItemInt(hDlg, IDC_LABEL_DOWN, o.nDown > 0 ? o.nDown : 6, FALSE);
    const LONG al[] = {o.lHeight, o.lWidth, o.lLeftMargin, o.lTopMargin, o.lHorizontalGap, o.lVerticalGap};
    for (int i = 0; i < 6; i++) {
        // Negative stands for "not given", so the field is left alone; other values go back to
        // inches, 125 as 1.25.
        if (al[i] < 0)
            continue;
        char sz[16];
        FormatDecimal(al[i] * 0.01, 2, sz, sizeof sz);
        SetDlgItemText(hDlg, aCustomValues[i], sz);
    }
}

int StoreMailingLabelOptions(HWND hDlg)
{
    LABELOPTIONS o;
    BOOL bExists = ReadLabelOptions(&o);
    // Kept to tell later whether anything changed, so that an unchanged record is not written
    // again.
    LABELOPTIONS before = o;
    // Clears just the bits this dialog sets; other bits of the flags pass through. A stored 0x31
    // (selected, contact, left) with all, no contact and right now chosen becomes 0x42.
    BYTE bFlags = o.bFlags & ~(LABEL_INCLUSION | LABEL_CONTACT | LABEL_ALIGNMENT);
    bFlags |= IsDlgButtonChecked(hDlg, IDC_REPORT_SELECTED) ? LABEL_SELECTED : LABEL_ALL;
    if (IsDlgButtonChecked(hDlg, IDC_LABEL_CONTACT))
        bFlags |= LABEL_CONTACT;
    if (IsDlgButtonChecked(hDlg, IDC_LABEL_ALIGNRIGHT))
        bFlags |= LABEL_RIGHT;
    else if (IsDlgButtonChecked(hDlg, IDC_LABEL_ALIGNCENTRE))
        bFlags |= LABEL_CENTRE;
    else
        bFlags |= LABEL_LEFT;
    o.bFlags = bFlags;
    // GetDlgItemInt gives 0 for text that is not a number, so VerifyLabels has to have passed
    // before this is called.
    o.nAcross = static_cast<SHORT>(GetDlgItemInt(hDlg, IDC_LABEL_ACROSS, nullptr, FALSE));
    o.nDown = static_cast<SHORT>(GetDlgItemInt(hDlg, IDC_LABEL_DOWN, nullptr, FALSE));
    LONG* al[] = {&o.lHeight, &o.lWidth, &o.lLeftMargin, &o.lTopMargin, &o.lHorizontalGap, &o.lVerticalGap};
    for (int i = 0; i < 6; i++) {
        LONG l = FieldHundredths(hDlg, aCustomValues[i]);
        std::memcpy(al[i], &l, sizeof l);
    }
    // Stays TRUE when there is no printer to measure, so no question is asked in that case.
    BOOL bFits = TRUE;
    LONG lWidth, lHeight;
    double dOffsetX, dOffsetY;
    if (PrinterPage(&lWidth, &lHeight, &dOffsetX, &dOffsetY))
        bFits = LabelsFitPage(&o, lWidth, lHeight, dOffsetX, dOffsetY);
    if (!bExists || std::memcmp(&o, &before, sizeof o) != 0) {
        // The request is a header of REQPLAIN_RECORD bytes, beginning with the request code,
        // followed by the record. Zero-filling leaves the rest of the header at 0.
        HLOCAL h = MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + sizeof(LABELOPTIONS));
        if (h) {
            auto* b = static_cast<BYTE*>(LocalLock(h));
            SHORT nCode = RQ_LABELOPTIONS;
            std::memcpy(b, &nCode, sizeof nCode);
            std::memcpy(b + REQPLAIN_RECORD, &o, sizeof o);
            LocalUnlock(h);
            // An existing record is updated and a new one written; bExists comes from the read at
            // the top.
            if (bExists)
                dbv_Update(h);
            else
                dbv_Write(h);
            LocalFree(h);
        }
    }
    return bFits ? 1 : 0;
}

// Works from the stored record, not from the dialog's controls, so StoreMailingLabelOptions must
// have run for the choices on screen to count. The wait cursor is put back on every way out.
int ReportMailingLabels(HWND hwndOwner, SHORT nKind, int nDestination)
{
    HCURSOR hOld = SetCursor(LoadCursor(0, IDC_WAIT));
    LABELOPTIONS o;
    if (!ReadLabelOptions(&o)) {
        SetCursor(hOld);
        return 0;
    }
    HDC hic = GetCurrentReportIC();
    if (!hic) {
        SetCursor(hOld);
        ReportResourceError(hwndOwner);
        return 0;
    }
    char szTitle[32];
    BuildReportTitle(Text(STR_MAILINGLABELS).c_str(), szTitle);
    PAGEMEASURE m;
    MeasurePage(hic, &m);
    HGLOBAL hPages = 0;
    int nPages = 0;
    BOOL bOk = LayoutMailingLabels(hic, nKind, &o, &hPages, &nPages);
    // The information context serves the measuring and the layout; both are done here, so it is
    // deleted before the result is tested.
    DeleteDC(hic);
    SetCursor(hOld);
    if (!bOk) {
        ReportResourceError(hwndFrame);
        return 0;
    }
    ReportMetaFiles(hwndOwner, hPages, nPages, 1, nDestination, m.lWidth, m.lHeight, m.ptOffset.y, m.ptOffset.x,
                    szTitle, nKind == LABELS_CLIENTS ? HELP_CLIENTLABELS : HELP_PROFESSIONALLABELS);
    return 1;
}

BOOL MAILINGLABELDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        InitDialog(hDlg, static_cast<SHORT>(lParam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_LABEL_CUSTOMIZE:
            Customize(hDlg);
            return TRUE;
        case IDC_LABEL_HEIGHT:
        case IDC_LABEL_WIDTH:
        case IDC_LABEL_LEFTMARGIN:
        case IDC_LABEL_TOPMARGIN:
        case IDC_LABEL_HGAP:
        case IDC_LABEL_VGAP:
            // The notification code is taken from the high word of lParam, the 16-bit packing of
            // WM_COMMAND. Leaving a field normalizes its text at once.
            if (HIWORD(lParam) == EN_KILLFOCUS)
                GetCustomValue(GetDlgItem(hDlg, LOWORD(wParam)));
            return FALSE;
        case IDOK:
        case IDC_REPORT_PREVIEW: {
            // A nonzero result keeps the dialog open and sends the focus to the field at fault.
            if (int nField = CheckDialog(hDlg)) {
                DlgFocusFieldLater(hDlg, nField);
                return TRUE;
            }
            // The dialog is disabled while the report runs, so that a second click cannot start
            // another one. It is enabled again before it closes.
            EnableWindow(hDlg, FALSE);
            ReportMailingLabels(hDlg, nDialogKind, LOWORD(wParam) == IDOK ? REPORT_PRINT : REPORT_PREVIEW);
            EnableWindow(hDlg, TRUE);
            EndDialog(hDlg, 1);
            return TRUE;
        }
        case IDC_REPORT_PRINTERSETUP:
            PrinterSetup(hDlg);
            // The setup may have changed the printer, so the state of the print button is worked
            // out again.
            CheckPrintButton(hDlg);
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
        dwHelpContext = nDialogKind == LABELS_CLIENTS ? HELP_CLIENTLABELSDLG : HELP_PROFESSIONALLABELSDLG;
        return TRUE;
    }
    return FALSE;
}

void RunMailingLabelsDialog(HWND hwndOwner, SHORT nKind)
{
    // The kind travels as the dialog's parameter and arrives as lParam of WM_INITDIALOG, where
    // InitDialog keeps it in nDialogKind.
    LoadGenericReportDialog(hwndOwner, STR_LABELSDIALOG, MAILINGLABELDLG, nKind);
}
