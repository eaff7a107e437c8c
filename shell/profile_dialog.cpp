/*
** The dialog-bound settings operations (see profile_dialog.h) over the
** settings rules of shell/profile and the launch pad's words in use.
*/
#include "shell/profile_dialog.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "billing/billing_profile.h"
#include "forms/forms_profile.h"
#include "kit/terminology.h"
#include "shell/toolbar.h"

/* The buttons for the bits 1, 2, 4 and 8, in that order. */
static const int aBillButtons[4] = {IDC_BILLOPTION1, IDC_BILLOPTION2, IDC_BILLOPTION3, IDC_BILLNONE};

/* Characters of a terminology word and its terminator. */
constexpr int TERM_TEXT = 16;

int GetTerminologyProfile(HWND hDlg, int nClientID, int nProfessionalID, int nActivityID, int nProjectID,
                          BOOL bWantGroup)
{
    char sz[TERM_TEXT];
    ToolBarGetCaption(TOOLBAR_CLIENT, sz, sizeof sz);
    SetDlgItemText(hDlg, nClientID, sz);
    ToolBarGetCaption(TOOLBAR_PROFESSIONAL, sz, sizeof sz);
    SetDlgItemText(hDlg, nProfessionalID, sz);
    ToolBarGetCaption(TOOLBAR_ACTIVITY, sz, sizeof sz);
    SetDlgItemText(hDlg, nActivityID, sz);
    GetProjectWord(sz, sizeof sz);
    SetDlgItemText(hDlg, nProjectID, sz);
    return bWantGroup ? GetTerminologyGroup() : 0;
}

int SetTerminologyProfile(HWND hDlg, int nClientID, int nProfessionalID, int nActivityID, int nProjectID,
                          int nGroup)
{
    TERMINOLOGY words{};
    GetDlgItemText(hDlg, nClientID, words.szClient, TERM_TEXT);
    GetDlgItemText(hDlg, nProfessionalID, words.szProfessional, TERM_TEXT);
    GetDlgItemText(hDlg, nActivityID, words.szActivity, TERM_TEXT);
    GetDlgItemText(hDlg, nProjectID, words.szProject, TERM_TEXT);
    int ok = WriteTerminologyProfile(&words, nGroup);
    ToolBarSetTerminology(words.szClient, words.szProfessional, words.szActivity, words.szProject);
    return ok;
}

void FormSetDefaultButton(HWND hDlg, int nFormType)
{
    WORD bit = FormDefaultButtonBit(GetFormDefaultBits(nFormType));
    int nChosen = bit == 1 ? IDC_BILLOPTION1 : bit == 2 ? IDC_BILLOPTION2 : bit == 4 ? IDC_BILLOPTION3 : IDC_BILLNONE;
    HWND hwnd = GetDlgItem(hDlg, nChosen);
    if (!hwnd || GetWindowTextLength(hwnd) == 0)
        nChosen = IDC_BILLNONE;
    for (int id : aBillButtons)
        CheckDlgButton(hDlg, id, id == nChosen ? 1 : 0);
    if (HWND hwndChosen = GetDlgItem(hDlg, nChosen))
        SetFocus(hwndChosen);
}

int FormWriteButtonDefault(HWND hDlg, int nFormType)
{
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
    for (int i = 0; i < CLOSE_CHECKBOXES; ++i)
        CheckDlgButton(hDlg, IDC_CLOSEFIRST + i, (bits >> i) & 1);
}

WORD SetClosePeriodProfile(HWND hDlg)
{
    WORD checked = 0;
    for (int i = 0; i < CLOSE_CHECKBOXES; ++i)
        if (IsDlgButtonChecked(hDlg, IDC_CLOSEFIRST + i))
            checked = static_cast<WORD>(checked | (1 << i));
    return SetClosePeriodBits(checked);
}
