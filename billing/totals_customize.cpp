/*
** The Customize Invoice dialog ("D18"): the number, dates, discount,
** company address, print options, greeting and introduction of an invoice
** in process (totals.h).
**
** The dialog edits the in-memory invoice record it was given and changes
** it only on "Customize", after the checks: a reserved number, and due or
** discount dates before the invoice date, keep it open. Changing the
** invoice date moves the due and discount dates with it, so that the
** payment terms stay as they were.
*/
#include "billing/totals.h"

#include "billing/billing_blocks.h"
#include "billing/billing_profile.h"
#include "forms/fields.h"
#include "forms/units.h"
#include "kit/globals.h"
#include "kit/memory.h"
#include "kit/private_messages.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

constexpr DWORD HELP_CUSTOMIZE = 618;

/* The introduction field takes 580 characters. */
constexpr int INTRODUCTION_CHARS = 580;

/* Print options and their check boxes. */
struct PRINTOPTION {
    BYTE bBit;
    int nID;
};
static const PRINTOPTION aPrintOptions[] = {
    {1, IDC_CUST_PRINTNUMBER}, {2, IDC_CUST_PRINTDUE}, {4, IDC_CUST_PRINTTERMS}, {8, IDC_CUST_CONTACTONLY}};

/* The address radio buttons in the order a new style value tests them. */
struct ADDRESSBUTTON {
    char cLetter;
    int nID;
};
static const ADDRESSBUTTON aAddress[] = {
    {'L', IDC_CUST_LEFT}, {'R', IDC_CUST_RIGHT}, {'C', IDC_CUST_CENTRE}, {'N', IDC_CUST_NONE}};

/* The dialog being shown (modal: one at a time). */
struct CUSTOMIZESTATE {
    REQINVOICE* pInvoice;
    char szInvoiceDate[UNITS_DATE_TEXT];   /* the invoice date text last accepted */
};
static CUSTOMIZESTATE cust;

/* ---- Helpers -------------------------------------------------------------- */

/* The stored form of a date field: TRUE and 8 digits for a valid date,
** FALSE and 8 zero bytes otherwise (an empty field among them). */
static BOOL FieldDate(HWND hDlg, int nID, char* pStored)
{
    std::memset(pStored, 0, DATE_LEN);
    char sz[UNITS_DATE_TEXT];
    if (!EditGetDate(sz, GetDlgItem(hDlg, nID)))
        return FALSE;
    ConvertDate(pStored, sz, CONVERT_DISPLAY_TO_STORED);
    return TRUE;
}

static void SetNumberText(HWND hDlg, int nID, LONG n)
{
    char sz[16];
    std::snprintf(sz, sizeof sz, "%ld", static_cast<long>(n));
    SetDlgItemText(hDlg, nID, sz);
}

/* The percentage of the terms line: "%g", or "0" for none. */
static void SetTermsPercent(HWND hDlg, double dPercent)
{
    char sz[UNITS_NUMBER_TEXT];
    if (dPercent == 0.0)
        std::strcpy(sz, "0");
    else
        std::snprintf(sz, sizeof sz, "%g", dPercent);
    SetDlgItemText(hDlg, IDC_CUST_TERMSPERCENT, sz);
}

/* The days from the invoice date to the date of a field, shown in the
** terms line, when both are dates and the field's is not before it. */
static void ShowDays(HWND hDlg, int nDateID, int nDaysID)
{
    char achInvoice[DATE_LEN], achDate[DATE_LEN];
    if (!FieldDate(hDlg, IDC_CUST_INVOICEDATE, achInvoice) || !FieldDate(hDlg, nDateID, achDate))
        return;
    LONG nDays = DateDifference(achDate, achInvoice);
    if (nDays >= 0)
        SetNumberText(hDlg, nDaysID, nDays);
}

/* ---- Start ----------------------------------------------------------------- */

static BOOL CustomizeInit(HWND hDlg, REQINVOICE* pInvoice)
{
    hwndModalDLG = hDlg;
    cust = CUSTOMIZESTATE {};
    cust.pInvoice = pInvoice;
    const INVOICE& r = pInvoice->rec;
    char sz[INTRODUCTION_CHARS + 1];
    std::memcpy(sz, r.szNumber, 8);
    sz[8] = '\0';
    SetDlgItemText(hDlg, IDC_CUST_NUMBER, sz);
    SetDlgDate(hDlg, IDC_CUST_INVOICEDATE, r.achInvoiceDate);
    SetDlgDate(hDlg, IDC_CUST_DUEDATE, r.achDueDate);
    SetDlgDate(hDlg, IDC_CUST_DISCOUNTDATE, r.achDiscountDate);
    std::snprintf(sz, sizeof sz, "%.3f", r.lDiscountPercent * 0.001);
    SetDlgItemText(hDlg, IDC_CUST_PERCENT, sz);
    std::memcpy(sz, r.szGreeting, sizeof r.szGreeting);
    sz[sizeof r.szGreeting - 1] = '\0';
    SetDlgItemText(hDlg, IDC_CUST_GREETING, sz);
    sz[0] = '\0';
    if (pInvoice->h.hComment > 0) {
        HLOCAL h = static_cast<HLOCAL>(pInvoice->h.hComment);
        auto* p = static_cast<const char*>(LocalLock(h));
        size_t n = p ? strnlen(p, std::min<size_t>(LocalSize(h), INTRODUCTION_CHARS)) : 0;
        if (n)
            std::memcpy(sz, p, n);
        sz[n] = '\0';
        LocalUnlock(h);
    }
    SetDlgItemText(hDlg, IDC_CUST_INTRO, sz);
    for (const PRINTOPTION& o : aPrintOptions)
        CheckDlgButton(hDlg, o.nID, (r.bPrintFlags & o.bBit) ? BST_CHECKED : BST_UNCHECKED);
    int nRadio = IDC_CUST_NONE;
    for (const ADDRESSBUTTON& a : aAddress)
        if (r.bAddressPosition == static_cast<BYTE>(a.cLetter))
            nRadio = a.nID;
    CheckDlgButton(hDlg, nRadio, BST_CHECKED);
    SetDlgItemText(hDlg, IDC_CUST_CLIENT, pInvoice->h.szOwner);
    SetTermsPercent(hDlg, r.lDiscountPercent * 0.001);
    SetNumberText(hDlg, IDC_CUST_DISCOUNTDAYS, DateDifference(r.achDiscountDate, r.achInvoiceDate));
    SetNumberText(hDlg, IDC_CUST_DUEDAYS, DateDifference(r.achDueDate, r.achInvoiceDate));
    GetDlgItemText(hDlg, IDC_CUST_INVOICEDATE, cust.szInvoiceDate, sizeof cust.szInvoiceDate);
    bErrorReported = FALSE;
    CenterDialogBox(hDlg);
    return TRUE;
}

/* ---- Fields ------------------------------------------------------------------ */

/* A date field of the terms moved to the new invoice date plus the days it
** stood from the old one; an empty field stays empty. */
static void MoveTermsDate(HWND hDlg, int nID, const char* pOldInvoice, const char* pNewInvoice)
{
    char achDate[DATE_LEN];
    if (!FieldDate(hDlg, nID, achDate))
        return;
    LONG nDays = DateDifference(achDate, pOldInvoice);
    char achMoved[DATE_LEN];
    std::memcpy(achMoved, pNewInvoice, DATE_LEN);
    AddDaysToDate(achMoved, nDays);
    SetDlgDate(hDlg, nID, achMoved);
    SendDlgItemMessage(hDlg, nID, EM_SETSEL, 0, MAKELPARAM(0, -1));
}

static void InvoiceDateLeft(HWND hDlg)
{
    bErrorReported = DlgCheckRequiredDate(hDlg, IDC_CUST_INVOICEDATE, !bErrorReported);
    if (bErrorReported) {
        DlgFocusFieldLater(hDlg, IDC_CUST_INVOICEDATE);
        return;
    }
    char achOld[DATE_LEN] = {}, achNew[DATE_LEN];
    char szOld[UNITS_DATE_TEXT];
    if (ParseDateText(cust.szInvoiceDate, szOld))
        ConvertDate(achOld, szOld, CONVERT_DISPLAY_TO_STORED);
    FieldDate(hDlg, IDC_CUST_INVOICEDATE, achNew);
    if (!IsEmptyDate(achOld)) {
        MoveTermsDate(hDlg, IDC_CUST_DUEDATE, achOld, achNew);
        MoveTermsDate(hDlg, IDC_CUST_DISCOUNTDATE, achOld, achNew);
    }
    GetDlgItemText(hDlg, IDC_CUST_INVOICEDATE, cust.szInvoiceDate, sizeof cust.szInvoiceDate);
}

static void FieldLeft(HWND hDlg, int nID)
{
    switch (nID) {
    case IDC_CUST_INVOICEDATE:
        InvoiceDateLeft(hDlg);
        break;
    case IDC_CUST_DUEDATE:
    case IDC_CUST_DISCOUNTDATE:
        bErrorReported = nID == IDC_CUST_DUEDATE ? DlgCheckRequiredDate(hDlg, nID, !bErrorReported)
                                                 : DlgCheckDate(hDlg, nID, !bErrorReported);
        if (bErrorReported)
            DlgFocusFieldLater(hDlg, nID);
        else
            ShowDays(hDlg, nID, nID == IDC_CUST_DUEDATE ? IDC_CUST_DUEDAYS : IDC_CUST_DISCOUNTDAYS);
        break;
    case IDC_CUST_PERCENT:
        bErrorReported = DlgCheckPercentage(hDlg, nID, !bErrorReported);
        if (bErrorReported)
            DlgFocusFieldLater(hDlg, nID);
        else
            SetTermsPercent(hDlg, EditGetPercentage(GetDlgItem(hDlg, nID)));
        break;
    }
}

/* ---- Customize ---------------------------------------------------------------- */

/* Copies 8 stored characters when they differ; TRUE when they did. */
static BOOL StoreEight(char* pDest, const char* pSource)
{
    if (std::memcmp(pDest, pSource, 8) == 0)
        return FALSE;
    std::memcpy(pDest, pSource, 8);
    return TRUE;
}

/* The introduction as the field holds it, in a block of its own sized to
** the text; the old one is freed. TRUE when it changed. */
static BOOL StoreIntroduction(HWND hDlg, REQINVOICE* pInvoice)
{
    char sz[INTRODUCTION_CHARS + 1];
    GetDlgItemText(hDlg, IDC_CUST_INTRO, sz, sizeof sz);
    size_t n = std::strlen(sz);
    HLOCAL hOld = static_cast<HLOCAL>(pInvoice->h.hComment > 0 ? pInvoice->h.hComment : 0);
    if (hOld) {
        auto* p = static_cast<const char*>(LocalLock(hOld));
        BOOL bSame = p && strnlen(p, LocalSize(hOld)) == n && std::memcmp(p, sz, n) == 0;
        LocalUnlock(hOld);
        if (bSame)
            return FALSE;
    } else if (n == 0) {
        return FALSE;
    }
    HLOCAL hNew = MerLocalAlloc(LHND, static_cast<UINT>(n + 1));
    if (!hNew)
        return FALSE;
    std::memcpy(LocalLock(hNew), sz, n);
    LocalUnlock(hNew);
    if (hOld)
        LocalFree(hOld);
    pInvoice->h.hComment = static_cast<SHORT>(hNew);
    return TRUE;
}

static void CustomizeSave(HWND hDlg)
{
    if (bErrorReported)
        return;
    char achNumber[9] = {};
    GetDlgItemText(hDlg, IDC_CUST_NUMBER, achNumber, sizeof achNumber);
    if (IsInvoiceReserved(hDlg, achNumber, TRUE)) {
        DlgFocusFieldLater(hDlg, IDC_CUST_NUMBER);
        return;
    }
    char achInvoice[DATE_LEN], achDue[DATE_LEN], achDiscount[DATE_LEN];
    FieldDate(hDlg, IDC_CUST_INVOICEDATE, achInvoice);
    FieldDate(hDlg, IDC_CUST_DUEDATE, achDue);
    BOOL bDiscount = FieldDate(hDlg, IDC_CUST_DISCOUNTDATE, achDiscount);
    if (std::memcmp(achDue, achInvoice, DATE_LEN) < 0) {
        BillingWarn(hDlg, IDS_DUE_BEFORE_INVOICE);
        DlgFocusFieldLater(hDlg, IDC_CUST_DUEDATE);
        return;
    }
    if (bDiscount && std::memcmp(achDiscount, achInvoice, DATE_LEN) < 0) {
        BillingWarn(hDlg, IDS_DISCOUNT_BEFORE_INVOICE);
        DlgFocusFieldLater(hDlg, IDC_CUST_DISCOUNTDATE);
        return;
    }

    INVOICE& r = cust.pInvoice->rec;
    BOOL bChanged = FALSE;
    bChanged |= StoreEight(r.achInvoiceDate, achInvoice);
    bChanged |= StoreEight(r.szNumber, achNumber);
    bChanged |= StoreEight(r.achDueDate, achDue);
    bChanged |= StoreEight(r.achDiscountDate, achDiscount);
    LONG lPercent = PercentageToThousandths(EditGetPercentage(GetDlgItem(hDlg, IDC_CUST_PERCENT)));
    if (lPercent != r.lDiscountPercent) {
        r.lDiscountPercent = lPercent;
        bChanged = TRUE;
    }
    BYTE bPrint = 0;
    for (const PRINTOPTION& o : aPrintOptions)
        if (IsDlgButtonChecked(hDlg, o.nID) == BST_CHECKED)
            bPrint |= o.bBit;
    char cLetter = 'N';
    for (const ADDRESSBUTTON& a : aAddress) {
        if (IsDlgButtonChecked(hDlg, a.nID) == BST_CHECKED) {
            cLetter = a.cLetter;
            break;
        }
    }
    BOOL bStyle = FALSE;
    if (bPrint != r.bPrintFlags) {
        r.bPrintFlags = bPrint;
        bStyle = TRUE;
    }
    if (static_cast<BYTE>(cLetter) != r.bAddressPosition) {
        r.bAddressPosition = static_cast<BYTE>(cLetter);
        bStyle = TRUE;
    }
    char szGreeting[sizeof r.szGreeting] = {};
    GetDlgItemText(hDlg, IDC_CUST_GREETING, szGreeting, sizeof szGreeting);
    if (std::memcmp(szGreeting, r.szGreeting, sizeof szGreeting) != 0) {
        std::memcpy(r.szGreeting, szGreeting, sizeof szGreeting);
        bChanged = TRUE;
    }
    /* Later invoices take the same style. */
    if (bStyle) {
        SetInvoiceStyleProfile(static_cast<WORD>(bPrint | GetLocationInt(cLetter)));
        bChanged = TRUE;
    }
    bChanged |= StoreIntroduction(hDlg, cust.pInvoice);
    EndDialog(hDlg, bChanged ? 1 : 0);
}

BOOL INVOICECUSTOMIZEDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return CustomizeInit(hDlg, reinterpret_cast<REQINVOICE*>(lParam));
    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            CustomizeSave(hDlg);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, 0);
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
        dwHelpContext = HELP_CUSTOMIZE;
        return TRUE;
    case WM_DESTROY:
        cust = CUSTOMIZESTATE {};
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    }
    return FALSE;
}
