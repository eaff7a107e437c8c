/*
** What the three form dialogs share: the dialog state, the billing option
** radios, the defaults taken from the client, professional or activity,
** the dates, the save and cancel steps, and the messages every form dialog
** answers alike. Internal to the form dialogs (forms/time_form.cpp,
** forms/expense_form.cpp, forms/fixed_form.cpp).
*/
#pragma once

#include "platform/wintypes.h"
#include "resources/ids/app.h"
#include "store/records.h"

/* Controls the form dialogs share (D10, D11, D12). */
constexpr int IDC_FORM_CLIENT = 222;       /* radio (time, fixed charge) or text (expense) */
constexpr int IDC_FORM_PROFESSIONAL = 223;
constexpr int IDC_FORM_ACTIVITY = 100;
constexpr int IDC_FORM_NONE = 228;         /* the radio "&None" */
constexpr int IDC_FORM_PROJECT = 107;      /* the project's name */
constexpr int IDC_FORM_TAXABLE = 230;
constexpr int IDC_FORM_FROM = 233;
constexpr int IDC_FORM_TO = 234;
constexpr int IDC_FORM_AMOUNT = 232;       /* expense and fixed charge */

/* Form kinds of LoadFormDefaults (the ids of the buttons that open them). */
constexpr int FORMKIND_TIME = 226;
constexpr int FORMKIND_EXPENSE = 218;
constexpr int FORMKIND_FIXED = 219;

/* The profile's form types of the default billing option. */
constexpr int FORMDEFAULTS_TIME = 1;
constexpr int FORMDEFAULTS_FIXED = 2;

/* The dialog state of the form being edited (one at a time: they are
** modal and none opens another form). */
extern HLOCAL hMemDialogData;     /* the caller's request block */
extern SHORT nMenuID;             /* FORM_NEW or FORM_EXISTING */
extern BYTE tempRounding;         /* the rounding method in force (time forms) */
extern BOOL nDlgModified;         /* something differs from the form as opened */

/* The block's fields every form has, wherever its layout puts the rest
** (only fields of single bytes: the records are packed). */
struct FORMFIELDS {
    FORMCOMMON* pCommon;
    BYTE* pTaxable;
    char* pFromDate;
    char* pToDate;
    char* pRateSource;            /* nullptr for expense forms */
};

/* Begins a form dialog on the creation parameter MAKELPARAM(block, mode):
** the state, a copy of the block for Cancel, the latch cleared and the
** dialog current. FALSE when there is no block to edit. */
BOOL FormBegin(HWND hDlg, LPARAM lParam);
/* The block locked, and its fields; FormUnlock ends the lock. */
BYTE* FormLock(FORMFIELDS* pFields);
void FormUnlock();

/* Labels and places the billing option radios with the form's names
** (client, professional display name, activity), taking accelerator
** letters outside pszExcluded; the ones whose name is empty are hidden and
** "&None" goes below the last one shown. */
void FormPlaceBillingRadios(HWND hDlg, LPCSTR pszExcluded);
/* Shows a control labelled with szText and an accelerator letter not in
** szTaken (which then gets it), or hides it when szText is empty. TRUE when
** it is shown. */
BOOL FormAssignRadioButton(HWND hDlg, LPCSTR szText, LPSTR szTaken, int nID);
/* The radio of a billing option character ('C', 'P', 'A', else none), and
** the option of the checked radio. */
int FormOptionRadio(char chOption);
char FormCheckedOption(HWND hDlg);
/* Checks the radio of a billing option ("&None" when that one is hidden)
** and answers the radio checked. */
int FormCheckOption(HWND hDlg, char chOption);
/* The option to preselect in a new form: the profile's bits for the form
** type, "&None" when its radio is hidden. */
char FormDefaultOption(HWND hDlg, int nFormType);
/* The billing option as a form dialog opens: a stored form's own; for a
** new form the default of the form type, checked, focused and its
** defaults (form kind nKind) loaded. TRUE when it set the focus. */
BOOL FormInitOption(HWND hDlg, int nFormType, int nKind);
/* Remembers the block's option, as saved, as the default of the form type. */
void FormRememberOption(int nFormType);

/* Copies the defaults of the master record that the billing option control
** names (222 client, 223 professional, 100 activity, 228 none) into the
** request block: rate, rounding method and minimum for a time form
** (FORMKIND_TIME), the expense amount of the activity for an expense form,
** the fixed-charge amount for a fixed-charge form; none gives zeros. A
** record that cannot be read leaves the values as they are. */
void LoadFormDefaults(HWND hDlg, int nControl, int nKind);

/* A label that shows an office's word followed by ":". */
void FormLabelWithWord(HWND hDlg, int nID, LPCSTR pszWord);
/* The project's name in control 107, beside the office's word for it. */
void FormShowProject(HWND hDlg);
/* The date fields: a stored form's dates, or a new form's szPrevFromDate
** and szPrevToDate. */
void FormShowDates(HWND hDlg);
/* The block's comments in the comments field (at most 479 characters). */
void FormShowComments(HWND hDlg);
/* Checks both dates (DlgCheckDate with the latch); on a failure the focus
** goes back to the field and FALSE is returned. */
BOOL FormCheckDates(HWND hDlg);
/* The order of the dates (focus to the to date on a failure). */
BOOL FormCheckDateOrder(HWND hDlg);
/* Moves the dates and the comments into the block, marking the form
** modified where they changed; a new form's dates become szPrevFromDate
** and szPrevToDate. */
void FormStoreDatesAndComments(HWND hDlg);

/* The value to store in place of a field's old one, marking the form
** modified when they differ: p->rec.lRate = FormNewValue(p->rec.lRate, n).
** (The records are packed, so their fields are passed by value.) */
template <typename T>
T FormNewValue(T old, T value)
{
    if (old != value)
        nDlgModified = TRUE;
    return value;
}

/* The notifications every form dialog treats alike: a field losing the
** focus while the dialog ends (ignored), and the date fields (leaving one
** normalises its date). TRUE when handled. */
BOOL FormFieldNotify(HWND hDlg, int nID, WORD wNotify);
/* The end of opening a form dialog: nothing changed yet, the latch clear,
** the dialog centred with its bitmap beside the caption. */
void FormOpened(HWND hDlg, HBITMAP hbm);

/* "Save" of the expense and fixed-charge forms: both dates, then the amount
** (control 232) within 999999.99, each failure sending the focus back to
** its field; then pfnStore moves the fields into the block and the form is
** written. TRUE when the form is saved and the dialog may end. */
BOOL FormSaveAmountForm(HWND hDlg, int (*pfnStore)(HWND hDlg));

/* Writes a new form, or updates a stored one that changed. TRUE when the
** form is stored as shown; FALSE when the data store refused (its message
** shown): the dialog then stays open. */
BOOL FormWrite();
/* Ends the dialog: 1 saved, 0 cancelled (the block is put back as it was
** when the dialog opened). */
void FormEnd(HWND hDlg, int nResult);

/* The answers every form dialog gives alike (focus back to a field, help
** context, the caption bitmap, the end of the dialog); TRUE when handled. */
BOOL FormMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, DWORD dwHelp, HBITMAP hbm);

/* Reads an amount field as cents (EditGetRate x 100, truncated). */
LONG FormFieldCents(HWND hDlg, int nID);
/* Shows cents in an entry field with two decimals. */
void FormSetCents(HWND hDlg, int nID, LONG nCents);
