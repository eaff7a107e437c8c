/*
** The folder window "CH" (see folders.h).
**
** The window keeps no copy of the folders: it reads the drawer's folder
** list (a level-1 key list of the data store) whenever it draws or moves,
** and the item list box carries the array positions of the front folder's
** level-2 list as its item data, as every column list does. The list-box
** selections of a folder are kept in the data store's marks while another
** folder is in front, so that a command acts on everything the user chose.
*/
#include "navigators/folders.h"

#include "kit/column_layout.h"
#include "kit/commands.h"
#include "kit/drawing.h"
#include "kit/globals.h"
#include "kit/list_draw.h"
#include "kit/list_selections.h"
#include "kit/private_messages.h"
#include "navigators/folder_colours.h"
#include "navigators/navigator_parts.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/geometry.h"
#include "platform/keys.h"
#include "platform/mdi.h"
#include "platform/memory.h"
#include "platform/menu.h"
#include "platform/metrics.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char kScrollBarClass[] = "ScrollBar";
constexpr char kNoneText[] = "none";
/* The empty drawers' texts, by kind. */
constexpr UINT kEmptyText[3] = {248, 249, 250};

/* The colour request: code, the client's key, the colour index last. */
constexpr UINT kColourBlock = 40;

// The state of one folder window. nFront, nCount, bInProcess and the list box's contents must
// agree; FolderSelectFolder and OnChanged bring them back in step after a change. The layout is
// derived from them and from the window's size.
struct FOLDERWND {
    WORD wKind;
    WORD wFolderType, wItemType;
    // Points to one of the program's shared column layouts; the window does not own it and never
    // frees it.
    const COLLAYOUT* pLayout;
    LONG nFront;                /* the front folder, 0 while there is none */
    // Holds KEY_LEN bytes with no zero guaranteed after them, so it has to be compared by length
    // or copied into a longer buffer first.
    char szFront[KEY_LEN];      /* its client's name, to find it again when folders move */
    // The count as last read from the data store. The list itself can already differ until
    // DBVCHANGED arrives, which is why Paint checks against the list's own count.
    LONG nCount;                /* folders in the drawer */
    // While this is TRUE the list box holds a single special entry instead of the folder's items,
    // so its selection must not be recorded in the marks.
    BOOL bInProcess;            /* the front folder shows its invoice in process */
    HWND hwndList, hwndScroll, hwndStep;
    HMENU hmenuColour;
    LONG nColourFolder;         /* the folder whose colour menu is open */
    NAVPROCS procs;
    int cxChar, cyChar;
    FOLDERLAYOUT layout;
    HFONT hfontTab;             /* the tabs' names */
};

/* ---- the data store's lists ---- */

HGLOBAL Folders(const FOLDERWND* p)
{
    return dbv_BeginList(0, p->wFolderType, 0, SORT_NONE);
}

// A list that cannot be had or locked counts as empty.
LONG FolderCount(const FOLDERWND* p)
{
    HGLOBAL h = Folders(p);
    auto* l = h ? static_cast<LEVEL1LIST*>(GlobalLock(h)) : nullptr;
    LONG n = l ? static_cast<LONG>(l->nCount) : 0;
    if (l)
        GlobalUnlock(h);
    return n;
}

/* A copy of folder n's entry; FALSE when there is no such folder. */
BOOL FolderEntry(const FOLDERWND* p, LONG n, LEVEL1ENTRY* pEntry)
{
    // The entry is copied out while the list is locked, so the caller holds no pointer into the
    // list after the unlock.
    HGLOBAL h = Folders(p);
    auto* l = h ? static_cast<LEVEL1LIST*>(GlobalLock(h)) : nullptr;
    if (!l)
        return FALSE;
    BOOL bFound = n >= 0 && static_cast<DWORD>(n) < l->nCount;
    if (bFound)
        *pEntry = Level1Entries(l)[n];
    GlobalUnlock(h);
    return bFound;
}

// A name that fills all KEY_LEN bytes has no closing zero; strnlen stops at the limit and the zero
// is added here. The buffer must therefore hold KEY_LEN + 1 characters.
void FolderName(const LEVEL1ENTRY& e, char* sz /* KEY_LEN + 1 */)
{
    size_t n = strnlen(e.szName, KEY_LEN);
    std::memcpy(sz, e.szName, n);
    sz[n] = 0;
}

/* The position of the folder of that name, -1 when there is none. */
LONG FindFolder(const FOLDERWND* p, const char* pName)
{
    char sz[KEY_LEN + 1];
    std::memcpy(sz, pName, KEY_LEN);
    sz[KEY_LEN] = 0;
    // An empty name means that no folder was in front, so there is nothing to look for.
    if (!sz[0])
        return -1;
    HGLOBAL h = Folders(p);
    // The search returns the closest key, which may belong to another client. Only an entry whose
    // whole KEY_LEN bytes match is accepted.
    LONG n = FindClosestKey(h, sz, p->wFolderType);
    LEVEL1ENTRY e = {};
    return n >= 0 && FolderEntry(p, n, &e) && std::memcmp(e.szName, pName, KEY_LEN) == 0 ? n : -1;
}

/* A folder is in process when the work-forms drawer shows it and its
** client has an invoice in process or a window on it. */
BOOL IsInProcess(const FOLDERWND* p, const LEVEL1ENTRY& e)
{
    return p->wKind == FOLDERKIND_WORKFORMS && (e.bFlags & (FOLDER_IN_PROCESS | FOLDER_WINDOW_OPEN)) != 0;
}

// Returns 0 for an empty drawer and for a folder in process, as the list box then has no rows that
// stand for entries of a level-2 list.
HGLOBAL FrontItems(const FOLDERWND* p)
{
    if (p->nCount <= 0 || p->bInProcess)
        return 0;
    return dbv_BeginList(0, p->wItemType, p->nFront, SORT_NONE);
}

BYTE LayoutSortCode(const FOLDERWND* p)
{
    return p->pLayout ? GetSortType(static_cast<WORD>(p->pLayout->nSortCmd), p->wItemType) : SORT_NONE;
}

/* ---- the menu ---- */

/* The frame's menu while it is this drawer's: the drawer window is the
** active document window (or there is no MDI client, as in a test). */
HMENU DrawerMenu(HWND hwnd)
{
    if (!hwndFrame)
        return 0;
    if (hwndMDIClient) {
        // The low word of the answer is the active document window. The folder window is a child
        // of that window, hence the comparison with its parent.
        HWND hwndActive = static_cast<HWND>(LOWORD(SendMessage(hwndMDIClient, WM_MDIGETACTIVE, 0, 0)));
        if (hwndActive != GetParent(hwnd))
            return 0;
    }
    return GetMenu(hwndFrame);
}

void EnableCommand(HMENU hmenu, UINT id, BOOL bEnable)
{
    EnableMenuItem(hmenu, id, MF_BYCOMMAND | (bEnable ? MF_ENABLED : MF_GRAYED));
}

/* Greys what the state rules out: 109, 61 and 62 for a folder in process;
** 90, 110 and 109 for a work-forms drawer without folders. */
void UpdateMenu(HWND hwnd, const FOLDERWND* p)
{
    // Without a menu of its own the drawer changes nothing, so the commands of another active
    // document window are left as they are.
    HMENU hmenu = DrawerMenu(hwnd);
    if (!hmenu)
        return;
    BOOL bFolders = p->nCount > 0;
    if (p->wKind == FOLDERKIND_WORKFORMS) {
        EnableCommand(hmenu, IDM_WIPREPORT, bFolders);
        EnableCommand(hmenu, IDM_AUTOINVOICE, bFolders);
        EnableCommand(hmenu, IDM_MAKEINVOICE, bFolders && !p->bInProcess);
    }
    if (p->bInProcess) {
        EnableCommand(hmenu, IDM_OPEN, FALSE);
        EnableCommand(hmenu, IDM_DELETE, FALSE);
    }
    // A change to items in the menu bar shows only after the bar is drawn again.
    DrawMenuBar(hwndFrame);
}

/* ---- layout ---- */

void Relayout(HWND hwnd, FOLDERWND* p)
{
    // Must run after each change of the window's size, of nCount or of nFront. The layout stored
    // here is what Paint, the hit test and PageStep work with.
    RECT rc;
    GetClientRect(hwnd, &rc);
    FolderComputeLayout(rc.right, rc.bottom, p->cxChar, p->cyChar, GetSystemMetrics(SM_CYHSCROLL), p->nCount,
                        p->nFront, &p->layout);
    const FOLDERLAYOUT& l = p->layout;
    MoveWindow(p->hwndList, l.rcList.left, l.rcList.top, l.rcList.right - l.rcList.left,
               l.rcList.bottom - l.rcList.top, TRUE);
    MoveWindow(p->hwndStep, l.rcStep.left, l.rcStep.top, l.rcStep.right - l.rcStep.left,
               l.rcStep.bottom - l.rcStep.top, TRUE);
    MoveWindow(p->hwndScroll, l.rcScroll.left, l.rcScroll.top, l.rcScroll.right - l.rcScroll.left,
               l.rcScroll.bottom - l.rcScroll.top, TRUE);
}

/* Shows the children that the folder count calls for. */
void ShowChildren(HWND hwnd, FOLDERWND* p)
{
    BOOL bList = p->nCount > 0, bBar = p->nCount > 1;
    HWND hwndFocus = GetFocus();
    // The focus is moved out before the children are hidden; a hidden list box that kept it would
    // go on receiving the keys.
    if (!bList && hwndFocus && IsChild(hwnd, hwndFocus))
        SetFocus(hwnd);
    ShowWindow(p->hwndList, bList ? SW_SHOW : SW_HIDE);
    ShowWindow(p->hwndScroll, bBar ? SW_SHOW : SW_HIDE);
    ShowWindow(p->hwndStep, bBar ? SW_SHOW : SW_HIDE);
    if (bBar) {
        // The range is packed into 16-bit halves, so the highest position is held at 32767. Five
        // folders give the range 0 to 4.
        LONG nMax = p->nCount - 1 > 0x7FFF ? 0x7FFF : p->nCount - 1;
        SendMessage(p->hwndScroll, SBM_SETRANGE, TRUE, MAKELPARAM(0, static_cast<WORD>(nMax)));
    }
    // When the first folder arrives while the empty drawer has the focus, the list takes it over.
    // hwndFocus is the holder from before any change made above.
    if (bList && hwndFocus == hwnd)
        SetFocus(p->hwndList);
}

/* ---- the item list ---- */

/* Selects the items whose entries carry a mark. */
void ShowMarks(const FOLDERWND* p, HGLOBAL hItems)
{
    auto* l = hItems ? static_cast<LEVEL2LIST*>(GlobalLock(hItems)) : nullptr;
    if (!l)
        return;
    int n = static_cast<int>(SendMessage(p->hwndList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // The item data is the entry's position in the level-2 list, so the rows may be sorted
        // differently from the list. An error value of -1 becomes a huge DWORD and fails the range
        // test below.
        DWORD pos = static_cast<DWORD>(SendMessage(p->hwndList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        if (pos < l->nCount && Level2Entry(l, static_cast<LONG>(pos))->bSelected)
            SendMessage(p->hwndList, LB_SETSEL, TRUE, i);
    }
    GlobalUnlock(hItems);
}

/* Fills the item list with the front folder's items (or the one entry of
** an invoice in process) and selects what the marks hold. */
void FillItems(FOLDERWND* p)
{
    // The width of all columns together sets how far the list box can scroll sideways.
    SendMessage(p->hwndList, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(CalculateListWidth(p->pLayout)), 0);
    if (p->nCount <= 0) {
        SendMessage(p->hwndList, LB_RESETCONTENT, 0, 0);
        return;
    }
    if (p->bInProcess) {
        SendMessage(p->hwndList, LB_RESETCONTENT, 0, 0);
        SendMessage(p->hwndList, LB_ADDSTRING, 0, static_cast<LPARAM>(LISTITEM_INPROCESS));
        return;
    }
    // Given a list box, dbv_BeginList fills it in the layout's sort order. The paths that do not
    // get a list empty the box themselves, so rows of the previous folder never remain.
    HGLOBAL hItems = dbv_BeginList(p->hwndList, p->wItemType, p->nFront, LayoutSortCode(p));
    if (!hItems)
        SendMessage(p->hwndList, LB_RESETCONTENT, 0, 0);
    ShowMarks(p, hItems);
    InvalidateRect(p->hwndList, nullptr, TRUE);
}

void PutInProcess(HWND hwnd, FOLDERWND* p)
{
    // The flag is set first because FillItems and UpdateMenu both choose their branch by it.
    p->bInProcess = TRUE;
    FillItems(p);
    UpdateMenu(hwnd, p);
}

/* FolderSelectFolder: folder n becomes the front one. The old front
** folder's selections go into the marks first; bRecord FALSE skips that
** when the list box no longer matches its folder (its members moved). */
void FolderSelectFolder(HWND hwnd, FOLDERWND* p, LONG n, BOOL bRecord = TRUE)
{
    if (p->nCount <= 0)
        return;
    // Positions outside the drawer are clamped: of five folders, 9 selects position 4 and -3
    // selects position 0.
    if (n < 0)
        n = 0;
    if (n >= p->nCount)
        n = p->nCount - 1;
    HCURSOR hOld = SetCursor(LoadCursor(0, IDC_WAIT));
    // This has to happen while nFront and the rows still belong to the old folder. Later the rows
    // would be recorded under the wrong folder. A folder in process is left out, as its one row is
    // no item.
    if (bRecord && !p->bInProcess && SendMessage(p->hwndList, LB_GETCOUNT, 0, 0) > 0)
        RecordListBoxSelections(p->hwndList, p->wItemType, static_cast<SHORT>(p->nFront));
    p->nFront = n;
    // If the entry cannot be read, the zeroed copy leaves szFront empty, and FindFolder will then
    // report no folder.
    LEVEL1ENTRY e = {};
    p->bInProcess = FolderEntry(p, n, &e) && IsInProcess(p, e);
    std::memcpy(p->szFront, e.szName, KEY_LEN);
    // Reads nFront and bInProcess, so both must be set by now.
    FillItems(p);
    UpdateMenu(hwnd, p);
    // The position has the same 32767 limit as the range set in ShowChildren.
    SendMessage(p->hwndScroll, SBM_SETPOS, static_cast<WPARAM>(n > 0x7FFF ? 0x7FFF : n), TRUE);
    Relayout(hwnd, p);
    InvalidateRect(hwnd, nullptr, TRUE);
    // SetCursor returns 0 when no cursor was set before; the arrow is then used instead.
    SetCursor(hOld ? hOld : LoadCursor(0, IDC_ARROW));
}

LONG SelectedCount(const FOLDERWND* p)
{
    // An error from the list box is negative and counts as no selection.
    LRESULT n = SendMessage(p->hwndList, LB_GETSELCOUNT, 0, 0);
    return n > 0 ? static_cast<LONG>(n) : 0;
}

/* ---- the colour menu ---- */

HMENU ColourMenu(FOLDERWND* p)
{
    // The menu is made on first use and kept for later openings; OnDestroy frees it.
    if (p->hmenuColour)
        return p->hmenuColour;
    p->hmenuColour = CreatePopupMenu();
    for (UINT id = IDM_FOLDERCOLOUR_FIRST; id <= IDM_FOLDERCOLOUR_LAST; ++id) {
        // The fifth entry starts a second column.
        UINT uBreak = id == IDM_FOLDERCOLOUR_FIRST + 4 ? MF_MENUBREAK : 0;
        // For an owner-drawn item this argument is no text but the item's own data, here the
        // colour index, which DrawColourItem reads back.
        AppendMenu(p->hmenuColour, MF_OWNERDRAW | uBreak, id,
                   reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(FolderColourOfCommand(id))));
    }
    return p->hmenuColour;
}

/* Stores a folder's colour with its client; the folder entry takes it from
** the data store once it is written. */
void SaveColour(HWND hwnd, FOLDERWND* p, LONG nFolder, BYTE bColour)
{
    LEVEL1ENTRY e = {};
    if (!FolderEntry(p, nFolder, &e))
        return;
    // LHND gives a movable block filled with zeros, so the bytes between the fields set below are
    // defined.
    HLOCAL h = LocalAlloc(LHND, kColourBlock);
    auto* b = h ? static_cast<BYTE*>(LocalLock(h)) : nullptr;
    if (!b) {
        if (h)
            LocalFree(h);
        return;
    }
    SHORT nCode = FolderColourRequest(p->wKind);
    SHORT nColour = bColour;
    // The request code stands at the start, the client's key at REQFIELDKEY_KEY and the colour in
    // the last two bytes, 38 and 39 of 40. The fields are copied bytewise, so their alignment does
    // not matter.
    std::memcpy(b, &nCode, sizeof nCode);
    std::memcpy(b + REQFIELDKEY_KEY, e.szName, KEY_LEN);
    std::memcpy(b + kColourBlock - sizeof nColour, &nColour, sizeof nColour);
    // The block is unlocked before its handle is passed on, and freed here whatever the update
    // returns.
    LocalUnlock(h);
    SHORT rc = dbv_Update(h);
    LocalFree(h);
    // DBV_LIMIT is treated like DBV_OK, so the folders are drawn again in both cases; after other
    // results the picture stays.
    if (rc == DBV_OK || rc == DBV_LIMIT)
        InvalidateRect(hwnd, nullptr, TRUE);
}

void OpenColourMenu(HWND hwnd, FOLDERWND* p, LONG nFolder, POINT ptClient)
{
    if (nFolder < 0 || nFolder >= p->nCount)
        return;
    p->nColourFolder = nFolder;
    POINT pt = ptClient;
    // TrackPopupMenu expects screen coordinates, while the callers pass client coordinates.
    ClientToScreen(hwnd, &pt);
    // With TPM_RETURNCMD the chosen id is the return value and no WM_COMMAND follows. A cancelled
    // menu returns 0, which the range test below rejects.
    UINT id = static_cast<UINT>(
        TrackPopupMenu(ColourMenu(p), TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, pt.x, pt.y, 0, hwnd, nullptr));
    if (id >= IDM_FOLDERCOLOUR_FIRST && id <= IDM_FOLDERCOLOUR_LAST)
        SaveColour(hwnd, p, nFolder, FolderColourOfCommand(id));
}

void MeasureColourItem(const FOLDERWND* p, MEASUREITEMSTRUCT* pmis)
{
    pmis->itemWidth = static_cast<UINT>(6 * p->cxChar);
    // One and a half lines: a character height of 16 gives 24 pixels.
    pmis->itemHeight = static_cast<UINT>(3 * p->cyChar / 2);
}

void DrawColourItem(const FOLDERWND* p, const DRAWITEMSTRUCT* pdis)
{
    HDC hdc = pdis->hDC;
    RECT rc = pdis->rcItem;
    BOOL bSelected = (pdis->itemState & ODS_SELECTED) != 0;
    HBRUSH hbrBack = CreateSolidBrush(GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_MENU));
    // The whole item is filled first. The swatch is then drawn 3 pixels smaller on each side, so
    // the highlight stays visible as a frame around it.
    FillRect(hdc, &rc, hbrBack);
    DeleteObject(hbrBack);
    InflateRect(&rc, -3, -3);
    BYTE bColour = static_cast<BYTE>(pdis->itemData);
    NavBox(hdc, rc.left, rc.top, rc.right, rc.bottom, FolderColour(bColour), RGB(0, 0, 0));
    if (bColour == FOLDERCOLOUR_NONE)
        NavCentredText(hdc, kNoneText, &rc, p->hfontTab, RGB(0, 0, 0), FALSE);
}

/* ---- painting ---- */

COLORREF InkOn(BYTE bColour)
{
    /* Blue and black folders carry their names in white. */
    bColour %= FOLDER_COLOURS;
    // The index was wrapped as in FolderColour, so ink and folder agree: 11 counts as 3, blue with
    // white ink.
    return bColour == 3 || bColour == 7 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

// The rectangle is passed by value, so the margins taken off here do not change the caller's tab.
void DrawName(HDC hdc, const FOLDERWND* p, const LEVEL1ENTRY& e, RECT rc)
{
    char sz[KEY_LEN + 1];
    FolderName(e, sz);
    rc.left += p->layout.cxMargin;
    rc.right -= p->layout.cxMargin;
    HGDIOBJ hOld = SelectObject(hdc, p->hfontTab ? static_cast<HGDIOBJ>(p->hfontTab) : GetStockObject(SYSTEM_FONT));
    int nOldMode = SetBkMode(hdc, TRANSPARENT);
    COLORREF crOld = SetTextColor(hdc, InkOn(e.bColour));
    DrawText(hdc, sz, -1, &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(hdc, crOld);
    SetBkMode(hdc, nOldMode);
    SelectObject(hdc, hOld);
}

void PaintEmpty(HDC hdc, HWND hwnd, const FOLDERWND* p)
{
    char sz[64] = {};
    // A kind outside the table falls back to the first text, so the index stays in range.
    LoadString(hInst, kEmptyText[p->wKind < 3 ? p->wKind : 0], sz, sizeof sz);
    RECT rc;
    GetClientRect(hwnd, &rc);
    NavCentredText(hdc, sz, &rc, 0, GetSysColor(COLOR_WINDOWTEXT), TRUE);
}

void Paint(HWND hwnd, FOLDERWND* p)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    // An empty drawer still needs BeginPaint and EndPaint, otherwise the window would stay invalid
    // and WM_PAINT would keep coming.
    if (p->nCount <= 0) {
        PaintEmpty(hdc, hwnd, p);
        EndPaint(hwnd, &ps);
        return;
    }
    const FOLDERLAYOUT& l = p->layout;
    HGLOBAL h = Folders(p);
    auto* list = h ? static_cast<LEVEL1LIST*>(GlobalLock(h)) : nullptr;
    if (list) {
        const LEVEL1ENTRY* a = Level1Entries(list);
        const COLORREF crLine = RGB(0, 0, 0);
        /* Back to front: each folder covers the lower part of the one behind. */
        for (int k = l.nVisible; k >= 1; --k) {
            LONG n = p->nFront + k;
            // The layout was computed from the stored count. If the list has become shorter since,
            // the missing folders are skipped instead of being read past its end.
            if (static_cast<DWORD>(n) >= list->nCount)
                continue;
            RECT rcTab;
            FolderTabRect(&l, k, &rcTab);
            // Each folder further back ends one pixel higher and is shifted right, so the edges of
            // the stack stay apart: with k = 2 the bottom is two pixels above that of the front
            // folder.
            NavBox(hdc, rcTab.left, rcTab.top, rcTab.right, l.rcFront.bottom - k, FolderColour(a[n].bColour), crLine);
            DrawName(hdc, p, a[n], rcTab);
        }
        if (static_cast<DWORD>(p->nFront) < list->nCount) {
            // A reference into the locked list, valid only until the GlobalUnlock below.
            const LEVEL1ENTRY& e = a[p->nFront];
            const RECT& f = l.rcFront;
            NavBox(hdc, f.left, f.top, f.right, f.bottom, FolderColour(e.bColour), crLine);
            RECT rcTab;
            FolderTabRect(&l, 0, &rcTab);
            DrawName(hdc, p, e, rcTab);
            /* The rule under the front folder's tab. */
            NavBox(hdc, f.left, rcTab.bottom - 1, f.right, rcTab.bottom, crLine, crLine);
        }
        GlobalUnlock(h);
    }
    EndPaint(hwnd, &ps);
}

/* ---- input ---- */

void StepBy(HWND hwnd, FOLDERWND* p, LONG nStep)
{
    // The target is clamped to the drawer, so steps of -nCount and +nCount reach the first and
    // last folder from anywhere. At either end nothing happens, which spares refilling the list.
    LONG n = p->nFront + nStep;
    if (n < 0)
        n = 0;
    if (n >= p->nCount)
        n = p->nCount - 1;
    if (n != p->nFront)
        FolderSelectFolder(hwnd, p, n);
}

LONG PageStep(const FOLDERWND* p)
{
    // A small window may have no room for tabs behind the front folder; a page is then one folder,
    // so that paging still moves.
    return p->layout.nFit > 0 ? p->layout.nFit : 1;
}

void OnScroll(HWND hwnd, FOLDERWND* p, WPARAM wCode, LPARAM lParam)
{
    switch (wCode) {
    case SB_LINEUP: StepBy(hwnd, p, -1); break;
    case SB_LINEDOWN: StepBy(hwnd, p, +1); break;
    case SB_PAGEUP: StepBy(hwnd, p, -PageStep(p)); break;
    case SB_PAGEDOWN: StepBy(hwnd, p, PageStep(p)); break;
    case SB_TOP: StepBy(hwnd, p, -p->nCount); break;
    case SB_BOTTOM: StepBy(hwnd, p, p->nCount); break;
    // The thumb reports an absolute position, which is turned into a step from the current folder.
    // Positions reported during the drag fall to the default branch, so the drawer turns when the
    // thumb is released.
    case SB_THUMBPOSITION: StepBy(hwnd, p, static_cast<SHORT>(LOWORD(lParam)) - p->nFront); break;
    default: break;
    }
}

BOOL OnKeyDown(HWND hwnd, FOLDERWND* p, WPARAM vk)
{
    // Without Ctrl the key is refused with FALSE, as it is with any key in an empty drawer.
    if (!NavControlDown() || p->nCount <= 0)
        return FALSE;
    switch (vk) {
    case VK_LEFT:
    case VK_UP: StepBy(hwnd, p, -1); return TRUE;
    case VK_RIGHT:
    case VK_DOWN: StepBy(hwnd, p, +1); return TRUE;
    case VK_PRIOR: StepBy(hwnd, p, -PageStep(p)); return TRUE;
    case VK_NEXT: StepBy(hwnd, p, PageStep(p)); return TRUE;
    case VK_HOME: StepBy(hwnd, p, -p->nCount); return TRUE;
    case VK_END: StepBy(hwnd, p, p->nCount); return TRUE;
    case 'P': {
        RECT rc;
        FolderTabRect(&p->layout, 0, &rc);
        // The keyboard has no mouse position, so the menu opens just below the front folder's tab,
        // one character in.
        OpenColourMenu(hwnd, p, p->nFront, POINT{rc.left + p->cxChar, rc.bottom});
        return TRUE;
    }
    default: return FALSE;
    }
}

LRESULT OnFind(HWND hwnd, FOLDERWND* p, LPCSTR szText)
{
    if (!szText || p->nCount <= 0)
        return 0;
    // The closest key is enough here, so the start of a name finds a folder. The result is 1 also
    // when that folder is in front already.
    LONG n = FindClosestKey(Folders(p), szText, p->wFolderType);
    if (n < 0)
        return 0;
    if (n != p->nFront)
        FolderSelectFolder(hwnd, p, n);
    return 1;
}

BOOL OnChar(HWND hwnd, FOLDERWND* p, WPARAM wChar)
{
    if (NavControlDown())
        return FALSE;
    // A result of 0 stands for a character that is no letter or digit, and the message is then
    // reported as unused.
    char c = NavLetterOrDigit(wChar);
    if (!c)
        return FALSE;
    char sz[2] = {c, 0};
    // The result is not looked at: a letter or digit counts as used even when no folder fits.
    OnFind(hwnd, p, sz);
    return TRUE;
}

void OnButtonDown(HWND hwnd, FOLDERWND* p, LPARAM lParam, BOOL bRight)
{
    // The casts to SHORT keep the sign of coordinates that lie left of or above the client area.
    POINT pt = {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    // k is the distance behind the front folder, so nFront + k is the position in the drawer.
    int k = p->nCount > 0 ? FolderHitTest(&p->layout, pt) : -1;
    if (k < 0 || p->nFront + k >= p->nCount)
        return;
    // The right button opens the colour menu for the folder under the mouse without bringing it to
    // the front. A left click on the front tab, k = 0, has no effect.
    if (bRight)
        OpenColourMenu(hwnd, p, p->nFront + k, pt);
    else if (k > 0)
        FolderSelectFolder(hwnd, p, p->nFront + k);
}

/* ---- selections ---- */

LRESULT QuerySelection(FOLDERWND* p, WPARAM wWhat)
{
    LEVEL1ENTRY e = {};
    // The flags are read afresh from the data store and not taken from bInProcess, which is only
    // updated when a folder is selected or put in process.
    if (p->nCount <= 0 || !FolderEntry(p, p->nFront, &e))
        return 0;
    if (p->wKind == FOLDERKIND_WORKFORMS) {
        // An open window on the invoice rules out every kind of selection. A folder merely in
        // process answers for its own row, except to query 1.
        if (e.bFlags & FOLDER_WINDOW_OPEN)
            return 0;
        if (e.bFlags & FOLDER_IN_PROCESS)
            return wWhat != 1 && SelectedCount(p) > 0;
    }
    // Query 3 looks only at the list box and leaves the marks untouched; the queries below record
    // the selection first.
    if (wWhat == 3)
        return SelectedCount(p) > 0;
    SHORT nFolder = static_cast<SHORT>(p->nFront);
    RecordListBoxSelections(p->hwndList, p->wItemType, nFolder);
    if (wWhat == 2)
        return SelectedCount(p) > 0;
    // Asks the data store for marks of this item type, so selections made in folders no longer in
    // front count too. The recording above is what makes the front folder's rows part of the
    // answer.
    if (dbv_EnumStartSelections(p->wItemType)) {
        ForgetListBoxSelections(p->hwndList, p->wItemType, nFolder);
        return 1;
    }
    return 0;
}

void OnListClick(FOLDERWND* p, LPARAM lParam)
{
    // Index -1 addresses all rows of the list box. With lParam 0 the rows stay as they are and
    // only the marks are cleared.
    if (lParam)
        SendMessage(p->hwndList, LB_SETSEL, FALSE, -1);
    dbv_SetSelection(SEL_DESELECTALL, -1, 0, p->wItemType);
}

void OnChanged(HWND hwnd, FOLDERWND* p, WPARAM wListType, LPARAM lParam)
{
    if (wListType == p->wFolderType) {
        // A change in the number of folders needs more work than one inside a folder, such as a
        // new colour, for which the repaint below is enough.
        LONG nCount = FolderCount(p);
        if (nCount != p->nCount) {
            /* The front client's folder may stand elsewhere now: what the
            ** list box selected goes into its marks wherever it is. */
            BOOL bHad = p->nCount > 0;
            // The old position may now belong to another client, so the folder is looked up by
            // name. If it is gone, the result is -1 and its selection is dropped.
            LONG nWas = FindFolder(p, p->szFront);
            if (nWas >= 0 && !p->bInProcess && SendMessage(p->hwndList, LB_GETCOUNT, 0, 0) > 0)
                RecordListBoxSelections(p->hwndList, p->wItemType, static_cast<SHORT>(nWas));
            p->nCount = nCount;
            // Uses the new nCount, so it follows the assignment.
            ShowChildren(hwnd, p);
            // The position is kept, not the client, and is reduced only when the drawer became too
            // short: with the last of five folders in front, a drop to four selects position 3.
            // FALSE is passed because the rows were recorded above.
            if (nCount > 0)
                FolderSelectFolder(hwnd, p, p->nFront < nCount ? p->nFront : nCount - 1, FALSE);
            else {
                // FolderSelectFolder does nothing in an empty drawer, so the front state is reset
                // here and FillItems clears the rows.
                p->nFront = 0;
                p->bInProcess = FALSE;
                FillItems(p);
            }
            if (bHad != (nCount > 0))
                UpdateMenu(hwnd, p);
        }
        Relayout(hwnd, p);
        InvalidateRect(hwnd, nullptr, TRUE);
        return;
    }
    if (wListType != p->wItemType || p->nCount <= 0)
        return;
    /* An addition or an update leaves the members where they were, so the
    ** list box's selections can be recorded; after a deletion the marks
    ** alone are right. */
    WORD wChange = HIBYTE(LOWORD(lParam));
    // Selecting the same folder again refills the rows and reads its flags anew, so a change to or
    // from in process shows as well.
    FolderSelectFolder(hwnd, p, p->nFront, wChange != DBV_DELETED);
}

/* ---- creation and end ---- */

LRESULT OnCreate(HWND hwnd)
{
    if (!NavCreateState(hwnd, sizeof(FOLDERWND)))
        return -1;
    auto* p = static_cast<FOLDERWND*>(NavLockState(hwnd));
    // The parent is asked while this window is still being created, so it must be able to answer
    // by then. An unknown answer makes this a work-forms drawer.
    LRESULT lKind = SendMessage(GetParent(hwnd), FOLDERWND_QUERYKIND, 0, 0);
    p->wKind = lKind == FOLDERKIND_PAID || lKind == FOLDERKIND_UNPAID ? static_cast<WORD>(lKind) : FOLDERKIND_WORKFORMS;
    p->wFolderType = FolderListType(p->wKind);
    p->wItemType = FolderItemListType(p->wKind);
    COLLAYOUT* pLayout = p->wKind == FOLDERKIND_WORKFORMS ? &WIPScolLayout
                         : p->wKind == FOLDERKIND_PAID   ? &PAIDcolLayout
                                                         : &UNPAIDcolLayout;
    /* The program reads the layouts at start; a layout never read is. */
    if (pLayout->nType == 0)
        GetColLayoutProfile(pLayout, p->wKind == FOLDERKIND_WORKFORMS ? COLLAYOUT_WIPS
                                     : p->wKind == FOLDERKIND_PAID    ? COLLAYOUT_PAID
                                                                      : COLLAYOUT_UNPAID);
    p->pLayout = pLayout;
    // The character size comes first, because the tab font and all of the layout are derived from
    // it.
    NavSystemFont(hwnd, &p->cyChar, &p->cxChar);
    // Four fifths of the system font's height: 16 gives 12 pixels.
    p->hfontTab = CreateFont(-(p->cyChar * 4 / 5), 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
    p->hwndList = NavCreateList(hwnd, IDC_FOLDERITEMS, FALSE, &p->procs, WS_HSCROLL);
    p->hwndStep = NavCreateButton(hwnd, IDC_FOLDERSTEP, "", FALSE, &p->procs);
    // Created without WS_VISIBLE; ShowChildren shows it once there is more than one folder.
    p->hwndScroll = CreateWindow(kScrollBarClass, "", WS_CHILD | SBS_HORZ, 0, 0, 10, 10, hwnd,
                                 static_cast<HMENU>(IDC_FOLDERSCROLL), hInst, nullptr);
    BOOL bMade = p->hwndList && p->hwndStep && p->hwndScroll;
    if (bMade) {
        // Registering for both types is what brings DBVCHANGED for folders and for items.
        // OnDestroy must undo both.
        dbv_RegisterWindow(hwnd, p->wFolderType);
        dbv_RegisterWindow(hwnd, p->wItemType);
        // The count has to be read before ShowChildren and Relayout, which both depend on it.
        p->nCount = FolderCount(p);
        ShowChildren(hwnd, p);
        Relayout(hwnd, p);
        // Nothing was selected in the new list box, so there is nothing to record.
        if (p->nCount > 0)
            FolderSelectFolder(hwnd, p, 0, FALSE);
        else
            UpdateMenu(hwnd, p);
    }
    NavUnlockState(hwnd);
    return bMade ? 0 : -1;
}

void OnDestroy(HWND hwnd, FOLDERWND* p)
{
    // The window is unregistered before its parts are taken down, so that no change notice reaches
    // a half-dismantled window.
    dbv_UnRegisterWindow(hwnd, p->wFolderType);
    dbv_UnRegisterWindow(hwnd, p->wItemType);
    // The children still exist at this point, since a parent gets WM_DESTROY before they do, so
    // their original procedures can be put back.
    NavRestoreProc(p->hwndList, &p->procs, TRUE);
    NavRestoreProc(p->hwndStep, &p->procs, FALSE);
    if (p->hmenuColour)
        DestroyMenu(p->hmenuColour);
    if (p->hfontTab)
        DeleteObject(p->hfontTab);
    p->hmenuColour = 0;
    p->hfontTab = 0;
    /* The folder list lives as long as the drawer shows it (folders whose
    ** invoice window is open keep theirs). */
    dbv_EndList(p->wFolderType, -1);
}

LRESULT FolderMessage(HWND hwnd, FOLDERWND* p, UINT msg, WPARAM wParam, LPARAM lParam, BOOL* pbDone)
{
    *pbDone = TRUE;
    switch (msg) {
    case WM_SIZE:
        Relayout(hwnd, p);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        Paint(hwnd, p);
        return 0;
    case WM_SETFOCUS:
        // The list takes the focus so that its keys work at once; an empty drawer keeps the focus
        // itself, as the list is hidden.
        if (p->nCount > 0)
            SetFocus(p->hwndList);
        UpdateMenu(hwnd, p);
        return 0;
    case WM_MEASUREITEM: {
        auto* pmis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (pmis->CtlType == ODT_MENU) {
            MeasureColourItem(p, pmis);
        } else {
            // Rows are at least 18 pixels high: a character height of 16 gives 18, one of 20 gives
            // 22.
            int cy = p->cyChar + 2;
            pmis->itemHeight = static_cast<UINT>(cy < 18 ? 18 : cy);
        }
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* pdis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // The type is tested before the id, because CtlID has no meaning for a menu item.
        if (pdis->CtlType == ODT_MENU)
            DrawColourItem(p, pdis);
        else if (pdis->CtlID == IDC_FOLDERSTEP)
            DrawShadowedArrow(hwnd, pdis);
        else
            DrawComplexListItem(pdis, FrontItems(p), p->wItemType, p->pLayout);
        return TRUE;
    }
    case WM_COMMAND:
        // Of two quick clicks the second arrives as a double click. Counting it too makes every
        // press move one folder.
        if (wParam == IDC_FOLDERSTEP && (HIWORD(lParam) == BN_CLICKED || HIWORD(lParam) == BN_DOUBLECLICKED))
            StepBy(hwnd, p, -1);
        else if (wParam == IDC_FOLDERITEMS && HIWORD(lParam) == LBN_DBLCLK)
            SendMessage(GetParent(hwnd), WM_COMMAND, IDM_OPEN, 0);
        return 0;
    case WM_HSCROLL:
        OnScroll(hwnd, p, wParam, lParam);
        return 0;
    case WM_KEYDOWN:
        // The result tells the sender whether the key was used.
        return OnKeyDown(hwnd, p, wParam);
    case WM_CHAR:
        return OnChar(hwnd, p, wParam);
    case WM_KEYUP:
        return 0;
    case WM_LBUTTONDOWN:
        OnButtonDown(hwnd, p, lParam, FALSE);
        return 0;
    case WM_RBUTTONDOWN:
        OnButtonDown(hwnd, p, lParam, TRUE);
        return 0;
    case FOLDERWND_GETLIST:
        return MAKELONG(p->hwndList, static_cast<WORD>(p->nFront));
    case FOLDERWND_INPROCESS:
        if (p->nCount > 0)
            PutInProcess(hwnd, p);
        return 0;
    case DBVCHANGED:
        OnChanged(hwnd, p, wParam, lParam);
        return 0;
    case PM_LISTCLICK:
        OnListClick(p, lParam);
        return 0;
    case PM_FIND:
        return OnFind(hwnd, p, reinterpret_cast<LPCSTR>(lParam));
    case PM_QUERYSELECTION:
        return QuerySelection(p, wParam);
    case PM_SELECTIONS:
        // A nonzero wParam writes the list box's selection into the marks, 0 goes the other way
        // about and forgets it. A folder in process has no item rows to which this could apply.
        if (p->nCount > 0 && !p->bInProcess) {
            if (wParam)
                RecordListBoxSelections(p->hwndList, p->wItemType, static_cast<SHORT>(p->nFront));
            else
                ForgetListBoxSelections(p->hwndList, p->wItemType, static_cast<SHORT>(p->nFront));
        }
        return 0;
    case PM_QUERYFIND:
    case PM_QUERYSELECTALL:
        return p->nCount > 0;
    case PM_QUERYSELECTPAGE:
        // Selecting a page needs real item rows, so unlike the two queries above this one is
        // refused for a folder in process.
        return p->nCount > 0 && !p->bInProcess;
    case PM_GETOLDPROC:
        return NavOldProc(&p->procs, static_cast<HWND>(wParam));
    case WM_DESTROY:
        OnDestroy(hwnd, p);
        *pbDone = FALSE;
        return 0;
    default:
        *pbDone = FALSE;
        return 0;
    }
}

} // namespace

WORD FolderListType(WORD wKind)
{
    switch (wKind) {
    case FOLDERKIND_PAID: return LT_PAIDFOLDERS;
    case FOLDERKIND_UNPAID: return LT_UNPAIDFOLDERS;
    default: return LT_WIPFOLDERS;
    }
}

WORD FolderItemListType(WORD wKind)
{
    // Relies on each item list type having the number right after its folder list type;
    // renumbering one of them alone would break the drawers.
    return static_cast<WORD>(FolderListType(wKind) + 1);
}

SHORT FolderColourRequest(WORD wKind)
{
    switch (wKind) {
    case FOLDERKIND_PAID: return RQ_PAIDCOLOUR;
    case FOLDERKIND_UNPAID: return RQ_UNPAIDCOLOUR;
    default: return RQ_WIPCOLOUR;
    }
}

// Example: 640 x 400 with characters of 8 x 16, a scroll bar 16 high and ten folders, the first in
// front. The band starts at y = 362 and the folders end at 356. The room allows 12 tabs by height
// and 17 by width, so nFit is 12 and nVisible 9. The front folder becomes (12, 168)-(484, 356) and
// its list (18, 193)-(478, 350).
void FolderComputeLayout(int cx, int cy, int cxChar, int cyChar, int cyScroll, LONG nCount, LONG nFront,
                         FOLDERLAYOUT* pl)
{
    FOLDERLAYOUT& l = *pl;
    l = FOLDERLAYOUT{};
    l.cxFolder = 42 * cxChar;
    l.cyFolder = 8 * cyChar;
    l.cyTab = 9 * cyChar / 8;
    l.cyFrontTab = 3 * cyChar / 2;
    l.cxMargin = 3 * cxChar / 2;
    l.cxTabStep = 2 * cxChar;
    const int m = l.cxMargin;

    /* The bottom band: the step button and the scroll bar. */
    l.bBar = nCount > 1;
    // The band is as high as two lines or the scroll bar, whichever is more; the step button is a
    // square of that height.
    const int cyBand = 2 * cyChar > cyScroll ? 2 * cyChar : cyScroll;
    const int yBand = cy - m / 2 - cyBand;
    const int cxStep = cyBand;
    l.rcStep = {m, yBand, m + cxStep, yBand + cyBand};
    const int yScroll = yBand + (cyBand - cyScroll) / 2;
    l.rcScroll = {m + cxStep + m / 2, yScroll, cx - m, yScroll + cyScroll};
    // With a single folder the bar is hidden, and the folder takes over its space.
    const int yBottom = l.bBar ? yBand - m / 2 : cy - m / 2;

    /* As many tabs as leave the front folder its nominal height and width. */
    int nFitH = l.cyTab > 0 ? (yBottom - m / 2 - l.cyFolder) / l.cyTab : 0;
    int nFitW = l.cxTabStep > 0 ? (cx - 2 * m - l.cxFolder) / l.cxTabStep : 0;
    l.nFit = nFitH < nFitW ? nFitH : nFitW;
    // A window smaller than the nominal folder gives a negative number, which means no tabs.
    if (l.nFit < 0)
        l.nFit = 0;
    // The tabs belong to the folders after the front one. At the last folder this is 0, so no tab
    // shows and the front folder fills the window.
    LONG nAfter = nCount - 1 - nFront;
    l.nVisible = nAfter < l.nFit ? (nAfter > 0 ? static_cast<int>(nAfter) : 0) : l.nFit;

    /* The stack stands on the bottom: fewer tabs leave the front folder taller. */
    const int yFront = m / 2 + l.nVisible * l.cyTab;
    int cxFolder = cx - 2 * m - l.nVisible * l.cxTabStep;
    // Keeps the width from turning negative in a very narrow window.
    if (cxFolder < 0)
        cxFolder = 0;
    l.rcFront = {m, yFront, m + cxFolder, yBottom};
    const int inset = m / 2 > 2 ? m / 2 : 2;
    l.rcList = {m + inset, yFront + l.cyFrontTab + 1, m + cxFolder - inset, yBottom - inset};
    // The insets can exceed a small folder. An empty rectangle keeps MoveWindow from getting a
    // negative height, and the next test does the same for the width.
    if (l.rcList.bottom < l.rcList.top)
        l.rcList.bottom = l.rcList.top;
    if (l.rcList.right < l.rcList.left)
        l.rcList.right = l.rcList.left;
}

void FolderTabRect(const FOLDERLAYOUT* pl, int nBehind, RECT* prc)
{
    const RECT& f = pl->rcFront;
    if (nBehind <= 0) {
        *prc = {f.left, f.top, f.right, f.top + pl->cyFrontTab};
        return;
    }
    // Each folder back moves one step right and one tab up. In the example of FolderComputeLayout
    // the ninth tab is (156, 6)-(628, 24), so it just reaches the margins.
    const int x = f.left + nBehind * pl->cxTabStep, y = f.top - nBehind * pl->cyTab;
    *prc = {x, y, x + (f.right - f.left), y + pl->cyTab};
}

int FolderHitTest(const FOLDERLAYOUT* pl, POINT pt)
{
    // The tabs lie above one another without overlapping, because PtInRect leaves out the bottom
    // edge. A point elsewhere, even on the body of the front folder, gives -1.
    for (int k = 0; k <= pl->nVisible; ++k) {
        RECT rc;
        FolderTabRect(pl, k, &rc);
        if (PtInRect(&rc, pt))
            return k;
    }
    return -1;
}

LRESULT FOLDERWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return NavDispatch<FOLDERWND>(hwnd, msg, wParam, lParam, OnCreate, FolderMessage);
}
