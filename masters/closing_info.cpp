/*
** The closing information dialog (see closing_info.h).
*/
#include "masters/closing_info.h"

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

#include <cstring>

/* The dialog being shown. */
struct CLOSINGINFOSTATE {
    HLOCAL hBlock;      /* request block 122 */
    BOOL bNew;          /* no record yet: write on save */
    BOOL bEdited;       /* the year-end field changed since it was last normalised */
};
// A single static state, so only one such dialog can run at a time; it is reset both on opening
// and on WM_DESTROY.
static CLOSINGINFOSTATE state;

static BOOL ClosingInfoInit(HWND hDlg)
{
    hwndModalDLG = hDlg;
    state = CLOSINGINFOSTATE {};
    bErrorReported = FALSE;
    SHORT rc;
    state.hBlock = ReadSettingsRecord(RQ_CLOSINGSETTINGS, sizeof(CLOSINGSETTINGS), &rc);
    // DBV_NOTFOUND is no failure: the block is kept and later written as the first record. Other
    // codes close the dialog with 0.
    if (!state.hBlock || (rc != DBV_OK && rc != DBV_NOTFOUND)) {
        EndDialog(hDlg, 0);
        return TRUE;
    }
    state.bNew = rc == DBV_NOTFOUND;
    auto* p = static_cast<CLOSINGSETTINGS*>(SettingsRecordOf(LocalLock(state.hBlock)));
    SetDlgDate(hDlg, IDC_LASTCLOSED, p->achLastClosed);
    SetDlgDate(hDlg, IDC_YEAREND, p->achYearEnd);
    LocalUnlock(state.hBlock);
    // Must follow SetDlgDate, since filling an edit field raises EN_CHANGE, which sets the flag.
    state.bEdited = FALSE;
    CenterDialogBox(hDlg);
    return TRUE;
}

/* An edited year-end date is normalised and moved to the end of its month. */
static void NormaliseYearEnd(HWND hDlg)
{
    if (!state.bEdited)
        return;
    char sz[UNITS_DATE_TEXT];
    if (EditGetDate(sz, GetDlgItem(hDlg, IDC_YEAREND))) {
        MakeEndOfMonth(sz);
        SetDlgItemText(hDlg, IDC_YEAREND, sz);
    }
    // Cleared last because SetDlgItemText above raises EN_CHANGE again. It is also cleared when
    // the date could not be read, so the same text is not tried twice.
    state.bEdited = FALSE;
}

int AccountingInfoStore(HWND hDlg)
{
    char szDisplay[UNITS_DATE_TEXT];
    GetDlgItemText(hDlg, IDC_YEAREND, szDisplay, sizeof szDisplay);
    char achYearEnd[DATE_LEN];
    ConvertDate(achYearEnd, szDisplay, CONVERT_DISPLAY_TO_STORED);
    auto* p = static_cast<CLOSINGSETTINGS*>(SettingsRecordOf(LocalLock(state.hBlock)));
    // With no period closed yet any date passes; otherwise a date equal to the last closing gives
    // 0 and is refused.
    BOOL bAfter = IsEmptyDate(p->achLastClosed) || DateDifference(achYearEnd, p->achLastClosed) > 0;
    // Has to be worked out before the copy below, after which the two dates would be the same.
    // Stored dates are compared as DATE_LEN bytes, not as strings.
    BOOL bChanged = std::memcmp(p->achYearEnd, achYearEnd, DATE_LEN) != 0;
    if (bAfter)
        std::memcpy(p->achYearEnd, achYearEnd, DATE_LEN);
    LocalUnlock(state.hBlock);
    // The message waits until the block is unlocked; a refused date has left the record in it
    // unchanged.
    if (!bAfter) {
        char szText[128];
        LoadString(hInst, IDS_YEARENDNOTAFTER, szText, sizeof szText);
        MessageBox(hDlg, szText, nullptr, MB_OK | MB_ICONEXCLAMATION);
        bErrorReported = TRUE;
        DlgFocusFieldLater(hDlg, IDC_YEAREND);
        return 0;
    }
    SHORT rc = DBV_OK;
    // A new record is written even if the date is untouched. An existing one with the same date
    // skips the store, and rc stays DBV_OK.
    if (state.bNew)
        rc = dbv_Write(state.hBlock);
    else if (bChanged)
        rc = dbv_Update(state.hBlock);
    // DBV_LIMIT counts as stored.
    if (rc != DBV_OK && rc != DBV_LIMIT)
        return 0;
    // From now on the record exists, so another save must update it and not write a second one.
    state.bNew = FALSE;
    return 1;
}

/* "Save": the date is required; then it is stored and the dialog closes. */
static void ClosingInfoSave(HWND hDlg)
{
    // Pressing Enter saves without the field losing the focus, so EN_KILLFOCUS may not have
    // normalised the date yet.
    NormaliseYearEnd(hDlg);
    bErrorReported = DlgCheckRequiredDate(hDlg, IDC_YEAREND, !bErrorReported);
    if (bErrorReported) {
        DlgFocusFieldLater(hDlg, IDC_YEAREND);
        return;
    }
    // On a refusal or a store failure the dialog stays open with the user's entry.
    if (AccountingInfoStore(hDlg))
        EndDialog(hDlg, 1);
}

BOOL ACCOUNTINGINFODLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return ClosingInfoInit(hDlg);
    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            ClosingInfoSave(hDlg);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, 0);
            return TRUE;
        case IDC_YEAREND:
            if (HIWORD(lParam) == EN_CHANGE)
                state.bEdited = TRUE;
            else if (HIWORD(lParam) == EN_KILLFOCUS)
                NormaliseYearEnd(hDlg);
            return TRUE;
        }
        return FALSE;
    case PM_FOCUSFIELD:
        DlgFocusField(hDlg, static_cast<int>(wParam));
        return TRUE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_CLOSINGINFO;
        return TRUE;
    case WM_DESTROY:
        // The block is released here and nowhere else, so Save, Cancel and a failed start need
        // only call EndDialog.
        FreeSettingsRecord(state.hBlock);
        state = CLOSINGINFOSTATE {};
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    }
    return FALSE;
}

int ClosingInfoDialog(HWND hwndOwner)
{
    // Only a successful save ends with 1, including one where the date had not changed; any other
    // result becomes 0.
    return LoadGenericDialog(hwndOwner, IDS_CLOSINGINFODIALOG, ACCOUNTINGINFODLG) == 1 ? 1 : 0;
}
