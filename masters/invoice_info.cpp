/*
** The invoice information dialog (see invoice_info.h).
**
** Both records are read when the dialog opens and created, empty, when
** they do not exist yet, so that "Save" only ever updates them. The next
** invoice number lives in the settings file, which keeps the last number
** given out: the dialog shows that number plus one and stores what the user
** typed minus one.
*/
#include "masters/invoice_info.h"

#include "billing/billing_profile.h"
#include "forms/fields.h"
#include "forms/units.h"
#include "masters/settings_records.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/records.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

/* Characters of the next invoice number, and its buffer. */
constexpr int INVOICE_NUMBER_MAX = 8;

static const int aPeriodFields[4] = {IDC_INVINFO_PERIOD1, IDC_INVINFO_PERIOD2, IDC_INVINFO_PERIOD3,
                                     IDC_INVINFO_PERIOD4};

/* The dialog being shown. */
struct INVOICEINFOSTATE {
    HLOCAL hInvoice;    /* request block 121 */
    HLOCAL hClosing;    /* request block 122 */
    BOOL bModified;
};
static INVOICEINFOSTATE state;

/* Reads a settings record, writing it empty first when there is none. 0
** when it can be neither read nor made (the data store has said why). */
static HLOCAL ReadOrCreate(SHORT nCode, UINT cbRecord)
{
    SHORT rc;
    HLOCAL hBlock = ReadSettingsRecord(nCode, cbRecord, &rc);
    if (hBlock && rc == DBV_NOTFOUND) {
        rc = dbv_Write(hBlock);
        if (rc == DBV_LIMIT)
            rc = DBV_OK;
    }
    if (rc != DBV_OK) {
        FreeSettingsRecord(hBlock);
        return 0;
    }
    return hBlock;
}

static void SetDays(HWND hDlg, int nID, SHORT nDays)
{
    SetDlgItemInt(hDlg, nID, static_cast<WORD>(nDays), FALSE);
}

/* A days field as the whole number it reads as (0 when it is none). */
static SHORT GetDays(HWND hDlg, int nID)
{
    return static_cast<SHORT>(GetDlgItemInt(hDlg, nID, nullptr, FALSE));
}

static BOOL InvoiceInfoInit(HWND hDlg)
{
    hwndModalDLG = hDlg;
    state = INVOICEINFOSTATE {};
    bErrorReported = FALSE;
    state.hInvoice = ReadOrCreate(RQ_INVOICESETTINGS, sizeof(INVOICESETTINGS));
    state.hClosing = state.hInvoice ? ReadOrCreate(RQ_CLOSINGSETTINGS, sizeof(CLOSINGSETTINGS)) : 0;
    if (!state.hClosing) {
        EndDialog(hDlg, 0);
        return TRUE;
    }
    auto* pInvoice = static_cast<INVOICESETTINGS*>(SettingsRecordOf(LocalLock(state.hInvoice)));
    SetDays(hDlg, IDC_INVINFO_GRACE, pInvoice->nGraceDays);
    LONG lLateFee = pInvoice->lLateFeePercent;
    char sz[UNITS_NUMBER_TEXT];
    std::snprintf(sz, sizeof sz, "%.3f", static_cast<double>(lLateFee) / 1000.0);
    SetDlgItemText(hDlg, IDC_INVINFO_LATEFEE, sz);
    SetDlgItemText(hDlg, IDC_INVINFO_INTRO, pInvoice->szIntroduction);
    LocalUnlock(state.hInvoice);

    auto* pClosing = static_cast<CLOSINGSETTINGS*>(SettingsRecordOf(LocalLock(state.hClosing)));
    for (int i = 0; i < 4; ++i)
        SetDays(hDlg, aPeriodFields[i], pClosing->aPeriods[i].nDays);
    LocalUnlock(state.hClosing);

    char szNumber[INVOICE_NUMBER_MAX + 1];
    GetNextInvoiceNumber(szNumber);
    SetDlgItemText(hDlg, IDC_INVINFO_NUMBER, szNumber);
    CenterDialogBox(hDlg);
    return TRUE;
}

int AgingPeriodOutOfOrder(const int aPeriods[4])
{
    int nFailed = 0;
    for (int i = 0; i < 3; ++i)
        if (aPeriods[i + 1] < aPeriods[i])
            nFailed = i + 1;
    return nFailed;
}

/* Puts a value into a record field, marking the dialog modified when it
** differs. */
template <typename T>
static void Put(T* pField, T value)
{
    if (*pField != value) {
        *pField = value;
        state.bModified = TRUE;
    }
}

int InvoiceInfoStore(HWND hDlg)
{
    auto* pInvoice = static_cast<INVOICESETTINGS*>(SettingsRecordOf(LocalLock(state.hInvoice)));
    SHORT nGrace = pInvoice->nGraceDays;
    Put(&nGrace, GetDays(hDlg, IDC_INVINFO_GRACE));
    pInvoice->nGraceDays = nGrace;
    LONG lLateFee = pInvoice->lLateFeePercent;
    Put(&lLateFee, PercentageToThousandths(EditGetPercentage(GetDlgItem(hDlg, IDC_INVINFO_LATEFEE))));
    pInvoice->lLateFeePercent = lLateFee;
    char szIntro[COMMENT_BUFFER] = {};
    GetDlgItemText(hDlg, IDC_INVINFO_INTRO, szIntro, sizeof szIntro);
    TrimSpaces(szIntro);
    if (std::strcmp(szIntro, pInvoice->szIntroduction) != 0) {
        std::memset(pInvoice->szIntroduction, 0, sizeof pInvoice->szIntroduction);
        std::memcpy(pInvoice->szIntroduction, szIntro, std::strlen(szIntro));
        state.bModified = TRUE;
    }
    LocalUnlock(state.hInvoice);

    int aPeriods[4];
    auto* pClosing = static_cast<CLOSINGSETTINGS*>(SettingsRecordOf(LocalLock(state.hClosing)));
    for (int i = 0; i < 4; ++i) {
        SHORT nDays = pClosing->aPeriods[i].nDays;
        Put(&nDays, GetDays(hDlg, aPeriodFields[i]));
        pClosing->aPeriods[i].nDays = nDays;
        aPeriods[i] = nDays;
    }
    LocalUnlock(state.hClosing);

    int nFailed = AgingPeriodOutOfOrder(aPeriods);
    if (!nFailed)
        return 1;
    char szFormat[80], szText[96];
    LoadString(hInst, IDS_AGINGORDER, szFormat, sizeof szFormat);
    std::snprintf(szText, sizeof szText, szFormat, nFailed, nFailed + 1);
    MessageBox(hDlg, szText, nullptr, MB_OK | MB_ICONEXCLAMATION);
    bErrorReported = TRUE;
    DlgFocusFieldLater(hDlg, aPeriodFields[nFailed - 1]);
    return 0;
}

/* "Save": the next invoice number goes to the settings, the records are
** updated when anything changed. A failed update keeps the dialog open. */
static void InvoiceInfoSave(HWND hDlg)
{
    if (!InvoiceInfoStore(hDlg))
        return;
    char szNumber[INVOICE_NUMBER_MAX + 1];
    GetDlgItemText(hDlg, IDC_INVINFO_NUMBER, szNumber, sizeof szNumber);
    TrimSpaces(szNumber);
    SetNextInvoiceNumber(szNumber);
    if (state.bModified) {
        for (HLOCAL hBlock : {state.hInvoice, state.hClosing}) {
            SHORT rc = dbv_Update(hBlock);
            if (rc != DBV_OK && rc != DBV_LIMIT)
                return;
        }
    }
    EndDialog(hDlg, 1);
}

/* Leaving a field normalises it; entering the number or the introduction
** puts the caret at its start. */
static void FieldNotice(HWND hDlg, int nID, WORD wNotice)
{
    HWND hwndField = GetDlgItem(hDlg, nID);
    if (wNotice == EN_SETFOCUS) {
        if (nID == IDC_INVINFO_NUMBER || nID == IDC_INVINFO_INTRO)
            SendMessage(hwndField, EM_SETSEL, 0, MAKELPARAM(0, 0));
        return;
    }
    if (wNotice != EN_KILLFOCUS)
        return;
    if (nID == IDC_INVINFO_LATEFEE) {
        EditGetPercentage(hwndField);
    } else if (nID == IDC_INVINFO_NUMBER) {
        char sz[INVOICE_NUMBER_MAX + 1];
        EditGetStrings(sz, sizeof sz, hwndField);
    } else if (nID != IDC_INVINFO_INTRO) {
        SetDays(hDlg, nID, GetDays(hDlg, nID));
    }
}

BOOL INVOICEINFODLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return InvoiceInfoInit(hDlg);
    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            InvoiceInfoSave(hDlg);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, 0);
            return TRUE;
        default:
            FieldNotice(hDlg, static_cast<int>(wParam), HIWORD(lParam));
            return FALSE;
        }
    case PM_FOCUSFIELD:
        DlgFocusField(hDlg, static_cast<int>(wParam));
        return TRUE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_INVOICEINFO;
        return TRUE;
    case WM_DESTROY:
        FreeSettingsRecord(state.hInvoice);
        FreeSettingsRecord(state.hClosing);
        state = INVOICEINFOSTATE {};
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    }
    return FALSE;
}

int InvoiceInfoDialog(HWND hwndOwner)
{
    return LoadGenericDialog(hwndOwner, IDS_INVOICEINFODIALOG, INVOICEINFODLG) == 1 ? 1 : 0;
}
