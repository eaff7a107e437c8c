/*
** Key lists and pages: building the sorted in-memory lists from the engine's
** keys and sets, keeping them equal to the database after every committed
** change of the access layer, paging the master lists by initial letter, the
** sort chains of the level-2 lists, and the searches that find a name.
**
** Workload: a list is built once per use (one ordered key walk or one set
** walk) and then changed one entry at a time; the windows read it on every
** paint. Pages and level-1 lists are therefore plain sorted arrays (binary
** search, one move per change); level-2 lists are arrays in order of arrival
** with the sort order as a chain, so a change of sort code re-links the chain
** without moving an entry or reading the database.
**
** Invariants (cited as [L1] ... in the code):
**   L1  A built page holds exactly the keys of its letter (page 0: all keys)
**       that the database holds, in dbnKeyComp order. Every change of a key is
**       applied to every built page that its letter maps to, whatever use is
**       active, so a page kept across a change of use never goes stale.
**   L2  A built level-1 list holds exactly the folder records of its slot, in
**       dbnKeyComp order of their names, with their colour, flags (bit 7 is the
**       windows' own and survives every refresh) and address.
**   L3  A built level-2 list holds exactly the members of its folder's set,
**       in connection order; its chain visits every entry once, in the order
**       of its sort code, equal entries in array order.
**   L4  Nothing here changes the database; nothing here runs while list
**       maintenance is suspended (LN_LISTSOFF), except building and ending.
*/
#include "store/dbn.h"
#include "store/engine/engine.h"
#include "store/records.h"

#include "platform/memory.h"
#include "store/host.h"
#include "platform/message_post.h"
#include "platform/controls.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

/* ---- list-box and drop-down filling ---- */


/* Growth of the list blocks, in entries. */
constexpr DWORD PAGE_ROOM = 4, PAGE_STEP = 5;
constexpr DWORD LEVEL1_ROOM = 10, LEVEL1_STEP = 5;
constexpr DWORD LEVEL2_ROOM = 10, LEVEL2_STEP = 5;

/* The key field of each slot's list (simple lists: the name key; level
** lists: the folder key), the set of its members and the limit of a
** member list. */
struct SlotList {
    LONG keyField;
    LONG memberSet;
    WORD memberType;     /* member list type */
    DWORD memberLimit;
};
const SlotList kSlotList[DBV_SLOTS] = {
    {KEY_ACTIVITY, 0, 0, 0},                                   /* SLOT_ACT */
    {KEY_PROFESSIONAL, 0, 0, 0},                               /* SLOT_PRO */
    {KEY_CLIENT, 0, 0, 0},                                     /* SLOT_CLI */
    {KEY_NEWFORMFOLDER, SET_NFM_FORMS, LT_NEWFORMS, 700},      /* SLOT_NFM */
    {KEY_WIPFOLDER, SET_FM_WIPFORMS, LT_WIPFORMS, 450},        /* SLOT_WIP */
    {KEY_UNPAIDFOLDER, SET_FM_UNPAID, LT_UNPAIDINVOICES, 1500},/* SLOT_UNPAID */
    {KEY_PAIDFOLDER, SET_FM_PAID, LT_PAIDINVOICES, 1500},      /* SLOT_PAID */
    {KEY_PROJECTOWNER, SET_PRJ_PROJECTS, LT_PROJECTS, 1400},   /* SLOT_PRJ */
    {KEY_WIPFOLDER, SET_FM_WIPITEMS, LT_INVOICEITEMS, 1300},   /* SLOT_ITEMS */
    {0, 0, 0, 0},                                              /* SLOT_GEN: single records */
};

bool isSimpleSlot(SHORT slot) { return slot >= SLOT_ACT && slot <= SLOT_CLI; }
bool isLevelSlot(SHORT slot) { return slot >= SLOT_NFM && slot <= SLOT_ITEMS; }

BYTE foldUpper(BYTE c) { return (c >= 'a' && c <= 'z') ? static_cast<BYTE>(c - 'a' + 'A') : c; }

/* Makes room for one more entry of `size` bytes after `count` entries behind
** a header of `header` bytes, growing the block by `step` entries. The handle
** may change; 0 when memory could not be had. */
HGLOBAL dbnIncreaseGlobalMemAlloc(HGLOBAL h, DWORD header, DWORD size, DWORD count, DWORD step)
{
    DWORD need = header + (count + 1) * size;
    if (GlobalSize(h) >= need)
        return h;
    return StoreGlobalReAlloc(h, header + (count + step) * size, GMEM_MOVEABLE | GMEM_ZEROINIT);
}

/* ---- pages ---- */

HGLOBAL newPage()
{
    return StoreGlobalAlloc(GHND, sizeof(KEYPAGE) + PAGE_ROOM * sizeof(KEYENTRY));
}

DWORD pageCount(HGLOBAL h)
{
    auto* p = static_cast<KEYPAGE*>(GlobalLock(h));
    if (!p)
        return 0;
    DWORD n = p->nCount;
    GlobalUnlock(h);
    return n;
}

/* Appends a key with mark 0. Returns the (possibly new) handle or 0 when
** memory ran out (the page is unchanged then). */
HGLOBAL pageAppend(HGLOBAL h, const char* key, BYTE mark = 0)
{
    auto* p = static_cast<KEYPAGE*>(GlobalLock(h));
    if (!p)
        return 0;
    DWORD n = p->nCount;
    GlobalUnlock(h);
    HGLOBAL g = dbnIncreaseGlobalMemAlloc(h, sizeof(KEYPAGE), sizeof(KEYENTRY), n, PAGE_STEP);
    if (!g)
        return 0;
    p = static_cast<KEYPAGE*>(GlobalLock(g));
    KEYENTRY* e = KeyPageEntries(p) + n;
    std::memcpy(e->szKey, key, KEY_LEN);
    e->bSelected = mark;
    p->nCount = n + 1;
    if (p->nCount >= LIST_LIMIT)
        dbnOverflow = TRUE;
    GlobalUnlock(g);
    return g;
}

/* The first of n positions where pred holds, n when none; pred must be
** false and then true along the positions (a sorted list). */
template <typename Pred>
DWORD firstWhere(DWORD n, Pred pred)
{
    DWORD lo = 0, hi = n;
    while (lo < hi) {
        DWORD mid = lo + (hi - lo) / 2;
        if (pred(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

/* The position before which `key` goes: the first entry that compares greater. */
DWORD pageUpperBound(KEYPAGE* p, const char* key)
{
    KEYENTRY* e = KeyPageEntries(p);
    return firstWhere(p->nCount, [&](DWORD i) { return dbnKeyComp(key, e[i].szKey) < 0; });
}

/* The position of the entry equal to `key`, -1 when none. */
LONG pageFind(KEYPAGE* p, const char* key)
{
    KEYENTRY* e = KeyPageEntries(p);
    DWORD lo = firstWhere(p->nCount, [&](DWORD i) { return dbnKeyComp(e[i].szKey, key) >= 0; });
    if (lo < p->nCount && dbnKeyComp(e[lo].szKey, key) == 0)
        return static_cast<LONG>(lo);
    return -1;
}

bool pageHasMark(HGLOBAL h)
{
    auto* p = static_cast<KEYPAGE*>(GlobalLock(h));
    if (!p)
        return false;
    bool marked = false;
    KEYENTRY* e = KeyPageEntries(p);
    for (DWORD i = 0; i < p->nCount && !marked; ++i)
        marked = e[i].bSelected != 0;
    GlobalUnlock(h);
    return marked;
}

/* The first and last character of a letter page's range. */
void pageRange(SHORT page, BYTE* first, BYTE* last)
{
    if (page >= 1 && page <= 26) {
        *first = *last = static_cast<BYTE>('A' + page - 1);
    } else if (page == 27) {
        *first = '0';
        *last = '4';
    } else {
        *first = '5';
        *last = '9';
    }
}

/* Reads keys from the engine into a new page (dbnCreateList): page 0 every
** key, a letter page the keys of its range. The slot is open. 0 on failure. */
HGLOBAL createList(SHORT slot, SHORT page)
{
    SHORT db = dbnSlot[slot].dbnDataBase;
    LONG field = kSlotList[slot].keyField;
    HGLOBAL h = newPage();
    if (!h)
        return 0;
    DWORD room = PAGE_ROOM, n = 0;
    auto* p = static_cast<KEYPAGE*>(GlobalLock(h));
    SHORT st = S_OKAY;
    BYTE last = 0xFF;
    if (page == 0) {
        EngineFindKey(field, nullptr, &CurrTask, db);
    } else {
        BYTE first;
        pageRange(page, &first, &last);
        char from[KEY_LEN] = {static_cast<char>(first)};   /* a compound key is read whole */
        st = EngineFindKey(field, from, &CurrTask, db);
        if (st == S_OKAY) {
            /* An entry equal to the start of the range: the walk below reads
            ** the entries after the position. */
            st = EngineReadKey(field, KeyPageEntries(p)[0].szKey, &CurrTask, db);
            if (st == S_OKAY)
                p->nCount = n = 1;
        } else if (st > 0) {
            st = S_OKAY;
        }
    }
    /* The keys go straight into the locked block, as many at a time as it
    ** has room for. A build knows nothing of its final size, so it grows the
    ** block by half while it reads (a few dozen re-allocations for the
    ** clients of a large office instead of one per five keys), and leaves it
    ** with the room of a page's growth step. The room is not cleared: every
    ** entry is written whole before it is counted. */
    bool more = st == S_OKAY;
    while (more) {
        if (n == room) {
            GlobalUnlock(h);
            room += room / 2;
            HGLOBAL g = StoreGlobalReAlloc(h, sizeof(KEYPAGE) + room * sizeof(KEYENTRY), GMEM_MOVEABLE);
            if (!g) {
                GlobalFree(h);
                return 0;
            }
            h = g;
            p = static_cast<KEYPAGE*>(GlobalLock(h));
        }
        LONG got = 0;
        st = EngineReadKeys(field, KeyPageEntries(p)[n].szKey, sizeof(KEYENTRY), static_cast<LONG>(room - n), &got,
                            &CurrTask, db);
        more = st == S_OKAY;
        for (LONG k = 0; k < got; ++k) {
            KEYENTRY* e = KeyPageEntries(p) + n;
            if (page != 0 && foldUpper(static_cast<BYTE>(e->szKey[0])) > last) {
                /* Past the letter's range: the rest read with it goes. */
                std::memset(e, 0, static_cast<size_t>(got - k) * sizeof *e);
                more = false;
                break;
            }
            e->bSelected = 0;
            p->nCount = ++n;
        }
    }
    GlobalUnlock(h);
    if (st < 0) {
        GlobalFree(h);
        return 0;
    }
    if (n >= LIST_LIMIT)
        dbnOverflow = TRUE;
    if (room > n + PAGE_STEP) {
        /* Giving memory back: when it cannot, the bigger block simply stays. */
        if (HGLOBAL g = GlobalReAlloc(h, sizeof(KEYPAGE) + (n + PAGE_STEP) * sizeof(KEYENTRY), GMEM_MOVEABLE))
            h = g;
    }
    return h;
}

/* ---- the simple list head ---- */

HLOCAL headHandle(SHORT slot) { return static_cast<HLOCAL>(dbnSlot[slot].hMemDataBaseList); }

void freePage(SIMPLELISTHEAD* head, SHORT page)
{
    if (head->hPage[page]) {
        GlobalFree(head->hPage[page]);
        head->hPage[page] = 0;
    }
}

/* Builds page `page` of an existing head when it is missing, opening the
** slot on demand. Returns its handle or 0. The head must be locked. */
HGLOBAL buildPageLocked(SHORT slot, SIMPLELISTHEAD* head, SHORT page)
{
    if (head->hPage[page])
        return head->hPage[page];
    BOOL opened = FALSE;
    if (dbnOpenOnDemand(slot, &opened) != S_OKAY)
        return 0;
    head->hPage[page] = createList(slot, page);
    if (opened)
        dbnCloseOnDemand(slot);
    return head->hPage[page];
}

/* Splits page 0 into the letter pages (dbnTransferToPage): only when no
** letter page exists yet, without reading the database. */
void transferToPage(SIMPLELISTHEAD* head)
{
    for (SHORT i = 1; i < SIMPLE_PAGES; ++i)
        if (head->hPage[i])
            return;
    if (!head->hPage[0])
        return;
    auto* p0 = static_cast<KEYPAGE*>(GlobalLock(head->hPage[0]));
    bool failed = false;
    for (DWORD i = 0; p0 && i < p0->nCount && !failed; ++i) {
        KEYENTRY* e = KeyPageEntries(p0) + i;
        SHORT page = dbnGetListHandle(static_cast<BYTE>(e->szKey[0]));
        if (page <= 0)
            continue;
        if (!head->hPage[page] && !(head->hPage[page] = newPage()))
            failed = true;
        else if (HGLOBAL g = pageAppend(head->hPage[page], e->szKey, e->bSelected))
            head->hPage[page] = g;
        else
            failed = true;
    }
    if (p0)
        GlobalUnlock(head->hPage[0]);
    if (failed) {
        /* Half-split pages would be short of keys [L1]: drop them, they are
        ** built from the database when asked for. */
        for (SHORT i = 1; i < SIMPLE_PAGES; ++i)
            freePage(head, i);
        return;
    }
    if (!(head->bUsers & LIST_USE_DROPDOWN))
        freePage(head, 0);
    head->cLetter = 'A';
}

/* Gives the all-keys page back to a navigator that showed letters
** (dbnTransferToList). Page 0 is read from the database in one ordered walk:
** merging the letter pages would lose every key whose first character has
** no page (an activity named "#1", say) [L1]. */
void transferToList(SHORT slot, SIMPLELISTHEAD* head, bool dropDownAsked)
{
    buildPageLocked(slot, head, 0);
    if (!dropDownAsked) {
        for (SHORT i = 1; i < SIMPLE_PAGES; ++i)
            freePage(head, i);
        head->cLetter = 0;
    }
    dbnStatusTranslation(S_OKAY);
}

/* Fills a list box (or drop-down) with one item per entry, item data = position. */
void fillWindow(HWND hwnd, bool dropDown, DWORD count, DWORD limit)
{
    UINT reset = dropDown ? CB_RESETCONTENT : LB_RESETCONTENT;
    UINT add = dropDown ? CB_ADDSTRING : LB_ADDSTRING;
    if (!dropDown)
        SendMessage(hwnd, WM_SETREDRAW, FALSE, 0);
    SendMessage(hwnd, reset, 0, 0);
    DWORD n = std::min(count, limit);
    for (DWORD i = 0; i < n; ++i) {
        if (!dropDown && i + 1 == n)
            SendMessage(hwnd, WM_SETREDRAW, TRUE, 0);
        SendMessage(hwnd, add, 0, static_cast<LPARAM>(i));
    }
    if (!dropDown && n == 0)
        SendMessage(hwnd, WM_SETREDRAW, TRUE, 0);
}

/* Inserts a key into one built page in order; its position, -1 when not stored. */
LONG insertIntoPage(SIMPLELISTHEAD* head, SHORT page, const char* key)
{
    HGLOBAL h = head->hPage[page];
    auto* p = static_cast<KEYPAGE*>(GlobalLock(h));
    if (!p)
        return -1;
    DWORD n = p->nCount;
    if (n >= LIST_LIMIT)
        dbnOverflow = TRUE;
    GlobalUnlock(h);
    HGLOBAL g = dbnIncreaseGlobalMemAlloc(h, sizeof(KEYPAGE), sizeof(KEYENTRY), n, PAGE_STEP);
    if (!g)
        return -1;
    head->hPage[page] = g;   /* dbnReSetListHandle */
    p = static_cast<KEYPAGE*>(GlobalLock(g));
    DWORD at = pageUpperBound(p, key);
    KEYENTRY* e = KeyPageEntries(p);
    std::memmove(e + at + 1, e + at, (n - at) * sizeof(KEYENTRY));
    std::memcpy(e[at].szKey, key, KEY_LEN);
    e[at].bSelected = 0;
    p->nCount = n + 1;
    GlobalUnlock(g);
    return static_cast<LONG>(at);
}

LONG deleteFromPage(SIMPLELISTHEAD* head, SHORT page, const char* key)
{
    HGLOBAL h = head->hPage[page];
    auto* p = static_cast<KEYPAGE*>(GlobalLock(h));
    if (!p)
        return -1;
    LONG at = pageFind(p, key);
    if (at >= 0) {
        KEYENTRY* e = KeyPageEntries(p);
        std::memmove(e + at, e + at + 1, (p->nCount - at - 1) * sizeof(KEYENTRY));
        p->nCount--;
    }
    GlobalUnlock(h);
    return at;
}

/* ---- level-1 lists ---- */

HGLOBAL level1Handle(SHORT slot) { return static_cast<HGLOBAL>(dbnSlot[slot].hMemDataBaseList); }

HGLOBAL newLevel1()
{
    HGLOBAL h = StoreGlobalAlloc(GHND, sizeof(LEVEL1LIST) + LEVEL1_ROOM * sizeof(LEVEL1ENTRY));
    if (!h)
        return 0;
    auto* l = static_cast<LEVEL1LIST*>(GlobalLock(h));
    l->bSortCode = SORT_NONE;
    l->nEnumFolder = 0;
    l->nEnumPos = -1;
    GlobalUnlock(h);
    return h;
}

/* The position where a folder of that name is or would go (first not less). */
DWORD level1LowerBound(LEVEL1LIST* l, const char* name)
{
    LEVEL1ENTRY* e = Level1Entries(l);
    return firstWhere(l->nCount, [&](DWORD i) { return dbnKeyComp(e[i].szName, name) >= 0; });
}

LONG level1Find(LEVEL1LIST* l, const char* name)
{
    DWORD at = level1LowerBound(l, name);
    if (at < l->nCount && dbnKeyComp(Level1Entries(l)[at].szName, name) == 0)
        return static_cast<LONG>(at);
    return -1;
}

/* Inserts a folder entry after its equals; returns the new position or -1.
** *ph may change. */
LONG level1Insert(HGLOBAL* ph, const LEVEL1ENTRY* entry, bool append)
{
    auto* l = static_cast<LEVEL1LIST*>(GlobalLock(*ph));
    if (!l)
        return -1;
    DWORD n = l->nCount;
    GlobalUnlock(*ph);
    HGLOBAL g = dbnIncreaseGlobalMemAlloc(*ph, sizeof(LEVEL1LIST), sizeof(LEVEL1ENTRY), n, LEVEL1_STEP);
    if (!g)
        return -1;
    *ph = g;
    l = static_cast<LEVEL1LIST*>(GlobalLock(g));
    LEVEL1ENTRY* e = Level1Entries(l);
    DWORD at = append ? n : firstWhere(n, [&](DWORD i) { return dbnKeyComp(entry->szName, e[i].szName) < 0; });
    std::memmove(e + at + 1, e + at, (n - at) * sizeof(LEVEL1ENTRY));
    e[at] = *entry;
    l->nCount = n + 1;
    if (l->nCount >= LIST_LIMIT)
        dbnOverflow = TRUE;
    GlobalUnlock(g);
    return static_cast<LONG>(at);
}

/* Copies the name, colour and flags of a folder record (or project owner). */
void level1FromRecord(SHORT slot, const BYTE* record, LEVEL1ENTRY* e)
{
    std::memset(e, 0, sizeof *e);
    std::memcpy(e->szName, record, KEY_LEN);
    if (slot != SLOT_PRJ) {
        e->bColour = record[KEY_LEN];
        e->bFlags = record[KEY_LEN + 1];
    }
}

/* dbnCreateLevel1List: every folder in key order. The slot is open. */
HGLOBAL createLevel1List(SHORT slot)
{
    SHORT db = dbnSlot[slot].dbnDataBase;
    LONG field = kSlotList[slot].keyField;
    HGLOBAL h = newLevel1();
    if (!h)
        return 0;
    char none[KEY_LEN] = {};
    BYTE record[RECORD_MAX];
    EngineFindKey(field, none, &CurrTask, db);
    SHORT st = EngineNextKey(field, &CurrTask, db);
    while (st == S_OKAY) {
        LEVEL1ENTRY e;
        std::memset(record, 0, sizeof record);
        st = EngineReadRecord(record, &CurrTask, db);
        if (st != S_OKAY)
            break;
        level1FromRecord(slot, record, &e);
        st = EngineGetAddress(&e.lAddress, &CurrTask, db);
        if (st != S_OKAY)
            break;
        if (level1Insert(&h, &e, true) < 0) {
            st = S_NOMEMORY;
            break;
        }
        st = EngineNextKey(field, &CurrTask, db);
    }
    if (st < 0) {
        GlobalFree(h);
        return 0;
    }
    return h;
}

void freeLevel2Lists(LEVEL1LIST* l)
{
    LEVEL1ENTRY* e = Level1Entries(l);
    for (DWORD i = 0; i < l->nCount; ++i)
        if (e[i].hMembers) {
            GlobalFree(e[i].hMembers);
            e[i].hMembers = 0;
        }
}

/* ---- level-2 lists ---- */

WORD level2EntrySize(WORD listType)
{
    size_t data = 0;
    switch (listType) {
    case LT_NEWFORMS: data = sizeof(NEWFORMDATA); break;
    case LT_WIPFORMS: data = sizeof(WIPFORMDATA); break;
    case LT_UNPAIDINVOICES: data = sizeof(UNPAIDDATA); break;
    case LT_PAIDINVOICES: data = sizeof(PAIDDATA); break;
    case LT_PROJECTS: data = sizeof(PROJECTDATA); break;
    case LT_INVOICEITEMS: data = sizeof(ITEMDATA); break;
    }
    return static_cast<WORD>(sizeof(LEVEL2ENTRY) + data);
}

HGLOBAL newLevel2(WORD listType, BYTE sortCode)
{
    WORD cb = level2EntrySize(listType);
    HGLOBAL h = StoreGlobalAlloc(GHND, sizeof(LEVEL2LIST) + LEVEL2_ROOM * cb);
    if (!h)
        return 0;
    auto* l = static_cast<LEVEL2LIST*>(GlobalLock(h));
    l->nHead = -1;
    l->bSortCode = sortCode;
    l->wListType = listType;
    l->cbEntry = cb;
    GlobalUnlock(h);
    return h;
}

/* The form kind of a work-form request code or record type. */
char formKindOfCode(WORD code)
{
    switch (code) {
    case RQ_NEWTIMEFORM: case RQ_WIPTIMEFORM: case RQ_ITEMTIMEFORM: return 'T';
    case RQ_NEWEXPENSEFORM: case RQ_WIPEXPENSEFORM: case RQ_ITEMEXPENSEFORM: return 'E';
    case RQ_NEWFIXEDFORM: case RQ_WIPFIXEDFORM: case RQ_ITEMFIXEDFORM: return 'F';
    }
    return 0;
}

static_assert(offsetof(TIMEFORM, achToDate) == offsetof(TIMEFORM, achFromDate) + 8 &&
                  offsetof(FIXEDFORM, achToDate) == offsetof(FIXEDFORM, achFromDate) + 8 &&
                  offsetof(EXPENSEFORM, achToDate) == offsetof(EXPENSEFORM, achFromDate) + 8,
              "every form keeps its to date right after its from date");
static_assert(offsetof(FORMCOMMON, szProFirstName) == offsetof(FORMCOMMON, szProLastName) + 21,
              "a professional's key is the last name followed by the first");

/* Fills the kind data of a member entry from its record. `code` is the
** member's request code (500-502, 600-602, 128/129, 118, 115). */
void level2FromRecord(WORD listType, WORD code, const BYTE* record, void* data)
{
    switch (listType) {
    case LT_NEWFORMS:
    case LT_WIPFORMS: {
        auto* f = reinterpret_cast<const FORMCOMMON*>(record);
        auto* d = static_cast<FORMLISTDATA*>(data);
        char kind = formKindOfCode(code);
        const char* from;
        BYTE taxable;
        if (kind == 'T') {
            auto* t = reinterpret_cast<const TIMEFORM*>(record);
            from = t->achFromDate;
            taxable = t->bTaxable;
        } else if (kind == 'F') {
            auto* x = reinterpret_cast<const FIXEDFORM*>(record);
            from = x->achFromDate;
            taxable = x->bTaxable;
        } else {
            auto* x = reinterpret_cast<const EXPENSEFORM*>(record);
            from = x->achFromDate;
            taxable = x->bTaxable;
        }
        d->cKind = kind;
        std::memcpy(d->szProfessional, f->szProLastName, KEY_LEN);   /* last and first name */
        std::memcpy(d->szActivity, f->szActivity, KEY_LEN);
        std::memcpy(d->szProject, f->szProject, KEY_LEN);
        std::memcpy(d->achFromDate, from, 8);
        std::memcpy(d->achToDate, from + 8, 8);                      /* the to date follows */
        if (listType == LT_NEWFORMS)
            std::memcpy(reinterpret_cast<NEWFORMDATA*>(d)->szClient, f->szClient, KEY_LEN);
        else
            reinterpret_cast<WIPFORMDATA*>(d)->bTaxable = taxable;
        break;
    }
    case LT_UNPAIDINVOICES: {
        auto* inv = reinterpret_cast<const INVOICE*>(record);
        auto* d = static_cast<UNPAIDDATA*>(data);
        std::memcpy(d->szNumber, inv->szNumber, 8);
        std::memcpy(d->achDueDate, inv->achDueDate, 8);
        d->lBalanceDue = inv->lAmount + inv->lTax - inv->lPayments - inv->lWriteOffs;
        d->lDiscountAmount = inv->lDiscountAmount;
        std::memcpy(d->achDiscountDate, inv->achDiscountDate, 8);
        break;
    }
    case LT_PAIDINVOICES: {
        auto* inv = reinterpret_cast<const INVOICE*>(record);
        auto* d = static_cast<PAIDDATA*>(data);
        std::memcpy(d->szNumber, inv->szNumber, 8);
        std::memcpy(d->achPaidDate, inv->achPaidDate, 8);
        d->lAmountPaid = inv->lPayments + inv->lWriteOffs;
        break;
    }
    case LT_PROJECTS:
        std::memcpy(static_cast<PROJECTDATA*>(data)->szName, record, KEY_LEN);
        break;
    case LT_INVOICEITEMS: {
        auto* it = reinterpret_cast<const INVOICEITEM*>(record);
        auto* d = static_cast<ITEMDATA*>(data);
        d->nSequence = it->nSequence;
        d->bKind = it->bKind;
        std::memcpy(d->szDescription, it->szDescription, KEY_LEN);
        d->lTotal = it->lAmount + it->lTax;
        break;
    }
    }
}

int memicmp8(const char* a, const char* b)
{
    for (int i = 0; i < 8; ++i) {
        int d = foldUpper(static_cast<BYTE>(a[i])) - foldUpper(static_cast<BYTE>(b[i]));
        if (d)
            return d;
    }
    return 0;
}

int cmpLong(LONG a, LONG b) { return a < b ? -1 : (a > b ? 1 : 0); }

/* Compares two entries of a level-2 list under a sort code: negative when
** a sorts before b. A code that does not belong to the list compares all
** entries equal (arrival order). */
int level2Compare(WORD listType, BYTE code, const void* a, const void* b)
{
    switch (listType) {
    case LT_NEWFORMS:
    case LT_WIPFORMS: {
        BYTE base = listType == LT_NEWFORMS ? SORT_NEWFORMS : SORT_WIPFORMS;
        if (code < base || code > base + FORMSORT_PROJECT)
            return 0;
        auto* x = static_cast<const FORMLISTDATA*>(a);
        auto* y = static_cast<const FORMLISTDATA*>(b);
        switch (code - base) {
        case FORMSORT_PROFESSIONAL: return dbnKeyComp(x->szProfessional, y->szProfessional);
        case FORMSORT_ACTIVITY: return dbnKeyComp(x->szActivity, y->szActivity);
        case FORMSORT_FROMDATE: return memicmp8(x->achFromDate, y->achFromDate);
        case FORMSORT_TODATE: return memicmp8(x->achToDate, y->achToDate);
        case FORMSORT_CLIENT:   /* FORMSORT_TAXABLE in the work in process */
            if (listType == LT_NEWFORMS)
                return dbnKeyComp(reinterpret_cast<const NEWFORMDATA*>(x)->szClient,
                                  reinterpret_cast<const NEWFORMDATA*>(y)->szClient);
            return (reinterpret_cast<const WIPFORMDATA*>(y)->bTaxable != 0) -
                   (reinterpret_cast<const WIPFORMDATA*>(x)->bTaxable != 0);   /* taxable first */
        case FORMSORT_FORMTYPE: return static_cast<BYTE>(x->cKind) - static_cast<BYTE>(y->cKind);
        case FORMSORT_PROJECT: return dbnTextCompare(x->szProject, y->szProject);
        }
        return 0;
    }
    case LT_PROJECTS:
        if (code == SORT_PROJECTNAME)
            return dbnTextCompare(static_cast<const PROJECTDATA*>(a)->szName,
                                  static_cast<const PROJECTDATA*>(b)->szName);
        return 0;
    case LT_INVOICEITEMS:
        if (code == SORT_ITEMSEQUENCE)
            return static_cast<const ITEMDATA*>(a)->nSequence - static_cast<const ITEMDATA*>(b)->nSequence;
        return 0;
    case LT_UNPAIDINVOICES: {
        auto* x = static_cast<const UNPAIDDATA*>(a);
        auto* y = static_cast<const UNPAIDDATA*>(b);
        switch (code) {
        case SORT_UNPAIDNUMBER: return memicmp8(x->szNumber, y->szNumber);
        case SORT_UNPAIDBALANCE: return cmpLong(y->lBalanceDue, x->lBalanceDue);
        case SORT_UNPAIDDUEDATE: return memicmp8(x->achDueDate, y->achDueDate);
        }
        return 0;
    }
    case LT_PAIDINVOICES: {
        auto* x = static_cast<const PAIDDATA*>(a);
        auto* y = static_cast<const PAIDDATA*>(b);
        switch (code) {
        case SORT_PAIDNUMBER: return memicmp8(x->szNumber, y->szNumber);
        case SORT_PAIDAMOUNT: return cmpLong(y->lAmountPaid, x->lAmountPaid);
        case SORT_PAIDDATE: return memicmp8(x->achPaidDate, y->achPaidDate);
        }
        return 0;
    }
    }
    return 0;
}

/* Links entry i into the chain before the first entry that it sorts before
** (dbnInsertSort): equal entries stay in array order [L3]. */
void chainInsert(LEVEL2LIST* l, LONG i)
{
    LEVEL2ENTRY* e = Level2Entry(l, i);
    LONG prev = -1, cur = l->nHead;
    while (cur != -1) {
        LEVEL2ENTRY* c = Level2Entry(l, cur);
        if (level2Compare(l->wListType, l->bSortCode, Level2Data(e), Level2Data(c)) < 0)
            break;
        prev = cur;
        cur = c->nNext;
    }
    e->nNext = cur;
    if (prev == -1)
        l->nHead = i;
    else
        Level2Entry(l, prev)->nNext = i;
}

/* Re-links every entry in array order under the list's sort code. Inserting
** one by one gives a stable sort, so a stable sort gives the same chain in
** n log n [L3]. */
/* The offset of the name a sort code orders by, in the entry data, or -1
** for codes that compare something else (dates, amounts, kinds). */
int nameOffset(WORD listType, BYTE code)
{
    if (listType == LT_NEWFORMS || listType == LT_WIPFORMS) {
        switch (listType == LT_NEWFORMS ? code - SORT_NEWFORMS : code - SORT_WIPFORMS) {
        case FORMSORT_PROFESSIONAL: return static_cast<int>(offsetof(FORMLISTDATA, szProfessional));
        case FORMSORT_ACTIVITY: return static_cast<int>(offsetof(FORMLISTDATA, szActivity));
        case FORMSORT_CLIENT: return listType == LT_NEWFORMS ? static_cast<int>(offsetof(NEWFORMDATA, szClient)) : -1;
        }
    }
    return -1;
}

/* A name key turned into bytes that compare with memcmp as dbnKeyComp
** compares the names: letters folded to upper case, the sign bit flipped so
** that signed bytes order as unsigned ones. */
void sortableKey(const char* key, BYTE* out)
{
    for (int i = 0; i < KEY_LEN; ++i)
        out[i] = static_cast<BYTE>(foldUpper(static_cast<BYTE>(key[i])) ^ 0x80);
}

void chainRebuild(LEVEL2LIST* l)
{
    std::vector<LONG> order(l->nCount);
    for (DWORD i = 0; i < l->nCount; ++i)
        order[i] = static_cast<LONG>(i);
    WORD type = l->wListType;
    BYTE code = l->bSortCode;
    int name = nameOffset(type, code);
    if (name >= 0) {
        /* Names sort by their sortable bytes, made once per entry. */
        std::vector<BYTE> keys(static_cast<size_t>(l->nCount) * KEY_LEN);
        for (DWORD i = 0; i < l->nCount; ++i)
            sortableKey(static_cast<const char*>(Level2Data(Level2Entry(l, static_cast<LONG>(i)))) + name,
                        &keys[static_cast<size_t>(i) * KEY_LEN]);
        std::stable_sort(order.begin(), order.end(), [&](LONG a, LONG b) {
            return std::memcmp(&keys[static_cast<size_t>(a) * KEY_LEN], &keys[static_cast<size_t>(b) * KEY_LEN],
                               KEY_LEN) < 0;
        });
    } else {
        std::stable_sort(order.begin(), order.end(), [&](LONG a, LONG b) {
            return level2Compare(type, code, Level2Data(Level2Entry(l, a)), Level2Data(Level2Entry(l, b))) < 0;
        });
    }
    l->nHead = order.empty() ? -1 : order[0];
    for (size_t k = 0; k < order.size(); ++k)
        Level2Entry(l, order[k])->nNext = (k + 1 < order.size()) ? order[k + 1] : -1;
}

/* Appends a member; its position or -1 (no memory). *ph may change. */
LONG level2Append(HGLOBAL* ph, LONG address, WORD code, const BYTE* record, DWORD limit, bool link)
{
    auto* l = static_cast<LEVEL2LIST*>(GlobalLock(*ph));
    if (!l)
        return -1;
    DWORD n = l->nCount;
    WORD cb = l->cbEntry;
    GlobalUnlock(*ph);
    HGLOBAL g = dbnIncreaseGlobalMemAlloc(*ph, sizeof(LEVEL2LIST), cb, n, LEVEL2_STEP);
    if (!g)
        return -1;
    *ph = g;
    l = static_cast<LEVEL2LIST*>(GlobalLock(g));
    LEVEL2ENTRY* e = Level2Entry(l, static_cast<LONG>(n));
    std::memset(e, 0, cb);
    e->lAddress = address;
    e->nNext = -1;
    level2FromRecord(l->wListType, code, record, Level2Data(e));
    l->nCount = n + 1;
    if (link)
        chainInsert(l, static_cast<LONG>(n));
    if (l->nCount >= limit)
        dbnOverflow = TRUE;
    GlobalUnlock(g);
    return static_cast<LONG>(n);
}

LONG level2FindAddress(LEVEL2LIST* l, LONG address)
{
    for (DWORD i = 0; i < l->nCount; ++i)
        if (Level2Entry(l, static_cast<LONG>(i))->lAddress == address)
            return static_cast<LONG>(i);
    return -1;
}

/* The request code that a member of record type `type` is delivered with. */
WORD memberCode(SHORT slot, LONG type)
{
    switch (slot) {
    case SLOT_NFM:
    case SLOT_WIP: {
        bool isNew = slot == SLOT_NFM;
        if (type == RT_TIMEFORM) return isNew ? RQ_NEWTIMEFORM : RQ_WIPTIMEFORM;
        if (type == RT_EXPENSEFORM) return isNew ? RQ_NEWEXPENSEFORM : RQ_WIPEXPENSEFORM;
        if (type == RT_FIXEDFORM) return isNew ? RQ_NEWFIXEDFORM : RQ_WIPFIXEDFORM;
        return 0;
    }
    case SLOT_UNPAID: return type == RT_INVOICE ? RQ_UNPAIDINVOICE : 0;
    case SLOT_PAID: return type == RT_INVOICE ? RQ_PAIDINVOICE : 0;
    case SLOT_PRJ: return type == RT_PROJECT ? RQ_PROJECT : 0;
    case SLOT_ITEMS: return type == RT_INVOICEITEM ? RQ_WIPITEM : 0;
    }
    return 0;
}

/* dbnCreateLevel2List: the members of the folder named `name`, in
** connection order, linked by the sort code. The slot is open. */
HGLOBAL createLevel2List(SHORT slot, const char* name, BYTE sortCode)
{
    SHORT db = dbnSlot[slot].dbnDataBase;
    const SlotList& s = kSlotList[slot];
    HGLOBAL h = newLevel2(s.memberType, sortCode);
    if (!h)
        return 0;
    BYTE record[RECORD_MAX];
    SHORT st = EngineFindKey(s.keyField, name, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineMakeOwner(s.memberSet, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineFirstMember(s.memberSet, &CurrTask, db);
    while (st == S_OKAY) {
        LONG type = 0, address = 0;
        st = EngineGetRecordType(&type, &CurrTask, db);
        if (st != S_OKAY)
            break;
        WORD code = memberCode(slot, type);
        if (code) {
            std::memset(record, 0, sizeof record);
            st = EngineReadRecord(record, &CurrTask, db);
            if (st == S_OKAY)
                st = EngineGetAddress(&address, &CurrTask, db);
            if (st != S_OKAY)
                break;
            if (level2Append(&h, address, code, record, s.memberLimit, false) < 0) {
                st = S_NOMEMORY;
                break;
            }
        }
        st = EngineNextMember(s.memberSet, &CurrTask, db);
    }
    if (st < 0 && st != -0) {
        GlobalFree(h);
        return 0;
    }
    auto* l = static_cast<LEVEL2LIST*>(GlobalLock(h));
    chainRebuild(l);
    GlobalUnlock(h);
    return h;
}

/* dbnUpdateSortOrder: a folder's chain follows the slot's sort code. */
void updateSortOrder(LEVEL1LIST* l1, LONG folder)
{
    HGLOBAL h = Level1Entries(l1)[folder].hMembers;
    auto* l = static_cast<LEVEL2LIST*>(GlobalLock(h));
    if (!l)
        return;
    if (l->bSortCode != l1->bSortCode || l->bSortCode == SORT_NONE) {
        l->bSortCode = l1->bSortCode;
        chainRebuild(l);
    }
    GlobalUnlock(h);
}

/* The folder entry of `owner` in a locked level-1 list; -1 when none. */
LONG folderOf(LEVEL1LIST* l1, const char* owner) { return level1Find(l1, owner); }

/* Case-insensitive comparison of a text with a key of at most 36 bytes. */
int textKeyCompare(const char* text, const char* key)
{
    char k[KEY_LEN + 1];
    std::memcpy(k, key, KEY_LEN);
    k[KEY_LEN] = 0;
    return dbnTextCompare(text, k);
}

/* The display form of a professional's key: "Last, First" or "Last". */
void professionalDisplay(const char* key, char* out /* 40 bytes */)
{
    char last[22] = {}, first[16] = {};
    std::memcpy(last, key, 21);
    std::memcpy(first, key + 21, 15);
    if (first[0])
        std::snprintf(out, 40, "%s, %s", last, first);
    else
        std::snprintf(out, 40, "%s", last);
}

} // namespace

/* ================= shared with the other modules ================= */

SHORT dbnGetDataBaseFromListType(WORD listType)
{
    switch (listType) {
    case LT_ACTIVITIES: case LT_ACTIVITYDROPDOWN: return SLOT_ACT;
    case LT_PROFESSIONALS: case LT_PROFESSIONALDROPDOWN: return SLOT_PRO;
    case LT_CLIENTS: case LT_CLIENTDROPDOWN: return SLOT_CLI;
    case LT_WIPFOLDERS: case LT_WIPFORMS: return SLOT_WIP;
    case LT_UNPAIDFOLDERS: case LT_UNPAIDINVOICES: return SLOT_UNPAID;
    case LT_PAIDFOLDERS: case LT_PAIDINVOICES: return SLOT_PAID;
    case LT_NEWFORMFOLDER: case LT_NEWFORMS: return SLOT_NFM;
    case LT_PROJECTOWNERS: case LT_PROJECTS: return SLOT_PRJ;
    case LT_ITEMFOLDERS: case LT_INVOICEITEMS: return SLOT_ITEMS;
    }
    return -1;
}

LONG dbnListKeyField(SHORT slot) { return (slot >= 0 && slot < DBV_SLOTS) ? kSlotList[slot].keyField : 0; }

SHORT dbnGetListHandle(int letter)
{
    BYTE c = foldUpper(static_cast<BYTE>(letter));
    if (c == 0)
        return 0;
    if (c >= 'A' && c <= 'Z')
        return static_cast<SHORT>(c - 'A' + 1);
    if (c >= '0' && c <= '4')
        return 27;
    if (c >= '5' && c <= '9')
        return 28;
    return -1;
}

int dbnTextCompare(const char* a, const char* b)
{
    for (int i = 0; i < KEY_LEN; ++i) {
        BYTE x = foldUpper(static_cast<BYTE>(a[i]));
        BYTE y = foldUpper(static_cast<BYTE>(b[i]));
        int d = static_cast<int>(static_cast<signed char>(x)) - static_cast<int>(static_cast<signed char>(y));
        if (d)
            return d;
        if (x == 0)
            return 0;
    }
    return 0;
}

SIMPLELISTHEAD* dbnLockHead(SHORT slot)
{
    if (!isSimpleSlot(slot) || !headHandle(slot))
        return nullptr;
    return static_cast<SIMPLELISTHEAD*>(LocalLock(headHandle(slot)));
}

void dbnUnlockHead(SHORT slot)
{
    if (isSimpleSlot(slot) && headHandle(slot))
        LocalUnlock(headHandle(slot));
}

HGLOBAL dbnBuildPage(SHORT slot, SHORT page)
{
    SIMPLELISTHEAD* head = dbnLockHead(slot);
    if (!head || page < 0 || page >= SIMPLE_PAGES) {
        if (head)
            dbnUnlockHead(slot);
        return 0;
    }
    HGLOBAL h = buildPageLocked(slot, head, page);
    dbnUnlockHead(slot);
    return h;
}

HGLOBAL dbnBuildLevel1(SHORT slot)
{
    if (!isLevelSlot(slot))
        return 0;
    if (level1Handle(slot))
        return level1Handle(slot);
    BOOL opened = FALSE;
    if (dbnOpenOnDemand(slot, &opened) != S_OKAY)
        return 0;
    HGLOBAL h = createLevel1List(slot);
    if (opened)
        dbnCloseOnDemand(slot);
    dbnSlot[slot].hMemDataBaseList = h;
    return h;
}

HGLOBAL dbnBuildLevel2(SHORT slot, LONG folder)
{
    HGLOBAL h1 = dbnBuildLevel1(slot);
    auto* l1 = static_cast<LEVEL1LIST*>(GlobalLock(h1));
    if (!l1)
        return 0;
    HGLOBAL h = 0;
    if (folder >= 0 && static_cast<DWORD>(folder) < l1->nCount) {
        LEVEL1ENTRY* e = Level1Entries(l1) + folder;
        if (!e->hMembers) {
            BOOL opened = FALSE;
            if (dbnOpenOnDemand(slot, &opened) == S_OKAY) {
                e->hMembers = createLevel2List(slot, e->szName, l1->bSortCode);
                if (opened)
                    dbnCloseOnDemand(slot);
            }
        }
        h = e->hMembers;
    }
    GlobalUnlock(h1);
    return h;
}

/* ---- maintenance (called by the access layer after a commit) ---- */

namespace {

/* Applies a committed insertion or removal of a name key to every built
** page of its letter and to page 0 [L1]; page 0 first, so that ndbnIndex
** ends as the position in the page a navigator of letters shows. */
void changeKey(SHORT slot, const char* key, WORD change)
{
    if ((ListNotify & LN_LISTSOFF) || !isSimpleSlot(slot))
        return;
    SIMPLELISTHEAD* head = dbnLockHead(slot);
    if (!head)
        return;
    SHORT letterPage = dbnGetListHandle(static_cast<BYTE>(key[0]));
    const SHORT pages[2] = {0, letterPage};
    for (SHORT page : pages) {
        if (page < 0 || !head->hPage[page] || (page == 0 && page == pages[1]))
            continue;
        LONG at = change == DBV_ADDED ? insertIntoPage(head, page, key) : deleteFromPage(head, page, key);
        if (at >= 0) {
            ndbnIndex = at;
            ndbnPage = page;
            dbnUpdateSelectionCursor(slot, page, at, change);
        }
    }
    dbnUnlockHead(slot);
}

} // namespace

void dbnInsertNewKey(SHORT slot, const char* key) { changeKey(slot, key, DBV_ADDED); }
void dbnDeleteKey(SHORT slot, const char* key) { changeKey(slot, key, DBV_DELETED); }

void dbnInsertNewLevel1Key(SHORT slot, const char* name, BYTE colour, BYTE flags, LONG address)
{
    if ((ListNotify & LN_LISTSOFF) || !isLevelSlot(slot))
        return;
    HGLOBAL h = level1Handle(slot);
    if (!h)
        return;
    LEVEL1ENTRY e = {};
    std::memcpy(e.szName, name, KEY_LEN);
    e.bColour = colour;
    e.bFlags = flags;
    e.lAddress = address;
    LONG at = level1Insert(&h, &e, false);
    dbnSlot[slot].hMemDataBaseList = h;
    if (at >= 0) {
        ndbnIndex = at;
        ndbnPage = -1;
        dbnUpdatePageCursor(slot, at, DBV_ADDED);
    }
}

void dbnDeleteLevel1Key(SHORT slot, const char* name)
{
    if ((ListNotify & LN_LISTSOFF) || !isLevelSlot(slot))
        return;
    HGLOBAL h = level1Handle(slot);
    auto* l = static_cast<LEVEL1LIST*>(GlobalLock(h));
    if (!l)
        return;
    LONG at = level1Find(l, name);
    if (at >= 0) {
        LEVEL1ENTRY* e = Level1Entries(l);
        if (e[at].hMembers)
            GlobalFree(e[at].hMembers);
        std::memmove(e + at, e + at + 1, (l->nCount - at - 1) * sizeof(LEVEL1ENTRY));
        l->nCount--;
        ndbnIndex = ndbnPage = at;
    }
    GlobalUnlock(h);
    if (at >= 0)
        dbnUpdatePageCursor(slot, at, DBV_DELETED);
}

void dbnUpdateLevel1Key(SHORT slot, const char* name, const BYTE* colour, const BYTE* flags)
{
    if ((ListNotify & LN_LISTSOFF) || !isLevelSlot(slot))
        return;
    HGLOBAL h = level1Handle(slot);
    auto* l = static_cast<LEVEL1LIST*>(GlobalLock(h));
    if (!l)
        return;
    LONG at = level1Find(l, name);
    if (at >= 0) {
        LEVEL1ENTRY* e = Level1Entries(l) + at;
        if (colour)
            e->bColour = *colour;
        if (flags)   /* bit 7 belongs to the windows [L2] */
            e->bFlags = static_cast<BYTE>((*flags & ~FOLDER_WINDOW_OPEN) | (e->bFlags & FOLDER_WINDOW_OPEN));
    }
    GlobalUnlock(h);
}

void dbnRenameLevel1Key(SHORT slot, const char* oldName, const char* newName)
{
    if ((ListNotify & LN_LISTSOFF) || !isLevelSlot(slot))
        return;
    HGLOBAL h = level1Handle(slot);
    auto* l = static_cast<LEVEL1LIST*>(GlobalLock(h));
    if (!l)
        return;
    LONG at = level1Find(l, oldName);
    if (at < 0) {
        GlobalUnlock(h);
        return;
    }
    LEVEL1ENTRY e = Level1Entries(l)[at];
    LEVEL1ENTRY* a = Level1Entries(l);
    std::memmove(a + at, a + at + 1, (l->nCount - at - 1) * sizeof(LEVEL1ENTRY));
    l->nCount--;
    GlobalUnlock(h);
    dbnUpdatePageCursor(slot, at, DBV_DELETED);
    std::memcpy(e.szName, newName, KEY_LEN);
    LONG to = level1Insert(&h, &e, false);   /* room for it is still there */
    dbnSlot[slot].hMemDataBaseList = h;
    if (to >= 0) {
        ndbnIndex = to;
        ndbnPage = -1;
        dbnUpdatePageCursor(slot, to, DBV_ADDED);
    }
}

namespace {

/* Runs fn(folder entry, its position) on the folder named `owner` of a
** built level-1 list, after a committed change of one of its members;
** ndbnPage becomes the folder's position. Nothing while list maintenance
** is suspended or when no folder has that name. */
template <typename Fn>
void withFolder(SHORT slot, const char* owner, Fn fn)
{
    if ((ListNotify & LN_LISTSOFF) || !isLevelSlot(slot))
        return;
    HGLOBAL h1 = level1Handle(slot);
    auto* l1 = static_cast<LEVEL1LIST*>(GlobalLock(h1));
    if (!l1)
        return;
    LONG folder = folderOf(l1, owner);
    if (folder >= 0) {
        ndbnPage = folder;
        fn(Level1Entries(l1) + folder, folder);
    }
    GlobalUnlock(h1);
}

} // namespace

void dbnInsertNewLevel2Key(SHORT slot, WORD code, const char* owner, LONG address, const BYTE* record)
{
    withFolder(slot, owner, [&](LEVEL1ENTRY* e, LONG) {
        if (!e->hMembers)
            return;   /* built from the database when a window needs it */
        HGLOBAL h = e->hMembers;
        LONG at = level2Append(&h, address, code, record, kSlotList[slot].memberLimit, true);
        e->hMembers = h;
        if (at >= 0)
            ndbnIndex = at;
    });
}

void dbnUpdateLevel2Key(SHORT slot, WORD code, const char* owner, LONG address, const BYTE* record)
{
    withFolder(slot, owner, [&](LEVEL1ENTRY* e, LONG) {
        auto* l = static_cast<LEVEL2LIST*>(GlobalLock(e->hMembers));
        if (!l)
            return;
        LONG at = level2FindAddress(l, address);
        if (at >= 0) {
            LEVEL2ENTRY* m = Level2Entry(l, at);
            std::memset(Level2Data(m), 0, l->cbEntry - sizeof(LEVEL2ENTRY));
            level2FromRecord(l->wListType, code, record, Level2Data(m));   /* the mark stays */
            chainRebuild(l);
            ndbnIndex = at;
        }
        GlobalUnlock(e->hMembers);
    });
}

void dbnDeleteLevel2Key(SHORT slot, const char* owner, LONG address)
{
    LONG folder = -1, at = -1, next = -1;
    withFolder(slot, owner, [&](LEVEL1ENTRY* e, LONG f) {
        folder = f;
        auto* l = static_cast<LEVEL2LIST*>(GlobalLock(e->hMembers));
        if (!l)
            return;
        at = level2FindAddress(l, address);
        if (at >= 0) {
            /* Unlink, then close the gap: later entries move down one and
            ** every chain position follows them. Equal to a rebuild, as the
            ** chain of the others keeps its order [L3]. */
            next = Level2Entry(l, at)->nNext;
            LONG prev = -1;
            for (LONG c = l->nHead; c != -1 && c != at; c = Level2Entry(l, c)->nNext)
                prev = c;
            if (prev == -1)
                l->nHead = next;
            else
                Level2Entry(l, prev)->nNext = next;
            BYTE* base = reinterpret_cast<BYTE*>(Level2Entry(l, 0));
            std::memmove(base + static_cast<size_t>(at) * l->cbEntry, base + static_cast<size_t>(at + 1) * l->cbEntry,
                         static_cast<size_t>(l->nCount - at - 1) * l->cbEntry);
            l->nCount--;
            auto shift = [at](LONG p) { return p > at ? p - 1 : p; };
            l->nHead = shift(l->nHead);
            for (DWORD i = 0; i < l->nCount; ++i) {
                LEVEL2ENTRY* m = Level2Entry(l, static_cast<LONG>(i));
                m->nNext = shift(m->nNext);
            }
            next = shift(next);
            ndbnIndex = at;
        }
        GlobalUnlock(e->hMembers);
    });
    if (at >= 0)
        dbnUpdateSubCursor(slot, folder, at, next);
}

namespace {

/* Moves the contents of `fresh` into `old`, so that the handles the windows
** hold stay valid, and frees `fresh`. Returns the handle that holds the
** contents (fresh itself when old could not grow). */
HGLOBAL takeContents(HGLOBAL old, HGLOBAL fresh)
{
    DWORD size = GlobalSize(fresh);
    HGLOBAL g = GlobalSize(old) >= size ? old : StoreGlobalReAlloc(old, size, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!g) {
        GlobalFree(old);
        return fresh;
    }
    void* to = GlobalLock(g);
    void* from = GlobalLock(fresh);
    std::memcpy(to, from, size);
    GlobalUnlock(fresh);
    GlobalUnlock(g);
    GlobalFree(fresh);
    return g;
}

} // namespace

void dbnRefillAllLists()
{
    for (SHORT slot = 0; slot < DBV_SLOTS; ++slot) {
        if (isSimpleSlot(slot)) {
            SIMPLELISTHEAD* head = dbnLockHead(slot);
            if (!head)
                continue;
            BOOL opened = FALSE;
            if (dbnOpenOnDemand(slot, &opened) == S_OKAY) {
                for (SHORT page = 0; page < SIMPLE_PAGES; ++page) {
                    if (!head->hPage[page])
                        continue;
                    HGLOBAL fresh = createList(slot, page);
                    if (!fresh)
                        continue;
                    /* Marks survive where their key still exists. */
                    auto* o = static_cast<KEYPAGE*>(GlobalLock(head->hPage[page]));
                    auto* n = static_cast<KEYPAGE*>(GlobalLock(fresh));
                    for (DWORD i = 0; o && n && i < n->nCount; ++i) {
                        LONG at = pageFind(o, KeyPageEntries(n)[i].szKey);
                        if (at >= 0)
                            KeyPageEntries(n)[i].bSelected = KeyPageEntries(o)[at].bSelected;
                    }
                    GlobalUnlock(fresh);
                    GlobalUnlock(head->hPage[page]);
                    head->hPage[page] = takeContents(head->hPage[page], fresh);
                }
                if (opened)
                    dbnCloseOnDemand(slot);
            }
            dbnUnlockHead(slot);
        } else if (isLevelSlot(slot) && level1Handle(slot)) {
            /* The folders afresh, each member list that was built rebuilt
            ** into its old handle, the flags' bit 7 and the sort code kept. */
            HGLOBAL old = level1Handle(slot);
            BOOL opened = FALSE;
            if (dbnOpenOnDemand(slot, &opened) != S_OKAY)
                continue;
            HGLOBAL fresh = createLevel1List(slot);
            auto* o = static_cast<LEVEL1LIST*>(GlobalLock(old));
            auto* n = static_cast<LEVEL1LIST*>(GlobalLock(fresh));
            if (o && n) {
                n->bSortCode = o->bSortCode;
                n->nEnumFolder = o->nEnumFolder;
                n->nEnumPos = -1;
                for (DWORD i = 0; i < o->nCount; ++i) {
                    LEVEL1ENTRY* e = Level1Entries(o) + i;
                    LONG at = level1Find(n, e->szName);
                    if (at < 0 || !e->hMembers) {
                        if (e->hMembers)
                            GlobalFree(e->hMembers);
                        continue;
                    }
                    LEVEL1ENTRY* f = Level1Entries(n) + at;
                    f->bFlags = static_cast<BYTE>((f->bFlags & ~FOLDER_WINDOW_OPEN) | (e->bFlags & FOLDER_WINDOW_OPEN));
                    HGLOBAL members = createLevel2List(slot, f->szName, n->bSortCode);
                    f->hMembers = members ? takeContents(e->hMembers, members) : 0;
                    if (!members)
                        GlobalFree(e->hMembers);
                }
            }
            if (n)
                GlobalUnlock(fresh);
            if (o)
                GlobalUnlock(old);
            dbnSlot[slot].hMemDataBaseList = fresh ? takeContents(old, fresh) : old;
            if (opened)
                dbnCloseOnDemand(slot);
        }
    }
}

void dbnFreeAllLists()
{
    for (SHORT slot = 0; slot < DBV_SLOTS; ++slot) {
        if (isSimpleSlot(slot)) {
            if (SIMPLELISTHEAD* head = dbnLockHead(slot)) {
                for (SHORT page = 0; page < SIMPLE_PAGES; ++page)
                    freePage(head, page);
                dbnUnlockHead(slot);
                LocalFree(headHandle(slot));
            }
        } else if (isLevelSlot(slot) && level1Handle(slot)) {
            if (auto* l = static_cast<LEVEL1LIST*>(GlobalLock(level1Handle(slot)))) {
                freeLevel2Lists(l);
                GlobalUnlock(level1Handle(slot));
            }
            GlobalFree(level1Handle(slot));
        }
        dbnSlot[slot].hMemDataBaseList = 0;
    }
}

/* ================= the interface of this module ================= */

HGLOBAL dbv_BeginSimpleList(HWND hwnd, WORD letterArg, WORD listType)
{
    if (listType > 5)
        return 0;
    SHORT slot = static_cast<SHORT>(listType % 3);
    BYTE use = listType < 3 ? LIST_USE_NAVIGATOR : LIST_USE_DROPDOWN;
    BYTE letter = LOBYTE(letterArg);
    DWORD limit = letterArg >= 256 ? HIBYTE(letterArg) : 0xFFFFFFFFu;
    if (use == LIST_USE_DROPDOWN)
        letter = 0;   /* the drop-downs show all keys */
    SHORT page = dbnGetListHandle(letter);
    if (page < 0)
        return 0;

    SIMPLELISTHEAD* head = dbnLockHead(slot);
    if (head && (head->bUsers & LIST_USE_NAVIGATOR)) {
        /* 1. A navigator switches between all keys and letter pages. */
        if (page != 0 && head->cLetter == 0 && use == LIST_USE_NAVIGATOR)
            transferToPage(head);
        else if (page == 0 && head->cLetter != 0 && !head->hPage[0])
            transferToList(slot, head, use == LIST_USE_DROPDOWN);
    } else if (!head) {
        /* 2. The first use creates the head. */
        HLOCAL h = StoreLocalAlloc(LHND, sizeof(SIMPLELISTHEAD));
        if (!h)
            return 0;
        dbnSlot[slot].hMemDataBaseList = h;
        head = dbnLockHead(slot);
        head->nEnumPage = 0;
        head->nEnumPos = 0;
    }
    /* 3. The use and the navigator's letter. */
    if (use == LIST_USE_NAVIGATOR)
        head->cLetter = letter;
    head->bUsers |= use;
    /* 4. The page itself. */
    HGLOBAL hPage = buildPageLocked(slot, head, page);
    dbnUnlockHead(slot);
    /* 5. The window. */
    if (hPage && hwnd)
        fillWindow(hwnd, use == LIST_USE_DROPDOWN, pageCount(hPage), limit);
    return hPage;
}

SHORT dbv_EndSimpleList(WORD listType)
{
    if (listType > 5)
        return 0;
    SHORT slot = static_cast<SHORT>(listType % 3);
    BYTE use = listType < 3 ? LIST_USE_NAVIGATOR : LIST_USE_DROPDOWN;
    SIMPLELISTHEAD* head = dbnLockHead(slot);
    if (!head)
        return 1;
    head->bUsers &= static_cast<BYTE>(~use);
    if (head->bUsers == LIST_USE_DROPDOWN) {
        for (SHORT i = 1; i < SIMPLE_PAGES; ++i)
            freePage(head, i);
    } else if (head->bUsers == LIST_USE_NAVIGATOR && head->cLetter != 0) {
        freePage(head, 0);
    } else if (head->bUsers == 0) {
        for (SHORT i = 0; i < SIMPLE_PAGES; ++i)
            freePage(head, i);
        dbnUnlockHead(slot);
        LocalFree(headHandle(slot));
        dbnSlot[slot].hMemDataBaseList = 0;
        return 1;
    }
    dbnUnlockHead(slot);
    return 1;
}

SHORT dbv_ReleaseSimpleListMem(WORD letters, WORD listType)
{
    if (listType > 5)
        return 1;
    SHORT slot = static_cast<SHORT>(listType % 3);
    SIMPLELISTHEAD* head = dbnLockHead(slot);
    if (!head)
        return 1;
    SHORT keep1 = dbnGetListHandle(LOBYTE(letters));
    SHORT keep2 = dbnGetListHandle(HIBYTE(letters));
    for (SHORT i = 1; i < SIMPLE_PAGES; ++i)
        if (i != keep1 && i != keep2 && head->hPage[i] && !pageHasMark(head->hPage[i]))
            freePage(head, i);
    dbnUnlockHead(slot);
    return 1;
}

HGLOBAL dbv_BeginList(HWND hwnd, WORD listType, LONG folder, BYTE sortCode)
{
    SHORT slot = dbnGetDataBaseFromListType(listType);
    if (!isLevelSlot(slot))
        return 0;
    HGLOBAL h1 = dbnBuildLevel1(slot);
    if (!h1)
        return 0;
    if (sortCode != SORT_NONE) {
        auto* l1 = static_cast<LEVEL1LIST*>(GlobalLock(h1));
        l1->bSortCode = sortCode;
        GlobalUnlock(h1);
    }
    if ((listType & 0xFF) == 0)
        return h1;
    HGLOBAL h2 = dbnBuildLevel2(slot, folder);
    if (!h2)
        return 0;
    auto* l1 = static_cast<LEVEL1LIST*>(GlobalLock(h1));
    updateSortOrder(l1, folder);
    GlobalUnlock(h1);
    if (hwnd) {
        auto* l = static_cast<LEVEL2LIST*>(GlobalLock(h2));
        SendMessage(hwnd, WM_SETREDRAW, FALSE, 0);
        SendMessage(hwnd, LB_RESETCONTENT, 0, 0);
        for (LONG c = l->nHead; c != -1; c = Level2Entry(l, c)->nNext)
            SendMessage(hwnd, LB_ADDSTRING, 0, static_cast<LPARAM>(c));
        SendMessage(hwnd, WM_SETREDRAW, TRUE, 0);
        GlobalUnlock(h2);
    }
    return h2;
}

SHORT dbv_EndList(WORD listType, LONG folder)
{
    SHORT slot = dbnGetDataBaseFromListType(listType);
    if (!isLevelSlot(slot) || !level1Handle(slot))
        return 1;
    HGLOBAL h1 = level1Handle(slot);
    auto* l1 = static_cast<LEVEL1LIST*>(GlobalLock(h1));
    LEVEL1ENTRY* e = Level1Entries(l1);
    if (folder == -1) {
        bool allGone = true;
        for (DWORD i = 0; i < l1->nCount; ++i) {
            if (e[i].bFlags & FOLDER_WINDOW_OPEN) {
                if (e[i].hMembers)
                    allGone = false;
                continue;
            }
            if (e[i].hMembers) {
                GlobalFree(e[i].hMembers);
                e[i].hMembers = 0;
            }
        }
        GlobalUnlock(h1);
        if (allGone) {
            GlobalFree(h1);
            dbnSlot[slot].hMemDataBaseList = 0;
        }
        return 1;
    }
    if (folder >= 0 && static_cast<DWORD>(folder) < l1->nCount && e[folder].hMembers) {
        GlobalFree(e[folder].hMembers);
        e[folder].hMembers = 0;
    }
    GlobalUnlock(h1);
    return 1;
}

SHORT dbv_ReleaseListMem(LONG keep, WORD listType)
{
    SHORT slot = dbnGetDataBaseFromListType(listType);
    if (!isLevelSlot(slot) || !level1Handle(slot))
        return 1;
    HGLOBAL h1 = level1Handle(slot);
    auto* l1 = static_cast<LEVEL1LIST*>(GlobalLock(h1));
    LEVEL1ENTRY* e = Level1Entries(l1);
    for (DWORD i = 0; i < l1->nCount; ++i) {
        if (static_cast<LONG>(i) == keep || !e[i].hMembers)
            continue;
        auto* l = static_cast<LEVEL2LIST*>(GlobalLock(e[i].hMembers));
        bool marked = false;
        for (DWORD k = 0; l && k < l->nCount && !marked; ++k)
            marked = Level2Entry(l, static_cast<LONG>(k))->bSelected != 0;
        GlobalUnlock(e[i].hMembers);
        if (!marked) {
            GlobalFree(e[i].hMembers);
            e[i].hMembers = 0;
        }
    }
    GlobalUnlock(h1);
    return 1;
}

SHORT dbv_CheckForForms(const char* name, SHORT kind)
{
    /* The keys of the time, expense and fixed-charge forms, by kind. */
    static const LONG kFields[3][3] = {
        {KEY_TIME_ACTIVITY, KEY_EXPENSE_ACTIVITY, KEY_FIXED_ACTIVITY},
        {KEY_TIME_PROFESSIONAL, KEY_EXPENSE_PROFESSIONAL, KEY_FIXED_PROFESSIONAL},
        {KEY_TIME_CLIENT, KEY_EXPENSE_CLIENT, KEY_FIXED_CLIENT},
    };
    if (kind < 0 || kind > 2)
        return 0;
    char key[KEY_LEN] = {};
    std::memcpy(key, name, kind == 1 ? KEY_LEN : strnlen(name, KEY_LEN - 1));
    const SHORT slots[2] = {SLOT_NFM, SLOT_WIP};
    for (SHORT slot : slots) {
        BOOL opened = FALSE;
        if (dbnOpenOnDemand(slot, &opened) != S_OKAY)
            continue;
        bool found = false;
        for (LONG field : kFields[kind])
            if (!found && EngineFindKey(field, key, &CurrTask, dbnSlot[slot].dbnDataBase) == S_OKAY)
                found = true;
        if (opened)
            dbnCloseOnDemand(slot);
        if (found)
            return 1;
    }
    return 0;
}

BYTE GetSortType(WORD command, WORD listType)
{
    /* The View menu's sort commands, as the frame numbers them. */
    enum : WORD {
        SORTBY_AMOUNT = 120, SORTBY_PROFESSIONAL = 121, SORTBY_FROMDATE = 122, SORTBY_TODATE = 123,
        SORTBY_FORMTYPE = 124, SORTBY_ACTIVITY = 125, SORTBY_INVOICENUMBER = 126, SORTBY_DUEDATE = 127,
        SORTBY_DATEPAID = 128, SORTBY_CLIENT = 130, SORTBY_NONE = 131, SORTBY_TAXABLE = 132,
        SORTBY_PROJECT = 133,
    };
    constexpr BYTE N = SORT_NEWFORMS, W = SORT_WIPFORMS, X = SORT_NONE;
    struct Row { WORD command; BYTE newForms, wip, unpaid, paid; };
    static const Row kRows[] = {
        {SORTBY_AMOUNT, X, X, SORT_UNPAIDBALANCE, SORT_PAIDAMOUNT},
        {SORTBY_PROFESSIONAL, N + FORMSORT_PROFESSIONAL, W + FORMSORT_PROFESSIONAL, X, X},
        {SORTBY_FROMDATE, N + FORMSORT_FROMDATE, W + FORMSORT_FROMDATE, X, X},
        {SORTBY_TODATE, N + FORMSORT_TODATE, W + FORMSORT_TODATE, X, X},
        {SORTBY_FORMTYPE, N + FORMSORT_FORMTYPE, W + FORMSORT_FORMTYPE, X, X},
        {SORTBY_ACTIVITY, N + FORMSORT_ACTIVITY, W + FORMSORT_ACTIVITY, X, X},
        {SORTBY_INVOICENUMBER, X, X, SORT_UNPAIDNUMBER, SORT_PAIDNUMBER},
        {SORTBY_DUEDATE, X, X, SORT_UNPAIDDUEDATE, X},
        {SORTBY_DATEPAID, X, X, X, SORT_PAIDDATE},
        {SORTBY_CLIENT, N + FORMSORT_CLIENT, X, X, X},
        {SORTBY_NONE, N + FORMSORT_ARRIVAL, W + FORMSORT_ARRIVAL, X, X},
        {SORTBY_TAXABLE, X, W + FORMSORT_TAXABLE, X, X},
        {SORTBY_PROJECT, N + FORMSORT_PROJECT, W + FORMSORT_PROJECT, X, X},
    };
    for (const Row& r : kRows) {
        if (r.command != command)
            continue;
        switch (listType & 0xFF00) {
        case LT_NEWFORMFOLDER: return r.newForms;
        case LT_WIPFOLDERS: return r.wip;
        case LT_UNPAIDFOLDERS: return r.unpaid;
        case LT_PAIDFOLDERS: return r.paid;
        }
        return SORT_NONE;
    }
    return SORT_NONE;
}

int KeyLstrcmpi(HGLOBAL hList, LONG pos, const char* text, WORD listType)
{
    int result = 0;
    if (listType <= 5) {
        auto* p = static_cast<KEYPAGE*>(GlobalLock(hList));
        if (!p)
            return 0;
        if (pos >= 0 && static_cast<DWORD>(pos) < p->nCount) {
            const char* key = KeyPageEntries(p)[pos].szKey;
            if (listType == LT_PROFESSIONALS || listType == LT_PROFESSIONALDROPDOWN) {
                char display[40];
                professionalDisplay(key, display);
                result = dbnTextCompare(text, display);
            } else {
                result = textKeyCompare(text, key);
            }
        }
        GlobalUnlock(hList);
    } else if ((listType & 0xFF) == 0) {
        auto* l = static_cast<LEVEL1LIST*>(GlobalLock(hList));
        if (!l)
            return 0;
        if (pos >= 0 && static_cast<DWORD>(pos) < l->nCount)
            result = textKeyCompare(text, Level1Entries(l)[pos].szName);
        GlobalUnlock(hList);
    }
    return result;
}

LONG FindClosestKeyInRange(HGLOBAL hList, const char* text, LONG low, LONG high, WORD listType, LONG count)
{
    if (count <= 0 || low > high)
        return -1;
    while (low < high) {
        LONG mid = (low + high) / 2;
        int c = KeyLstrcmpi(hList, mid, text, listType);
        if (c == 0)
            return mid;
        if (c < 0)
            high = mid;
        else
            low = mid + 1;
    }
    if (KeyLstrcmpi(hList, low, text, listType) <= 0)
        return low;
    return low + 1 < count ? low + 1 : low;
}

LONG FindClosestKey(HGLOBAL hList, const char* text, WORD listType)
{
    LONG count = 0;
    if (listType == LT_PROJECTS) {
        auto* l = static_cast<LEVEL2LIST*>(GlobalLock(hList));
        if (!l)
            return -1;
        LONG passed = 0, result = -1;
        if (l->nCount > 0) {
            BYTE want = foldUpper(static_cast<BYTE>(text[0]));
            for (LONG c = l->nHead; c != -1; c = Level2Entry(l, c)->nNext, ++passed) {
                auto* d = static_cast<PROJECTDATA*>(Level2Data(Level2Entry(l, c)));
                if (foldUpper(static_cast<BYTE>(d->szName[0])) >= want)
                    break;
            }
            result = std::min<LONG>(passed, static_cast<LONG>(l->nCount) - 1);
        }
        GlobalUnlock(hList);
        return result;
    }
    if (listType <= 5) {
        auto* p = static_cast<KEYPAGE*>(GlobalLock(hList));
        if (!p)
            return -1;
        count = static_cast<LONG>(p->nCount);
        GlobalUnlock(hList);
    } else if ((listType & 0xFF) == 0 && dbnGetDataBaseFromListType(listType) >= 0) {
        auto* l = static_cast<LEVEL1LIST*>(GlobalLock(hList));
        if (!l)
            return -1;
        count = static_cast<LONG>(l->nCount);
        GlobalUnlock(hList);
    } else {
        return -1;
    }
    return FindClosestKeyInRange(hList, text, 0, count - 1, listType, count);
}

SHORT IsDupKey(const char* text, WORD listType)
{
    if (listType > 5)
        return 0;
    SIMPLELISTHEAD* head = dbnLockHead(static_cast<SHORT>(listType % 3));
    if (!head)
        return 0;
    HGLOBAL h = head->hPage[0];
    dbnUnlockHead(static_cast<SHORT>(listType % 3));
    if (!h)
        return 0;
    LONG at = FindClosestKey(h, text, listType);
    return (at >= 0 && KeyLstrcmpi(h, at, text, listType) == 0) ? 1 : 0;
}
