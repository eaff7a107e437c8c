/*
** The menus of the frame: the cache by index, the switch that follows the
** active document window, the check marks of the view options, the
** terminology words in pop-up titles and sort items, and the enabling of
** items by asking the active window before a pop-up opens.
*/
#include "shell/menus.h"

#include "platform/clipboard.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "kit/column_layout.h"
#include "kit/terminology.h"
#include "resources/ids/app.h"
#include "shell/toolbar.h"

#include <cctype>
#include <cstdio>
#include <cstring>

static const char szMenuLoadFailure[] = "Menu Load Failure";
static const char szAnalysis[] = " a&nalysis...";
static const char szTaxable[] = "Ta&xable";

/* Room for a word (15 characters), its "&" and a suffix. */
static constexpr int CCH_MENUTEXT = 64;

/* The resources and the position of the "&Window" pop-up, by index. */
struct MENUDEF {
    const char* pszName;
    int nWindowPos;
};
static const MENUDEF aMenuDefs[MENU_COUNT] = {
    {"M1", 2}, {"M2", 5}, {"M3", 5}, {"M4", 5}, {"M5", 4},
    {"M6", 2}, {"M7", 5}, {"M8", 4}, {"M9", 4},
};

/* The cache: the loaded menus and their "&Window" pop-ups. */
struct MENUCACHE {
    char aszName[MENU_COUNT][4];  /* recorded by InitLoadMenu */
    int anWindowPos[MENU_COUNT];
    HMENU ahMenu[MENU_COUNT];     /* 0 while not loaded */
    HMENU ahWindow[MENU_COUNT];
    int nCurrent;                 /* index in the bar now */
    int nPrevious;                /* index in the bar before it */
};
static MENUCACHE cache;

/* The work-form sort commands that a check replaces. */
static const UINT aSortCommands[] = {
    IDM_SORTPROFESSIONAL, IDM_SORTACTIVITY, IDM_SORTPROJECT, IDM_SORTFROMDATE,
    IDM_SORTTODATE,       IDM_SORTFORMTYPE, IDM_SORTNONE,    IDM_SORTCLIENT,
    IDM_SORTTAXABLE,
};

/* ---- small helpers ---- */

static BOOL HasItem(HMENU hmenu, UINT id)
{
    return GetMenuState(hmenu, id, MF_BYCOMMAND) != static_cast<UINT>(-1);
}

static void CheckItem(HMENU hmenu, UINT id, BOOL bCheck)
{
    CheckMenuItem(hmenu, id, MF_BYCOMMAND | (bCheck ? MF_CHECKED : MF_UNCHECKED));
}

/* Checks one of two exclusive commands. */
static void CheckPair(HMENU hmenu, UINT idOn, UINT idOff, BOOL bFirst)
{
    CheckItem(hmenu, idOn, bFirst);
    CheckItem(hmenu, idOff, !bFirst);
}

static void EnableItems(HMENU hmenu, const UINT* aIds, int nIds, BOOL bEnable)
{
    for (int i = 0; i < nIds; ++i)
        EnableMenuItem(hmenu, aIds[i], MF_BYCOMMAND | (bEnable ? MF_ENABLED : MF_GRAYED));
}

/* Renames the pop-up at a position of hmenu, keeping the pop-up. */
static void RenamePopup(HMENU hmenu, int nPos, LPCSTR szText)
{
    HMENU hPopup = GetSubMenu(hmenu, nPos);
    if (hPopup)
        ModifyMenu(hmenu, nPos, MF_BYPOSITION | MF_POPUP, hPopup, szText);
}

/* A word with its accelerator letter chosen while excluding szExcluded; the
** letter chosen is added to szExcluded when bReserve (it holds CCH_MENUTEXT). */
static void WordWithKey(LPSTR szOut, LPCSTR szWord, LPSTR szExcluded, BOOL bReserve)
{
    std::snprintf(szOut, CCH_MENUTEXT - 1, "%s", szWord);
    char ch = SetAccKey(szOut, szExcluded);
    if (ch && bReserve) {
        size_t n = std::strlen(szExcluded);
        if (n + 1 < CCH_MENUTEXT) {
            szExcluded[n] = ch;
            szExcluded[n + 1] = '\0';
        }
    }
}

/* Renames the first pop-up of a menu to a terminology word with its
** accelerator letter chosen outside the letters of string idsExclude. */
static void RenameFirstPopup(HMENU hmenu, LPCSTR szWord, UINT idsExclude)
{
    char szExcluded[CCH_MENUTEXT];
    char szText[CCH_MENUTEXT];
    LoadString(hInst, idsExclude, szExcluded, sizeof(szExcluded));
    WordWithKey(szText, szWord, szExcluded, FALSE);
    RenamePopup(hmenu, 0, szText);
}

/* Puts an item at the top of a pop-up, or renames it where it is. */
static void PutSortItem(HMENU hSort, UINT id, LPCSTR szText, int nPos)
{
    if (HasItem(hSort, id))
        ModifyMenu(hSort, id, MF_BYCOMMAND | MF_STRING, id, szText);
    else
        InsertMenu(hSort, nPos, MF_BYPOSITION | MF_STRING, id, szText);
}

/* The kinds of windows that share the menu of index 6. */
enum FORMSMENUKIND { FORMS_NEWFORM, FORMS_DRAWER, FORMS_INVOICE };

static FORMSMENUKIND FormsMenuKind(HWND hwnd)
{
    char szClass[16], szWant[16];
    if (!hwnd || !GetClassName(hwnd, szClass, sizeof(szClass)))
        return FORMS_NEWFORM;
    LoadString(hInst, IDS_DRAWERWINDOWCLASS, szWant, sizeof(szWant));
    if (strcasecmp(szClass, szWant) == 0)
        return FORMS_DRAWER;
    LoadString(hInst, IDS_INVOICECLASS, szWant, sizeof(szWant));
    if (strcasecmp(szClass, szWant) == 0)
        return FORMS_INVOICE;
    return FORMS_NEWFORM;
}

/* Checks one sort command among a set, after unchecking the set. */
static void CheckSort(HMENU hmenu, const UINT* aIds, int nIds, UINT idChecked)
{
    for (int i = 0; i < nIds; ++i)
        CheckItem(hmenu, aIds[i], FALSE);
    CheckItem(hmenu, idChecked, TRUE);
}

/* Index 6: the sort items of the terminology words, then the items that
** depend on the kind of window the menu is for. */
static void ManageFormsMenu(HMENU hmenu, HWND hwnd)
{
    HMENU hSort = GetSubMenu(GetSubMenu(hmenu, 2), 3);
    if (!hSort)
        return;

    /* The letters are chosen in one order every time, the client word's
    ** first, so that each item keeps its letter whichever items are there. */
    char szExcluded[CCH_MENUTEXT];
    char szClient[CCH_MENUTEXT], szPro[CCH_MENUTEXT], szAct[CCH_MENUTEXT], szPrj[CCH_MENUTEXT];
    char szWord[CCH_MENUTEXT];
    LoadString(hInst, IDS_EXCLUDESORT, szExcluded, sizeof(szExcluded));
    ToolBarGetCaption(TOOLBAR_CLIENT, szWord, sizeof(szWord));
    WordWithKey(szClient, szWord, szExcluded, TRUE);
    ToolBarGetCaption(TOOLBAR_PROFESSIONAL, szWord, sizeof(szWord));
    WordWithKey(szPro, szWord, szExcluded, TRUE);
    ToolBarGetCaption(TOOLBAR_ACTIVITY, szWord, sizeof(szWord));
    WordWithKey(szAct, szWord, szExcluded, TRUE);
    GetProjectWord(szWord, sizeof(szWord));
    WordWithKey(szPrj, szWord, szExcluded, TRUE);

    PutSortItem(hSort, IDM_SORTPROFESSIONAL, szPro, 0);
    PutSortItem(hSort, IDM_SORTACTIVITY, szAct, 1);
    PutSortItem(hSort, IDM_SORTPROJECT, szPrj, 2);

    static const UINT aDrawerOn[] = {IDM_MAKEINVOICE, IDM_AUTOINVOICE, IDM_EXPORT, IDM_NEW, IDM_WIPREPORT};
    static const UINT aInvoiceOff[] = {IDM_IMPORT, IDM_EXPORT, IDM_MAKEINVOICE, IDM_AUTOINVOICE, IDM_WIPREPORT};
    static const UINT aFormOff[] = {IDM_NEW, IDM_MAKEINVOICE, IDM_AUTOINVOICE, IDM_WIPREPORT};
    static const UINT aFormOn[] = {IDM_IMPORT, IDM_EXPORT};
    const int nSort = static_cast<int>(sizeof(aSortCommands) / sizeof(aSortCommands[0]));

    FORMSMENUKIND eKind = FormsMenuKind(hwnd);
    if (eKind == FORMS_NEWFORM) {
        EnableItems(hmenu, aFormOff, 4, FALSE);
        EnableItems(hmenu, aFormOn, 2, TRUE);
        DeleteMenu(hmenu, IDM_SORTTAXABLE, MF_BYCOMMAND);
        PutSortItem(hSort, IDM_SORTCLIENT, szClient, 0);
        CheckSort(hmenu, aSortCommands, nSort, static_cast<UINT>(NEWWIPScolLayout.nSortCmd));
        return;
    }
    EnableItems(hmenu, aDrawerOn, 5, TRUE);
    EnableMenuItem(hmenu, IDM_IMPORT, MF_BYCOMMAND | MF_GRAYED);
    DeleteMenu(hmenu, IDM_SORTCLIENT, MF_BYCOMMAND);
    PutSortItem(hSort, IDM_SORTTAXABLE, szTaxable, 0);
    CheckSort(hmenu, aSortCommands, nSort, static_cast<UINT>(WIPScolLayout.nSortCmd));
    if (eKind == FORMS_INVOICE)
        EnableItems(hmenu, aInvoiceOff, 5, FALSE);
}

/* ---- the cache ---- */

void InitLoadMenu()
{
    for (int i = 0; i < MENU_COUNT; ++i) {
        std::snprintf(cache.aszName[i], sizeof(cache.aszName[i]), "%s", aMenuDefs[i].pszName);
        cache.anWindowPos[i] = aMenuDefs[i].nWindowPos;
        cache.ahMenu[i] = 0;
        cache.ahWindow[i] = 0;
    }
    cache.nCurrent = MENU_FRAME;
    cache.nPrevious = MENU_FRAME;
}

HMENU GetLoadedMenu(int nMenu)
{
    if (nMenu < 0 || nMenu >= MENU_COUNT)
        return 0;
    return cache.ahMenu[nMenu];
}

static void DestroyCachedMenu(int nMenu)
{
    if (cache.ahMenu[nMenu])
        DestroyMenu(cache.ahMenu[nMenu]);
    cache.ahMenu[nMenu] = 0;
    cache.ahWindow[nMenu] = 0;
}

DWORD ActivateMenu(int nMenu, BOOL bActivate, HWND hwndOther, HWND hwnd)
{
    if (!bActivate) {
        if (hwndOther)
            return 0;
        nMenu = MENU_FRAME;
        hwnd = 0;
    }
    if (nMenu < 0 || nMenu >= MENU_COUNT)
        return 0;

    if (!cache.ahMenu[nMenu]) {
        HMENU hmenu = LoadMenu(hInst, cache.aszName[nMenu]);
        if (!hmenu) {
            MessageBox(hwndFrame, szMenuLoadFailure, nullptr, MB_OK);
            return 0;
        }
        cache.ahMenu[nMenu] = hmenu;
        cache.ahWindow[nMenu] = GetSubMenu(hmenu, cache.anWindowPos[nMenu]);
        ManageMenus(nMenu, hmenu, hwnd);
    } else if (nMenu == MENU_FORMS) {
        ManageMenus(nMenu, cache.ahMenu[nMenu], hwnd);
    }

    /* Keep the frame's own menu, the one in the bar and the one asked for. */
    int nOld = cache.nPrevious;
    if (nOld != nMenu && nOld != cache.nCurrent && nOld != MENU_FRAME)
        DestroyCachedMenu(nOld);
    cache.nPrevious = cache.nCurrent;
    cache.nCurrent = nMenu;
    return MAKELONG(cache.ahMenu[nMenu], cache.ahWindow[nMenu]);
}

void ReleaseMenus()
{
    HMENU hBar = hwndFrame ? GetMenu(hwndFrame) : 0;
    for (int i = 0; i < MENU_COUNT; ++i) {
        if (cache.ahMenu[i] && cache.ahMenu[i] != hBar)
            DestroyCachedMenu(i);
    }
}

/* ---- check marks and terminology ---- */

void UnCheckSortMenuItems(HMENU hmenu)
{
    for (UINT id : aSortCommands)
        CheckItem(hmenu, id, FALSE);
}

void ManageMenus(int nMenu, HMENU hmenu, HWND hwnd)
{
    if (!hmenu)
        return;
    CheckItem(hmenu, IDM_TOOLBARCAPTIONS, (ViewBitFlags & VIEW_TOOLBARCAPTIONS) != 0);
    CheckItem(hmenu, IDM_TOOLBARKEYS, (ViewBitFlags & VIEW_TOOLBARKEYS) != 0);

    char szWord[CCH_MENUTEXT];
    char szText[CCH_MENUTEXT];
    switch (nMenu) {
    case MENU_FRAME: {
        CheckPair(hmenu, IDM_ROLODEX, IDM_PROLISTBOX, (ViewBitFlags & VIEW_ROLODEX) != 0);
        CheckPair(hmenu, IDM_ADDRESSBOOK, IDM_CLILISTBOX, (ViewBitFlags & VIEW_ADDRESSBOOK) != 0);
        CheckPair(hmenu, IDM_PINBOARD, IDM_ACTLISTBOX, (ViewBitFlags & VIEW_PINBOARD) != 0);
        /* The three sub-pop-ups of "&View" take the words; their letters
        ** stay clear of the two items above them ("&L", "&k"). */
        HMENU hView = GetSubMenu(hmenu, 0);
        char szExcluded[CCH_MENUTEXT] = "LK";
        static const int aItems[3] = {TOOLBAR_CLIENT, TOOLBAR_PROFESSIONAL, TOOLBAR_ACTIVITY};
        for (int i = 0; i < 3; ++i) {
            ToolBarGetCaption(aItems[i], szWord, sizeof(szWord));
            WordWithKey(szText, szWord, szExcluded, TRUE);
            RenamePopup(hView, 3 + i, szText);
        }
        break;
    }
    case MENU_CLIENTS:
        CheckPair(hmenu, IDM_ADDRESSBOOK, IDM_CLILISTBOX, (ViewBitFlags & VIEW_ADDRESSBOOK) != 0);
        ToolBarGetCaption(TOOLBAR_CLIENT, szWord, sizeof(szWord));
        std::snprintf(szText, sizeof(szText), "%.40s%s", szWord, szAnalysis);
        ModifyMenu(hmenu, IDM_CLIENTANALYSIS, MF_BYCOMMAND | MF_STRING, IDM_CLIENTANALYSIS, szText);
        RenameFirstPopup(hmenu, szWord, IDS_EXCLUDECLIENT);
        break;
    case MENU_PROFESSIONALS:
        CheckPair(hmenu, IDM_ROLODEX, IDM_PROLISTBOX, (ViewBitFlags & VIEW_ROLODEX) != 0);
        ToolBarGetCaption(TOOLBAR_PROFESSIONAL, szWord, sizeof(szWord));
        RenameFirstPopup(hmenu, szWord, IDS_EXCLUDEPRO);
        break;
    case MENU_ACTIVITIES:
        CheckPair(hmenu, IDM_PINBOARD, IDM_ACTLISTBOX, (ViewBitFlags & VIEW_PINBOARD) != 0);
        ToolBarGetCaption(TOOLBAR_ACTIVITY, szWord, sizeof(szWord));
        RenameFirstPopup(hmenu, szWord, IDS_EXCLUDEACT);
        break;
    case MENU_TIMER:
        ToolBarGetCaption(TOOLBAR_TIMER, szWord, sizeof(szWord));
        RenameFirstPopup(hmenu, szWord, IDS_EXCLUDETIMER);
        break;
    case MENU_FORMS:
        ManageFormsMenu(hmenu, hwnd);
        break;
    case MENU_UNPAID: {
        static const UINT aUnpaid[] = {IDM_SORTINVOICENUMBER, IDM_SORTDUEDATE, IDM_SORTAMOUNT};
        CheckSort(hmenu, aUnpaid, 3, static_cast<UINT>(UNPAIDcolLayout.nSortCmd));
        break;
    }
    case MENU_PAID: {
        static const UINT aPaid[] = {IDM_SORTINVOICENUMBER, IDM_SORTDATEPAID, IDM_SORTAMOUNT};
        CheckSort(hmenu, aPaid, 3, static_cast<UINT>(PAIDcolLayout.nSortCmd));
        break;
    }
    default:
        break;
    }
}

void UpdateMenus(HWND hwnd)
{
    for (int i = 0; i < MENU_COUNT; ++i) {
        if (cache.ahMenu[i])
            ManageMenus(i, cache.ahMenu[i], i == cache.nCurrent ? hwnd : 0);
    }
    if (hwndFrame)
        DrawMenuBar(hwndFrame);
}

/* ---- enabling before a pop-up opens ---- */

/* The active document window's answer to a query; 0 without one. */
static LRESULT AskActiveChild(UINT msg, WPARAM wParam)
{
    if (!hwndMDIClient)
        return 0;
    HWND hwndActive = LOWORD(SendMessage(hwndMDIClient, WM_MDIGETACTIVE, 0, 0));
    if (!hwndActive)
        return 0;
    return SendMessage(hwndActive, msg, wParam, 0);
}

static void EnableByAnswer(HMENU hmenu, const UINT* aIds, int nIds, UINT msg, WPARAM wParam)
{
    EnableItems(hmenu, aIds, nIds, AskActiveChild(msg, wParam) != 0);
}

void MainInitMenu(HWND hwnd, HMENU hmenu, LPARAM lParam)
{
    if (HasItem(hmenu, IDM_OPEN)) {
        static const UINT aOpen[] = {IDM_OPEN, IDM_DELETE, IDM_REVERSEPAYMENTS};
        EnableByAnswer(hmenu, aOpen, 3, PM_QUERYSELECTION, 0);
        if (HasItem(hmenu, IDM_APPLYPAYMENT)) {
            static const UINT aPay[] = {IDM_APPLYPAYMENT, IDM_WRITEOFF, IDM_APPLYCREDIT};
            EnableByAnswer(hmenu, aPay, 3, PM_QUERYSELECTION, 3);
        }
    } else if (HasItem(hmenu, IDM_UNDO)) {
        static const UINT aUndo[] = {IDM_UNDO};
        static const UINT aCut[] = {IDM_CUT, IDM_COPY};
        static const UINT aAll[] = {IDM_SELECTALL, IDM_DESELECTALL};
        static const UINT aPage[] = {IDM_SELECTPAGE, IDM_DESELECTPAGE};
        EnableByAnswer(hmenu, aUndo, 1, PM_QUERYUNDO, 0);
        EnableByAnswer(hmenu, aCut, 2, PM_QUERYCUT, 0);
        BOOL bPaste = IsClipboardFormatAvailable(CF_TEXT) && AskActiveChild(PM_QUERYPASTE, 0) != 0;
        EnableMenuItem(hmenu, IDM_PASTE, MF_BYCOMMAND | (bPaste ? MF_ENABLED : MF_GRAYED));
        EnableByAnswer(hmenu, aAll, 2, PM_QUERYSELECTALL, 0);
        EnableByAnswer(hmenu, aPage, 2, PM_QUERYSELECTPAGE, 0);
    } else if (HasItem(hmenu, IDM_FIND)) {
        static const UINT aFind[] = {IDM_FIND};
        EnableByAnswer(hmenu, aFind, 1, PM_QUERYFIND, 0);
    } else {
        if (hwndMDIClient) {
            HWND hwndActive = LOWORD(SendMessage(hwndMDIClient, WM_MDIGETACTIVE, 0, 0));
            if (hwndActive)
                SendMessage(hwndActive, WM_INITMENUPOPUP, hmenu, lParam);
        }
        DefFrameProc(hwnd, hwndMDIClient, WM_INITMENUPOPUP, hmenu, lParam);
    }
}
