/*
** The company profile dialog (see company_profile.h).
**
** The record is read into a block of the dialog's own when it opens; when
** there is none the dialog works in new mode and writes the record on
** "Save", else it updates it. Only a change is written.
*/
#include "masters/company_profile.h"

#include "forms/fields.h"
#include "forms/units.h"
#include "masters/prompts.h"
#include "masters/settings_records.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/records.h"

#include <cctype>
#include <cstring>

/* The fields and where each lives in the record. */
struct PROFILEFIELD {
    int nID;
    size_t nOffset;
    int cchField;       /* the record's width, terminator included */
};
static const PROFILEFIELD aFields[] = {
    {IDC_PROFILE_YOURNAME, offsetof(COMPANYPROFILE, szYourName), 36},
    {IDC_PROFILE_COMPANY, offsetof(COMPANYPROFILE, szCompanyName), 36},
    {IDC_PROFILE_ADDRESS1, offsetof(COMPANYPROFILE, szAddress1), 35},
    {IDC_PROFILE_ADDRESS2, offsetof(COMPANYPROFILE, szAddress2), 35},
    {IDC_PROFILE_ADDRESS3, offsetof(COMPANYPROFILE, szAddress3), 35},
    {IDC_PROFILE_CITY, offsetof(COMPANYPROFILE, szCity), 21},
    {IDC_PROFILE_STATE, offsetof(COMPANYPROFILE, szState), 3},
    {IDC_PROFILE_ZIP, offsetof(COMPANYPROFILE, szZip), 11},
    {IDC_PROFILE_PHONE, offsetof(COMPANYPROFILE, szPhone), 14},
    {IDC_PROFILE_FAX, offsetof(COMPANYPROFILE, szFax), 14},
};

/* The dialog being shown (it is modal: one at a time). */
struct PROFILEINFOSTATE {
    HLOCAL hBlock;      /* request block 120 with the record */
    BOOL bNew;          /* no record yet: write on save */
    BOOL bModified;
    int nResult;        /* 1 once the record was written */
};
static PROFILEINFOSTATE state;

static char* FieldOf(BYTE* pRecord, const PROFILEFIELD& f)
{
    return reinterpret_cast<char*>(pRecord + f.nOffset);
}

/* The state field's text: in capitals. */
static void UpperCase(char* psz)
{
    for (char* p = psz; *p; ++p)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
}

static BOOL ProfileInit(HWND hDlg)
{
    hwndModalDLG = hDlg;
    state = PROFILEINFOSTATE {};
    SHORT rc;
    state.hBlock = ReadSettingsRecord(RQ_COMPANYPROFILE, sizeof(COMPANYPROFILE), &rc);
    if (!state.hBlock || (rc != DBV_OK && rc != DBV_NOTFOUND)) {
        EndDialog(hDlg, 0);
        return TRUE;
    }
    state.bNew = rc == DBV_NOTFOUND;
    auto* pRecord = static_cast<BYTE*>(SettingsRecordOf(LocalLock(state.hBlock)));
    for (const PROFILEFIELD& f : aFields)
        SetDlgItemText(hDlg, f.nID, FieldOf(pRecord, f));
    LocalUnlock(state.hBlock);
    CenterDialogBox(hDlg);
    return TRUE;
}

/* Leaving a field trims it; the state keeps two characters in capitals. */
static void FieldLeft(HWND hDlg, int nID)
{
    char sz[64];
    HWND hwndField = GetDlgItem(hDlg, nID);
    EditGetStrings(sz, sizeof sz, hwndField);
    if (nID == IDC_PROFILE_STATE) {
        sz[2] = '\0';
        UpperCase(sz);
        SetWindowText(hwndField, sz);
    }
}

void ProfileInfoStore(HWND hDlg)
{
    if (!state.hBlock)
        return;
    auto* pRecord = static_cast<BYTE*>(SettingsRecordOf(LocalLock(state.hBlock)));
    for (const PROFILEFIELD& f : aFields) {
        char sz[64] = {};
        GetDlgItemText(hDlg, f.nID, sz, f.cchField);
        TrimSpaces(sz);
        if (f.nID == IDC_PROFILE_STATE)
            UpperCase(sz);
        char* pField = FieldOf(pRecord, f);
        if (std::strcmp(pField, sz) != 0) {
            std::memset(pField, 0, static_cast<size_t>(f.cchField));
            std::memcpy(pField, sz, std::strlen(sz));
            state.bModified = TRUE;
        }
    }
    LocalUnlock(state.hBlock);
}

/* "Save": the record is written (new) or updated when anything changed. A
** failed write keeps the dialog open: the data store has said why. */
static void ProfileSave(HWND hDlg)
{
    ProfileInfoStore(hDlg);
    if (state.bModified) {
        SHORT rc = state.bNew ? dbv_Write(state.hBlock) : dbv_Update(state.hBlock);
        if (rc != DBV_OK && rc != DBV_LIMIT)
            return;
        state.nResult = 1;
    }
    EndDialog(hDlg, state.nResult);
}

BOOL PROFILEINFODLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return ProfileInit(hDlg);
    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            ProfileSave(hDlg);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, 0);
            return TRUE;
        default:
            if (HIWORD(lParam) == EN_KILLFOCUS) {
                FieldLeft(hDlg, static_cast<int>(wParam));
                return TRUE;
            }
            return FALSE;
        }
    case WM_CLOSE:
        ProfileInfoStore(hDlg);
        PromptForClose(hDlg, state.bModified);
        return TRUE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_PROFILEINFO;
        return TRUE;
    case WM_DESTROY:
        FreeSettingsRecord(state.hBlock);
        state.hBlock = 0;
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    }
    return FALSE;
}

int ProfileInfoDialog(HWND hwndOwner)
{
    return LoadGenericDialog(hwndOwner, IDS_PROFILEINFODIALOG, PROFILEINFODLG) == 1 ? 1 : 0;
}
