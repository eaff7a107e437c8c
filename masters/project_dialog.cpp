/*
** The project dialog and the project questions (project_dialog.h).
**
** The dialog shows the projects of one owner key: the client's saved name,
** or the provisional key of a client being added. The projects are reached
** through the key lists of db_prj: the owner's position in the list of
** project owners (LT_PROJECTOWNERS) and the owner's project list
** (LT_PROJECTS), whose entries give each project's name and address. The
** dialog hears of changes to both lists and shows them at once.
*/
#include "masters/project_dialog.h"
#include "masters/record_checks.h"

#include "forms/fields.h"
#include "kit/dialog_window.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/list_draw.h"
#include "kit/list_selections.h"
#include "kit/memory.h"
#include "kit/private_messages.h"
#include "kit/terminology.h"
#include "masters/projects.h"
#include "masters/prompts.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

LONG GlobalProjectIndex = -1;
LONG GlobalProjectDBA = 0;

namespace {

/* Letters the other controls of the dialog use: Comments, Add, Delete, Update. */
constexpr char PROJECT_LETTERS[] = "CADU";
constexpr int PROJECT_NAME_CHARS = 35;

/* The dialog being shown (it is modal, so there is one at a time). */
struct PROJECTSTATE {
    HWND hwndRecord;              /* the client's record window */
    char szOwner[NAMEKEY_LEN];    /* the owner key */
    LONG nOwner;                  /* its position in the project owners, -1 none */
};
PROJECTSTATE prj;

std::string ProjectWord()
{
    TERMINOLOGY words {};
    GetTerminologyWords(&words);
    return words.szProject;
}

std::string LoadText(UINT ids)
{
    char sz[128] = {};
    LoadString(hInst, ids, sz, sizeof sz);
    return sz;
}

void Warn(HWND hwnd, const std::string& text)
{
    MessageBox(hwnd, text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

/* The owner key the record window's projects are filed under now. */
void OwnerKeyOf(HWND hwndRecord, LPSTR szKey)
{
    std::memset(szKey, 0, NAMEKEY_LEN);
    if (MDIDLGDATA* p = LockDlgWindowData(hwndRecord)) {
        GetProjectOwnerKey(szKey, p);
        UnlockDlgWindowData(hwndRecord);
    }
}

/* The owner's position in the list of project owners, -1 when it has no
** entry; the key takes the owner record's own letter case. */
LONG FindOwnerIndex(char* szKey)
{
    HGLOBAL hOwners = dbv_BeginList(0, LT_PROJECTOWNERS, 0, SORT_NONE);
    return hOwners ? FindProjectOwner(hOwners, szKey) : -1;
}

/* The owner's project list, built when needed; 0 without an owner. */
HGLOBAL Projects()
{
    return prj.nOwner >= 0 ? dbv_BeginList(0, LT_PROJECTS, prj.nOwner, SORT_PROJECTNAME) : 0;
}

/* A project's name and address by its array position in the list. */
BOOL ProjectAt(DWORD pos, LPSTR szName, LONG* plAddress)
{
    HGLOBAL h = Projects();
    auto* pList = h ? static_cast<LEVEL2LIST*>(GlobalLock(h)) : nullptr;
    if (!pList)
        return FALSE;
    BOOL bFound = pos < pList->nCount;
    if (bFound) {
        LEVEL2ENTRY* e = Level2Entry(pList, static_cast<LONG>(pos));
        std::memcpy(szName, static_cast<const PROJECTDATA*>(Level2Data(e))->szName, NAMEKEY_LEN);
        szName[NAMEKEY_LEN - 1] = 0;
        *plAddress = e->lAddress;
    }
    GlobalUnlock(h);
    return bFound;
}

HWND List(HWND hDlg) { return GetDlgItem(hDlg, IDC_PRJ_LIST); }

/* The list box with the owner's projects, in name order. */
void FillList(HWND hDlg)
{
    prj.nOwner = FindOwnerIndex(prj.szOwner);
    HWND hwndList = List(hDlg);
    if (prj.nOwner >= 0)
        dbv_BeginList(hwndList, LT_PROJECTS, prj.nOwner, SORT_PROJECTNAME);
    else
        SendMessage(hwndList, LB_RESETCONTENT, 0, 0);
    InvalidateRect(hwndList, nullptr, TRUE);
}

/* The default button follows the name field: Update when a project is
** selected, Add when none is, Close when the field is empty. */
void SetDefaultButton(HWND hDlg)
{
    char sz[NAMEKEY_LEN];
    GetDlgItemText(hDlg, IDC_PRJ_NAME, sz, sizeof sz);
    int nId = IDCANCEL;
    if (sz[0])
        nId = SendMessage(List(hDlg), LB_GETSELCOUNT, 0, 0) > 0 ? IDC_PRJ_UPDATE : IDC_PRJ_ADD;
    SendMessage(hDlg, DM_SETDEFID, static_cast<WPARAM>(nId), 0);
}

void ClearFields(HWND hDlg)
{
    SetDlgItemText(hDlg, IDC_PRJ_NAME, "");
    SetDlgItemText(hDlg, IDC_PRJ_COMMENTS, "");
    SendMessage(hDlg, DM_SETDEFID, IDCANCEL, 0);
    SetFocus(GetDlgItem(hDlg, IDC_PRJ_NAME));
}

/* The request block of a project of the owner: address, comment handle. */
HLOCAL ProjectBlock(LONG lAddress, HLOCAL hComment, const char* pszName)
{
    HLOCAL h = MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(REQPROJECT));
    if (!h)
        return 0;
    auto* p = static_cast<REQPROJECT*>(LocalLock(h));
    p->h.nCode = RQ_PROJECT;
    std::memcpy(p->h.szOwner, prj.szOwner, NAMEKEY_LEN);
    p->h.lAddress = lAddress;
    p->h.hComment = static_cast<SHORT>(hComment);
    if (pszName)
        std::strncpy(p->rec.szName, pszName, NAMEKEY_LEN - 1);
    LocalUnlock(h);
    return h;
}

/* The comments field as a comment block for the data store, 0 when empty. */
HLOCAL CommentsBlock(HWND hDlg)
{
    char sz[COMMENT_BUFFER] = {};
    GetDlgItemText(hDlg, IDC_PRJ_COMMENTS, sz, sizeof sz);
    if (!sz[0])
        return 0;
    HLOCAL h = MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, COMMENT_BUFFER);
    if (h) {
        std::memcpy(LocalLock(h), sz, sizeof sz);
        LocalUnlock(h);
    }
    return h;
}

/* The first selected project's array position, -1 when none is selected. */
LONG FirstSelected(HWND hDlg)
{
    int nItem = -1;
    if (SendMessage(List(hDlg), LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&nItem)) < 1)
        return -1;
    return static_cast<LONG>(SendMessage(List(hDlg), LB_GETITEMDATA, static_cast<WPARAM>(nItem), 0));
}

/* Selecting a project shows its name and comments. */
void ShowSelected(HWND hDlg)
{
    char szName[NAMEKEY_LEN];
    LONG lAddress = 0;
    LONG pos = FirstSelected(hDlg);
    if (pos < 0 || !ProjectAt(static_cast<DWORD>(pos), szName, &lAddress)) {
        SetDefaultButton(hDlg);
        return;
    }
    SetDlgItemText(hDlg, IDC_PRJ_NAME, szName);
    SetDlgItemText(hDlg, IDC_PRJ_COMMENTS, "");
    if (HLOCAL h = ProjectBlock(lAddress, 0, nullptr)) {
        if (dbv_Read(h) == DBV_OK) {
            auto* p = static_cast<REQPROJECT*>(LocalLock(h));
            HLOCAL hComment = static_cast<HLOCAL>(static_cast<WORD>(p->h.hComment));
            LocalUnlock(h);
            if (hComment) {
                char sz[COMMENT_BUFFER] = {};
                std::memcpy(sz, LocalLock(hComment), COMMENT_BUFFER - 1);
                LocalUnlock(hComment);
                LocalFree(hComment);
                SetDlgItemText(hDlg, IDC_PRJ_COMMENTS, sz);
            }
        }
        LocalFree(h);
    }
    SetDefaultButton(hDlg);
}

/* The trimmed name of the name field; empty shows the blank warning, a
** double quote the invalid-character warning. */
BOOL TrimmedName(HWND hDlg, LPSTR szName)
{
    EditGetStrings(szName, PROJECT_NAME_CHARS + 1, GetDlgItem(hDlg, IDC_PRJ_NAME));
    if (szName[0] && !NameHoldsQuote(szName, NAMEKEY_LEN))
        return TRUE;
    Warn(hDlg, LoadText(szName[0] ? IDS_INVALIDCHAR : IDS_BLANK) + ProjectWord());
    SetFocus(GetDlgItem(hDlg, IDC_PRJ_NAME));
    return FALSE;
}

void OnAdd(HWND hDlg)
{
    char szName[NAMEKEY_LEN] = {};
    if (!TrimmedName(hDlg, szName))
        return;
    SHORT rc = GetClientName(prj.hwndRecord, prj.szOwner);
    if (rc != DBV_OK && rc != DBV_LIMIT)
        return;
    if (IsDupProject(hDlg, szName, prj.szOwner)) {
        SetFocus(GetDlgItem(hDlg, IDC_PRJ_NAME));
        return;
    }
    HLOCAL hComment = CommentsBlock(hDlg);
    if (HLOCAL h = ProjectBlock(0, hComment, szName)) {
        dbv_Write(h);
        LocalFree(h);
    }
    if (hComment)
        LocalFree(hComment);
    FillList(hDlg);
    ClearFields(hDlg);
}

void OnUpdate(HWND hDlg)
{
    LONG pos = FirstSelected(hDlg);
    char szOld[NAMEKEY_LEN];
    LONG lAddress = 0;
    if (pos < 0 || !ProjectAt(static_cast<DWORD>(pos), szOld, &lAddress)) {
        Warn(hDlg, LoadText(IDS_NOTHINGSELECTED));
        SetFocus(List(hDlg));
        return;
    }
    char szName[NAMEKEY_LEN] = {};
    if (!TrimmedName(hDlg, szName))
        return;
    if (strncasecmp(szName, szOld, NAMEKEY_LEN) != 0 && IsDupProject(hDlg, szName, prj.szOwner)) {
        SetFocus(GetDlgItem(hDlg, IDC_PRJ_NAME));
        return;
    }
    HLOCAL hComment = CommentsBlock(hDlg);
    if (HLOCAL h = ProjectBlock(lAddress, hComment, szName)) {
        dbv_Update(h);
        LocalFree(h);
    }
    if (hComment)
        LocalFree(hComment);
    SendMessage(List(hDlg), LB_SETSEL, FALSE, -1);
    FillList(hDlg);
    ClearFields(hDlg);
}

void OnDelete(HWND hDlg)
{
    if (prj.nOwner < 0 || SendMessage(List(hDlg), LB_GETSELCOUNT, 0, 0) <= 0)
        return;
    RecordListBoxSelections(List(hDlg), LT_PROJECTS, static_cast<SHORT>(prj.nOwner));
    std::vector<LONG> addresses;
    int nItems = static_cast<int>(SendMessage(List(hDlg), LB_GETCOUNT, 0, 0));
    for (int i = 0; i < nItems; ++i) {
        if (SendMessage(List(hDlg), LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0)
            continue;
        char szName[NAMEKEY_LEN];
        LONG lAddress = 0;
        DWORD pos = static_cast<DWORD>(SendMessage(List(hDlg), LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        if (ProjectAt(pos, szName, &lAddress))
            addresses.push_back(lAddress);
    }
    if (DeletePrompt(hDlg, LT_PROJECTS)) {
        for (LONG lAddress : addresses) {
            HLOCAL h = ProjectBlock(lAddress, 0, nullptr);
            if (!h)
                break;
            SHORT rc = dbv_Delete(h);
            LocalFree(h);
            if (rc != DBV_OK)
                break;
        }
    } else {
        ForgetListBoxSelections(List(hDlg), LT_PROJECTS, static_cast<SHORT>(prj.nOwner));
    }
    FillList(hDlg);
    SetDlgItemText(hDlg, IDC_PRJ_NAME, "");
    SetDlgItemText(hDlg, IDC_PRJ_COMMENTS, "");
    SetDefaultButton(hDlg);
}

BOOL OnInitDialog(HWND hDlg, HWND hwndRecord)
{
    hwndModalDLG = hDlg;
    prj = PROJECTSTATE{};
    prj.hwndRecord = hwndRecord;
    OwnerKeyOf(hwndRecord, prj.szOwner);

    std::string word = ProjectWord();
    SetWindowText(hDlg, word.c_str());
    char szLabel[48];
    std::snprintf(szLabel, sizeof szLabel - 1, "%s:", word.c_str());
    SetAccKey(szLabel, PROJECT_LETTERS);
    SetDlgItemText(hDlg, IDC_PRJ_LABEL, szLabel);
    SendDlgItemMessage(hDlg, IDC_PRJ_NAME, EM_LIMITTEXT, PROJECT_NAME_CHARS, 0);
    SendDlgItemMessage(hDlg, IDC_PRJ_COMMENTS, EM_LIMITTEXT, COMMENT_MAX, 0);

    SHORT rcOpen = dbv_Open(SLOT_PRJ);
    FillList(hDlg);
    if (rcOpen == DBV_OK)
        dbv_Close(SLOT_PRJ);
    dbv_RegisterWindow(hDlg, LT_PROJECTOWNERS);
    dbv_RegisterWindow(hDlg, LT_PROJECTS);
    SendMessage(hDlg, DM_SETDEFID, IDCANCEL, 0);
    CenterDialogBox(hDlg);
    SetFocus(GetDlgItem(hDlg, IDC_PRJ_NAME));
    return FALSE;
}

BOOL OnCommand(HWND hDlg, WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case IDC_PRJ_NAME:
        switch (HIWORD(lParam)) {
        case EN_CHANGE:
            SetDefaultButton(hDlg);
            break;
        case EN_SETFOCUS:
            SendDlgItemMessage(hDlg, IDC_PRJ_NAME, EM_SETSEL, 0, MAKELPARAM(0, 0));
            break;
        case EN_KILLFOCUS: {
            char sz[NAMEKEY_LEN];
            EditGetStrings(sz, sizeof sz, GetDlgItem(hDlg, IDC_PRJ_NAME));
            break;
        }
        }
        return TRUE;
    case IDC_PRJ_LIST:
        if (HIWORD(lParam) == LBN_SELCHANGE)
            ShowSelected(hDlg);
        return TRUE;
    case IDC_PRJ_ADD:
        OnAdd(hDlg);
        return TRUE;
    case IDC_PRJ_UPDATE:
        OnUpdate(hDlg);
        return TRUE;
    case IDC_PRJ_DELETE:
        OnDelete(hDlg);
        return TRUE;
    case IDOK:
        /* Enter presses the default button. */
        SendMessage(hDlg, WM_COMMAND, static_cast<WPARAM>(LOWORD(SendMessage(hDlg, DM_GETDEFID, 0, 0))), 0);
        return TRUE;
    case IDCANCEL:
        EndDialog(hDlg, 0);
        return TRUE;
    }
    return FALSE;
}

} // namespace

BOOL PROJECTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return OnInitDialog(hDlg, static_cast<HWND>(lParam));
    case WM_COMMAND:
        return OnCommand(hDlg, wParam, lParam);
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(nSystemFontHeight + 2);
        return TRUE;
    case WM_DRAWITEM:
        DrawComplexListItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), Projects(), LT_PROJECTS, nullptr);
        return TRUE;
    case DBVCHANGED:
        FillList(hDlg);
        return TRUE;
    case WM_DESTROY:
        dbv_UnRegisterWindow(hDlg, LT_PROJECTOWNERS);
        dbv_UnRegisterWindow(hDlg, LT_PROJECTS);
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    }
    return FALSE;
}

int ProjectDialog(HWND hDlgRecord)
{
    HWND hwndModalBefore = hwndModalDLG;
    int nResult = LoadGenericParamDialog(hDlgRecord, IDS_PROJECTDIALOG, PROJECTDLG,
                                         static_cast<LPARAM>(GetParent(hDlgRecord)));
    hwndModalDLG = hwndModalBefore;
    return nResult;
}

SHORT GetClientName(HWND hwndRecord, LPSTR szKey)
{
    OwnerKeyOf(hwndRecord, szKey);
    char szFound[NAMEKEY_LEN];
    std::memcpy(szFound, szKey, NAMEKEY_LEN);
    if (FindOwnerIndex(szFound) >= 0) {
        std::memcpy(szKey, szFound, NAMEKEY_LEN);
        return DBV_OK;
    }
    HLOCAL h = MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + sizeof(PROJECTOWNER));
    if (!h)
        return DBV_NOROOM;
    auto* p = static_cast<BYTE*>(LocalLock(h));
    SHORT nCode = RQ_PROJECTOWNER;
    std::memcpy(p, &nCode, sizeof nCode);
    std::memcpy(p + REQPLAIN_RECORD, szKey, NAMEKEY_LEN);
    LocalUnlock(h);
    SHORT rc = dbv_Write(h);
    LocalFree(h);
    return rc;
}

int IsDupProject(HWND hwnd, const char* pszProject, const char* szOwner)
{
    char szKey[NAMEKEY_LEN] = {};
    std::strncpy(szKey, szOwner, NAMEKEY_LEN - 1);
    LONG nOwner = FindOwnerIndex(szKey);
    if (nOwner < 0)
        return 0;
    GlobalProjectIndex = nOwner;
    HGLOBAL h = dbv_BeginList(0, LT_PROJECTS, nOwner, SORT_NONE);
    auto* pList = h ? static_cast<LEVEL2LIST*>(GlobalLock(h)) : nullptr;
    if (!pList)
        return 0;
    int nDup = 0;
    for (LONG i = 0; i < static_cast<LONG>(pList->nCount) && !nDup; ++i) {
        LEVEL2ENTRY* e = Level2Entry(pList, i);
        if (strncasecmp(static_cast<const PROJECTDATA*>(Level2Data(e))->szName, pszProject, NAMEKEY_LEN) == 0) {
            GlobalProjectDBA = e->lAddress;
            nDup = 1;
        }
    }
    GlobalUnlock(h);
    if (nDup && hwnd)
        Warn(hwnd, LoadText(IDS_DUPLICATE) + ProjectWord());
    return nDup;
}
