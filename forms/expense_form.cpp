/*
** The expense form dialog (see expense_form.h). It edits the caller's
** request block (REQEXPENSEFORM): a new form takes the activity's expense
** amount; saving checks the dates and the amount, then writes the form.
*/
#include "forms/expense_form.h"

#include <cstring>

#include "forms/fields.h"
#include "forms/form_common.h"
#include "forms/form_dialogs.h"
#include "forms/units.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/professional_name.h"
#include "kit/terminology.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "resources/ids/app.h"

// Equal to CALC_DISPLAY_CHARS, so a result from the calculator fits the field whole; keep the two
// in step.
constexpr int AMOUNT_CHARS = 9;
constexpr DWORD HELP_EXPENSEFORM = 603;

// Each call needs its own LocalUnlock. The pointer counts only until then, so callers copy values
// out, or write them, before unlocking.
static REQEXPENSEFORM* LockExpenseForm()
{
    return static_cast<REQEXPENSEFORM*>(LocalLock(hMemDialogData));
}

/* The form's names beside the office's words for them. */
static void ShowNames(HWND hDlg)
{
    TERMINOLOGY words;
    GetTerminologyWords(&words);
    // The entries point into words, which must therefore stay alive until the loop is done.
    const struct { int nLabel; const char* pszWord; } aLabel[] = {
        {IDC_EXP_CLIENTLABEL, words.szClient}, {IDC_EXP_PROLABEL, words.szProfessional},
        {IDC_EXP_ACTLABEL, words.szActivity},
    };
    for (const auto& l : aLabel)
        FormLabelWithWord(hDlg, l.nLabel, l.pszWord);
    REQEXPENSEFORM* p = LockExpenseForm();
    // One character more than the key and zeroed, so a name that fills all NAMEKEY_LEN characters
    // still ends in a null after memcpy.
    char szClient[NAMEKEY_LEN + 1] = {}, szActivity[NAMEKEY_LEN + 1] = {}, szPro[PRO_DISPLAYNAME];
    std::memcpy(szClient, p->rec.c.szClient, NAMEKEY_LEN);
    std::memcpy(szActivity, p->rec.c.szActivity, NAMEKEY_LEN);
    ProfessionalStringCat(szPro, p->rec.c.szProLastName);
    LocalUnlock(hMemDialogData);
    SetDlgItemText(hDlg, IDC_FORM_CLIENT, szClient);
    SetDlgItemText(hDlg, IDC_FORM_PROFESSIONAL, szPro);
    SetDlgItemText(hDlg, IDC_FORM_ACTIVITY, szActivity);
    FormShowProject(hDlg);
}

static BOOL ExpenseFormInit(HWND hDlg, LPARAM lParam)
{
    // EndDialog only marks the dialog for closing, so the return is needed to keep the steps below
    // from running without a begun form.
    if (!FormBegin(hDlg, lParam)) {
        EndDialog(hDlg, 0);
        return TRUE;
    }
    /* 1. Names, limits; a new form's amount from its activity. */
    ShowNames(hDlg);
    // The limit holds for typing and pasting; text set by the program is not cut by it.
    SendDlgItemMessage(hDlg, IDC_EXPENSE_AMOUNT, EM_LIMITTEXT, AMOUNT_CHARS, 0);
    REQEXPENSEFORM* p = LockExpenseForm();
    BOOL bActivity = p->rec.c.szActivity[0] != '\0';
    LocalUnlock(hMemDialogData);
    // This comes before the amount and the taxable flag are read from the record, so that defaults
    // placed there are the ones shown. Without an activity there is nothing to take defaults from.
    if (nMenuID == FORM_NEW && bActivity)
        LoadFormDefaults(hDlg, IDC_FORM_ACTIVITY, FORMKIND_EXPENSE);
    FormShowDates(hDlg);

    /* Comments, amount, taxable flag; nothing changed yet. */
    FormShowComments(hDlg);
    p = LockExpenseForm();
    LONG nAmount = p->rec.lAmount;
    BOOL bTaxable = p->rec.bTaxable != 0;
    LocalUnlock(hMemDialogData);
    FormSetCents(hDlg, IDC_EXPENSE_AMOUNT, nAmount);
    CheckDlgButton(hDlg, IDC_FORM_TAXABLE, bTaxable ? BST_CHECKED : BST_UNCHECKED);
    FormOpened(hDlg, hbmpExpenseForm);
    return TRUE;
}

// Handed to FormSaveAmountForm as the storing step. The date check stands first, so a 0 answer
// leaves the amount, the flag, the dates and the comments of the record unwritten by this
// function.
int ExpenseFormStore(HWND hDlg)
{
    if (!FormCheckDateOrder(hDlg))
        return 0;
    LONG nAmount = FormFieldCents(hDlg, IDC_EXPENSE_AMOUNT);
    BYTE bTaxable = IsDlgButtonChecked(hDlg, IDC_FORM_TAXABLE) ? 1 : 0;
    REQEXPENSEFORM* p = LockExpenseForm();
    // The value already in the record goes in along with the field's, so the record must be locked
    // across both calls.
    p->rec.lAmount = FormNewValue(p->rec.lAmount, nAmount);
    p->rec.bTaxable = FormNewValue(p->rec.bTaxable, bTaxable);
    LocalUnlock(hMemDialogData);
    FormStoreDatesAndComments(hDlg);
    return 1;
}

/* "Ca&lculate...": the calculator on the amount field, then the caret at
** the end of the amount. */
static void Calculate(HWND hDlg)
{
    HWND hwndAmount = GetDlgItem(hDlg, IDC_EXPENSE_AMOUNT);
    // The field's handle travels as the dialog parameter: CALCULATEDLG reads its starting text
    // from the field and on OK writes the result straight back. Cancel leaves the text alone, so
    // no answer needs checking here.
    LoadGenericParamDialog(hDlg, IDS_CALCULATEDIALOG, CALCULATEDLG, static_cast<LPARAM>(hwndAmount));
    SetFocus(hwndAmount);
    int n = GetWindowTextLength(hwndAmount);
    // Equal start and end give a caret without a selection: "12.50" has length 5, so both are 5.
    SendMessage(hwndAmount, EM_SETSEL, 0, MAKELPARAM(n, n));
}

static BOOL ExpenseFormCommand(HWND hDlg, WPARAM wParam, LPARAM lParam)
{
    int nID = static_cast<int>(wParam);
    WORD wNotify = HIWORD(lParam);
    // The shared field handling sees each command first; what it answers with TRUE never reaches
    // the switch.
    if (FormFieldNotify(hDlg, nID, wNotify))
        return TRUE;
    switch (nID) {
    case IDC_EXPENSE_AMOUNT:
        // The value read on leaving the field is not kept; saving reads the field again through
        // FormFieldCents.
        if (wNotify == EN_KILLFOCUS)
            EditGetRate(GetDlgItem(hDlg, nID));
        return TRUE;
    case IDC_EXPENSE_CALCULATE:
        if (wNotify == BN_CLICKED)
            Calculate(hDlg);
        return TRUE;
    case IDOK:
        // When saving answers 0 the dialog stays open with its entries, and the command still
        // counts as handled.
        if (FormSaveAmountForm(hDlg, ExpenseFormStore))
            FormEnd(hDlg, 1);
        return TRUE;
    case IDCANCEL:
        FormEnd(hDlg, 0);
        return TRUE;
    }
    return FALSE;
}

BOOL EXPENSEFORMDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return ExpenseFormInit(hDlg, lParam);
    case WM_COMMAND:
        return ExpenseFormCommand(hDlg, wParam, lParam);
    }
    // Everything but opening and commands is left to the shared handler, which gets the same
    // bitmap variable that FormOpened was given.
    return FormMessage(hDlg, msg, wParam, lParam, HELP_EXPENSEFORM, hbmpExpenseForm);
}
