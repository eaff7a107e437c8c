/*
** The fixed-charge form dialog (see fixed_form.h). It edits the caller's
** request block (REQFIXEDFORM); choosing a billing option loads that
** record's fixed-charge amount.
*/
#include "forms/fixed_form.h"

#include "forms/fields.h"
#include "forms/form_common.h"
#include "forms/form_dialogs.h"
#include "kit/globals.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/window.h"

/* The letters of the dialog's own controls: Amount, taXable, From, To,
** Comments, None. */
constexpr char FIXED_LETTERS[] = "AXFTCN";
// Room for a figure such as 999999.99, which has nine characters. The limit holds for typing; text
// set by the program is not cut by it.
constexpr int AMOUNT_CHARS = 9;
constexpr DWORD HELP_FIXEDFORM = 604;

// Each call must be matched by LocalUnlock(hMemDialogData), and the pointer must not be used after
// that.
static REQFIXEDFORM* LockFixedForm()
{
    return static_cast<REQFIXEDFORM*>(LocalLock(hMemDialogData));
}

// Shows what the block holds, so it has to run after anything that loads a new amount into it.
static void ShowAmount(HWND hDlg)
{
    REQFIXEDFORM* p = LockFixedForm();
    LONG nAmount = p->rec.lAmount;
    LocalUnlock(hMemDialogData);
    FormSetCents(hDlg, IDC_FIXED_AMOUNT, nAmount);
}

/* Returns FALSE when it set the focus itself. */
static BOOL FixedFormInit(HWND hDlg, LPARAM lParam)
{
    // FormBegin refuses before it makes its copy of the block, so EndDialog is enough here and
    // FormEnd has nothing to release.
    if (!FormBegin(hDlg, lParam)) {
        EndDialog(hDlg, 0);
        return TRUE;
    }
    /* 1. Radios, project, limits, taxable flag, comments. */
    FormPlaceBillingRadios(hDlg, FIXED_LETTERS);
    // The radios have been placed by now; FormInitOption below depends on that, as it falls back
    // to None for a hidden radio.
    FormShowProject(hDlg);
    SendDlgItemMessage(hDlg, IDC_FIXED_AMOUNT, EM_LIMITTEXT, AMOUNT_CHARS, 0);
    REQFIXEDFORM* p = LockFixedForm();
    BOOL bTaxable = p->rec.bTaxable != 0;
    LocalUnlock(hMemDialogData);
    CheckDlgButton(hDlg, IDC_FORM_TAXABLE, bTaxable ? BST_CHECKED : BST_UNCHECKED);
    FormShowComments(hDlg);

    /* A stored form's option; a new form's default and its amount. */
    BOOL bFocusSet = FormInitOption(hDlg, FORMDEFAULTS_FIXED, FORMKIND_FIXED);
    FormShowDates(hDlg);
    // Must follow FormInitOption, which for a new form puts the default amount into the block.
    ShowAmount(hDlg);
    FormOpened(hDlg, hbmpFixedCharge);
    // FALSE tells the dialog manager to leave the focus where it is, here on the checked radio of
    // a new form.
    return !bFocusSet;
}

int FixedChargeFormStore(HWND hDlg)
{
    // Comes before the first write, so a refused form leaves the block as it was.
    if (!FormCheckDateOrder(hDlg))
        return 0;
    LONG nAmount = FormFieldCents(hDlg, IDC_FIXED_AMOUNT);
    BYTE bTaxable = IsDlgButtonChecked(hDlg, IDC_FORM_TAXABLE) ? 1 : 0;
    char chOption = FormCheckedOption(hDlg);
    REQFIXEDFORM* p = LockFixedForm();
    p->rec.lAmount = FormNewValue(p->rec.lAmount, nAmount);
    p->rec.bTaxable = FormNewValue(p->rec.bTaxable, bTaxable);
    p->rec.cRateSource = FormNewValue(p->rec.cRateSource, chOption);
    LocalUnlock(hMemDialogData);
    // Takes its own lock on the block, and is called after the lock above has been released.
    FormStoreDatesAndComments(hDlg);
    return 1;
}

static BOOL FixedFormCommand(HWND hDlg, WPARAM wParam, LPARAM lParam)
{
    int nID = static_cast<int>(wParam);
    WORD wNotify = HIWORD(lParam);
    // Goes first, because it handles the date fields and also swallows lost-focus notices from the
    // amount field while the dialog is ending.
    if (FormFieldNotify(hDlg, nID, wNotify))
        return TRUE;
    switch (nID) {
    case IDC_FIXED_AMOUNT:
        // Called to tidy the shown text; the value is dropped here and read again when the form is
        // stored.
        if (wNotify == EN_KILLFOCUS)
            EditGetRate(GetDlgItem(hDlg, nID));
        return TRUE;
    case IDC_FORM_CLIENT:
    case IDC_FORM_PROFESSIONAL:
    case IDC_FORM_ACTIVITY:
    case IDC_FORM_NONE:
        if (wNotify == BN_CLICKED) {
            // Writes the amount straight into the block, 0 for None. If the record cannot be read,
            // the old amount stays and is shown again.
            LoadFormDefaults(hDlg, nID, FORMKIND_FIXED);
            ShowAmount(hDlg);
            // The block already holds the loaded amount, so comparing it with the field at OK
            // would show no change; this flag makes FormWrite update a stored form.
            nDlgModified = TRUE;
        }
        return TRUE;
    case IDOK:
        if (FormSaveAmountForm(hDlg, FixedChargeFormStore)) {
            // Runs after a successful save, because it takes the option from the block, where
            // FixedChargeFormStore has put it.
            FormRememberOption(FORMDEFAULTS_FIXED);
            FormEnd(hDlg, 1);
        }
        return TRUE;
    case IDCANCEL:
        FormEnd(hDlg, 0);
        return TRUE;
    }
    return FALSE;
}

BOOL FIXEDCHARGEFORMDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return FixedFormInit(hDlg, lParam);
    case WM_COMMAND:
        return FixedFormCommand(hDlg, wParam, lParam);
    }
    // Messages other than the two above go to the handler shared by the form dialogs.
    return FormMessage(hDlg, msg, wParam, lParam, HELP_FIXEDFORM, hbmpFixedCharge);
}
