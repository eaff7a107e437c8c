/*
** Selections, enumeration and change notification.
**
** Marks live in the list entries themselves (the byte after a page entry's
** key, the byte after a level-2 entry's chain position); folders carry none.
** The enumeration cursor of a simple list lives in its head (page and
** position), that of a level list in its level-1 list (folder and array
** position of the member). The cursor always names the entry that the next
** dbv_EnumSelections delivers, or lies past the end.
**
** Cursor rules (cited as [C1] ... in the code):
**   C1  Deleting an entry before the cursor in the list walked moves the
**       cursor one down; inserting one at or before it moves it one up; so a
**       caller may delete every entry delivered and still get each marked
**       entry exactly once.
**   C2  Deleting the entry under the cursor moves the cursor to the entry
**       that followed it and seeks the next one that qualifies, so nothing is
**       delivered twice and nothing is skipped.
**   C3  Deleting a folder before the cursor's folder moves the cursor one
**       folder back; deleting the cursor's folder moves it to the next folder,
**       before its first member, and seeks from there.
**
** Notices are posted, never sent: a receiver handles them after the current
** operation and after the rest of its batch.
*/
#include "store/dbn.h"
#include "store/records.h"

#include "platform/memory.h"
#include "platform/message_post.h"

#include <cstring>

WORD ListNotify = 0;

namespace {

HWND hwndRegisteredWindows[REGISTERED_WINDOWS];
WORD wRegisteredWindowsType[REGISTERED_WINDOWS];

/* The cursor state of a walk that cannot be kept in a list (the flag that
** every entry counts, per slot). */
bool g_enumAll[DBV_SLOTS];

bool isSimpleType(WORD t) { return t <= 5; }
bool isMemberType(WORD t)
{
    return t == LT_WIPFORMS || t == LT_UNPAIDINVOICES || t == LT_PAIDINVOICES || t == LT_NEWFORMS ||
           t == LT_PROJECTS || t == LT_INVOICEITEMS;
}

/* dbnSendDBVCHANGED: posts one notice to every window of the list type. */
void sendDBVCHANGED(WORD listType, LPARAM lParam)
{
    if (ListNotify & LN_NOTIFYOFF)
        return;
    for (int i = 0; i < REGISTERED_WINDOWS; ++i)
        if (hwndRegisteredWindows[i] && wRegisteredWindowsType[i] == listType)
            PostMessage(hwndRegisteredWindows[i], DBVCHANGED, listType, lParam);
}

LPARAM noticeParam(LONG pos, WORD change, BYTE ch)
{
    return MAKELPARAM(static_cast<WORD>(MAKEWORD(ch, static_cast<BYTE>(change))), static_cast<WORD>(pos));
}

/* ---- simple lists ---- */

bool showsLetterPages(const SIMPLELISTHEAD* head)
{
    return (head->bUsers & LIST_USE_NAVIGATOR) && head->cLetter != 0;
}

/* Sets the marks of every entry of a page. */
void markPage(HGLOBAL h, BYTE mark)
{
    auto* p = static_cast<KEYPAGE*>(GlobalLock(h));
    if (!p)
        return;
    KEYENTRY* e = KeyPageEntries(p);
    for (DWORD i = 0; i < p->nCount; ++i)
        e[i].bSelected = mark;
    GlobalUnlock(h);
}

/* dbnSetAllSelections. */
SHORT setAllSelections(SHORT slot, SHORT letter, BYTE mark)
{
    SIMPLELISTHEAD* head = dbnLockHead(slot);
    if (!head)
        return 0;
    SHORT done = 0;
    if (letter != 0) {
        SHORT page = dbnGetListHandle(letter);
        if (showsLetterPages(head) && page > 0 && head->hPage[page]) {
            markPage(head->hPage[page], mark);
            done = 1;
        }
    } else {
        if (showsLetterPages(head)) {
            for (SHORT page = 1; page < SIMPLE_PAGES; ++page) {
                if (mark && !head->hPage[page]) {
                    dbnUnlockHead(slot);
                    dbnBuildPage(slot, page);
                    head = dbnLockHead(slot);
                }
                if (head->hPage[page])
                    markPage(head->hPage[page], mark);
            }
            done = 1;
        }
        if (head->hPage[0]) {
            markPage(head->hPage[0], mark);
            done = 1;
        }
    }
    dbnUnlockHead(slot);
    return done;
}

/* dbnSetSelection: one entry of the page of a letter. */
SHORT setSelection(SHORT slot, SHORT letter, LONG pos, BYTE mark)
{
    SIMPLELISTHEAD* head = dbnLockHead(slot);
    if (!head)
        return 0;
    SHORT page = dbnGetListHandle(letter);
    SHORT done = 0;
    if (page >= 0 && head->hPage[page]) {
        auto* p = static_cast<KEYPAGE*>(GlobalLock(head->hPage[page]));
        if (p && pos >= 0 && static_cast<DWORD>(pos) < p->nCount) {
            KeyPageEntries(p)[pos].bSelected = mark;
            done = 1;
        }
        GlobalUnlock(head->hPage[page]);
    }
    dbnUnlockHead(slot);
    return done;
}

/* dbnEnumGetNext: from (page, pos) inclusive, the first entry that
** qualifies; moves the cursor there. False when there is none. */
bool enumSeekSimple(SHORT slot, SIMPLELISTHEAD* head, SHORT page, LONG pos)
{
    bool all = g_enumAll[slot];
    SHORT lastPage = page == 0 ? 0 : SIMPLE_PAGES - 1;
    for (; page <= lastPage; ++page, pos = 0) {
        HGLOBAL h = head->hPage[page];
        auto* p = static_cast<KEYPAGE*>(GlobalLock(h));
        if (!p)
            continue;
        for (; pos >= 0 && static_cast<DWORD>(pos) < p->nCount; ++pos) {
            if (all || KeyPageEntries(p)[pos].bSelected) {
                GlobalUnlock(h);
                head->nEnumPage = page;
                head->nEnumPos = pos;
                return true;
            }
        }
        GlobalUnlock(h);
    }
    head->nEnumPage = lastPage;
    head->nEnumPos = 0x7FFFFFFF;
    return false;
}

/* ---- level lists ---- */

LEVEL1LIST* lockLevel1(SHORT slot)
{
    if (slot < SLOT_NFM || slot > SLOT_ITEMS || !dbnSlot[slot].hMemDataBaseList)
        return nullptr;
    return static_cast<LEVEL1LIST*>(GlobalLock(dbnSlot[slot].hMemDataBaseList));
}
void unlockLevel1(SHORT slot) { GlobalUnlock(dbnSlot[slot].hMemDataBaseList); }

/* dbnEnumSubGetNext: from folder `folder`, starting after array position
** `pos` in its chain (-1: from the head), the first member that qualifies;
** the cursor moves there. Folders whose member list was never built are
** passed over. False when there is none. */
bool enumSeekLevel(SHORT slot, LEVEL1LIST* l1, LONG folder, LONG pos)
{
    bool all = g_enumAll[slot];
    for (; folder >= 0 && static_cast<DWORD>(folder) < l1->nCount; ++folder, pos = -1) {
        HGLOBAL h = Level1Entries(l1)[folder].hMembers;
        auto* l = static_cast<LEVEL2LIST*>(GlobalLock(h));
        if (!l)
            continue;
        LONG c = (pos < 0 || static_cast<DWORD>(pos) >= l->nCount) ? (pos < 0 ? l->nHead : -1)
                                                                    : Level2Entry(l, pos)->nNext;
        for (; c != -1; c = Level2Entry(l, c)->nNext) {
            if (all || Level2Entry(l, c)->bSelected) {
                GlobalUnlock(h);
                l1->nEnumFolder = folder;
                l1->nEnumPos = c;
                return true;
            }
        }
        GlobalUnlock(h);
    }
    l1->nEnumFolder = static_cast<LONG>(l1->nCount);
    l1->nEnumPos = -1;
    return false;
}

/* Seeks from the cursor's own member (inclusive) onward. */
bool enumSeekLevelFrom(SHORT slot, LEVEL1LIST* l1, LONG folder, LONG pos)
{
    if (folder >= 0 && static_cast<DWORD>(folder) < l1->nCount && pos >= 0) {
        HGLOBAL h = Level1Entries(l1)[folder].hMembers;
        if (auto* l = static_cast<LEVEL2LIST*>(GlobalLock(h))) {
            bool ok = static_cast<DWORD>(pos) < l->nCount && (g_enumAll[slot] || Level2Entry(l, pos)->bSelected);
            GlobalUnlock(h);
            if (ok) {
                l1->nEnumFolder = folder;
                l1->nEnumPos = pos;
                return true;
            }
        }
    }
    return enumSeekLevel(slot, l1, folder, pos);
}

/* The request code of a member delivered from a level list. */
WORD deliveredCode(WORD listType, const LEVEL2LIST* l, const LEVEL2ENTRY* e)
{
    auto kindCode = [](WORD base, char kind) -> WORD {
        switch (kind) {
        case 'T': return base;
        case 'E': return static_cast<WORD>(base + 1);
        case 'F': return static_cast<WORD>(base + 2);
        }
        return base;
    };
    switch (l->wListType) {
    case LT_NEWFORMS: return kindCode(500, static_cast<const NEWFORMDATA*>(Level2Data(const_cast<LEVEL2ENTRY*>(e)))->f.cKind);
    case LT_WIPFORMS: return kindCode(600, static_cast<const WIPFORMDATA*>(Level2Data(const_cast<LEVEL2ENTRY*>(e)))->f.cKind);
    case LT_UNPAIDINVOICES: return 128;
    case LT_PAIDINVOICES: return 129;
    case LT_PROJECTS: return 118;
    case LT_INVOICEITEMS: return 115;
    }
    (void)listType;
    return 0;
}

/* dbnLoadAllPages: every page (or every member list) of a list walked whole. */
void loadAllPages(SHORT slot)
{
    if (slot <= SLOT_CLI) {
        SIMPLELISTHEAD* head = dbnLockHead(slot);
        if (!head)
            return;
        bool letters = showsLetterPages(head);
        dbnUnlockHead(slot);
        if (letters) {
            for (SHORT page = 1; page < SIMPLE_PAGES; ++page)
                dbnBuildPage(slot, page);
        } else {
            dbnBuildPage(slot, 0);
        }
        return;
    }
    LEVEL1LIST* l1 = lockLevel1(slot);
    if (!l1)
        return;
    DWORD n = l1->nCount;
    unlockLevel1(slot);
    for (DWORD i = 0; i < n; ++i)
        dbnBuildLevel2(slot, static_cast<LONG>(i));
}

} // namespace

/* ================= notices ================= */

void dbnInformRegisteredWindows(const BYTE* block, WORD change)
{
    WORD code;
    std::memcpy(&code, block, sizeof code);
    WORD types[2] = {0xFFFF, 0xFFFF};
    LONG pos = ndbnPage;
    switch (code) {
    case 100: types[0] = 0; types[1] = 3; pos = ndbnIndex; break;
    case 101: types[0] = 1; types[1] = 4; pos = ndbnIndex; break;
    case 102: types[0] = 2; types[1] = 5; pos = ndbnIndex; break;
    case 103: types[0] = 1024; pos = ndbnIndex; break;
    case 107: types[0] = 256; types[1] = 1536; break;
    case 115: types[0] = 1537; break;
    case 117: types[0] = 1280; pos = ndbnIndex; break;
    case 118: types[0] = 1281; break;
    case 127: types[0] = 512; break;
    case 128: types[0] = 513; break;
    case 129: types[0] = 769; break;
    case 135: types[0] = 768; break;
    case 500: case 501: case 502: types[0] = 1025; break;
    case 600: case 601: case 602: types[0] = 257; break;
    default: return;
    }
    BYTE ch = block[2];
    if (ch >= 'a' && ch <= 'z')
        ch = static_cast<BYTE>(ch - 'a' + 'A');
    LPARAM lParam = noticeParam(pos, change, ch);
    for (WORD t : types)
        if (t != 0xFFFF)
            sendDBVCHANGED(t, lParam);
}

void dbv_InformRegisteredWindows(WORD listType, LONG pos)
{
    LPARAM lParam = noticeParam(pos, DBV_ADDED, 0);
    sendDBVCHANGED(listType, lParam);
    if (listType <= 5)
        sendDBVCHANGED(static_cast<WORD>(listType < 3 ? listType + 3 : listType - 3), lParam);
}

SHORT dbv_RegisterWindow(HWND hwnd, WORD listType)
{
    if (listType == REG_RESUMENOTIFY) {
        ListNotify &= static_cast<WORD>(~LN_NOTIFYOFF);
        return static_cast<SHORT>(ListNotify);
    }
    if (listType == REG_RESUMELISTS) {
        ListNotify &= static_cast<WORD>(~LN_LISTSOFF);
        return static_cast<SHORT>(ListNotify);
    }
    for (int i = 0; i < REGISTERED_WINDOWS; ++i) {
        if (!hwndRegisteredWindows[i]) {
            hwndRegisteredWindows[i] = hwnd;
            wRegisteredWindowsType[i] = listType;
            return 1;
        }
    }
    return 0;
}

SHORT dbv_UnRegisterWindow(HWND hwnd, WORD listType)
{
    if (listType == REG_SUSPENDNOTIFY) {
        ListNotify |= LN_NOTIFYOFF;
        return 1;
    }
    if (listType == REG_SUSPENDLISTS) {
        ListNotify |= LN_LISTSOFF;
        return 1;
    }
    for (int i = 0; i < REGISTERED_WINDOWS; ++i) {
        if (hwndRegisteredWindows[i] == hwnd && wRegisteredWindowsType[i] == listType && hwnd) {
            hwndRegisteredWindows[i] = 0;
            wRegisteredWindowsType[i] = 0;
            return 1;
        }
    }
    return 0;
}

WORD dbv_GetListNotify() { return ListNotify; }

void dbnResetNotify()
{
    for (int i = 0; i < REGISTERED_WINDOWS; ++i) {
        hwndRegisteredWindows[i] = 0;
        wRegisteredWindowsType[i] = 0;
    }
    ListNotify = 0;
}

/* ================= cursor maintenance ================= */

void dbnUpdateSelectionCursor(SHORT slot, SHORT page, LONG pos, WORD change)
{
    if (ListNotify & LN_LISTSOFF)
        return;
    SIMPLELISTHEAD* head = dbnLockHead(slot);
    if (!head)
        return;
    if (head->nEnumPage == page && head->nEnumPos != 0x7FFFFFFF) {
        if (change == DBV_ADDED && pos <= head->nEnumPos) {
            head->nEnumPos++;                       /* [C1] */
        } else if (change == DBV_DELETED && pos < head->nEnumPos) {
            head->nEnumPos--;                       /* [C1] */
        } else if (change == DBV_DELETED && pos == head->nEnumPos) {
            enumSeekSimple(slot, head, page, pos);  /* [C2] the follower slid into pos */
        }
    }
    dbnUnlockHead(slot);
}

void dbnUpdateSubCursor(SHORT slot, LONG folder, LONG pos, LONG nextPos)
{
    if (ListNotify & LN_LISTSOFF)
        return;
    LEVEL1LIST* l1 = lockLevel1(slot);
    if (!l1)
        return;
    if (l1->nEnumFolder == folder && l1->nEnumPos >= 0) {
        if (pos < l1->nEnumPos)
            l1->nEnumPos--;                          /* [C1] */
        else if (pos == l1->nEnumPos)                /* [C2] */
            enumSeekLevelFrom(slot, l1, folder, nextPos);
    }
    unlockLevel1(slot);
}

void dbnUpdatePageCursor(SHORT slot, LONG folder, WORD change)
{
    if (ListNotify & LN_LISTSOFF)
        return;
    LEVEL1LIST* l1 = lockLevel1(slot);
    if (!l1)
        return;
    if (change == DBV_ADDED) {
        if (folder <= l1->nEnumFolder)
            l1->nEnumFolder++;
    } else if (folder < l1->nEnumFolder) {
        l1->nEnumFolder--;                           /* [C3] */
    } else if (folder == l1->nEnumFolder) {
        enumSeekLevel(slot, l1, folder, -1);         /* [C3] */
    }
    unlockLevel1(slot);
}

/* ================= marks ================= */

SHORT dbv_SetSelection(SHORT op, SHORT where, LONG pos, WORD listType)
{
    SHORT slot = dbnGetDataBaseFromListType(listType);
    if (slot < 0)
        return 0;
    if (isSimpleType(listType)) {
        switch (op) {
        case SEL_SELECTALL: return setAllSelections(slot, where, 1);
        case SEL_DESELECTALL: return setAllSelections(slot, where, 0);
        case SEL_SELECTONE: return setSelection(slot, where, pos, 4);
        case SEL_DESELECTONE: return setSelection(slot, where, pos, 0);
        }
        return 0;
    }
    if (op == SEL_SELECTALL || op == SEL_DESELECTALL) {
        /* dbnSetAllSubSelections */
        BYTE mark = op == SEL_SELECTALL ? 1 : 0;
        WORD memberType = static_cast<WORD>((listType & 0xFF00) | 1);
        if (!dbnSlot[slot].hMemDataBaseList && mark)
            dbnBuildLevel1(slot);
        LEVEL1LIST* l1 = lockLevel1(slot);
        if (!l1)
            return 0;
        DWORD n = l1->nCount;
        unlockLevel1(slot);
        LONG first = where == -1 ? 0 : where;
        LONG last = where == -1 ? static_cast<LONG>(n) - 1 : where;
        if (first < 0 || (where != -1 && static_cast<DWORD>(where) >= n))
            return 0;
        for (LONG f = first; f <= last; ++f) {
            HGLOBAL h = 0;
            if (mark) {
                h = dbv_BeginList(0, memberType, f, SORT_NONE);
            } else if ((l1 = lockLevel1(slot))) {
                h = Level1Entries(l1)[f].hMembers;
                unlockLevel1(slot);
            }
            auto* l = static_cast<LEVEL2LIST*>(GlobalLock(h));
            if (!l)
                continue;
            for (DWORD i = 0; i < l->nCount; ++i)
                Level2Entry(l, static_cast<LONG>(i))->bSelected = mark;
            GlobalUnlock(h);
        }
        return 1;
    }
    if ((op != SEL_SELECTONE && op != SEL_DESELECTONE) || !isMemberType(listType))
        return 0;
    /* dbnSetSubSelection */
    LEVEL1LIST* l1 = lockLevel1(slot);
    if (!l1)
        return 0;
    SHORT done = 0;
    if (where >= 0 && static_cast<DWORD>(where) < l1->nCount) {
        HGLOBAL h = Level1Entries(l1)[where].hMembers;
        if (auto* l = static_cast<LEVEL2LIST*>(GlobalLock(h))) {
            if (pos >= 0 && static_cast<DWORD>(pos) < l->nCount) {
                Level2Entry(l, pos)->bSelected = op == SEL_SELECTONE ? 4 : 0;
                done = 1;
            }
            GlobalUnlock(h);
        }
    }
    unlockLevel1(slot);
    return done;
}

/* ================= walking ================= */

SHORT dbv_EnumStartSelections(WORD listType)
{
    bool all = (listType & LT_ALLENTRIES) != 0;
    WORD type = static_cast<WORD>(listType & ~LT_ALLENTRIES);
    SHORT slot = dbnGetDataBaseFromListType(type);
    if (slot < 0)
        return 0;
    g_enumAll[slot] = all;
    if (all)
        loadAllPages(slot);
    if (isSimpleType(type)) {
        SIMPLELISTHEAD* head = dbnLockHead(slot);
        if (!head)
            return 0;
        SHORT page = showsLetterPages(head) ? 1 : 0;
        bool found = enumSeekSimple(slot, head, page, 0);
        dbnUnlockHead(slot);
        return found ? 1 : 0;
    }
    LEVEL1LIST* l1 = lockLevel1(slot);
    if (!l1)
        return 0;
    l1->nEnumFolder = 0;
    l1->nEnumPos = -1;
    bool found = l1->nCount > 0 && enumSeekLevel(slot, l1, 0, -1);
    unlockLevel1(slot);
    return found ? 1 : 0;
}

SHORT dbv_EnumSelections(SHORT op, HLOCAL hBlock, WORD listType)
{
    WORD type = static_cast<WORD>(listType & ~LT_ALLENTRIES);
    SHORT slot = dbnGetDataBaseFromListType(type);
    if (slot < 0)
        return 0;
    g_enumAll[slot] = (listType & LT_ALLENTRIES) != 0;
    bool more = false, delivered = false;
    BYTE* block = static_cast<BYTE*>(LocalLock(hBlock));
    if (!block)
        return 0;
    if (isSimpleType(type)) {
        SIMPLELISTHEAD* head = dbnLockHead(slot);
        if (!head) {
            LocalUnlock(hBlock);
            return 0;
        }
        HGLOBAL h = head->nEnumPage >= 0 && head->nEnumPage < SIMPLE_PAGES ? head->hPage[head->nEnumPage] : 0;
        if (auto* p = static_cast<KEYPAGE*>(GlobalLock(h))) {
            if (head->nEnumPos >= 0 && static_cast<DWORD>(head->nEnumPos) < p->nCount) {
                WORD code = static_cast<WORD>(100 + slot);
                std::memcpy(block, &code, sizeof code);
                std::memcpy(block + 2, KeyPageEntries(p)[head->nEnumPos].szKey, KEY_LEN);
                delivered = true;
            }
            GlobalUnlock(h);
        }
        if (delivered)
            more = enumSeekSimple(slot, head, head->nEnumPage, head->nEnumPos + 1);
        dbnUnlockHead(slot);
    } else {
        LEVEL1LIST* l1 = lockLevel1(slot);
        if (!l1) {
            LocalUnlock(hBlock);
            return 0;
        }
        LONG folder = l1->nEnumFolder, pos = l1->nEnumPos;
        if (folder >= 0 && static_cast<DWORD>(folder) < l1->nCount && pos >= 0) {
            LEVEL1ENTRY* f = Level1Entries(l1) + folder;
            if (auto* l = static_cast<LEVEL2LIST*>(GlobalLock(f->hMembers))) {
                if (static_cast<DWORD>(pos) < l->nCount) {
                    LEVEL2ENTRY* e = Level2Entry(l, pos);
                    WORD code = deliveredCode(type, l, e);
                    std::memcpy(block, &code, sizeof code);
                    std::memcpy(block + REQMEMBER_OWNER, f->szName, KEY_LEN);
                    std::memcpy(block + REQMEMBER_ADDRESS, &e->lAddress, sizeof e->lAddress);
                    if (l->wListType == LT_PROJECTS)
                        std::memcpy(block + REQMEMBER_RECORD, static_cast<PROJECTDATA*>(Level2Data(e))->szName,
                                    KEY_LEN);
                    delivered = true;
                }
                GlobalUnlock(f->hMembers);
            }
        }
        if (delivered)
            more = enumSeekLevel(slot, l1, folder, pos);
        unlockLevel1(slot);
    }
    LocalUnlock(hBlock);
    if (delivered && op == ENUM_READ)
        dbv_Read(hBlock);
    return more ? 1 : 0;
}
