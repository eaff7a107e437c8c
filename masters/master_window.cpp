/*
** The client, professional and activity windows (master_window.h).
**
** One window procedure serves the three classes; what differs between them
** is a row of the kind table. The window keeps its state in a local block
** whose handle is its extra word 0: the two view children, the list box of
** the list view and the page of all keys it shows, and the list boxes of the
** navigator with the letter each was last filled with.
*/
#include "masters/master_window.h"

#include "archive/export.h"
#include "archive/import.h"
#include "kit/commands.h"
#include "kit/dialog_window.h"
#include "kit/frame_link.h"
#include "kit/globals.h"
#include "kit/list_draw.h"
#include "kit/list_selections.h"
#include "kit/mdichild.h"
#include "kit/memory.h"
#include "kit/placement.h"
#include "kit/private_messages.h"
#include "kit/professional_name.h"
#include "kit/terminology.h"
#include "kit/unavailable.h"
#include "masters/generic.h"
#include "masters/master_reports.h"
#include "masters/projects.h"
#include "masters/prompts.h"
#include "masters/record_checks.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/mdi.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/metrics.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

/* ---- The kinds ------------------------------------------------------------ */

/* What differs between the three windows. */
struct MASTERKIND {
    SHORT nKind;              /* DLGKIND_: the record windows' kind and menu index */
    WORD wListType;           /* the data store's list */
    SHORT nRequestCode;       /* the records' request code */
    SHORT nSlot;              /* the records' database */
    UINT cbBlock;             /* bytes of a request block of one record */
    UINT idsTemplate;         /* the record dialog's template */
    UINT idsIcon;             /* the record windows' icon */
    UINT idsClass;            /* the window's own class */
    BYTE bViewFlag;           /* the view flag of the visual view */
    UINT idmVisual, idmList;  /* the view commands */
    UINT idsNavigatorClass;   /* the navigator's class */
    int nNavigatorId;
    DWORD dwHelp;
    int nPlaceCode;
    int nVisualWidth, nVisualHeight;  /* default size of the visual view, characters by lines */
    int nListWidth, nListHeight;      /* the same of the list view */
    const UINT* aidmReports;  /* the report commands its menu has, 0 ended */
    int nTransferKind;        /* the kind of export and import (TRANSFER_) */
};

const UINT aClientReports[] = {IDM_WIPREPORT, IDM_CASHRECEIPTS, IDM_CLIENTANALYSIS, IDM_MAILINGLABELS,
                               IDM_AGEDTRIALBALANCE, 0};
const UINT aProfessionalReports[] = {IDM_WIPREPORT, IDM_MAILINGLABELS, 0};
const UINT aActivityReports[] = {IDM_WIPREPORT, 0};

const MASTERKIND kindClient = {
    DLGKIND_CLIENT, LT_CLIENTS, RQ_CLIENT, SLOT_CLI, REQPLAIN_RECORD + sizeof(CLIENT), IDS_CLIENTDIALOG,
    IDS_CLIENTICON, IDS_CLIENTSCLASS, VIEW_ADDRESSBOOK, IDM_ADDRESSBOOK, IDM_CLILISTBOX, IDS_ADDRESSBOOKCLASS,
    IDC_ADDRESSBOOK, 100, 10, 54, 18, 25, 15, aClientReports, TRANSFER_CLIENTS};
const MASTERKIND kindProfessional = {
    DLGKIND_PROFESSIONAL, LT_PROFESSIONALS, RQ_PROFESSIONAL, SLOT_PRO, REQPLAIN_RECORD + sizeof(PROFESSIONAL),
    IDS_PROFESSIONALDIALOG, IDS_PROFESSIONALICON, IDS_PROFESSIONALSCLASS, VIEW_ROLODEX, IDM_ROLODEX,
    IDM_PROLISTBOX, IDS_ROLODEXCLASS, IDC_ROLODEX, 200, 11, 0, 0, 25, 15, aProfessionalReports,
    TRANSFER_PROFESSIONALS};
const MASTERKIND kindActivity = {
    DLGKIND_ACTIVITY, LT_ACTIVITIES, RQ_ACTIVITY, SLOT_ACT, REQPLAIN_RECORD + sizeof(ACTIVITY), IDS_ACTIVITYDIALOG,
    IDS_ACTIVITYICON, IDS_ACTIVITIESCLASS, VIEW_PINBOARD, IDM_PINBOARD, IDM_ACTLISTBOX, IDS_PINBOARDCLASS,
    IDC_PINBOARD, 300, 12, 35, 15, 35, 15, aActivityReports, TRANSFER_ACTIVITIES};

static_assert(REQPLAIN_RECORD + sizeof(CLIENT) == 506 && REQPLAIN_RECORD + sizeof(PROFESSIONAL) == 288 &&
                  REQPLAIN_RECORD + sizeof(ACTIVITY) == 140,
              "the request blocks of the master records");

const MASTERKIND* KindOf(SHORT nKind)
{
    switch (nKind) {
    case DLGKIND_CLIENT: return &kindClient;
    case DLGKIND_PROFESSIONAL: return &kindProfessional;
    case DLGKIND_ACTIVITY: return &kindActivity;
    default: return nullptr;
    }
}

/* The office's word for the kind. */
std::string KindWord(SHORT nKind)
{
    TERMINOLOGY words {};
    GetTerminologyWords(&words);
    switch (nKind) {
    case DLGKIND_CLIENT: return words.szClient;
    case DLGKIND_PROFESSIONAL: return words.szProfessional;
    default: return words.szActivity;
    }
}

std::string LoadText(UINT ids)
{
    char sz[256] = {};
    LoadString(hInst, ids, sz, sizeof sz);
    return sz;
}

/* ---- The window's state ---------------------------------------------------- */

/* A list box of the navigator and the slice it was last filled with. */
struct NAVPAGE {
    HWND hwndList;
    WORD wLetter;             /* the letter of a page of the address book or rolodex */
    HGLOBAL hPage;
};

struct MASTERSTATE {
    const MASTERKIND* pKind;
    HWND hwndListView;
    HWND hwndList;            /* the list view's list box */
    HGLOBAL hAllKeys;         /* the page of all keys (the list view, the pin board) */
    HWND hwndNavigator;
    BOOL bNavigator;          /* the navigator is the view shown */
    NAVPAGE aPages[2];
};

MASTERSTATE* LockState(HWND hwnd)
{
    HLOCAL h = static_cast<HLOCAL>(GetWindowWord(hwnd, 0));
    return h ? static_cast<MASTERSTATE*>(LocalLock(h)) : nullptr;
}

void UnlockState(HWND hwnd)
{
    if (HLOCAL h = static_cast<HLOCAL>(GetWindowWord(hwnd, 0)))
        LocalUnlock(h);
}

/* ---- Request blocks --------------------------------------------------------- */

/* A zero-filled request block of one record of the kind, its code set and
** the 36-byte name (may be null) copied in. */
HLOCAL NewRecordBlock(const MASTERKIND* k, const char* pName)
{
    HLOCAL h = MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, k->cbBlock);
    if (!h)
        return 0;
    auto* p = static_cast<BYTE*>(LocalLock(h));
    std::memcpy(p, &k->nRequestCode, sizeof(SHORT));
    if (pName)
        std::memcpy(p + REQPLAIN_RECORD, pName, NAMEKEY_LEN);
    LocalUnlock(h);
    return h;
}

/* The names of the marked entries of the list (36 bytes each), in list
** order. Collected before a command acts on them, so that what it does to
** the records cannot disturb the walk. */
std::vector<std::string> MarkedNames(WORD wListType)
{
    std::vector<std::string> names;
    HLOCAL h = MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + sizeof(CLIENT));
    if (!h)
        return names;
    if (dbv_EnumStartSelections(wListType)) {
        SHORT bMore;
        do {
            bMore = dbv_EnumSelections(ENUM_NAMES, h, wListType);
            auto* p = static_cast<const char*>(LocalLock(h));
            names.emplace_back(p + REQPLAIN_RECORD, NAMEKEY_LEN);
            LocalUnlock(h);
        } while (bMore);
    }
    LocalFree(h);
    return names;
}

/* ---- Filling the views ------------------------------------------------------ */

/* Selects the items of a list box whose entries carry the selection mark
** (item data: the position in the page). */
void ShowMarks(HWND hwndList, HGLOBAL hPage)
{
    auto* p = hPage ? static_cast<KEYPAGE*>(GlobalLock(hPage)) : nullptr;
    if (!p)
        return;
    int nItems = static_cast<int>(SendMessage(hwndList, LB_GETCOUNT, 0, 0));
    const KEYENTRY* e = KeyPageEntries(p);
    for (int i = 0; i < nItems; ++i) {
        DWORD pos = static_cast<DWORD>(SendMessage(hwndList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        if (pos < p->nCount && e[pos].bSelected)
            SendMessage(hwndList, LB_SETSEL, TRUE, i);
    }
    GlobalUnlock(hPage);
}

/* The list view's list box with every record, the marked ones selected. */
void FillListView(MASTERSTATE* ps)
{
    if (!ps->hwndList)
        return;
    int nTop = static_cast<int>(SendMessage(ps->hwndList, LB_GETTOPINDEX, 0, 0));
    ps->hAllKeys = dbv_BeginSimpleList(ps->hwndList, 0, ps->pKind->wListType);
    ShowMarks(ps->hwndList, ps->hAllKeys);
    if (nTop > 0)
        SendMessage(ps->hwndList, LB_SETTOPINDEX, static_cast<WPARAM>(nTop), 0);
    InvalidateRect(ps->hwndList, nullptr, TRUE);
}

/* The slot of the navigator's list box, a free one when it has none yet. */
NAVPAGE* NavPage(MASTERSTATE* ps, HWND hwndList)
{
    for (NAVPAGE& page : ps->aPages)
        if (page.hwndList == hwndList)
            return &page;
    for (NAVPAGE& page : ps->aPages)
        if (!page.hwndList || !IsWindow(page.hwndList)) {
            page = NAVPAGE{hwndList, 0, 0};
            return &page;
        }
    return nullptr;
}

/* A list box of the address book or rolodex with the page of a letter. */
void FillNavigatorPage(MASTERSTATE* ps, HWND hwndList, WORD wLetter)
{
    NAVPAGE* page = NavPage(ps, hwndList);
    HGLOBAL hPage = dbv_BeginSimpleList(hwndList, wLetter, ps->pKind->wListType);
    ShowMarks(hwndList, hPage);
    InvalidateRect(hwndList, nullptr, TRUE);
    if (page) {
        page->wLetter = wLetter;
        page->hPage = hPage;
    }
}

/* The pin board's list box with a page of activities: nRows from list
** position nFirst on (nRows 0: every activity), the marked ones selected. */
void FillPinboardPage(MASTERSTATE* ps, HWND hwndList, int nRows, DWORD nFirst)
{
    ps->hAllKeys = dbv_BeginSimpleList(0, 0, ps->pKind->wListType);
    NAVPAGE* page = NavPage(ps, hwndList);
    if (page) {
        page->wLetter = 0;
        page->hPage = ps->hAllKeys;
    }
    SendMessage(hwndList, WM_SETREDRAW, FALSE, 0);
    SendMessage(hwndList, LB_RESETCONTENT, 0, 0);
    if (auto* p = ps->hAllKeys ? static_cast<KEYPAGE*>(GlobalLock(ps->hAllKeys)) : nullptr) {
        DWORD nEnd = nRows > 0 ? nFirst + static_cast<DWORD>(nRows) : p->nCount;
        if (nEnd > p->nCount)
            nEnd = p->nCount;
        for (DWORD pos = nFirst; pos < nEnd; ++pos) {
            int i = static_cast<int>(SendMessage(hwndList, LB_ADDSTRING, 0, static_cast<LPARAM>(pos)));
            if (KeyPageEntries(p)[pos].bSelected)
                SendMessage(hwndList, LB_SETSEL, TRUE, i);
        }
        GlobalUnlock(ps->hAllKeys);
    }
    SendMessage(hwndList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwndList, nullptr, TRUE);
}

BOOL IsPinboard(const MASTERSTATE* ps)
{
    return ps->pKind->nKind == DLGKIND_ACTIVITY;
}

/* Every list box of the view shown filled again from the data store. */
void RefillView(MASTERSTATE* ps)
{
    if (!ps->bNavigator) {
        FillListView(ps);
        return;
    }
    if (IsPinboard(ps)) {
        /* The pin board counts its pages again and asks for its page. */
        PostMessage(ps->hwndNavigator, DBVCHANGED, ps->pKind->wListType, 0);
        return;
    }
    for (NAVPAGE& page : ps->aPages)
        if (page.hwndList && IsWindow(page.hwndList))
            FillNavigatorPage(ps, page.hwndList, page.wLetter);
}

/* ---- Selections --------------------------------------------------------------- */

/* The selection shown in the view goes into the data store's marks. */
void RecordViewSelections(MASTERSTATE* ps)
{
    WORD lt = ps->pKind->wListType;
    if (!ps->bNavigator) {
        if (ps->hwndList && SendMessage(ps->hwndList, LB_GETCOUNT, 0, 0) > 0)
            RecordListBoxSelections(ps->hwndList, lt, 0);
        return;
    }
    for (NAVPAGE& page : ps->aPages) {
        if (!page.hwndList || !IsWindow(page.hwndList))
            continue;
        if (IsPinboard(ps))
            RecordPinboardSelections(page.hwndList);
        else
            RecordListBoxSelections(page.hwndList, lt, static_cast<SHORT>(page.wLetter));
    }
}

void ForgetViewSelections(MASTERSTATE* ps)
{
    WORD lt = ps->pKind->wListType;
    if (!ps->bNavigator) {
        if (ps->hwndList)
            ForgetListBoxSelections(ps->hwndList, lt, 0);
        return;
    }
    for (NAVPAGE& page : ps->aPages)
        if (page.hwndList && IsWindow(page.hwndList))
            ForgetListBoxSelections(page.hwndList, lt, IsPinboard(ps) ? 0 : static_cast<SHORT>(page.wLetter));
}

/* The view's own highlight goes; the marks stay. */
void ClearViewHighlight(MASTERSTATE* ps)
{
    if (!ps->bNavigator) {
        if (ps->hwndList)
            SendMessage(ps->hwndList, LB_SETSEL, FALSE, -1);
        return;
    }
    for (NAVPAGE& page : ps->aPages)
        if (page.hwndList && IsWindow(page.hwndList))
            SendMessage(page.hwndList, LB_SETSEL, FALSE, -1);
}

/* ---- Going to a name ------------------------------------------------------------ */

char FoldLetter(char ch)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
}

/* Moves the view to the closest entry of the name; with bClear the
** selection is cleared first and that entry becomes the selection. */
void GoToName(MASTERSTATE* ps, const char* pszName, BOOL bClear)
{
    if (!pszName)
        return;
    WORD lt = ps->pKind->wListType;
    if (bClear) {
        dbv_SetSelection(SEL_DESELECTALL, 0, 0, lt);
        ClearViewHighlight(ps);
    }
    if (!ps->bNavigator) {
        LONG pos = FindClosestKey(ps->hAllKeys, pszName, lt);
        if (pos < 0)
            return;
        if (bClear) {
            SendMessage(ps->hwndListView, PM_SHOWITEM, static_cast<WPARAM>(pos), 0);
        } else {
            SendMessage(ps->hwndList, LB_SETTOPINDEX, static_cast<WPARAM>(pos), 0);
            SendMessage(ps->hwndList, LB_SETCARETINDEX, static_cast<WPARAM>(pos), FALSE);
        }
        return;
    }
    char chFirst = FoldLetter(pszName[0]);
    if (IsPinboard(ps)) {
        HGLOBAL hAll = dbv_BeginSimpleList(0, 0, lt);
        LONG pos = FindClosestKey(hAll, pszName, lt);
        SendMessage(ps->hwndNavigator, PM_SHOWITEM, pos < 0 || !bClear ? 0xFFFF : static_cast<WPARAM>(pos),
                    static_cast<LPARAM>(static_cast<BYTE>(chFirst)));
        return;
    }
    /* The address book and the rolodex turn to the letter of the name and
    ** are moved to its closest entry there. */
    LONG pos = -1;
    if (chFirst) {
        HGLOBAL hPage = dbv_BeginSimpleList(0, static_cast<WORD>(static_cast<BYTE>(chFirst)), lt);
        pos = FindClosestKey(hPage, pszName, lt);
    }
    SendMessage(ps->hwndNavigator, PM_SHOWITEM, pos < 0 || !bClear ? 0xFFFF : static_cast<WPARAM>(pos),
                static_cast<LPARAM>(static_cast<BYTE>(chFirst)));
}

/* ---- The views ------------------------------------------------------------------- */

HWND CreateListView(HWND hwnd, MASTERSTATE* ps, BOOL bVisible)
{
    char szClass[24];
    LoadString(hInst, IDS_LISTVIEWCLASS, szClass, sizeof szClass);
    RECT rc;
    GetClientRect(hwnd, &rc);
    ps->hwndListView = CreateWindow(szClass, "", WS_CHILD | (bVisible ? WS_VISIBLE : 0), 0, 0, rc.right, rc.bottom,
                                    hwnd, static_cast<HMENU>(IDC_MASTERLISTVIEW), hInst, nullptr);
    return ps->hwndListView;
}

/* The navigator of the kind; 0 when this version has none (its class
** answers no list box). */
HWND CreateNavigator(HWND hwnd, MASTERSTATE* ps)
{
    char szClass[24];
    LoadString(hInst, ps->pKind->idsNavigatorClass, szClass, sizeof szClass);
    RECT rc;
    GetClientRect(hwnd, &rc);
    HWND hwndNav = CreateWindow(szClass, "", WS_CHILD, 0, 0, rc.right, rc.bottom, hwnd,
                                static_cast<HMENU>(ps->pKind->nNavigatorId), hInst, nullptr);
    if (hwndNav && !SendMessage(hwndNav, PM_GETLISTBOX, 0, 0)) {
        DestroyWindow(hwndNav);
        hwndNav = 0;
    }
    /* The address book shows the client term on its cover. */
    if (hwndNav && ps->pKind->nKind == DLGKIND_CLIENT)
        SetWindowText(hwndNav, KindWord(DLGKIND_CLIENT).c_str());
    ps->hwndNavigator = hwndNav;
    return hwndNav;
}

/* Marks again the entries of the names (36-byte keys) in the list view's
** page and shows them selected. */
void RemarkNames(MASTERSTATE* ps, const std::vector<std::string>& names)
{
    WORD lt = ps->pKind->wListType;
    for (const std::string& name : names) {
        char szText[PRO_DISPLAYNAME + NAMEKEY_LEN];
        RecordDisplayName(ps->pKind->nKind, name.data(), szText);
        LONG pos = FindClosestKey(ps->hAllKeys, szText, lt);
        if (pos >= 0 && KeyLstrcmpi(ps->hAllKeys, pos, szText, lt) == 0)
            dbv_SetSelection(SEL_SELECTONE, 0, pos, lt);
    }
    if (!names.empty())
        ShowMarks(ps->hwndList, ps->hAllKeys);
}

/* Switches the window to the navigator (bNavigator) or the list view. The
** selection of the view left goes into the marks first, since making or
** filling the other view rebuilds the pages; the view shown takes the marks
** over. Without a navigator the list view stays. */
void SwitchView(HWND hwnd, MASTERSTATE* ps, BOOL bNavigator)
{
    if (bNavigator == ps->bNavigator && (bNavigator ? ps->hwndNavigator : ps->hwndListView))
        return;
    WORD lt = ps->pKind->wListType;
    RecordViewSelections(ps);
    ClearViewHighlight(ps);
    /* The page of all keys is read again from the database when the
    ** navigator's letter pages give way to it, without their marks. */
    std::vector<std::string> marked = MarkedNames(lt);
    HWND hwndOld = ps->bNavigator ? ps->hwndNavigator : ps->hwndListView;
    BOOL bWasNavigator = ps->bNavigator;
    if (!bWasNavigator)
        for (NAVPAGE& page : ps->aPages)
            page = NAVPAGE{};
    BOOL bMade = bNavigator ? (ps->hwndNavigator || CreateNavigator(hwnd, ps))
                            : (ps->hwndListView || CreateListView(hwnd, ps, FALSE));
    if (!bMade) {
        RefillView(ps);
        return;
    }
    if (hwndOld)
        ShowWindow(hwndOld, SW_HIDE);
    if (bWasNavigator)
        for (NAVPAGE& page : ps->aPages)
            page = NAVPAGE{};
    ps->bNavigator = bNavigator;

    HWND hwndNew = bNavigator ? ps->hwndNavigator : ps->hwndListView;
    RECT rc;
    GetClientRect(hwnd, &rc);
    MoveWindow(hwndNew, 0, 0, rc.right, rc.bottom, TRUE);
    if (!bNavigator) {
        FillListView(ps);
        RemarkNames(ps, marked);
    }
    char szFirst[PRO_DISPLAYNAME + NAMEKEY_LEN] = "A";
    if (!marked.empty())
        RecordDisplayName(ps->pKind->nKind, marked.front().data(), szFirst);
    GoToName(ps, szFirst, FALSE);
    ShowWindow(hwndNew, SW_SHOW);
    SetFocus(hwndNew);
}

/* ---- Record windows ----------------------------------------------------------------- */

/* The master window of a kind, 0 when it is not open. */
HWND FindMasterWindow(const MASTERKIND* k)
{
    if (!hwndMDIClient)
        return 0;
    char szWanted[24], szClass[24];
    LoadString(hInst, k->idsClass, szWanted, sizeof szWanted);
    for (HWND h = GetWindow(hwndMDIClient, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (GetClassName(h, szClass, sizeof szClass) && std::strcmp(szClass, szWanted) == 0)
            return h;
    }
    return 0;
}

/* The menu commands of a record window: its menu is its kind's. New opens
** another record window; the views and the commands of the list go to the
** kind's window when it is open; the rest have nothing to act on here. */
void RecordWindowCommand(HWND hwnd, WPARAM wCommand, LPARAM)
{
    MDIDLGDATA* p = LockDlgWindowData(hwnd);
    SHORT nKind = p ? p->nKind : 0;
    UnlockDlgWindowData(hwnd);
    const MASTERKIND* k = KindOf(nKind);
    if (!k)
        return;
    if (wCommand == IDM_NEW) {
        OpenNewRecordWindow(nKind, DLGMODE_NEW);
        return;
    }
    if (wCommand == k->idmVisual || wCommand == k->idmList) {
        if (HWND hwndMaster = FindMasterWindow(k))
            SendMessage(hwndMaster, WM_COMMAND, wCommand, 0);
        return;
    }
    if (wCommand == IDM_IMPORT) {
        ExecImport(hwnd, k->nTransferKind);
        return;
    }
    if (wCommand == IDM_EXPORT) {
        HWND hwndMaster = FindMasterWindow(k);
        ExecExport(hwndMaster ? hwndMaster : hwnd, k->nTransferKind);
        return;
    }
    for (const UINT* pidm = k->aidmReports; *pidm; ++pidm)
        if (*pidm == wCommand)
            RunMasterReport(hwnd, nKind, wCommand);
}

/* Creates a record window on a request block that it takes over; 0 when it
** cannot be made (the block is then freed when the window never took it). */
HWND CreateRecordWindow(const MASTERKIND* k, SHORT nMode, HLOCAL hBlock, const char* pszTitle)
{
    MDIDLGCREATE create = {};
    create.lpfnDlgProc = GENERICDLG;
    create.idsIcon = k->idsIcon;
    create.idsTemplate = k->idsTemplate;
    create.cbData = 0;
    create.hData = hBlock;
    create.nKind = k->nKind;
    create.nMode = nMode;
    create.lpfnCommand = RecordWindowCommand;
    create.lpfnDestroy = nullptr;
    /* A window refused for the count never sees the block. */
    BOOL bRoom = NumberOfMDIChildren + MDIChildWeight(IDS_FORMCLASS) <= MAX_MDI_CHILDREN;
    HWND hwndRecord = InitMDICreate(IDS_FORMCLASS, pszTitle, reinterpret_cast<LPARAM>(&create));
    if (!hwndRecord && !bRoom)
        LocalFree(hBlock);
    return hwndRecord;
}

/* The record window of a record closes without saving: the record it
** showed is gone. */
void CloseRecordWindowOf(SHORT nKind, const char* pszDisplayName)
{
    HWND hwndRecord = CheckForExistingMDIChild(static_cast<WORD>(nKind), reinterpret_cast<LPARAM>(pszDisplayName));
    if (!hwndRecord)
        return;
    if (MDIDLGDATA* p = LockDlgWindowData(hwndRecord)) {
        p->bClosing = TRUE;
        UnlockDlgWindowData(hwndRecord);
    }
    SendMessage(hwndRecord, WM_CLOSE, 0, 0);
}

/* ---- Commands --------------------------------------------------------------------------- */

/* Open: every selected record in its own window, stopping at the first that
** cannot be opened. */
void OpenSelected(MASTERSTATE* ps)
{
    RecordViewSelections(ps);
    for (const std::string& name : MarkedNames(ps->pKind->wListType))
        if (!OpenRecordWindow(ps->pKind->nKind, name.data()))
            break;
}

void SetAllMarks(HWND, MASTERSTATE* ps, SHORT op)
{
    dbv_SetSelection(op, 0, 0, ps->pKind->wListType);
    RefillView(ps);
}

/* Select page, deselect page: the entries the navigator shows. */
void SetPageMarks(MASTERSTATE* ps, BOOL bSelect)
{
    if (!ps->bNavigator)
        return;
    for (NAVPAGE& page : ps->aPages) {
        if (!page.hwndList || !IsWindow(page.hwndList))
            continue;
        SendMessage(page.hwndList, LB_SETSEL, bSelect, -1);
        if (IsPinboard(ps))
            RecordPinboardSelections(page.hwndList);
        else
            dbv_SetSelection(bSelect ? SEL_SELECTALL : SEL_DESELECTALL, static_cast<SHORT>(page.wLetter), 0,
                             ps->pKind->wListType);
    }
}

void MasterCommand(HWND hwnd, const MASTERKIND* k, WPARAM wCommand)
{
    MASTERSTATE* ps = LockState(hwnd);
    if (!ps)
        return;
    switch (wCommand) {
    case IDM_NEW:
        OpenNewRecordWindow(k->nKind, DLGMODE_NEW);
        break;
    case IDM_OPEN:
        OpenSelected(ps);
        break;
    case IDM_DELETE:
        UnlockState(hwnd);
        DeleteSelectedRecords(hwnd);
        return;
    case IDM_COUNT:
        RecordViewSelections(ps);
        CountItems(hwnd, k->wListType);
        break;
    case IDM_IMPORT:
        UnlockState(hwnd);
        ExecImport(hwnd, k->nTransferKind);
        return;
    case IDM_EXPORT:
        UnlockState(hwnd);
        ExecExport(hwnd, k->nTransferKind);
        return;
    case IDM_SELECTALL:
        SetAllMarks(hwnd, ps, SEL_SELECTALL);
        break;
    case IDM_DESELECTALL:
        SetAllMarks(hwnd, ps, SEL_DESELECTALL);
        break;
    case IDM_SELECTPAGE:
        SetPageMarks(ps, TRUE);
        break;
    case IDM_DESELECTPAGE:
        SetPageMarks(ps, FALSE);
        break;
    default:
        if (wCommand == k->idmVisual || wCommand == k->idmList) {
            SwitchView(hwnd, ps, wCommand == k->idmVisual);
            break;
        }
        for (const UINT* pidm = k->aidmReports; *pidm; ++pidm)
            if (*pidm == wCommand) {
                /* A report's "Selected items" walks the marks; the report's
                ** dialog is modal, so the state is not held across it. */
                RecordViewSelections(ps);
                UnlockState(hwnd);
                RunMasterReport(hwnd, k->nKind, wCommand);
                return;
            }
        break;
    }
    UnlockState(hwnd);
}

/* ---- The window procedure ------------------------------------------------------------------ */

/* The preferred outer size of the window in the view the flags choose. */
void PreferredSize(const MASTERKIND* k, RECT* prc)
{
    BOOL bVisual = (ViewBitFlags & k->bViewFlag) != 0;
    int cx = (bVisual ? k->nVisualWidth : k->nListWidth) * nSystemFontWidth;
    int cy = (bVisual ? k->nVisualHeight : k->nListHeight) * nSystemFontHeight;
    if (bVisual && k->nKind == DLGKIND_PROFESSIONAL) {
        /* The rolodex is a square of 15 lines inside the borders, under the caption. */
        RECT rc = {0, 0, 15 * nSystemFontHeight, 15 * nSystemFontHeight};
        AdjustWindowRect(&rc, WS_OVERLAPPEDWINDOW, FALSE);
        cx = rc.right - rc.left;
        cy = rc.bottom - rc.top;
    }
    SetRect(prc, 0, 0, cx, cy);
}

/* The smallest size the placement may give, or FALSE for none. */
BOOL SmallestSize(const MASTERKIND* k, RECT* prc)
{
    if (k->nKind == DLGKIND_CLIENT)
        return FALSE;
    BOOL bVisual = (ViewBitFlags & k->bViewFlag) != 0;
    if (k->nKind == DLGKIND_ACTIVITY) {
        RECT rc;
        PreferredSize(k, &rc);
        SetRect(prc, 0, 0, rc.right * 3 / 4, rc.bottom * 3 / 4);
        return TRUE;
    }
    if (!bVisual) {
        PreferredSize(k, prc);
        return TRUE;
    }
    int nBorder = GetSystemMetrics(SM_CXFRAME);
    SetRect(prc, 0, 0, 12 * nSystemFontHeight + 2 * nBorder,
            12 * nSystemFontHeight + GetSystemMetrics(SM_CYCAPTION) + 2 * nBorder);
    return TRUE;
}

void PlaceMasterWindow(HWND hwnd, const MASTERKIND* k)
{
    RECT rcPreferred, rcSmallest, rc;
    PreferredSize(k, &rcPreferred);
    BOOL bSmallest = SmallestSize(k, &rcSmallest);
    if (!GetBestWindowRect(GetParent(hwnd), hwnd, k->nPlaceCode, &rcPreferred, bSmallest ? &rcSmallest : nullptr,
                           &rc))
        rc = rcPreferred;
    MoveWindow(hwnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

LRESULT OnCreate(HWND hwnd, const MASTERKIND* k)
{
    HLOCAL h = MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(MASTERSTATE));
    SetWindowWord(hwnd, 0, h);
    if (!h)
        return 0;
    MASTERSTATE* ps = LockState(hwnd);
    ps->pKind = k;
    dbv_RegisterWindow(hwnd, k->wListType);
    PlaceMasterWindow(hwnd, k);
    BOOL bNavigator = (ViewBitFlags & k->bViewFlag) != 0;
    if (bNavigator && CreateNavigator(hwnd, ps)) {
        ps->bNavigator = TRUE;
        GoToName(ps, "A", FALSE);
        ShowWindow(ps->hwndNavigator, SW_SHOW);
    } else {
        CreateListView(hwnd, ps, TRUE);
    }
    UnlockState(hwnd);
    return 0;
}

/* Another client dialog window of the work form window's kind keeps the
** project owners in use. */
BOOL WorkFormWindowOpen()
{
    if (!hwndMDIClient)
        return FALSE;
    constexpr SHORT DLGKIND_WORKFORM = 6;
    for (HWND h = GetWindow(hwndMDIClient, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        MDIDLGDATA* p = nullptr;
        char szClass[24], szForm[24];
        LoadString(hInst, IDS_FORMCLASS, szForm, sizeof szForm);
        if (!GetClassName(h, szClass, sizeof szClass) || std::strcmp(szClass, szForm) != 0)
            continue;
        p = LockDlgWindowData(h);
        BOOL bForm = p && p->nKind == DLGKIND_WORKFORM;
        UnlockDlgWindowData(h);
        if (bForm)
            return TRUE;
    }
    return FALSE;
}

void OnDestroy(HWND hwnd, const MASTERKIND* k)
{
    if (k->nKind == DLGKIND_CLIENT && !WorkFormWindowOpen())
        dbv_EndList(LT_PROJECTOWNERS, -1);
    dbv_EndSimpleList(k->wListType);
    dbv_UnRegisterWindow(hwnd, k->wListType);
    FrameEndDocument(hwnd);
    TerminateMDIChild(MDIChildWeight(k->idsClass));
    if (HLOCAL h = static_cast<HLOCAL>(GetWindowWord(hwnd, 0))) {
        SetWindowWord(hwnd, 0, 0);
        LocalFree(h);
    }
}

/* Deactivation gives back the memory of the lists that no view shows. */
void ReleaseLists(MASTERSTATE* ps)
{
    if (ps->pKind->nKind == DLGKIND_CLIENT)
        dbv_ReleaseListMem(-1, LT_PROJECTOWNERS);
    if (ps->bNavigator && !IsPinboard(ps)) {
        WORD wLetters = static_cast<WORD>(ps->aPages[0].wLetter | (ps->aPages[1].wLetter << 8));
        dbv_ReleaseSimpleListMem(wLetters, ps->pKind->wListType);
    }
}

HGLOBAL PageOfList(MASTERSTATE* ps, HWND hwndList)
{
    if (hwndList == ps->hwndList)
        return ps->hAllKeys;
    for (NAVPAGE& page : ps->aPages)
        if (page.hwndList == hwndList)
            return page.hPage;
    return 0;
}

/* PM_LISTCREATED: the list view hands over its list box (whenever it must
** be filled), the pin board a page of it. */
void OnListCreated(MASTERSTATE* ps, HWND hwndList, LPARAM lParam)
{
    /* The list view sends it from its creation, before CreateWindow has
    ** told this window its handle. */
    HWND hwndView = GetParent(hwndList);
    if (GetDlgCtrlID(hwndView) == IDC_MASTERLISTVIEW) {
        ps->hwndListView = hwndView;
        if (ps->hwndList == hwndList && SendMessage(hwndList, LB_GETCOUNT, 0, 0) > 0)
            RecordListBoxSelections(hwndList, ps->pKind->wListType, 0);
        ps->hwndList = hwndList;
        FillListView(ps);
        return;
    }
    RecordPinboardSelections(hwndList);
    FillPinboardPage(ps, hwndList, LOWORD(lParam), HIWORD(lParam));
}

/* PM_LISTCLICK: a plain click drops the selection kept elsewhere: the other
** pages of the navigator, and every mark of the list. */
void OnListClick(MASTERSTATE* ps, HWND hwndClicked)
{
    if (ps->bNavigator) {
        for (NAVPAGE& page : ps->aPages)
            if (page.hwndList && page.hwndList != hwndClicked && IsWindow(page.hwndList))
                SendMessage(page.hwndList, LB_SETSEL, FALSE, -1);
    } else if (!hwndClicked && ps->hwndList) {
        SendMessage(ps->hwndList, LB_SETSEL, FALSE, -1);
    }
    dbv_SetSelection(SEL_DESELECTALL, 0, 0, ps->pKind->wListType);
}

LRESULT MasterWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, const MASTERKIND* k)
{
    if (msg == WM_CREATE)
        return OnCreate(hwnd, k);
    if (msg == WM_DESTROY) {
        OnDestroy(hwnd, k);
        return DefMDIChildProc(hwnd, msg, wParam, lParam);
    }
    if (msg == WM_COMMAND) {
        MasterCommand(hwnd, k, wParam);
        return 0;
    }
    if (msg == PM_HELPCONTEXT) {
        dwHelpContext = k->dwHelp;
        return 1;
    }
    MASTERSTATE* ps = LockState(hwnd);
    if (!ps)
        return DefMDIChildProc(hwnd, msg, wParam, lParam);
    LRESULT lResult = 0;
    BOOL bHandled = TRUE;
    switch (msg) {
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) {
            if (ps->hwndListView)
                MoveWindow(ps->hwndListView, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            if (ps->hwndNavigator)
                MoveWindow(ps->hwndNavigator, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        }
        bHandled = FALSE;
        break;
    case WM_SETFOCUS:
        if (HWND hwndView = ps->bNavigator ? ps->hwndNavigator : ps->hwndListView)
            SetFocus(hwndView);
        break;
    case WM_MDIACTIVATE:
        ActivateDocumentMenu(hwnd, k->nKind, wParam, lParam);
        if (!wParam)
            ReleaseLists(ps);
        bHandled = FALSE;
        break;
    case WM_MEASUREITEM: {
        auto* pmis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        pmis->itemHeight = static_cast<UINT>(nSystemFontHeight + 2);
        lResult = TRUE;
        break;
    }
    case WM_DRAWITEM: {
        auto* pdis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        BOOL bListView = pdis->hwndItem == ps->hwndList;
        DrawSimpleListItem(pdis, PageOfList(ps, pdis->hwndItem), k->wListType, bListView ? 1 : 0);
        lResult = TRUE;
        break;
    }
    case PM_LISTCREATED:
        OnListCreated(ps, static_cast<HWND>(wParam), lParam);
        break;
    case PM_FILLLIST:
        if (HIWORD(lParam))
            RecordListBoxSelections(static_cast<HWND>(wParam), k->wListType, static_cast<SHORT>(HIWORD(lParam)));
        FillNavigatorPage(ps, static_cast<HWND>(wParam), LOWORD(lParam));
        break;
    case PM_PINBOARDCOUNT: {
        HGLOBAL hAll = dbv_BeginSimpleList(0, 0, k->wListType);
        auto* p = hAll ? static_cast<KEYPAGE*>(GlobalLock(hAll)) : nullptr;
        lResult = p ? static_cast<LRESULT>(p->nCount) : 0;
        if (p)
            GlobalUnlock(hAll);
        break;
    }
    case PM_LISTCLICK:
        OnListClick(ps, static_cast<HWND>(wParam));
        break;
    case DBVCHANGED:
        RefillView(ps);
        break;
    case PM_FIND:
        GoToName(ps, reinterpret_cast<LPCSTR>(lParam), wParam != 0);
        break;
    case PM_QUERYSELECTION: {
        RecordViewSelections(ps);
        BOOL bAny = dbv_EnumStartSelections(k->wListType) != 0;
        if (bAny)
            ForgetViewSelections(ps);
        lResult = bAny ? 1 : 0;
        break;
    }
    case PM_QUERYFIND:
    case PM_QUERYSELECTALL:
        lResult = 1;
        break;
    case PM_QUERYSELECTPAGE:
        lResult = ps->bNavigator ? 1 : 0;
        break;
    case PM_SELECTIONS:
        if (wParam)
            RecordViewSelections(ps);
        else
            ForgetViewSelections(ps);
        break;
    case PM_ARRANGEWEIGHT:
        lResult = IsIconic(hwnd) ? 8 : wParam == static_cast<WPARAM>(k->nKind) ? 6 : 2;
        break;
    case PM_PREFERREDSIZE:
        PreferredSize(k, reinterpret_cast<RECT*>(lParam));
        lResult = 1;
        break;
    case PM_TERMINOLOGY:
        if (ps->hwndNavigator && k->nKind == DLGKIND_CLIENT)
            SetWindowText(ps->hwndNavigator, KindWord(DLGKIND_CLIENT).c_str());
        break;
    case WM_QUERYENDSESSION:
        lResult = 1;
        break;
    default:
        bHandled = FALSE;
        break;
    }
    UnlockState(hwnd);
    return bHandled ? lResult : DefMDIChildProc(hwnd, msg, wParam, lParam);
}

} // namespace

LRESULT CLIENTWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return MasterWndProc(hwnd, msg, wParam, lParam, &kindClient);
}

LRESULT PROFESSIONALWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return MasterWndProc(hwnd, msg, wParam, lParam, &kindProfessional);
}

LRESULT ACTIVITYWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return MasterWndProc(hwnd, msg, wParam, lParam, &kindActivity);
}

void ClientCommand(HWND hwnd, WPARAM wCommand) { MasterCommand(hwnd, &kindClient, wCommand); }
void ProfessionalCommand(HWND hwnd, WPARAM wCommand) { MasterCommand(hwnd, &kindProfessional, wCommand); }
void ActivityCommand(HWND hwnd, WPARAM wCommand) { MasterCommand(hwnd, &kindActivity, wCommand); }

HWND OpenNewRecordWindow(SHORT nKind, SHORT nMode)
{
    const MASTERKIND* k = KindOf(nKind);
    if (!k)
        return 0;
    HLOCAL h = NewRecordBlock(k, nullptr);
    if (!h)
        return 0;
    std::string title = LoadText(IDS_NEWRECORD) + KindWord(nKind);
    HWND hwndRecord = CreateRecordWindow(k, nMode, h, title.c_str());
    if (hwndRecord)
        SetFocus(hwndRecord);
    return hwndRecord;
}

HWND OpenRecordWindow(SHORT nKind, const char* pName)
{
    const MASTERKIND* k = KindOf(nKind);
    if (!k || !pName)
        return 0;
    char szTitle[PRO_DISPLAYNAME + NAMEKEY_LEN];
    RecordDisplayName(nKind, pName, szTitle);
    if (HWND hwndOpen = CheckForExistingMDIChild(static_cast<WORD>(nKind), reinterpret_cast<LPARAM>(szTitle))) {
        if (IsIconic(hwndOpen))
            SendMessage(hwndMDIClient, WM_MDIRESTORE, hwndOpen, 0);
        SendMessage(hwndMDIClient, WM_MDIACTIVATE, hwndOpen, 0);
        BringWindowToTop(hwndOpen);
        return hwndOpen;
    }
    HLOCAL h = NewRecordBlock(k, pName);
    if (!h)
        return 0;
    if (dbv_Read(h) != DBV_OK) {
        LocalFree(h);
        return 0;
    }
    return CreateRecordWindow(k, DLGMODE_OPEN, h, szTitle);
}

DELETEVERDICT CheckRecordDelete(SHORT nKind, const void* pRecord)
{
    if (nKind == DLGKIND_CLIENT) {
        CLIENT client;
        std::memcpy(&client, pRecord, sizeof client);
        const double adTotals[] = {client.dClosedCharges, client.dClosedAdjustments, client.dClosedPayments,
                                   client.dClosedDiscounts, client.dClosedLateFees, client.dClosedTax,
                                   client.dClosedWriteOffs};
        for (double d : adTotals)
            if (d != 0.0)
                return DELETE_YTDBALANCES;
    }
    char szName[NAMEKEY_LEN];
    std::memcpy(szName, pRecord, NAMEKEY_LEN);
    return HasFormsOrInvoices(nKind, szName) ? DELETE_ACTIVE : DELETE_ALLOWED;
}

/* Deletes one record that may go: a client's projects first, then the
** record, in one transaction. The result of the data store. */
static SHORT DeleteOneRecord(const MASTERKIND* k, HLOCAL hBlock)
{
    if (!dbv_BeginBulk(0))
        return DBV_FAILED;
    SHORT rc = DBV_OK;
    if (k->nKind == DLGKIND_CLIENT) {
        CLIENT client;
        auto* p = static_cast<const BYTE*>(LocalLock(hBlock));
        std::memcpy(&client, p + REQPLAIN_RECORD, sizeof client);
        LocalUnlock(hBlock);
        rc = DeleteProjectDataBase(nullptr, &client);
    }
    if (rc == DBV_OK)
        rc = dbv_Delete(hBlock);
    SHORT rcEnd = dbv_EndBulk(rc == DBV_OK);
    return rc == DBV_OK ? rcEnd : rc;
}

int DeleteSelectedRecords(HWND hwnd)
{
    MASTERSTATE* ps = LockState(hwnd);
    if (!ps)
        return 0;
    const MASTERKIND* k = ps->pKind;
    RecordViewSelections(ps);
    if (!DeletePrompt(hwnd, k->wListType)) {
        ForgetViewSelections(ps);
        UnlockState(hwnd);
        return 0;
    }
    std::vector<std::string> names = MarkedNames(k->wListType);
    UnlockState(hwnd);

    HCURSOR hcurOld = SetCursor(LoadCursor(0, IDC_WAIT));
    dbv_UnRegisterWindow(0, REG_SUSPENDNOTIFY);
    SHORT rcOpen = dbv_Open(k->nSlot);
    SHORT rcOpenProjects = k->nKind == DLGKIND_CLIENT ? dbv_Open(SLOT_PRJ) : DBV_ALREADYOPEN;
    int nDeleted = 0;
    for (const std::string& name : names) {
        HLOCAL h = NewRecordBlock(k, name.data());
        if (!h)
            break;
        if (dbv_Read(h) != DBV_OK) {
            /* Gone meanwhile: nothing to delete. */
            LocalFree(h);
            continue;
        }
        auto* p = static_cast<const BYTE*>(LocalLock(h));
        DELETEVERDICT verdict = CheckRecordDelete(k->nKind, p + REQPLAIN_RECORD);
        LocalUnlock(h);
        char szName[PRO_DISPLAYNAME + NAMEKEY_LEN];
        RecordDisplayName(k->nKind, name.data(), szName);
        if (verdict != DELETE_ALLOWED) {
            LocalFree(h);
            std::string text = szName + LoadText(verdict == DELETE_YTDBALANCES ? IDS_YTDBALANCES : IDS_ACTIVEFORMS);
            SetCursor(hcurOld ? hcurOld : LoadCursor(0, IDC_ARROW));
            int nAnswer = MessageBox(hwnd, text.c_str(), nullptr, MB_OKCANCEL | MB_ICONEXCLAMATION);
            SetCursor(LoadCursor(0, IDC_WAIT));
            if (nAnswer == IDCANCEL)
                break;
            continue;
        }
        SHORT rc = DeleteOneRecord(k, h);
        LocalFree(h);
        if (rc != DBV_OK && rc != DBV_LIMIT)
            break;
        ++nDeleted;
        CloseRecordWindowOf(k->nKind, szName);
    }
    dbv_RegisterWindow(0, REG_RESUMENOTIFY);
    dbv_InformRegisteredWindows(k->wListType, 0);
    if (rcOpen == DBV_OK)
        dbv_Close(k->nSlot);
    if (rcOpenProjects == DBV_OK)
        dbv_Close(SLOT_PRJ);
    SetCursor(hcurOld ? hcurOld : LoadCursor(0, IDC_ARROW));
    return nDeleted;
}
