/*
** The terminology dialog (see terminology_dialog.h).
**
** The dialog remembers the four texts it last showed for a group. As soon
** as typing makes the fields differ from them, the group list turns to
** "Customized", once: further typing leaves the list alone until another
** group is chosen.
*/
#include "masters/terminology_dialog.h"

#include "forms/fields.h"
#include "forms/units.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "kit/terminology.h"
#include "kit/terminology_dialog.h"
#include "resources/ids/app.h"

#include <cstdio>
#include <cstring>

// Lets the user pick a group of four words or type others, and stores them with the string number
// of the selected group. The fields are filled from the profile at the start and from
// TerminologyGroupWords when a group is chosen; both ways also renew the remembered texts that
// WordTyped compares with. All of this goes through one static state, reset at WM_INITDIALOG, so
// two of these dialogs cannot run at once. Saving reads the fields through their control IDs, not
// the remembered texts.
constexpr int TERM_TEXT = 16;

/* The four word fields, in the order client, professional, activity, project. */
static const int aWordFields[4] = {IDC_TERM_CLIENT, IDC_TERM_PROFESSIONAL, IDC_TERM_ACTIVITY, IDC_TERM_PROJECT};

/* The dialog being shown. */
struct TERMINOLOGYSTATE {
    char aszShown[4][TERM_TEXT];   /* the texts last shown for a group */
    BOOL bCustomized;              /* typing has turned the list to Customized */
    BOOL bFilling;                 /* the fields are being filled, not typed */
};
static TERMINOLOGYSTATE state;

void InitTerminologyCombo(HWND hDlg, int nID, int nGroupString)
{
    SendDlgItemMessage(hDlg, nID, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < TERM_GROUPS; ++i) {
        char sz[64];
        LoadString(hInst, IDS_TERMGROUP_FIRST + 5 * i, sz, sizeof sz);
        SendDlgItemMessage(hDlg, nID, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sz));
    }
    // A group takes five string numbers, its name and then its four words. Offset 15 is group 3;
    // 17 falls on a word and 55 lies past the last group, so both select Customized. The test for
    // a negative offset is needed because -5 % 5 is 0 as well.
    int nOffset = nGroupString - static_cast<int>(IDS_TERMGROUP_FIRST);
    int nGroup = TERMGROUP_CUSTOMIZED;
    if (nOffset >= 0 && nOffset % 5 == 0 && nOffset / 5 < TERM_GROUPS)
        nGroup = nOffset / 5;
    SendDlgItemMessage(hDlg, nID, CB_SETCURSEL, static_cast<WPARAM>(nGroup), 0);
}

void TerminologyGroupWords(int nGroup, char words[4][16])
{
    TERMINOLOGY in {};
    if (nGroup == TERMGROUP_CUSTOMIZED) {
        GetTerminologyWords(&in);
    } else if (nGroup == TERMGROUP_DEFAULTS) {
        LoadString(hInst, IDS_DEFADDRESSBOOK, in.szClient, TERM_TEXT);
        LoadString(hInst, IDS_DEFROLODEX, in.szProfessional, TERM_TEXT);
        LoadString(hInst, IDS_DEFPINBOARD, in.szActivity, TERM_TEXT);
        LoadString(hInst, IDS_DEFPROJECT, in.szProject, TERM_TEXT);
    } else {
        // For group 2 the name is at offset 10 and the words at 11 to 14. nGroup is not checked
        // here, so callers must keep it within 0 to 10.
        UINT idName = IDS_TERMGROUP_FIRST + 5 * static_cast<UINT>(nGroup);
        LoadString(hInst, idName + 1, in.szClient, TERM_TEXT);
        LoadString(hInst, idName + 2, in.szProfessional, TERM_TEXT);
        LoadString(hInst, idName + 3, in.szActivity, TERM_TEXT);
        LoadString(hInst, idName + 4, in.szProject, TERM_TEXT);
    }
    const char* apsz[4] = {in.szClient, in.szProfessional, in.szActivity, in.szProject};
    for (int i = 0; i < 4; ++i)
        std::snprintf(words[i], TERM_TEXT, "%s", apsz[i]);
}

/* Shows a group's words; they become the remembered texts. */
static void ShowGroup(HWND hDlg, int nGroup)
{
    TerminologyGroupWords(nGroup, state.aszShown);
    // SetDlgItemText raises EN_CHANGE at once. Without the flag, filling the first field would
    // compare the other three, still holding the old words, with the new texts and turn the list
    // to Customized.
    state.bFilling = TRUE;
    for (int i = 0; i < 4; ++i)
        SetDlgItemText(hDlg, aWordFields[i], state.aszShown[i]);
    state.bFilling = FALSE;
    // Lets the next typed difference turn the list again.
    state.bCustomized = FALSE;
}

static BOOL TerminologyInit(HWND hDlg)
{
    hwndModalDLG = hDlg;
    // The state is static and would otherwise keep the texts and flags of the previous run.
    state = TERMINOLOGYSTATE {};
    bErrorReported = FALSE;
    state.bFilling = TRUE;
    int nGroupString = GetTerminologyProfile(hDlg, IDC_TERM_CLIENT, IDC_TERM_PROFESSIONAL, IDC_TERM_ACTIVITY,
                                             IDC_TERM_PROJECT, TRUE);
    state.bFilling = FALSE;
    // The texts are read back from the fields, so that later comparisons start from exactly what
    // the controls hold.
    for (int i = 0; i < 4; ++i)
        GetDlgItemText(hDlg, aWordFields[i], state.aszShown[i], TERM_TEXT);
    InitTerminologyCombo(hDlg, IDC_TERM_GROUP, nGroupString);
    CenterDialogBox(hDlg);
    return TRUE;
}

/* Typing: the first difference from the remembered texts turns the list
** to Customized. */
static void WordTyped(HWND hDlg)
{
    if (state.bFilling || state.bCustomized)
        return;
    for (int i = 0; i < 4; ++i) {
        char sz[TERM_TEXT];
        GetDlgItemText(hDlg, aWordFields[i], sz, sizeof sz);
        if (std::strcmp(sz, state.aszShown[i]) != 0) {
            // CB_SETCURSEL sends no CBN_SELCHANGE, so ShowGroup does not run and overwrite what is
            // being typed.
            SendDlgItemMessage(hDlg, IDC_TERM_GROUP, CB_SETCURSEL, TERMGROUP_CUSTOMIZED, 0);
            state.bCustomized = TRUE;
            return;
        }
    }
}

/* "Save": no word may be blank; then the words and the group are stored and
** put in force. */
static void TerminologySave(HWND hDlg)
{
    // All four fields are checked before anything is stored; the first blank one ends the save and
    // leaves the dialog open.
    for (int id : aWordFields) {
        char sz[TERM_TEXT];
        EditGetStrings(sz, sizeof sz, GetDlgItem(hDlg, id));
        if (!sz[0]) {
            char szText[64];
            LoadString(hInst, IDS_FIELD_BLANK, szText, sizeof szText);
            MessageBox(hDlg, szText, nullptr, MB_OK | MB_ICONEXCLAMATION);
            bErrorReported = TRUE;
            DlgFocusFieldLater(hDlg, id);
            return;
        }
    }
    LRESULT nGroup = SendDlgItemMessage(hDlg, IDC_TERM_GROUP, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected.
    if (nGroup < 0 || nGroup >= TERM_GROUPS)
        nGroup = TERMGROUP_CUSTOMIZED;
    // The group is stored as the string number of its name, group 3 as the first number + 15,
    // which InitTerminologyCombo turns back into a list index.
    SetTerminologyProfile(hDlg, IDC_TERM_CLIENT, IDC_TERM_PROFESSIONAL, IDC_TERM_ACTIVITY, IDC_TERM_PROJECT,
                          static_cast<int>(IDS_TERMGROUP_FIRST) + 5 * static_cast<int>(nGroup));
    EndDialog(hDlg, 1);
}

static void TerminologyCommand(HWND hDlg, int nID, WORD wNotice)
{
    switch (nID) {
    case IDOK:
        TerminologySave(hDlg);
        return;
    case IDCANCEL:
        EndDialog(hDlg, 0);
        return;
    case IDC_TERM_DEFAULTS:
        SendDlgItemMessage(hDlg, IDC_TERM_GROUP, CB_SETCURSEL, TERMGROUP_DEFAULTS, 0);
        // Called directly because setting the selection by message raises no CBN_SELCHANGE.
        ShowGroup(hDlg, TERMGROUP_DEFAULTS);
        return;
    case IDC_TERM_GROUP:
        if (wNotice == CBN_SELCHANGE) {
            LRESULT nGroup = SendDlgItemMessage(hDlg, IDC_TERM_GROUP, CB_GETCURSEL, 0, 0);
            // Choosing Customized also comes here and replaces unsaved typing with the words in
            // force.
            if (nGroup >= 0 && nGroup < TERM_GROUPS)
                ShowGroup(hDlg, static_cast<int>(nGroup));
        }
        return;
    }
    if (wNotice == EN_CHANGE) {
        WordTyped(hDlg);
    } else if (wNotice == EN_KILLFOCUS) {
        char sz[TERM_TEXT];
        state.bFilling = TRUE;     /* trimming is not typing */
        // The text in sz is not used; the call is made for the trimming it does in the field.
        EditGetStrings(sz, sizeof sz, GetDlgItem(hDlg, nID));
        state.bFilling = FALSE;
    }
}

BOOL TERMINOLOGYDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return TerminologyInit(hDlg);
    case WM_COMMAND:
        // The 16-bit message layout: the control's ID is in wParam, the notice code in the high
        // word of lParam.
        TerminologyCommand(hDlg, static_cast<int>(wParam), HIWORD(lParam));
        return TRUE;
    case PM_FOCUSFIELD:
        DlgFocusField(hDlg, static_cast<int>(wParam));
        return TRUE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_TERMINOLOGY;
        return TRUE;
    case WM_DESTROY:
        // Cleared only while it still names this dialog, so that another dialog's handle is not
        // lost.
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    }
    return FALSE;
}

int TerminologyDialog(HWND hwndOwner)
{
    // Any result other than the 1 of a completed save counts as not saved.
    return LoadGenericDialog(hwndOwner, IDS_TERMINOLOGYDIALOG, TERMINOLOGYDLG) == 1 ? 1 : 0;
}
