/*
** The work form window (form_window.h): the four pick lists and their
** special entries, the waiting new forms' list and its commands, and the
** opening of new and waiting forms.
**
** Every list item carries the position of its entry in the data store's
** list as its item data: a position in the page of all keys for the client,
** professional and activity lists, an array position in the level-2 lists
** for the projects and the new forms. The special entries carry
** LISTITEM_NEW ("++ New ++") and LISTITEM_NONE (the blank entry).
*/
#include "forms/form_window.h"

#include "archive/export.h"
#include "archive/import.h"
#include "forms/form_dialogs.h"
#include "forms/form_submit.h"
#include "forms/units.h"
#include "kit/column_layout.h"
#include "kit/commands.h"
#include "kit/dialog_window.h"
#include "kit/drawing.h"
#include "kit/globals.h"
#include "kit/list_draw.h"
#include "kit/list_selections.h"
#include "kit/memory.h"
#include "kit/private_messages.h"
#include "kit/subclass.h"
#include "kit/terminology.h"
#include "reports/work_form_reports.h"
#include "masters/columns_dialog.h"
#include "masters/master_window.h"
#include "masters/projects.h"
#include "masters/prompts.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/memory.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/block_bytes.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

/* Posted to the dialog by its WM_INITDIALOG: the rest of the opening, once
** the window is shown. */
constexpr UINT WM_WORKFORMSHOWN = WM_USER + 200;

/* The five subclassed lists, in the order of the state's old procedures. */
const int aSubclassed[] = {IDC_WORK_CLIENTS, IDC_WORK_PROS, IDC_WORK_ACTS, IDC_WORK_PROJECTS, IDC_WORK_FORMS};
// Must equal the number of entries in aSubclassed: it sizes alOldProc and bounds the loops that
// index both arrays side by side.
constexpr int SUBCLASSED = 5;

/* The buttons that PM_FOCUSFIELD makes plain push buttons again. */
const int aPlainButtons[] = {IDC_WORK_EXPENSE, IDC_WORK_FIXED, IDOK, IDC_WORK_PRINT, IDCANCEL};

/* The sort commands of the window's "&Sort" pop-up. */
const UINT aSortCommands[] = {IDM_SORTCLIENT, IDM_SORTPROFESSIONAL, IDM_SORTACTIVITY, IDM_SORTPROJECT,
                              IDM_SORTFROMDATE, IDM_SORTTODATE, IDM_SORTFORMTYPE, IDM_SORTNONE};

/* What each of the four pick lists shows. */
struct PICKLIST {
    int nId;                  /* the list's control id */
    WORD wListType;           /* the data store's list (0: the projects) */
    // Also the offset between a record's place in the list's order and its item index. With 2
    // special entries, the record at position 3 is item 5.
    int nSpecial;             /* special entries before the records */
    SHORT nMasterKind;        /* the record window of "++ New ++" */
};
// The client list has no blank entry, since a form must name a client; the other three offer one.
// The project row carries list type 0, which sends the shared functions to the level-2 list kept
// in the window's state instead of a page of keys.
const PICKLIST aPickLists[] = {
    {IDC_WORK_CLIENTS, LT_CLIENTDROPDOWN, 1, DLGKIND_CLIENT},
    {IDC_WORK_PROS, LT_PROFESSIONALDROPDOWN, 2, DLGKIND_PROFESSIONAL},
    {IDC_WORK_ACTS, LT_ACTIVITYDROPDOWN, 2, DLGKIND_ACTIVITY},
    {IDC_WORK_PROJECTS, 0, 2, DLGKIND_CLIENT},
};

// The null answer is part of normal use: TypeAhead and OnDrawItem get control ids that may belong
// to no pick list and then do nothing.
const PICKLIST* PickListOf(int nId)
{
    for (const PICKLIST& pl : aPickLists)
        if (pl.nId == nId)
            return &pl;
    return nullptr;
}

/* ---- The window's state ------------------------------------------------------ */

struct FORMWINDOW {
    LONG nCurProjectIndex;    /* CurProjectIndex: the owner in list 1280 of the projects shown, -1 none */
    // 0 while no client is chosen or the chosen one has no projects. The handle comes from the
    // data store's list and is not freed by this window.
    HGLOBAL hProjects;        /* the level-2 list of those projects */
    HGLOBAL hForms;           /* the level-2 list of the new forms */
    // Entry i belongs to the control aSubclassed[i]; 0 means that there is no procedure to put
    // back.
    LONG alOldProc[SUBCLASSED];
    BOOL bShown;              /* the deferred half of the opening has run */
};

// The state block's handle is kept in the first word of the window's own data block. A data block
// smaller than WORKFORM_DATA counts as no state, so the answer is 0 and the callers go on without
// one.
HLOCAL StateHandle(HWND hDlg)
{
    MDIDLGDATA* p = LockDlgWindowData(hDlg);
    HLOCAL hData = p ? p->hData : 0;
    UnlockDlgWindowData(hDlg);
    if (!hData || LocalSize(hData) < static_cast<UINT>(WORKFORM_DATA))
        return 0;
    auto* pw = static_cast<const BYTE*>(LocalLock(hData));
    HLOCAL h = static_cast<HLOCAL>(GetBlockWord(pw));
    LocalUnlock(hData);
    return h;
}

// Stores nothing, and reports nothing, when the window's data block is absent or too small.
// OnInitDialog therefore reads the handle back to learn whether it was kept.
void SetStateHandle(HWND hDlg, HLOCAL h)
{
    MDIDLGDATA* p = LockDlgWindowData(hDlg);
    HLOCAL hData = p ? p->hData : 0;
    UnlockDlgWindowData(hDlg);
    if (!hData || LocalSize(hData) < static_cast<UINT>(WORKFORM_DATA))
        return;
    auto* pw = static_cast<BYTE*>(LocalLock(hData));
    PutBlockWord(pw, static_cast<WORD>(h));
    LocalUnlock(hData);
}

// Every successful lock needs one UnlockState. The users of the list handles copy them out and
// unlock before they draw or send messages, so that no lock is held while other code runs.
FORMWINDOW* LockState(HWND hDlg)
{
    HLOCAL h = StateHandle(hDlg);
    return h ? static_cast<FORMWINDOW*>(LocalLock(h)) : nullptr;
}

// Looks the handle up afresh instead of taking the pointer, so it may also be called after a
// LockState that gave null: without a state it does nothing.
void UnlockState(HWND hDlg)
{
    if (HLOCAL h = StateHandle(hDlg))
        LocalUnlock(h);
}

HWND Item(HWND hDlg, int nId)
{
    return GetDlgItem(hDlg, nId);
}

// Answers -1 (CB_ERR) when nothing is selected, which is why callers test for a value below 0
// before they ask for item data.
int CurSel(HWND hDlg, int nId)
{
    return static_cast<int>(SendDlgItemMessage(hDlg, nId, CB_GETCURSEL, 0, 0));
}

DWORD ItemData(HWND hDlg, int nId, int nIndex)
{
    return static_cast<DWORD>(SendDlgItemMessage(hDlg, nId, CB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
}

/* ---- The labels ---------------------------------------------------------------- */

/* The four labels: the office's words and ":", each with an accelerator
** letter clear of the buttons' and the labels before it. */
void SetLabels(HWND hDlg)
{
    TERMINOLOGY words {};
    GetTerminologyWords(&words);
    const char* apszWords[] = {words.szClient, words.szProfessional, words.szActivity, words.szProject};
    const int aLabels[] = {IDC_WORK_CLIENTLABEL, IDC_WORK_PROLABEL, IDC_WORK_ACTLABEL, IDC_WORK_PRJLABEL};
    // The letters start as those already taken and grow by one for each label. If the client label
    // gets C, the next label is offered anything outside "TEFSPC". Four additions bring the string
    // to 9 characters, well within the 16 bytes.
    char szExcluded[16] = "TEFSP";
    for (int i = 0; i < 4; ++i) {
        // The array starts zeroed and strncpy stops one byte short of the word's full size, so
        // even a word that fills its field is terminated before ":" is added.
        char szText[sizeof words.szClient + 4] = {};
        std::strncpy(szText, apszWords[i], sizeof words.szClient - 1);
        std::strcat(szText, ":");
        char ch = SetAccKey(szText, szExcluded);
        size_t n = std::strlen(szExcluded);
        // A label that got no letter adds nothing. The letter is stored in upper case, like the
        // ones the string starts with.
        if (ch && n + 1 < sizeof szExcluded) {
            szExcluded[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            szExcluded[n + 1] = '\0';
        }
        SetDlgItemText(hDlg, aLabels[i], szText);
    }
}

/* ---- The pick lists --------------------------------------------------------------- */

/* The chosen client's name (36 bytes, zero-filled); FALSE when no client is
** chosen (or "++ New ++"). */
BOOL ChosenClient(HWND hDlg, char* szName)
{
    // Cleared first, so that a caller that goes on after FALSE holds an empty name and not stray
    // bytes.
    std::memset(szName, 0, NAMEKEY_LEN);
    int nSel = CurSel(hDlg, IDC_WORK_CLIENTS);
    if (nSel < 0)
        return FALSE;
    DWORD pos = ItemData(hDlg, IDC_WORK_CLIENTS, nSel);
    if (pos == LISTITEM_NEW || pos == LISTITEM_NONE)
        return FALSE;
    // With window 0 this just obtains the page of client keys; no list box is filled.
    HGLOBAL hPage = dbv_BeginSimpleList(0, 0, LT_CLIENTDROPDOWN);
    auto* p = hPage ? static_cast<KEYPAGE*>(GlobalLock(hPage)) : nullptr;
    if (!p)
        return FALSE;
    // The item data was set when the list was filled and the page may have become shorter since,
    // so the position is checked before it is used as an index.
    BOOL bFound = pos < p->nCount;
    if (bFound)
        std::memcpy(szName, KeyPageEntries(p)[pos].szKey, NAMEKEY_LEN);
    GlobalUnlock(hPage);
    return bFound;
}

/* The chosen client's projects: the owner's index in list 1280 (-1 when it
** has none) and its level-2 list. */
LONG FindClientProjects(HWND hDlg, HGLOBAL* phProjects)
{
    *phProjects = 0;
    char szKey[NAMEKEY_LEN];
    if (!ChosenClient(hDlg, szKey))
        return -1;
    // The owners' list has its own numbering, so the client's position in the pick list is of no
    // use here: the owner is searched by name.
    HGLOBAL hOwners = dbv_BeginList(0, LT_PROJECTOWNERS, 0, SORT_NONE);
    LONG nOwner = hOwners ? FindProjectOwner(hOwners, szKey) : -1;
    if (nOwner >= 0)
        *phProjects = dbv_BeginList(0, LT_PROJECTS, nOwner, SORT_PROJECTNAME);
    // An owner whose project list could not be had also answers -1, so the index and the handle
    // are either both usable or both empty.
    return *phProjects ? nOwner : -1;
}

// Must run after the records are in, because filling resets or rebuilds the list. Inserting at the
// top pushes the records down: the blank entry becomes item 0 and "++ New ++" item 1, or "++ New
// ++" item 0 where there is no blank. The constants passed as lParam are what CB_GETITEMDATA later
// returns.
void AddSpecialEntries(HWND hwndList, const PICKLIST* pl)
{
    if (pl->nSpecial > 1)
        SendMessage(hwndList, CB_INSERTSTRING, 0, static_cast<LPARAM>(LISTITEM_NONE));
    SendMessage(hwndList, CB_INSERTSTRING, pl->nSpecial > 1 ? 1 : 0, static_cast<LPARAM>(LISTITEM_NEW));
}

void FillProjectList(HWND hDlg, HWND hwndList)
{
    FORMWINDOW* pw = LockState(hDlg);
    HGLOBAL hProjects = 0;
    LONG nOwner = FindClientProjects(hDlg, &hProjects);
    // The state takes the new handle before the list box is touched: OnDrawItem draws the items
    // through it, and the item data added below are positions in this very list.
    if (pw) {
        pw->nCurProjectIndex = nOwner;
        pw->hProjects = hProjects;
    }
    UnlockState(hDlg);
    SendMessage(hwndList, CB_RESETCONTENT, 0, 0);
    if (auto* l = hProjects ? static_cast<LEVEL2LIST*>(GlobalLock(hProjects)) : nullptr) {
        // Following the chain gives the display order, while the item data is the entry's place in
        // the array. A chain of 2, 0, 1 adds three items with the data 2, 0 and 1, so an item's
        // index does not tell its array position.
        for (LONG c = l->nHead; c != -1; c = Level2Entry(l, c)->nNext)
            SendMessage(hwndList, CB_ADDSTRING, 0, static_cast<LPARAM>(c));
        GlobalUnlock(hProjects);
    }
    AddSpecialEntries(hwndList, PickListOf(IDC_WORK_PROJECTS));
}

/* Selects the item of a list whose item data is `data`; FALSE when none has. */
BOOL SelectByData(HWND hwndList, DWORD data)
{
    int n = static_cast<int>(SendMessage(hwndList, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        if (static_cast<DWORD>(SendMessage(hwndList, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == data) {
            // CB_SETCURSEL sends no CBN_SELCHANGE, so whatever should follow a change of selection
            // has to be done by the caller.
            SendMessage(hwndList, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return TRUE;
        }
    return FALSE;
}

/* The new forms' list, in the sort order of the last sort command. */
void FillFormList(HWND hDlg)
{
    HWND hwndForms = Item(hDlg, IDC_WORK_FORMS);
    // The remembered menu command is the source of the order, so SortForms has to store the new
    // command before it calls here.
    BYTE bSort = GetSortType(static_cast<WORD>(NEWWIPScolLayout.nSortCmd), LT_NEWFORMS);
    // Refilling can scroll the list back to its top; the first visible row is noted now and put
    // back after the refill.
    int nTop = static_cast<int>(SendMessage(hwndForms, LB_GETTOPINDEX, 0, 0));
    // Given the list box, the data store fills it itself; this function adds no items. On failure
    // the box is emptied, so that no row refers to a list that is gone.
    HGLOBAL hForms = dbv_BeginList(hwndForms, LT_NEWFORMS, 0, bSort);
    if (!hForms)
        SendMessage(hwndForms, LB_RESETCONTENT, 0, 0);
    if (nTop > 0)
        SendMessage(hwndForms, LB_SETTOPINDEX, static_cast<WPARAM>(nTop), 0);
    SendMessage(hwndForms, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(CalculateListWidth(&NEWWIPScolLayout)), 0);
    if (FORMWINDOW* pw = LockState(hDlg))
        pw->hForms = hForms;
    UnlockState(hDlg);
    InvalidateRect(hwndForms, nullptr, TRUE);
}

/* ---- Type-ahead ---------------------------------------------------------------------- */

/* A letter or digit typed in a pick list selects the closest entry whose key
** is not less than it. */
void TypeAhead(HWND hDlg, HWND hwndList, char ch)
{
    // The form list is subclassed like the pick lists and its keys arrive here too; it has no
    // PICKLIST entry, so typing in it selects nothing.
    const PICKLIST* pl = PickListOf(GetDlgCtrlID(hwndList));
    if (!pl || !std::isalnum(static_cast<unsigned char>(ch)))
        return;
    // Upper case for the search, through unsigned char because the character functions are
    // undefined for negative values, which accented letters can have.
    char szKey[2] = {static_cast<char>(std::toupper(static_cast<unsigned char>(ch))), '\0'};
    if (pl->wListType == 0) {
        FORMWINDOW* pw = LockState(hDlg);
        HGLOBAL hProjects = pw ? pw->hProjects : 0;
        UnlockState(hDlg);
        /* The position in the projects' name order, as the list shows them. */
        LONG pos = hProjects ? FindClosestKey(hProjects, szKey, LT_PROJECTS) : -1;
        // The answer counts records only, so the special entries are added: position 4 among the
        // projects is item 6. A negative answer leaves the selection alone.
        if (pos >= 0)
            SendMessage(hwndList, CB_SETCURSEL, static_cast<WPARAM>(pos + pl->nSpecial), 0);
        return;
    }
    HGLOBAL hPage = dbv_BeginSimpleList(0, 0, pl->wListType);
    LONG pos = hPage ? FindClosestKey(hPage, szKey, pl->wListType) : -1;
    if (pos >= 0)
        SendMessage(hwndList, CB_SETCURSEL, static_cast<WPARAM>(pos + pl->nSpecial), 0);
}

/* ---- Change notices --------------------------------------------------------------- */

/* DBVCHANGED of a master list: refilled; a record added while "++ New ++"
** was chosen becomes the selection, else the position stays. */
void OnMasterChanged(HWND hDlg, const PICKLIST* pl, LPARAM lParam)
{
    HWND hwndList = Item(hDlg, pl->nId);
    // The selection and its item data have to be read before the refill, which throws the old
    // items away.
    int nSel = static_cast<int>(SendMessage(hwndList, CB_GETCURSEL, 0, 0));
    BOOL bWasNew = nSel >= 0 && ItemData(hDlg, pl->nId, nSel) == LISTITEM_NEW;
    PopulateFormComboBox(hwndList, pl->nId);
    // The notice packs the kind of change into the high byte of the low word and the record's
    // position into the high word. A client added at position 6 becomes item 7, as one special
    // entry stands before the clients.
    if (bWasNew && HIBYTE(LOWORD(lParam)) == DBV_ADDED)
        nSel = static_cast<int>(HIWORD(lParam)) + pl->nSpecial;
    // 0xFFFF is -1 as a 16-bit word, which leaves the list with nothing selected.
    SendMessage(hwndList, CB_SETCURSEL, nSel >= 0 ? static_cast<WPARAM>(nSel) : 0xFFFF, 0);
    // Selecting the added client by message raises no CBN_SELCHANGE, so the project selection is
    // cleared here as FormDLGCommand does when the user picks a client.
    if (pl->nId == IDC_WORK_CLIENTS && bWasNew)
        SendDlgItemMessage(hDlg, IDC_WORK_PROJECTS, CB_SETCURSEL, 0xFFFF, 0);
}

/* DBVCHANGED of the projects: the list is refilled; when the change is of
** the chosen client's projects, a project added while "++ New ++" was chosen
** becomes the selection, else the selection goes. */
void OnProjectsChanged(HWND hDlg, LPARAM lParam)
{
    HWND hwndList = Item(hDlg, IDC_WORK_PROJECTS);
    FORMWINDOW* pw = LockState(hDlg);
    // Kept for the comparison below: FillProjectList overwrites nCurProjectIndex with what it
    // finds now.
    LONG nOld = pw ? pw->nCurProjectIndex : -1;
    UnlockState(hDlg);
    int nSel = static_cast<int>(SendMessage(hwndList, CB_GETCURSEL, 0, 0));
    BOOL bWasNew = nSel >= 0 && ItemData(hDlg, IDC_WORK_PROJECTS, nSel) == LISTITEM_NEW;
    FillProjectList(hDlg, hwndList);
    pw = LockState(hDlg);
    LONG nOwner = pw ? pw->nCurProjectIndex : -1;
    HGLOBAL hProjects = pw ? pw->hProjects : 0;
    UnlockState(hDlg);
    // The high word of the notice is the owner whose projects changed. With owner 3 shown, a
    // notice for owner 5 keeps the selected index and one for owner 3 does not. The second test
    // covers a client whose own index changed, as when its first project takes it from -1 to a
    // real index.
    BOOL bOurs = nOwner >= 0 && (static_cast<LONG>(HIWORD(lParam)) == nOwner || nOld != nOwner);
    if (!bOurs) {
        SendMessage(hwndList, CB_SETCURSEL, nSel >= 0 ? static_cast<WPARAM>(nSel) : 0xFFFF, 0);
        return;
    }
    SendMessage(hwndList, CB_SETCURSEL, 0xFFFF, 0);
    if (!bWasNew || HIBYTE(LOWORD(lParam)) != DBV_ADDED || !hProjects)
        return;
    /* Members keep their place in the array: the one added is the last. */
    auto* l = static_cast<LEVEL2LIST*>(GlobalLock(hProjects));
    // With 4 projects the new one has array position 3. Its row depends on the name order, so it
    // has to be searched by item data and not computed.
    DWORD nCount = l ? l->nCount : 0;
    GlobalUnlock(hProjects);
    if (nCount > 0)
        SelectByData(hwndList, nCount - 1);
}

void OnChanged(HWND hDlg, WPARAM wListType, LPARAM lParam)
{
    // wListType tells which list changed. The window registers for exactly these five; a notice of
    // another type is ignored.
    switch (wListType) {
    case LT_CLIENTDROPDOWN: OnMasterChanged(hDlg, PickListOf(IDC_WORK_CLIENTS), lParam); break;
    case LT_PROFESSIONALDROPDOWN: OnMasterChanged(hDlg, PickListOf(IDC_WORK_PROS), lParam); break;
    case LT_ACTIVITYDROPDOWN: OnMasterChanged(hDlg, PickListOf(IDC_WORK_ACTS), lParam); break;
    case LT_PROJECTS: OnProjectsChanged(hDlg, lParam); break;
    case LT_NEWFORMS: FillFormList(hDlg); break;
    default: break;
    }
}

/* ---- The names into a block --------------------------------------------------------- */

/* Copies 36 bytes of the chosen simple-list entry into the form's record at
** nOffset; answers the list position (-1 none). */
int CopyChosenKey(HWND hDlg, HLOCAL hBlock, const PICKLIST* pl, size_t nOffset)
{
    int nSel = CurSel(hDlg, pl->nId);
    if (nSel < 0)
        return -1;
    DWORD pos = ItemData(hDlg, pl->nId, nSel);
    // A special entry leaves the block untouched, so in a zero-filled block the name stays empty.
    // The answer is the item's index, special entries counted, and not the record's position.
    if (pos == LISTITEM_NEW || pos == LISTITEM_NONE)
        return nSel;
    // Starts empty, so a position that the list no longer has writes an empty name into the block
    // instead of some other record's.
    char szKey[NAMEKEY_LEN] = {};
    if (pl->wListType == 0) {
        FORMWINDOW* pw = LockState(hDlg);
        HGLOBAL hProjects = pw ? pw->hProjects : 0;
        UnlockState(hDlg);
        auto* l = hProjects ? static_cast<LEVEL2LIST*>(GlobalLock(hProjects)) : nullptr;
        // For projects the item data is a place in the array, so the entry is reached directly,
        // without walking the name chain.
        if (l && pos < l->nCount)
            std::memcpy(szKey, static_cast<PROJECTDATA*>(Level2Data(Level2Entry(l, static_cast<LONG>(pos))))->szName,
                        NAMEKEY_LEN);
        if (l)
            GlobalUnlock(hProjects);
    } else {
        HGLOBAL hPage = dbv_BeginSimpleList(0, 0, pl->wListType);
        auto* p = hPage ? static_cast<KEYPAGE*>(GlobalLock(hPage)) : nullptr;
        if (p && pos < p->nCount)
            std::memcpy(szKey, KeyPageEntries(p)[pos].szKey, NAMEKEY_LEN);
        if (p)
            GlobalUnlock(hPage);
    }
    szKey[NAMEKEY_LEN - 1] = '\0';
    if (auto* b = static_cast<BYTE*>(LocalLock(hBlock))) {
        // nOffset counts from the start of the form's record, not of the request block; the
        // callers pass offsets within FORMCOMMON.
        std::memcpy(b + REQMEMBER_RECORD + nOffset, szKey, NAMEKEY_LEN);
        LocalUnlock(hBlock);
    }
    return nSel;
}

BOOL IsNewChosen(HWND hDlg, int nId)
{
    int nSel = CurSel(hDlg, nId);
    return nSel >= 0 && ItemData(hDlg, nId, nSel) == LISTITEM_NEW;
}

/* The activity's notes as the form's comments, when it has any. */
void TakeActivityNotes(HLOCAL hBlock)
{
    // Depends on FormUpdateActivityField having put the activity's name into the block. Any
    // comments handle already there would be overwritten, which is why CheckPrimeFields calls
    // FreeBlockComment first.
    auto* b = static_cast<BYTE*>(LocalLock(hBlock));
    if (!b)
        return;
    char szActivity[NAMEKEY_LEN];
    std::memcpy(szActivity, b + REQMEMBER_RECORD + offsetof(FORMCOMMON, szActivity), NAMEKEY_LEN);
    LocalUnlock(hBlock);
    // No activity was chosen, so there is no key to read notes by and the form starts without
    // comments.
    if (!szActivity[0])
        return;
    constexpr UINT cbNotes = REQFIELDKEY_VALUE + sizeof(ACTIVITY::szNotes);
    HLOCAL hNotes = MerLocalAlloc(LHND, cbNotes);
    if (!hNotes)
        return;
    auto* pn = static_cast<BYTE*>(LocalLock(hNotes));
    PutBlockShort(pn, RQ_ACTIVITYNOTES);
    std::memcpy(pn + REQFIELDKEY_KEY, szActivity, NAMEKEY_LEN);
    LocalUnlock(hNotes);
    if (dbv_Read(hNotes) == DBV_OK) {
        // One byte longer than the stored field and zeroed, so notes that fill the field
        // completely are still terminated.
        char szNotes[sizeof(ACTIVITY::szNotes) + 1] = {};
        pn = static_cast<BYTE*>(LocalLock(hNotes));
        std::memcpy(szNotes, pn + REQFIELDKEY_VALUE, sizeof(ACTIVITY::szNotes));
        LocalUnlock(hNotes);
        if (szNotes[0]) {
            // From here the comments block belongs to the request block that holds its handle, and
            // it is released through FreeBlockComment. Empty notes leave the handle 0.
            if (HLOCAL hComment = MerLocalAlloc(LHND, COMMENT_BUFFER)) {
                std::strcpy(static_cast<char*>(LocalLock(hComment)), szNotes);
                LocalUnlock(hComment);
                b = static_cast<BYTE*>(LocalLock(hBlock));
                PutBlockShort(b + REQMEMBER_COMMENT, static_cast<SHORT>(hComment));
                LocalUnlock(hBlock);
            }
        }
    }
    LocalFree(hNotes);
}

void FreeBlockComment(HLOCAL hBlock)
{
    auto* b = static_cast<BYTE*>(LocalLock(hBlock));
    if (!b)
        return;
    // The handle is taken out of the request block before it is freed, so a second call finds 0
    // and does nothing. The test for a positive value passes over both 0 (no comments) and -1 (not
    // read), neither of which is a block.
    SHORT hComment = GetBlockShort(b + REQMEMBER_COMMENT);
    PutBlockShort(b + REQMEMBER_COMMENT, 0);
    LocalUnlock(hBlock);
    if (hComment > 0)
        LocalFree(static_cast<HLOCAL>(hComment));
}

/* ---- Forms ----------------------------------------------------------------------------- */

/* The request block of a form of the request code. */
UINT FormBlockSize(SHORT nCode)
{
    // Meant for the new-form codes; every other code gets the size of a fixed charge form. The
    // size matters because RunWorkFormDialog refuses a block smaller than its request code needs.
    switch (nCode) {
    case RQ_NEWTIMEFORM: return sizeof(REQTIMEFORM);
    case RQ_NEWEXPENSEFORM: return sizeof(REQEXPENSEFORM);
    default: return sizeof(REQFIXEDFORM);
    }
}

/* "&Time...", "&Expense...", "&Fixed charge...". */
void OpenNewForm(HWND hDlg, SHORT nCode, int nButton)
{
    // The request block lives for one dialog: it is filled with the code, the owner and the chosen
    // names, handed to the dialog, and freed here with its comments whether the user saved or
    // cancelled.
    HLOCAL hBlock = MerLocalAlloc(LHND, FormBlockSize(nCode));
    if (!hBlock)
        return;
    auto* b = static_cast<BYTE*>(LocalLock(hBlock));
    PutBlockShort(b, nCode);
    std::memcpy(b + REQMEMBER_OWNER, NEWFORM_FOLDER, sizeof NEWFORM_FOLDER);
    LocalUnlock(hBlock);
    /* A missing name opened its record window, which keeps the focus. */
    if (CheckPrimeFields(hDlg, hBlock) != 0) {
        // Freeing the block alone is enough: whenever CheckPrimeFields answers nonzero, it has
        // left no comments block attached.
        LocalFree(hBlock);
        return;
    }
    RunWorkFormDialog(hDlg, hBlock, FORM_NEW);
    FreeBlockComment(hBlock);
    LocalFree(hBlock);
    // The dialog runs its own message loop, during which this window may have been destroyed, so
    // it is checked before it is used again.
    if (IsWindow(hDlg))
        SetFocus(Item(hDlg, nButton));
}

/* The code and address of every marked new form, in list order. */
struct MARKEDFORM {
    SHORT nCode;
    LONG lAddress;
};
// The marks are copied into a vector before anything is opened or deleted, so that the work on the
// forms cannot disturb the enumeration. An empty vector means nothing was marked or memory ran
// out.
std::vector<MARKEDFORM> MarkedForms()
{
    std::vector<MARKEDFORM> forms;
    HLOCAL h = MerLocalAlloc(LHND, FORMBLOCK_MAX);
    if (!h)
        return forms;
    if (dbv_EnumStartSelections(LT_NEWFORMS)) {
        SHORT bMore;
        do {
            // The answer tells whether more entries follow, while the block is filled on the last
            // call too. Three marked forms give true, true, false and three entries, hence the
            // test at the end of the loop.
            bMore = dbv_EnumSelections(ENUM_NAMES, h, LT_NEWFORMS);
            auto* b = static_cast<const BYTE*>(LocalLock(h));
            forms.push_back({GetBlockShort(b), GetBlockLong(b + REQMEMBER_ADDRESS)});
            LocalUnlock(h);
        } while (bMore);
    }
    LocalFree(h);
    return forms;
}

// The code, the "NEWFORM" owner and the address are enough for dbv_Read and dbv_Delete to find the
// form. The block is sized for the whole form, as a read fills it. The caller frees it.
HLOCAL FormAddressBlock(const MARKEDFORM& f)
{
    HLOCAL h = MerLocalAlloc(LHND, FormBlockSize(f.nCode));
    if (!h)
        return 0;
    auto* b = static_cast<BYTE*>(LocalLock(h));
    PutBlockShort(b, f.nCode);
    std::memcpy(b + REQMEMBER_OWNER, NEWFORM_FOLDER, sizeof NEWFORM_FOLDER);
    PutBlockLong(b + REQMEMBER_ADDRESS, f.lAddress);
    LocalUnlock(h);
    return h;
}

// Copies the list box's selection into the data store's marks, which MarkedForms and the other
// enumerations read. ForgetFormSelections takes the marks away again.
void RecordFormSelections(HWND hDlg)
{
    HWND hwndForms = Item(hDlg, IDC_WORK_FORMS);
    if (SendMessage(hwndForms, LB_GETCOUNT, 0, 0) > 0)
        RecordListBoxSelections(hwndForms, LT_NEWFORMS, 0);
}

void ForgetFormSelections(HWND hDlg)
{
    ForgetListBoxSelections(Item(hDlg, IDC_WORK_FORMS), LT_NEWFORMS, 0);
}

/* Menu 61 and a double click on the form list: each selected new form in
** its dialog, in turn. */
void OpenSelectedForms(HWND hDlg)
{
    RecordFormSelections(hDlg);
    std::vector<MARKEDFORM> forms = MarkedForms();
    // The vector holds all that is needed from here on, so the marks are dropped before the first
    // dialog opens.
    ForgetFormSelections(hDlg);
    for (const MARKEDFORM& f : forms) {
        HLOCAL h = FormAddressBlock(f);
        if (!h)
            break;
        // A form that cannot be read is passed over and the next one is tried; running out of
        // memory ends the loop.
        if (dbv_Read(h) == DBV_OK)
            RunWorkFormDialog(hDlg, h, FORM_EXISTING);
        FreeBlockComment(h);
        LocalFree(h);
        // The window may have been closed while the dialog ran; its controls must then not be used
        // for the remaining forms.
        if (!IsWindow(hDlg))
            return;
    }
}

/* Menu 62: after the prompt, each selected new form goes; the list hears of
** it once, with the last. */
void DeleteSelectedForms(HWND hDlg)
{
    HWND hwnd = GetParent(hDlg);
    RecordFormSelections(hDlg);
    if (!DeletePrompt(hwnd, LT_NEWFORMS)) {
        ForgetFormSelections(hDlg);
        return;
    }
    std::vector<MARKEDFORM> forms = MarkedForms();
    HCURSOR hcurOld = SetCursor(LoadCursor(0, IDC_WAIT));
    // Holding the database open spans all the deletions. The result is kept so that the close
    // below happens just when this open succeeded.
    SHORT rcOpen = dbv_Open(SLOT_NFM);
    // Without this the list would be refilled after each deletion. With three forms the first two
    // go unannounced, and the window registers again just before the third, whose notice refreshes
    // the list for all of them.
    dbv_UnRegisterWindow(hDlg, LT_NEWFORMS);
    BOOL bRegistered = FALSE;
    for (size_t i = 0; i < forms.size(); ++i) {
        if (i + 1 == forms.size()) {
            dbv_RegisterWindow(hDlg, LT_NEWFORMS);
            bRegistered = TRUE;
        }
        HLOCAL h = FormAddressBlock(forms[i]);
        if (!h)
            break;
        SHORT rc = dbv_Delete(h);
        LocalFree(h);
        // A form that is already gone counts as deleted, and DBV_LIMIT does not stop the loop
        // either; another result ends it and leaves the remaining forms in place.
        if (rc != DBV_OK && rc != DBV_LIMIT && rc != DBV_NOTFOUND)
            break;
    }
    // Reached when the loop stopped before the last form or there was none. No notice will come
    // for what was deleted, so the window registers and refills the list itself.
    if (!bRegistered) {
        dbv_RegisterWindow(hDlg, LT_NEWFORMS);
        FillFormList(hDlg);
    }
    if (rcOpen == DBV_OK)
        dbv_Close(SLOT_NFM);
    SetCursor(hcurOld ? hcurOld : LoadCursor(0, IDC_ARROW));
}

/* "&Submit": files every waiting form, then the window closes. */
void SubmitForms(HWND hDlg)
{
    HCURSOR hcurOld = SetCursor(LoadCursor(0, IDC_WAIT));
    // The window closes whatever the result; forms that were not filed keep waiting in the
    // "NEWFORM" folder.
    SubmitNewForms(nullptr);
    SetCursor(hcurOld ? hcurOld : LoadCursor(0, IDC_ARROW));
    CloseDlgWindow(hDlg);
}

/* The sort check marks of the menu in the frame's bar. */
void CheckSortMenu(UINT idChecked)
{
    HMENU hmenu = hwndFrame ? GetMenu(hwndFrame) : 0;
    if (!hmenu)
        return;
    // Visiting every sort command clears the old mark while setting the new one, so no record of
    // the previous choice is needed.
    for (UINT id : aSortCommands)
        CheckMenuItem(hmenu, id, MF_BYCOMMAND | (id == idChecked ? MF_CHECKED : MF_UNCHECKED));
}

void SortForms(HWND hDlg, UINT idSort)
{
    // Set before the refill, which derives its order from this field; the layout then goes to the
    // profile with the new order in it.
    NEWWIPScolLayout.nSortCmd = static_cast<SHORT>(idSort);
    FillFormList(hDlg);
    CheckSortMenu(idSort);
    SetColLayoutProfile(&NEWWIPScolLayout, COLLAYOUT_NEWWIPS);
}

void ChooseColumns(HWND hDlg)
{
    if (!ColumnsDialog(GetParent(hDlg), &NEWWIPScolLayout))
        return;
    SetColLayoutProfile(&NEWWIPScolLayout, COLLAYOUT_NEWWIPS);
    HWND hwndForms = Item(hDlg, IDC_WORK_FORMS);
    // The columns change how rows are drawn, not which rows there are, so a new scroll width and a
    // repaint do without refilling the list.
    SendMessage(hwndForms, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(CalculateListWidth(&NEWWIPScolLayout)), 0);
    InvalidateRect(hwndForms, nullptr, TRUE);
}

/* ---- Opening and closing ---------------------------------------------------------------- */

/* The "NEWFORM" folder that every new form belongs to. */
void EnsureNewFormFolder()
{
    constexpr UINT cb = REQPLAIN_RECORD + sizeof(FOLDER);
    HLOCAL h = MerLocalAlloc(LHND, cb);
    if (!h)
        return;
    auto* b = static_cast<BYTE*>(LocalLock(h));
    PutBlockShort(b, RQ_NEWFORMFOLDER);
    std::memcpy(b + REQPLAIN_RECORD, NEWFORM_FOLDER, sizeof NEWFORM_FOLDER);
    LocalUnlock(h);
    // The folder is written just when the read says that it does not exist. After any other
    // failure nothing is written, since the folder may well be there.
    if (dbv_Read(h) == DBV_NOTFOUND)
        dbv_Write(h);
    LocalFree(h);
}

/* The form list spans the window below the buttons. */
void PlaceFormList(HWND hDlg)
{
    RECT rcDlg, rcButton;
    GetClientRect(hDlg, &rcDlg);
    GetWindowRect(Item(hDlg, IDC_WORK_TIME), &rcButton);
    // GetWindowRect answers in screen coordinates and MoveWindow wants the dialog's, hence the
    // conversion. With the button's bottom at 100, a font height of 16 and a client area 300 high,
    // the list starts at 108 and is 192 high.
    POINT pt = {rcButton.left, rcButton.bottom};
    ScreenToClient(hDlg, &pt);
    int y = pt.y + nSystemFontHeight / 2;
    MoveWindow(Item(hDlg, IDC_WORK_FORMS), 0, y, rcDlg.right, rcDlg.bottom - y, FALSE);
}

BOOL OnInitDialog(HWND hDlg)
{
    HLOCAL h = MerLocalAlloc(LHND, sizeof(FORMWINDOW));
    SetStateHandle(hDlg, h);
    // Reading the handle back shows whether the window's data block could hold it. If not, the
    // state is freed at once, since nothing else would know of it, and the window runs without
    // one.
    if (h && StateHandle(hDlg) != h) {
        LocalFree(h);
        h = 0;
    }
    if (FORMWINDOW* pw = LockState(hDlg)) {
        // The block is zero-filled, but 0 is a valid owner index, so "none" has to be set
        // explicitly.
        pw->nCurProjectIndex = -1;
        UnlockState(hDlg);
    }
    SetLabels(hDlg);
    GetTodaysDate(szPrevFromDate);
    GetTodaysDate(szPrevToDate);
    SHORT rcOpen = dbv_Open(SLOT_NFM);
    // Comes before the form list is built, because the new forms are members of this folder.
    EnsureNewFormFolder();
    PlaceFormList(hDlg);
    dbv_RegisterWindow(hDlg, LT_NEWFORMS);
    FillFormList(hDlg);
    if (rcOpen == DBV_OK)
        dbv_Close(SLOT_NFM);
    // Needs the state block in place, as the old window procedures are saved in it.
    NewSlipSubClass(hDlg);
    // Posted, not sent, so that the dialog finishes its creation before the slower filling of the
    // pick lists starts in OnShown.
    PostMessage(hDlg, WM_WORKFORMSHOWN, 0, 0);
    return TRUE;
}

/* The deferred half: the pick lists and their notices, the sort. */
void OnShown(HWND hDlg)
{
    FORMWINDOW* pw = LockState(hDlg);
    // Lets the second half run once. Without a state block it does not run at all, as there would
    // be nowhere to keep the project list.
    if (!pw || pw->bShown) {
        UnlockState(hDlg);
        return;
    }
    pw->bShown = TRUE;
    UnlockState(hDlg);
    // No client is chosen yet, so the project list receives just its special entries; it is filled
    // again each time it gets the focus.
    for (const PICKLIST& pl : aPickLists)
        PopulateFormComboBox(Item(hDlg, pl.nId), pl.nId);
    for (WORD lt : {LT_CLIENTDROPDOWN, LT_PROFESSIONALDROPDOWN, LT_ACTIVITYDROPDOWN, LT_PROJECTS})
        dbv_RegisterWindow(hDlg, lt);
    FillFormList(hDlg);
    ShowWindow(Item(hDlg, IDC_WORK_FORMS), SW_SHOW);
}

/* The clients window keeps the project owners in use while it is open. */
BOOL ClientsWindowOpen()
{
    if (!hwndMDIClient)
        return FALSE;
    char szWanted[24], szClass[24];
    LoadString(hInst, IDS_CLIENTSCLASS, szWanted, sizeof szWanted);
    // Walks the child windows of the MDI client and compares class names, as the clients window is
    // recognised by its class, which comes from the resources.
    for (HWND h = GetWindow(hwndMDIClient, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (GetClassName(h, szClass, sizeof szClass) && std::strcmp(szClass, szWanted) == 0)
            return TRUE;
    return FALSE;
}

void OnDestroy(HWND hDlg)
{
    // First, because it takes the old procedures from the state block that is freed at the end.
    NewSlipUnSubClass(hDlg);
    FORMWINDOW* pw = LockState(hDlg);
    BOOL bShown = pw && pw->bShown;
    UnlockState(hDlg);
    // The three simple lists are begun by the deferred half of the opening; a window closed before
    // that has none to end.
    if (bShown) {
        for (WORD lt : {LT_CLIENTDROPDOWN, LT_PROFESSIONALDROPDOWN, LT_ACTIVITYDROPDOWN})
            dbv_EndSimpleList(lt);
    }
    if (!ClientsWindowOpen())
        dbv_EndList(LT_PROJECTOWNERS, -1);
    dbv_EndList(LT_NEWFORMFOLDER, -1);
    for (WORD lt : {LT_NEWFORMS, LT_CLIENTDROPDOWN, LT_PROFESSIONALDROPDOWN, LT_ACTIVITYDROPDOWN, LT_PROJECTS})
        dbv_UnRegisterWindow(hDlg, lt);
    if (HLOCAL h = StateHandle(hDlg)) {
        // The stored handle is cleared before the block is freed, so a later LockState finds no
        // state instead of a freed one.
        SetStateHandle(hDlg, 0);
        LocalFree(h);
    }
}

/* ---- Drawing ------------------------------------------------------------------------------- */

void OnMeasureItem(MEASUREITEMSTRUCT* pmis)
{
    // Rows follow the system font, with a floor of 16 for the form list: a font height of 13 gives
    // 16 there and 13 in the pick lists.
    UINT cy = static_cast<UINT>(nSystemFontHeight);
    if (pmis->CtlID == static_cast<UINT>(IDC_WORK_FORMS) && cy < 16)
        cy = 16;
    pmis->itemHeight = cy;
}

void OnDrawItem(HWND hDlg, const DRAWITEMSTRUCT* pdis)
{
    if (pdis->CtlID == static_cast<UINT>(IDC_WORK_FORMS)) {
        // The item data is a position in the list the rows were filled from, so drawing uses the
        // handle saved by that same fill.
        FORMWINDOW* pw = LockState(hDlg);
        HGLOBAL hForms = pw ? pw->hForms : 0;
        UnlockState(hDlg);
        DrawComplexListItem(pdis, hForms, LT_NEWFORMS, &NEWWIPScolLayout);
        return;
    }
    const PICKLIST* pl = PickListOf(static_cast<int>(pdis->CtlID));
    if (!pl)
        return;
    if (pl->wListType == 0) {
        FORMWINDOW* pw = LockState(hDlg);
        HGLOBAL hProjects = pw ? pw->hProjects : 0;
        UnlockState(hDlg);
        DrawComplexListItem(pdis, hProjects, LT_PROJECTS, nullptr);
        return;
    }
    // The key page is asked for at each drawing with window 0, so no handle for the simple lists
    // has to be kept in the state.
    DrawSimpleListItem(pdis, dbv_BeginSimpleList(0, 0, pl->wListType), pl->wListType, 0);
}

/* PM_FOCUSFIELD: "&Time..." is the default button again. */
void ResetDefaultButton(HWND hDlg)
{
    // Takes the default border off any button that had it before DM_SETDEFID names the new
    // default, so that two buttons do not look like the default at once.
    for (int nId : aPlainButtons)
        SendDlgItemMessage(hDlg, nId, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SendMessage(hDlg, DM_SETDEFID, IDC_WORK_TIME, 0);
}

/* PM_QUERYSELECTION: at least one new form selected. */
LRESULT AnySelected(HWND hDlg)
{
    HWND hwndForms = Item(hDlg, IDC_WORK_FORMS);
    // A cheap test first: with nothing selected in the list box, the data store need not be asked.
    if (SendMessage(hwndForms, LB_GETSELCOUNT, 0, 0) <= 0)
        return 0;
    // The marks are recorded just for the question and dropped straight after, so that asking
    // leaves none behind.
    RecordFormSelections(hDlg);
    BOOL bAny = dbv_EnumStartSelections(LT_NEWFORMS) != 0;
    ForgetFormSelections(hDlg);
    return bAny ? 1 : 0;
}

// Answers 0 for a control that is not one of the five, or when there is no state.
LONG OldProcOf(HWND hDlg, HWND hwndControl)
{
    int nId = GetDlgCtrlID(hwndControl);
    FORMWINDOW* pw = LockState(hDlg);
    LONG lOld = 0;
    for (int i = 0; pw && i < SUBCLASSED; ++i)
        if (aSubclassed[i] == nId)
            lOld = pw->alOldProc[i];
    UnlockState(hDlg);
    return lOld;
}

} // namespace

/* ---- The entry points ------------------------------------------------------------------------ */

void PopulateFormComboBox(HWND hwndList, int nListId)
{
    const PICKLIST* pl = PickListOf(nListId);
    if (!pl || !hwndList)
        return;
    if (pl->wListType == 0) {
        // The projects depend on the client chosen in the same dialog, so the dialog is found as
        // the list box's parent.
        FillProjectList(GetParent(hwndList), hwndList);
        return;
    }
    // The data store fills the list box itself with the keys of the list type. If it cannot, the
    // box is emptied and still gets its special entries, so that "++ New ++" stays within reach.
    if (!dbv_BeginSimpleList(hwndList, 0, pl->wListType))
        SendMessage(hwndList, CB_RESETCONTENT, 0, 0);
    AddSpecialEntries(hwndList, pl);
}

int FormUpdateClientField(HWND hDlg, HLOCAL hBlock)
{
    return CopyChosenKey(hDlg, hBlock, PickListOf(IDC_WORK_CLIENTS), offsetof(FORMCOMMON, szClient));
}

int FormUpdateProfessionalField(HWND hDlg, HLOCAL hBlock)
{
    return CopyChosenKey(hDlg, hBlock, PickListOf(IDC_WORK_PROS), offsetof(FORMCOMMON, szProLastName));
}

int FormUpdateActivityField(HWND hDlg, HLOCAL hBlock)
{
    return CopyChosenKey(hDlg, hBlock, PickListOf(IDC_WORK_ACTS), offsetof(FORMCOMMON, szActivity));
}

int FormUpdateProjectField(HWND hDlg, HLOCAL hBlock)
{
    return CopyChosenKey(hDlg, hBlock, PickListOf(IDC_WORK_PROJECTS), offsetof(FORMCOMMON, szProject));
}

int CheckPrimeFields(HWND hDlg, HLOCAL hBlock)
{
    /* 1. The client. */
    if (CurSel(hDlg, IDC_WORK_CLIENTS) < 0) {
        TERMINOLOGY words {};
        GetTerminologyWords(&words);
        char szSuffix[64] = {};
        LoadString(hInst, IDS_MUSTNOTBEBLANK, szSuffix, sizeof szSuffix);
        std::string text = std::string(words.szClient) + szSuffix;
        MessageBox(hDlg, text.c_str(), nullptr, MB_OK);
        SendMessage(hDlg, PM_FOCUSFIELD, 0, 0);
        return 1;
    }
    // The steps run in a fixed order and the first "++ New ++" ends the check: its record window
    // opens and the answer is 1, so the user comes back and starts the form again. Only the client
    // is compulsory; an unchosen professional, activity or project leaves its name as it was in
    // the block.
    if (IsNewChosen(hDlg, IDC_WORK_CLIENTS)) {
        OpenNewRecordWindow(DLGKIND_CLIENT, DLGMODE_NEWFROMFORM);
        return 1;
    }
    FormUpdateClientField(hDlg, hBlock);
    /* 2. The professional. */
    if (IsNewChosen(hDlg, IDC_WORK_PROS)) {
        OpenNewRecordWindow(DLGKIND_PROFESSIONAL, DLGMODE_NEWFROMFORM);
        return 1;
    }
    FormUpdateProfessionalField(hDlg, hBlock);
    /* 3. The activity, and its notes as the comments. */
    if (IsNewChosen(hDlg, IDC_WORK_ACTS)) {
        OpenNewRecordWindow(DLGKIND_ACTIVITY, DLGMODE_NEWFROMFORM);
        return 1;
    }
    // TakeActivityNotes stores a new handle over the old one, so a comments block already attached
    // is freed first.
    FreeBlockComment(hBlock);
    FormUpdateActivityField(hDlg, hBlock);
    TakeActivityNotes(hBlock);
    /* 4. The project: a new one is added in the client's own window. */
    if (IsNewChosen(hDlg, IDC_WORK_PROJECTS)) {
        // The notes were attached in step 3, and a caller that gets 1 may free the block alone, so
        // they are released here.
        FreeBlockComment(hBlock);
        char szClient[NAMEKEY_LEN];
        if (ChosenClient(hDlg, szClient))
            OpenRecordWindow(DLGKIND_CLIENT, szClient);
        return 1;
    }
    FormUpdateProjectField(hDlg, hBlock);
    return 0;
}

void NewSlipSubClass(HWND hDlg)
{
    FORMWINDOW* pw = LockState(hDlg);
    if (!pw)
        return;
    for (int i = 0; i < SUBCLASSED; ++i)
        if (HWND hwnd = GetDlgItem(hDlg, aSubclassed[i]))
            pw->alOldProc[i] = SetWindowLong(hwnd, GWL_WNDPROC, WndProcId(DLGKEYSUBCLASSWNDPROC));
    UnlockState(hDlg);
}

void NewSlipUnSubClass(HWND hDlg)
{
    FORMWINDOW* pw = LockState(hDlg);
    if (!pw)
        return;
    for (int i = 0; i < SUBCLASSED; ++i) {
        HWND hwnd = GetDlgItem(hDlg, aSubclassed[i]);
        if (hwnd && pw->alOldProc[i])
            SetWindowLong(hwnd, GWL_WNDPROC, pw->alOldProc[i]);
        // An emptied slot makes a second call harmless: 0 is not put back as a procedure.
        pw->alOldProc[i] = 0;
    }
    UnlockState(hDlg);
}

void FormDLGCommand(HWND hDlg, WPARAM wParam, LPARAM lParam)
{
    // The notification code travels in the high word of lParam and the control id in wParam, the
    // 16-bit Windows packing of WM_COMMAND.
    WORD wNotify = HIWORD(lParam);
    switch (wParam) {
    case IDC_WORK_TIME: OpenNewForm(hDlg, RQ_NEWTIMEFORM, IDC_WORK_TIME); break;
    case IDC_WORK_EXPENSE: OpenNewForm(hDlg, RQ_NEWEXPENSEFORM, IDC_WORK_EXPENSE); break;
    case IDC_WORK_FIXED: OpenNewForm(hDlg, RQ_NEWFIXEDFORM, IDC_WORK_FIXED); break;
    case IDOK: SubmitForms(hDlg); break;
    case IDC_WORK_PRINT: RunInputDetailReport(hDlg); break;
    case IDCANCEL: CloseDlgWindow(hDlg); break;
    case IDC_WORK_CLIENTS:
        if (wNotify == CBN_SELCHANGE)
            SendDlgItemMessage(hDlg, IDC_WORK_PROJECTS, CB_SETCURSEL, 0xFFFF, 0);
        break;
    case IDC_WORK_PROJECTS:
        if (wNotify == CBN_SETFOCUS) {
            /* Refilled on every visit; the selection stays while the client does. */
            HWND hwndList = Item(hDlg, IDC_WORK_PROJECTS);
            FORMWINDOW* pw = LockState(hDlg);
            // Taken before the refill, which replaces the owner index; comparing the two tells
            // whether the list still shows the same client's projects.
            LONG nOld = pw ? pw->nCurProjectIndex : -1;
            UnlockState(hDlg);
            int nSel = CurSel(hDlg, IDC_WORK_PROJECTS);
            // The item data is remembered and not the index: a project added or renamed meanwhile
            // can shift the rows, while its array position still names the same entry.
            DWORD data = nSel >= 0 ? ItemData(hDlg, IDC_WORK_PROJECTS, nSel) : 0;
            FillProjectList(hDlg, hwndList);
            pw = LockState(hDlg);
            LONG nNow = pw ? pw->nCurProjectIndex : -1;
            UnlockState(hDlg);
            if (nSel >= 0 && nOld == nNow)
                SelectByData(hwndList, data);
        }
        break;
    case IDC_WORK_FORMS:
        if (wNotify == LBN_DBLCLK)
            OpenSelectedForms(hDlg);
        break;
    default:
        break;
    }
}

void NewWipCommand(HWND hwnd, WPARAM wCommand, LPARAM)
{
    // The commands arrive with the MDI window's handle; the dialog that owns the controls is
    // looked up in its data.
    MDIDLGDATA* p = LockDlgWindowData(hwnd);
    HWND hDlg = p ? p->hDlg : 0;
    UnlockDlgWindowData(hwnd);
    if (!hDlg || !IsWindow(hDlg))
        return;
    HWND hwndForms = Item(hDlg, IDC_WORK_FORMS);
    switch (wCommand) {
    case IDM_OPEN: OpenSelectedForms(hDlg); return;
    case IDM_DELETE: DeleteSelectedForms(hDlg); return;
    case IDM_IMPORT: ExecImport(hwnd, TRANSFER_NEWFORMS); return;
    case IDM_EXPORT: ExecExport(hwnd, TRANSFER_NEWFORMS); return;
    case IDM_COUNT:
        // The count works on the data store's marks, so the list box's selection is recorded
        // before it and forgotten after it.
        RecordFormSelections(hDlg);
        CountItems(hwnd, LT_NEWFORMS);
        ForgetFormSelections(hDlg);
        return;
    // An index of -1 makes LB_SETSEL apply to every item of a multiple-selection list.
    case IDM_SELECTALL: SendMessage(hwndForms, LB_SETSEL, TRUE, -1); return;
    case IDM_DESELECTALL: SendMessage(hwndForms, LB_SETSEL, FALSE, -1); return;
    case IDM_COLUMNS: ChooseColumns(hDlg); return;
    default: break;
    }
    // What is left may be a sort command; a command that matches none of the eight does nothing.
    for (UINT id : aSortCommands)
        if (id == wCommand)
            SortForms(hDlg, id);
}

// The private messages give their results through globals (OldDlgSubClassProc, lDlgAnswer,
// dwHelpContext), because the value returned here tells just whether the message was handled. A
// sender reads the global right after its message.
BOOL FORMDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return OnInitDialog(hDlg);
    case WM_WORKFORMSHOWN:
        OnShown(hDlg);
        return TRUE;
    case WM_COMMAND:
        FormDLGCommand(hDlg, wParam, lParam);
        return TRUE;
    case WM_MEASUREITEM:
        OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        OnDrawItem(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_CHAR:
        /* From the subclassed lists: type-ahead in the pick lists. */
        if (HWND hwndFocus = GetFocus(); hwndFocus && GetParent(hwndFocus) == hDlg)
            TypeAhead(hDlg, hwndFocus, static_cast<char>(wParam));
        return TRUE;
    case WM_LBUTTONDBLCLK: {
        /* Anywhere but the form list: the names are checked on a scratch
        ** block, which opens the record window of "++ New ++". */
        HWND hwndFocus = GetFocus();
        // A double click in the form list arrives as LBN_DBLCLK in FormDLGCommand, which opens the
        // forms; handling it here too would act twice.
        if (hwndFocus == Item(hDlg, IDC_WORK_FORMS))
            return TRUE;
        // FORMBLOCK_MAX is the size of the largest form block, so all four names fit. The block
        // serves the check alone and goes away with any notes that were attached to it.
        if (HLOCAL h = MerLocalAlloc(LHND, FORMBLOCK_MAX)) {
            CheckPrimeFields(hDlg, h);
            FreeBlockComment(h);
            LocalFree(h);
        }
        return TRUE;
    }
    case DBVCHANGED:
        OnChanged(hDlg, wParam, lParam);
        return TRUE;
    case PM_GETOLDPROC:
        OldDlgSubClassProc = OldProcOf(hDlg, static_cast<HWND>(wParam));
        return TRUE;
    case PM_QUERYSELECTION:
        lDlgAnswer = AnySelected(hDlg);
        return TRUE;
    case PM_QUERYSELECTALL:
        lDlgAnswer = 1;
        return TRUE;
    case PM_SELECTIONS:
        if (wParam)
            RecordFormSelections(hDlg);
        else
            ForgetFormSelections(hDlg);
        return TRUE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_WORKFORM;
        return TRUE;
    case PM_FOCUSFIELD:
        ResetDefaultButton(hDlg);
        // The focus moves to the client list just when it is outside the dialog, so a field the
        // user is in keeps it.
        if (!IsChild(hDlg, GetFocus()))
            SetFocus(Item(hDlg, IDC_WORK_CLIENTS));
        return TRUE;
    case PM_TERMINOLOGY:
        SetLabels(hDlg);
        return TRUE;
    case WM_DESTROY:
        OnDestroy(hDlg);
        // FALSE lets the default handling of WM_DESTROY go on after the window's own clearing up.
        return FALSE;
    default:
        return FALSE;
    }
}
