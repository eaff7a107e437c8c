/*
** The logon dialog at start-up and the Security dialog (logon.h).
**
** Both read the company profile record (request code 120) into a request
** block of their own when they open. The logon only checks; the Security
** dialog changes the password fields of its copy (masters/password.h) and
** writes the record back when the user chooses "Set" after a change.
*/
#include "masters/logon.h"

#include "forms/units.h"
#include "masters/password.h"
#include "platform/controls.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "kit/about.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/memory.h"
#include "kit/private_messages.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/records.h"

#include <cstring>
#include <initializer_list>

/* The strings and the controls of the logon ("D37") and the Security dialog
** ("D32") are named in resources/ids/app.h. */

constexpr int LOGON_TRIES = 3;

/* The request block both dialogs read the profile into. */
struct PROFILEBLOCK {
    REQPLAIN h;
    COMPANYPROFILE rec;
};

/* State of the dialog being shown; both are modal and never open at once. */
struct LOGONSTATE {
    HLOCAL hBlock;          /* PROFILEBLOCK */
    BOOL bProtected;        /* the logon asks for the password */
    int nWrong;             /* wrong passwords so far */
    BOOL bModified;         /* Security: the record must be written */
};
static LOGONSTATE state;

/* ---- Helpers -------------------------------------------------------------- */

static void Warn(HWND hwnd, UINT idText)
{
    char text[256];
    LoadString(hInst, idText, text, sizeof text);
    MessageBox(hwnd, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

/* Reads the company profile into a new block of the state; FALSE (no
** block) when it cannot be read. */
static BOOL ReadProfile()
{
    state.hBlock = MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(PROFILEBLOCK));
    if (!state.hBlock)
        return FALSE;
    auto* p = static_cast<PROFILEBLOCK*>(LocalLock(state.hBlock));
    p->h.nCode = RQ_COMPANYPROFILE;
    LocalUnlock(state.hBlock);
    if (dbv_Read(state.hBlock) != DBV_OK) {
        LocalFree(state.hBlock);
        state.hBlock = 0;
        return FALSE;
    }
    return TRUE;
}

static void FreeProfile()
{
    if (state.hBlock) {
        PasswordWipe(LocalLock(state.hBlock), sizeof(PROFILEBLOCK));
        LocalUnlock(state.hBlock);
        LocalFree(state.hBlock);
    }
    state.hBlock = 0;
}

/* 1 when the text of the masked field is the record's password. The text
** is copied only for the check and wiped at once. */
static int FieldMatches(HWND hDlg, int idField)
{
    char typed[PASSWORD_MAX + 1];
    GetDlgItemText(hDlg, idField, typed, sizeof typed);
    auto* p = static_cast<PROFILEBLOCK*>(LocalLock(state.hBlock));
    int rc = PasswordMatches(&p->rec, typed);
    LocalUnlock(state.hBlock);
    PasswordWipe(typed, sizeof typed);
    return rc;
}

/* Empties the masked fields so that no typed password outlives the dialog
** in its controls. */
static void ClearFields(HWND hDlg, const int* aid, int n)
{
    for (int i = 0; i < n; i++)
        SetDlgItemText(hDlg, aid[i], "");
}

static void FocusField(HWND hDlg, int idField)
{
    HWND hCtl = GetDlgItem(hDlg, idField);
    SetFocus(hCtl);
    SendMessage(hCtl, EM_SETSEL, 0, MAKELPARAM(0, -1));
}

/* WM_DESTROY of either dialog. */
static void DialogEnded(HWND hDlg)
{
    FreeProfile();
    if (hwndModalDLG == hDlg)
        hwndModalDLG = 0;
}

/* Moves a control up by dy pixels. */
static void MoveUp(HWND hDlg, int id, int dy)
{
    HWND hCtl = GetDlgItem(hDlg, id);
    RECT rc;
    GetWindowRect(hCtl, &rc);
    POINT pt { rc.left, rc.top };
    ScreenToClient(hDlg, &pt);
    SetWindowPos(hCtl, 0, pt.x, pt.y - dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

/* ---- Logon ---------------------------------------------------------------- */

/* Without protection the password line goes and everything below it moves
** up by the space it took; the dialog shrinks by as much. */
static void HidePasswordLine(HWND hDlg)
{
    RECT rcLabel, rcQuestion, rcDlg;
    GetWindowRect(GetDlgItem(hDlg, IDC_PASSWORD), &rcLabel);
    GetWindowRect(GetDlgItem(hDlg, IDC_DATEQUESTION), &rcQuestion);
    int dy = rcQuestion.top - rcLabel.top;
    ShowWindow(GetDlgItem(hDlg, IDC_PASSWORDLABEL), SW_HIDE);
    ShowWindow(GetDlgItem(hDlg, IDC_PASSWORD), SW_HIDE);
    for (int id : { IDC_DATEQUESTION, IDC_DATELABEL, IDC_DATE, IDYES, IDNO })
        MoveUp(hDlg, id, dy);
    GetWindowRect(hDlg, &rcDlg);
    SetWindowPos(hDlg, 0, 0, 0, rcDlg.right - rcDlg.left, rcDlg.bottom - rcDlg.top - dy,
                 SWP_NOMOVE | SWP_NOZORDER);
}

static BOOL LogonInit(HWND hDlg)
{
    hwndModalDLG = hDlg;
    state = LOGONSTATE {};
    if (!ReadProfile()) {
        Warn(hDlg, IDS_NODATABASE);
        EndDialog(hDlg, LOGON_CLOSED);
        return TRUE;
    }
    auto* p = static_cast<PROFILEBLOCK*>(LocalLock(state.hBlock));
    state.bProtected = PasswordIsOn(&p->rec);
    LocalUnlock(state.hBlock);
    char szToday[UNITS_DATE_TEXT];
    GetTodaysDate(szToday);
    SetDlgItemText(hDlg, IDC_DATE, szToday);
    if (!state.bProtected)
        HidePasswordLine(hDlg);
    CenterOnScreen(hDlg);
    SetFocus(GetDlgItem(hDlg, state.bProtected ? IDC_PASSWORD : IDYES));
    return FALSE;
}

static void LogonYes(HWND hDlg)
{
    if (state.bProtected && !FieldMatches(hDlg, IDC_PASSWORD)) {
        Warn(hDlg, IDS_WRONGPASSWORD);
        if (++state.nWrong >= LOGON_TRIES) {
            ClearFields(hDlg, &IDC_PASSWORD, 1);
            EndDialog(hDlg, LOGON_REFUSED);
        } else {
            FocusField(hDlg, IDC_PASSWORD);
        }
        return;
    }
    ClearFields(hDlg, &IDC_PASSWORD, 1);
    EndDialog(hDlg, LOGON_OK);
}

BOOL LOGONDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        return LogonInit(hDlg);
    case WM_COMMAND:
        switch (wParam) {
        case IDYES:
            LogonYes(hDlg);
            return TRUE;
        case IDNO:
            ClearFields(hDlg, &IDC_PASSWORD, 1);
            EndDialog(hDlg, LOGON_WRONGDATE);
            return TRUE;
        case IDCANCEL:
            ClearFields(hDlg, &IDC_PASSWORD, 1);
            EndDialog(hDlg, LOGON_CLOSED);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        ClearFields(hDlg, &IDC_PASSWORD, 1);
        EndDialog(hDlg, LOGON_CLOSED);
        return TRUE;
    case PM_HELPCONTEXT:
        dwHelpContext = state.bProtected ? HELP_LOGONPASSWORD : HELP_LOGON;
        return TRUE;
    case WM_DESTROY:
        DialogEnded(hDlg);
        return FALSE;
    }
    return FALSE;
}

int Logon(HWND hwnd)
{
    int rc = LoadGenericDialog(hwnd, IDS_LOGONDIALOG, LOGONDLG);
    if (rc == LOGON_OK)
        return 1;
    if (rc == LOGON_WRONGDATE) {
        char text[256];
        LoadString(hInst, IDS_CORRECTDATE, text, sizeof text);
        MessageBox(hwnd, text, "Help", MB_OK | MB_ICONINFORMATION);
    }
    return 0;
}

/* ---- Security ------------------------------------------------------------- */

static const int aSecurityFields[] = { IDC_CURRENTPASSWORD, IDC_NEWPASSWORD, IDC_VERIFYPASSWORD };

static BOOL RecordProtected()
{
    auto* p = static_cast<PROFILEBLOCK*>(LocalLock(state.hBlock));
    BOOL bOn = PasswordIsOn(&p->rec);
    LocalUnlock(state.hBlock);
    return bOn;
}

/* Enables the fields that the chosen protection asks for: with system
** security the new password and its verification, and the current password
** while the record is protected; with none, no field. */
static void EnableFields(HWND hDlg, BOOL bSecurity)
{
    BOOL bCurrent = bSecurity && RecordProtected();
    for (int id : { IDC_CURRENTPASSWORD, IDC_CURRENTLABEL })
        EnableWindow(GetDlgItem(hDlg, id), bCurrent);
    for (int id : { IDC_NEWPASSWORD, IDC_VERIFYPASSWORD, IDC_NEWLABEL, IDC_VERIFYLABEL, IDC_VERIFYLABEL2 })
        EnableWindow(GetDlgItem(hDlg, id), bSecurity);
}

static BOOL SecurityInit(HWND hDlg)
{
    hwndModalDLG = hDlg;
    state = LOGONSTATE {};
    if (!ReadProfile()) {
        Warn(hDlg, IDS_DBCORRUPT);
        EndDialog(hDlg, 0);
        return TRUE;
    }
    BOOL bOn = RecordProtected();
    CheckRadioButton(hDlg, IDC_SYSTEMSECURITY, IDC_NOSECURITY, bOn ? IDC_SYSTEMSECURITY : IDC_NOSECURITY);
    EnableFields(hDlg, bOn);
    return TRUE;
}

/* "&None": leaving protection needs the current password. */
static void SecurityNone(HWND hDlg)
{
    if (RecordProtected()) {
        if (!FieldMatches(hDlg, IDC_CURRENTPASSWORD)) {
            Warn(hDlg, IDS_CANNOTCHANGE);
            CheckRadioButton(hDlg, IDC_SYSTEMSECURITY, IDC_NOSECURITY, IDC_SYSTEMSECURITY);
            FocusField(hDlg, IDC_CURRENTPASSWORD);
            return;
        }
        auto* p = static_cast<PROFILEBLOCK*>(LocalLock(state.hBlock));
        PasswordTurnOff(&p->rec);
        LocalUnlock(state.hBlock);
        state.bModified = TRUE;
    }
    ClearFields(hDlg, aSecurityFields, 3);
    EnableFields(hDlg, FALSE);
}

/* "Set" with system security: checks the current, new and verified
** passwords and puts the new one into the record. FALSE when a check
** failed (its message shown, the focus on the field). */
static BOOL SecuritySetPassword(HWND hDlg)
{
    if (RecordProtected() && !FieldMatches(hDlg, IDC_CURRENTPASSWORD)) {
        Warn(hDlg, IDS_CANNOTCHANGE);
        FocusField(hDlg, IDC_CURRENTPASSWORD);
        return FALSE;
    }
    char szNew[PASSWORD_MAX + 1], szVerify[PASSWORD_MAX + 1];
    GetDlgItemText(hDlg, IDC_NEWPASSWORD, szNew, sizeof szNew);
    GetDlgItemText(hDlg, IDC_VERIFYPASSWORD, szVerify, sizeof szVerify);
    BOOL bOk = FALSE;
    if (!szNew[0]) {
        Warn(hDlg, IDS_FIELD_BLANK);
    } else if (!PasswordSame(szNew, szVerify)) {
        Warn(hDlg, IDS_NOTVERIFIED);
    } else {
        auto* p = static_cast<PROFILEBLOCK*>(LocalLock(state.hBlock));
        bOk = PasswordSet(&p->rec, szNew);
        LocalUnlock(state.hBlock);
        if (bOk)
            state.bModified = TRUE;
        else
            Warn(hDlg, IDS_NOMEMORY);
    }
    PasswordWipe(szNew, sizeof szNew);
    PasswordWipe(szVerify, sizeof szVerify);
    if (!bOk)
        FocusField(hDlg, IDC_NEWPASSWORD);
    return bOk;
}

static void SecuritySet(HWND hDlg)
{
    if (IsDlgButtonChecked(hDlg, IDC_SYSTEMSECURITY) && !SecuritySetPassword(hDlg))
        return;
    int rc = 0;
    if (state.bModified && dbv_Update(state.hBlock) == DBV_OK)
        rc = 1;
    ClearFields(hDlg, aSecurityFields, 3);
    EndDialog(hDlg, rc);
}

BOOL SECURITYDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return SecurityInit(hDlg);
    case WM_COMMAND:
        switch (wParam) {
        case IDC_SYSTEMSECURITY:
            if (HIWORD(lParam) == BN_CLICKED)
                EnableFields(hDlg, TRUE);
            return TRUE;
        case IDC_NOSECURITY:
            if (HIWORD(lParam) == BN_CLICKED)
                SecurityNone(hDlg);
            return TRUE;
        case IDOK:
            SecuritySet(hDlg);
            return TRUE;
        case IDCANCEL:
            ClearFields(hDlg, aSecurityFields, 3);
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_SECURITY;
        return TRUE;
    case WM_DESTROY:
        DialogEnded(hDlg);
        return FALSE;
    }
    return FALSE;
}

int SecurityDialog(HWND hwndOwner)
{
    return LoadGenericDialog(hwndOwner, IDS_SECURITYDIALOG, SECURITYDLG) == 1 ? 1 : 0;
}
