/*
** The dialog-bound settings operations (see profile_dialog.h) over the
** settings rules of the forms and the billing.
*/
#include "shell/profile_dialog.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "billing/billing_profile.h"
#include "forms/forms_profile.h"

/* The buttons for the bits 1, 2, 4 and 8, in that order. */
static const int aBillButtons[4] = {IDC_BILLOPTION1, IDC_BILLOPTION2, IDC_BILLOPTION3, IDC_BILLNONE};

void FormSetDefaultButton(HWND hDlg, int nFormType)
{
    WORD bit = FormDefaultButtonBit(GetFormDefaultBits(nFormType));
    // Any value other than 1, 2 or 4 ends at the "None" button, 8 included.
    int nChosen = bit == 1 ? IDC_BILLOPTION1 : bit == 2 ? IDC_BILLOPTION2 : bit == 4 ? IDC_BILLOPTION3 : IDC_BILLNONE;
    HWND hwnd = GetDlgItem(hDlg, nChosen);
    if (!hwnd || GetWindowTextLength(hwnd) == 0)
        nChosen = IDC_BILLNONE;
    // CheckDlgButton changes only the button it is given, so the other three are cleared
    // explicitly.
    for (int id : aBillButtons)
        CheckDlgButton(hDlg, id, id == nChosen ? 1 : 0);
    if (HWND hwndChosen = GetDlgItem(hDlg, nChosen))
        SetFocus(hwndChosen);
}

int FormWriteButtonDefault(HWND hDlg, int nFormType)
{
    // The "None" button itself is not read: 8 stands when none of the first three is checked. With
    // IDC_BILLOPTION2 checked, i is 1 and the bit becomes 2.
    WORD bit = 8;
    for (int i = 0; i < 3; ++i)
        if (IsDlgButtonChecked(hDlg, aBillButtons[i])) {
            bit = static_cast<WORD>(1 << i);
            break;
        }
    return SetFormDefaultBits(nFormType, bit);
}

void GetClosePeriodProfile(HWND hDlg)
{
    WORD bits = GetClosePeriodBits();
    // The check boxes need consecutive control ids, since bit i belongs to id 292 + i: stored bits
    // of 5 tick 292 and 294 and clear the other three.
    for (int i = 0; i < CLOSE_CHECKBOXES; ++i)
        CheckDlgButton(hDlg, IDC_CLOSEFIRST + i, (bits >> i) & 1);
}

WORD SetClosePeriodProfile(HWND hDlg)
{
    // Starting from 0 lets an unticked box clear its bit; ticks at 292 and 295 give 1 | 8 = 9.
    WORD checked = 0;
    for (int i = 0; i < CLOSE_CHECKBOXES; ++i)
        if (IsDlgButtonChecked(hDlg, IDC_CLOSEFIRST + i))
            checked = static_cast<WORD>(checked | (1 << i));
    return SetClosePeriodBits(checked);
}
