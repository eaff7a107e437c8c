/*
** The record access layer: the slot table, opening and closing databases on
** demand, the request-code tables of the seven operations, the engine steps
** behind them, the translation of engine statuses into result codes with
** the data store's messages, the backup flag, and bulk groups.
**
** Every operation runs in four phases:
**   1. open the slots it needs when they are closed (open on demand);
**   2. one engine transaction around the engine steps of its request code;
**      any status but success rolls the transaction back, so a failed
**      operation leaves no trace (a half-linked record never survives);
**   3. only after the commit succeeded: the key lists follow (keylist.cpp)
**      and the registered windows are told (selection.cpp);
**   4. the slots opened in phase 1 are closed again, the data are marked
**      modified, and the status is translated.
** Inside a bulk group the transaction of phase 2 is a savepoint of the
** group's transaction and the closes of phase 4 wait for the group's end,
** since a database cannot leave a transaction half way.
**
** Request blocks come from the caller; every read from a block is bounded
** by the block's size, and every text taken from one by its field width.
*/
#include "store/cleanup.h"
#include "store/dbn.h"
#include "store/engine/engine.h"
#include "store/host.h"
#include "store/records.h"

#include "platform/atoms.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "resources/ids/app.h"

#include <cstring>

TASK CurrTask = {};
DBNSLOT dbnSlot[DBV_SLOTS] = {
    {"db_act", -1, 0}, {"db_pro", -1, 0}, {"db_cli", -1, 0}, {"db_nfm", -1, 0}, {"db_fm", -1, 0},
    {"db_fm", -1, 0},  {"db_fm", -1, 0},  {"db_prj", -1, 0}, {"db_fm", -1, 0},  {"db_gen", -1, 0},
};
LONG ndbnIndex = 0;
LONG ndbnPage = 0;
BOOL dbnOverflow = FALSE;

namespace {

ATOM atomDataBaseDirectory = 0;   /* the database directory, fetched once per run */

int nBulkDepth = 0;                /* nesting of dbv_BeginBulk */
WORD wBulkSuspended = 0;           /* ListNotify bits the group set */
bool bBulkResumed = false;
bool aBulkClose[DBV_SLOTS];        /* slots to close when the group ends */

constexpr int COMMENT_LINE = 80;

/* ---- block access ---- */

WORD blockCode(const BYTE* b)
{
    WORD c;
    std::memcpy(&c, b, sizeof c);
    return c;
}
void setBlockCode(BYTE* b, WORD code) { std::memcpy(b, &code, sizeof code); }
LONG getLong(const BYTE* p)
{
    LONG v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void putLong(BYTE* p, LONG v) { std::memcpy(p, &v, sizeof v); }
SHORT getShort(const BYTE* p)
{
    SHORT v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void putShort(BYTE* p, SHORT v) { std::memcpy(p, &v, sizeof v); }

/* A locked request block with its size; every field is read from a copy
** that is at least as large as the biggest layout, so a short block can
** never be overrun, and only the caller's bytes are written back. */
struct Block {
    HLOCAL h = 0;
    BYTE* p = nullptr;     /* the caller's bytes */
    UINT size = 0;
    BYTE b[BLOCK_MAX] = {};/* working copy */

    bool lock(HLOCAL handle)
    {
        h = handle;
        p = static_cast<BYTE*>(LocalLock(handle));
        if (!p)
            return false;
        size = LocalSize(handle);
        std::memcpy(b, p, size < sizeof b ? size : sizeof b);
        return size >= 2;
    }
    void unlock()
    {
        if (!p)
            return;
        std::memcpy(p, b, size < sizeof b ? size : sizeof b);
        LocalUnlock(h);
        p = nullptr;
    }
};

/* ---- slots ---- */

SHORT highestNumber()
{
    SHORT n = -1;
    for (const DBNSLOT& s : dbnSlot)
        if (s.dbnDataBase > n)
            n = s.dbnDataBase;
    return n;
}

SHORT DBNERRORHANDLER(SHORT status, const char* /*text*/) { return dbnStatusTranslation(status); }

/* dbnVistaErrorHandler: registers (1) or unregisters (0) the callback. */
void dbnVistaErrorHandler(int on) { EngineSetErrorCallback(on ? DBNERRORHANDLER : nullptr, &CurrTask); }

bool slotValid(SHORT slot) { return slot >= 0 && slot < DBV_SLOTS; }

/* Closes a slot now, or at the end of the bulk group. */
void closeSlot(SHORT slot)
{
    if (nBulkDepth > 0) {
        aBulkClose[slot] = true;
        return;
    }
    dbnClose(slot);
}

/* ---- transactions ---- */

/* Runs one operation's engine steps as one transaction. */
struct Txn {
    BOOL open = FALSE;
    SHORT begin() { return dbnBeginTransaction(&open); }
    /* Commits on success, else rolls back; returns the final status. */
    SHORT end(SHORT st)
    {
        BOOL was = open;
        open = FALSE;
        return dbnEndTransaction(was, st);
    }
};

/* Opens every slot of `slots` on demand; the status of the first failure. */
struct OnDemand {
    SHORT slots[2] = {-1, -1};
    BOOL opened[2] = {FALSE, FALSE};
    SHORT open(SHORT a, SHORT b = -1)
    {
        slots[0] = a;
        slots[1] = b;
        for (int i = 0; i < 2; ++i) {
            if (slots[i] < 0)
                continue;
            SHORT st = dbnOpenOnDemand(slots[i], &opened[i]);
            if (st != S_OKAY)
                return st;
        }
        return S_OKAY;
    }
    void close()
    {
        for (int i = 1; i >= 0; --i)
            if (slots[i] >= 0 && opened[i])
                closeSlot(slots[i]);
    }
};

/* A step whose slot could not be opened does nothing and reports "not
** found"; the open's own message is shown here. */
SHORT openFailed(SHORT status)
{
    dbnStatusTranslation(status);
    return S_EOS;
}

/* ---- comment lines ---- */

/* Length of the comment text behind a handle, bounded by its block and by
** the lines that reading gives back. */
size_t commentLength(HLOCAL h, const char* text, size_t cap)
{
    size_t n = LocalSize(h);
    if (n > cap)
        n = cap;
    return strnlen(text, n);
}

/* Stores the text of hComment as lines of `lineType` connected to the
** current owner of `commentSet` (which the caller made owner). With
** storeEmptyLast the last line is stored even when it holds nothing. */
SHORT storeComment(SHORT db, HLOCAL hComment, LONG commentSet, LONG lineType, size_t cap, bool storeEmptyLast)
{
    const char* text = static_cast<const char*>(LocalLock(hComment));
    if (!text)
        return S_OKAY;
    size_t len = commentLength(hComment, text, cap);
    SHORT st = S_OKAY;
    size_t at = 0;
    char line[COMMENT_LINE];
    while (st == S_OKAY && len - at > COMMENT_LINE) {
        std::memcpy(line, text + at, COMMENT_LINE);
        st = EngineCreateRecord(lineType, line, &CurrTask, db);
        if (st == S_OKAY)
            st = EngineConnect(commentSet, &CurrTask, db);
        at += COMMENT_LINE;
    }
    if (st == S_OKAY && (storeEmptyLast || len > at)) {
        std::memset(line, 0, sizeof line);
        std::memcpy(line, text + at, len - at);
        st = EngineCreateRecord(lineType, line, &CurrTask, db);
        if (st == S_OKAY)
            st = EngineConnect(commentSet, &CurrTask, db);
    }
    LocalUnlock(hComment);
    return st;
}

/* Disconnects and deletes every line owned by the current owner of the set. */
SHORT deleteComment(SHORT db, LONG commentSet)
{
    SHORT st;
    while ((st = EngineFirstMember(commentSet, &CurrTask, db)) == S_OKAY) {
        st = EngineDisconnect(commentSet, &CurrTask, db);
        if (st == S_OKAY)
            st = EngineDelete(&CurrTask, db);
        if (st != S_OKAY)
            return st;
    }
    return st == S_EOS ? S_OKAY : st;
}

/* Reads the lines of the current owner of the set into a new zero-filled
** block of maxLines lines; *ph gets its handle, 0 when there are none or
** memory ran out. */
SHORT readComment(SHORT db, LONG commentSet, int maxLines, HLOCAL* ph)
{
    *ph = 0;
    SHORT st = EngineFirstMember(commentSet, &CurrTask, db);
    if (st == S_EOS)
        return S_OKAY;
    if (st != S_OKAY)
        return st;
    HLOCAL h = StoreLocalAlloc(LHND, static_cast<UINT>(maxLines * COMMENT_LINE));
    if (!h)
        return S_OKAY;
    char* text = static_cast<char*>(LocalLock(h));
    for (int i = 0; i < maxLines && st == S_OKAY; ++i) {
        st = EngineReadRecord(text + i * COMMENT_LINE, &CurrTask, db);
        if (st == S_OKAY)
            st = EngineNextMember(commentSet, &CurrTask, db);
    }
    LocalUnlock(h);
    if (st == S_EOS || st == S_OKAY) {
        *ph = h;
        return S_OKAY;
    }
    LocalFree(h);
    return st;
}

/* ---- the request-code tables ---- */

/* Slot, record type and key field of the plain and single codes. */
struct PlainRow {
    WORD code;
    SHORT slot;
    LONG type;
    LONG keyField;
};
const PlainRow kPlain[] = {
    {100, 0, 10000, 0},    {101, 1, 10000, 16},   {102, 2, 10000, 0},  {103, 3, 10003, 3000},
    {107, 4, 10003, 3000}, {117, 7, 10000, 0},    {127, 5, 10004, 4000}, {135, 6, 10005, 5000},
    {120, 9, 10000, -1},   {121, 9, 10001, -1},   {122, 9, 10002, -1}, {131, 9, 10003, -1},
    {136, 9, 10004, -1},
};
const PlainRow* plainRow(WORD code)
{
    for (const PlainRow& r : kPlain)
        if (r.code == code)
            return &r;
    return nullptr;
}
bool isSingle(const PlainRow* r) { return r->keyField < 0; }
bool isFolderCode(WORD code) { return code == 103 || code == 107 || code == 117 || code == 127 || code == 135; }

/* The member codes: slot, record type, owner key field, owner set, owner
** field (read back as the owner name), comment set, line type. */
struct MemberRow {
    WORD code;
    SHORT slot;
    LONG type;
    LONG ownerKey;
    LONG ownerSet;
    LONG ownerField;
    LONG commentSet;
    LONG lineType;
};
const MemberRow kMember[] = {
    {115, 8, 10006, 3000, 20008, 3000, 20007, 10012},
    {118, 7, 10001, 0, 20000, 0, 20001, 10002},
    {126, 4, 10007, 3000, 20009, 3000, 20004, 10013},
    {128, 5, 10007, 4000, 20010, 4000, 20004, 10013},
    {129, 6, 10007, 5000, 20011, 5000, 20004, 10013},
    {130, 6, 10006, -1, 20005, 7003, 20007, 10012},
    {500, 3, 10000, 3000, 20000, 3000, 20001, 10004},
    {501, 3, 10002, 3000, 20000, 3000, 20002, 10004},
    {502, 3, 10001, 3000, 20000, 3000, 20003, 10004},
    {600, 4, 10000, 3000, 20000, 3000, 20001, 10009},
    {601, 4, 10002, 3000, 20000, 3000, 20002, 10010},
    {602, 4, 10001, 3000, 20000, 3000, 20003, 10011},
    {700, 6, 10000, -1, 20006, 6001, 20001, 10009},
    {701, 6, 10002, -1, 20006, 6001, 20002, 10010},
    {702, 6, 10001, -1, 20006, 6001, 20003, 10011},
};
const MemberRow* memberRow(WORD code)
{
    for (const MemberRow& r : kMember)
        if (r.code == code)
            return &r;
    return nullptr;
}
/* Member codes whose records have a level-2 list. */
bool hasLevel2(WORD code)
{
    return code == 115 || code == 118 || code == 128 || code == 129 || (code >= 500 && code <= 502) ||
           (code >= 600 && code <= 602);
}
/* The comment buffer of a member code: lines of a read. */
int commentLines(WORD code) { return code == 118 || code == 123 ? 7 : 6; }

/* Field codes: slot, key field (-1 by address), field. */
struct FieldRow {
    WORD code;
    SHORT slot;
    LONG keyField;
    LONG field;
};
const FieldRow kFieldRead[] = {
    {111, 2, 0, 24},  {112, 2, 0, 25},  {113, 2, 0, 26},   {116, 2, 0, 19},     {137, 2, 0, 20},
    {114, 4, 3000, 3002}, {133, 5, -1, 7004}, {134, 5, -1, 7005}, {138, 0, 0, 1},
};
const FieldRow kFieldUpdate[] = {
    {111, 2, 0, 24},  {112, 2, 0, 25},   {113, 2, 0, 26},   {114, 4, 3000, 3002}, {119, 7, 0, 0},
    {124, 4, -1, 6000}, {125, 4, -1, 6006}, {133, 5, -1, 7004}, {134, 5, -1, 7005},
};
const FieldRow* fieldRow(const FieldRow* rows, size_t n, WORD code)
{
    for (size_t i = 0; i < n; ++i)
        if (rows[i].code == code)
            return &rows[i];
    return nullptr;
}

/* ---- steps ---- */

/* Positions on the record a field block names (dbnFieldUpdate/dbnFieldRead):
** by key (the value follows the 36-byte key) or by address (it follows the
** 4-byte address). *pValue gets the value's offset. */
SHORT positionField(SHORT db, const FieldRow* r, const BYTE* b, size_t* pValue)
{
    if (r->keyField >= 0) {
        *pValue = REQFIELDKEY_KEY + KEY_LEN;
        return EngineFindKey(r->keyField, b + REQFIELDKEY_KEY, &CurrTask, db);
    }
    *pValue = REQFIELDKEY_KEY + 4;
    return EngineSetAddress(getLong(b + REQFIELDKEY_KEY), &CurrTask, db);
}

/* dbnRecWrite: the record part becomes a new record. */
SHORT recWrite(SHORT db, LONG type, const BYTE* b) { return EngineCreateRecord(type, b + REQPLAIN_RECORD, &CurrTask, db); }

/* The list work after a committed dbnRecWrite. */
void recWriteLists(WORD code, SHORT slot, const BYTE* b, LONG address)
{
    const BYTE* rec = b + REQPLAIN_RECORD;
    if (code <= 102) {
        dbnInsertNewKey(slot, reinterpret_cast<const char*>(rec));
    } else if (isFolderCode(code)) {
        BYTE colour = code == 117 ? 0 : rec[KEY_LEN];
        BYTE flags = code == 117 ? 0 : rec[KEY_LEN + 1];
        dbnInsertNewLevel1Key(slot, reinterpret_cast<const char*>(rec), colour, flags, address);
        if (code == 107)
            dbnInsertNewLevel1Key(SLOT_ITEMS, reinterpret_cast<const char*>(rec), colour, flags, address);
    }
}

/* dbnSetWrite. */
SHORT setWrite(SHORT db, const MemberRow* r, BYTE* b)
{
    SHORT st = EngineFindKey(r->ownerKey, b + REQMEMBER_OWNER, &CurrTask, db);
    if (st != S_OKAY)
        return st == S_NOTFOUND ? S_NOTFOUND : st;
    st = EngineMakeOwner(r->ownerSet, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineCreateRecord(r->type, b + REQMEMBER_RECORD, &CurrTask, db);
    if (st != S_OKAY)
        return st;
    LONG address = 0;
    st = EngineGetAddress(&address, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineConnect(r->ownerSet, &CurrTask, db);
    if (st != S_OKAY)
        return st;
    putLong(b + REQMEMBER_ADDRESS, address);
    HLOCAL hComment = static_cast<HLOCAL>(getShort(b + REQMEMBER_COMMENT));
    if (hComment && getShort(b + REQMEMBER_COMMENT) != -1) {
        st = EngineMakeOwner(r->commentSet, &CurrTask, db);
        if (st == S_OKAY)
            st = storeComment(db, hComment, r->commentSet, r->lineType,
                              static_cast<size_t>(commentLines(r->code) * COMMENT_LINE), true);
    }
    return st;
}

/* Reads the name of the record's owner in `set` into the block's owner name
** (the current record must be the member). */
SHORT readOwnerName(SHORT db, const MemberRow* r, BYTE* b)
{
    char name[KEY_LEN] = {};
    SHORT st = EngineReadOwnerField(r->ownerSet, r->ownerField, name, &CurrTask, db);
    if (st == S_OKAY)
        std::memcpy(b + REQMEMBER_OWNER, name, KEY_LEN);
    return st;
}

/* dbnSetUpdate. The comment handle -1 (not loaded) keeps the stored lines:
** deleting them and storing nothing would lose the comment. */
SHORT setUpdate(SHORT db, const MemberRow* r, BYTE* b)
{
    LONG address = getLong(b + REQMEMBER_ADDRESS);
    SHORT hc = getShort(b + REQMEMBER_COMMENT);
    SHORT st = EngineSetAddress(address, &CurrTask, db);
    if (st != S_OKAY)
        return st;
    LONG type = 0;
    st = EngineGetRecordType(&type, &CurrTask, db);
    if (st == S_OKAY && type != r->type)
        return S_NOTFOUND;
    if (st == S_OKAY && hc != -1) {
        st = EngineMakeOwner(r->commentSet, &CurrTask, db);
        if (st == S_OKAY)
            st = deleteComment(db, r->commentSet);
    }
    if (st == S_OKAY)
        st = EngineSetAddress(address, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineWriteRecord(b + REQMEMBER_RECORD, &CurrTask, db);
    if (st == S_OKAY && hc != 0 && hc != -1) {
        st = EngineMakeOwner(r->commentSet, &CurrTask, db);
        if (st == S_OKAY)
            st = storeComment(db, static_cast<HLOCAL>(hc), r->commentSet, r->lineType,
                              static_cast<size_t>(commentLines(r->code) * COMMENT_LINE), false);
    }
    if (st == S_OKAY && hasLevel2(r->code)) {
        st = EngineSetAddress(address, &CurrTask, db);
        if (st == S_OKAY && EngineFindOwner(r->ownerSet, &CurrTask, db) == S_OKAY) {
            readOwnerName(db, r, b);
            st = EngineSetAddress(address, &CurrTask, db);
        }
    }
    return st;
}

/* dbnSetDelete. The owner's name goes into the block, so that the list and
** the notice name the folder that really held the record. */
SHORT setDelete(SHORT db, const MemberRow* r, BYTE* b)
{
    LONG address = getLong(b + REQMEMBER_ADDRESS);
    SHORT st = EngineSetAddress(address, &CurrTask, db);
    if (st != S_OKAY)
        return st;
    LONG type = 0;
    st = EngineGetRecordType(&type, &CurrTask, db);
    if (st == S_OKAY && type != r->type)
        return S_NOTFOUND;
    if (st == S_OKAY)
        st = EngineFindOwner(r->ownerSet, &CurrTask, db);
    if (st == S_OKAY && hasLevel2(r->code)) {
        readOwnerName(db, r, b);
        st = EngineSetAddress(address, &CurrTask, db);
        if (st == S_OKAY)
            st = EngineFindOwner(r->ownerSet, &CurrTask, db);
    }
    if (st == S_OKAY)
        st = EngineDisconnect(r->ownerSet, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineMakeOwner(r->commentSet, &CurrTask, db);
    if (st == S_OKAY)
        st = deleteComment(db, r->commentSet);
    if (st == S_OKAY)
        st = EngineSetAddress(address, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineDelete(&CurrTask, db);
    return st;
}

/* dbnSetRead. */
SHORT setRead(SHORT db, const MemberRow* r, BYTE* b)
{
    LONG address = getLong(b + REQMEMBER_ADDRESS);
    SHORT st = EngineSetAddress(address, &CurrTask, db);
    LONG type = 0;
    if (st == S_OKAY)
        st = EngineGetRecordType(&type, &CurrTask, db);
    if (st == S_OKAY && type != r->type)
        return S_NOTFOUND;
    if (st == S_OKAY)
        st = EngineReadRecord(b + REQMEMBER_RECORD, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineFindOwner(r->ownerSet, &CurrTask, db);
    if (st == S_OKAY)
        st = readOwnerName(db, r, b);
    if (st != S_OKAY || getShort(b + REQMEMBER_COMMENT) == -1)
        return st;
    st = EngineSetAddress(address, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineMakeOwner(r->commentSet, &CurrTask, db);
    HLOCAL h = 0;
    if (st == S_OKAY)
        st = readComment(db, r->commentSet, 6, &h);
    putShort(b + REQMEMBER_COMMENT, static_cast<SHORT>(h));
    return st;
}

/* dbnSearchRead. */
SHORT searchRead(SHORT db, LONG keyField, LONG nameField, LONG ownerSet, LONG commentSet, BYTE* b)
{
    SHORT st = EngineFindKey(keyField, b + REQMEMBER_OWNER, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineMakeOwner(ownerSet, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineFirstMember(ownerSet, &CurrTask, db);
    char want[KEY_LEN + 1] = {};
    std::memcpy(want, b + REQMEMBER_RECORD, KEY_LEN);
    while (st == S_OKAY && nameField >= 0) {
        char name[KEY_LEN + 1] = {};
        st = EngineReadField(nameField, name, &CurrTask, db);
        if (st != S_OKAY)
            break;
        if (dbnTextCompare(name, want) == 0)
            break;
        st = EngineNextMember(ownerSet, &CurrTask, db);
    }
    if (st != S_OKAY)
        return st == S_EOS ? S_NOTFOUND : st;
    LONG address = 0;
    st = EngineGetAddress(&address, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineReadRecord(b + REQMEMBER_RECORD, &CurrTask, db);
    if (st != S_OKAY)
        return st;
    putLong(b + REQMEMBER_ADDRESS, address);
    SHORT hc = getShort(b + REQMEMBER_COMMENT);
    if (hc == -1) {
        putShort(b + REQMEMBER_COMMENT, 0);
        return S_OKAY;
    }
    st = EngineMakeOwner(commentSet, &CurrTask, db);
    HLOCAL h = 0;
    if (st == S_OKAY)
        st = readComment(db, commentSet, 7, &h);
    putShort(b + REQMEMBER_COMMENT, static_cast<SHORT>(h));
    return st;
}

/* dbnMoveRecord: the record leaves fromSet and joins toSet under newOwner. */
SHORT moveRecord(SHORT db, LONG newOwner, LONG record, LONG fromSet, LONG toSet)
{
    SHORT st = EngineSetAddress(record, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineFindOwner(fromSet, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineSetAddress(record, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineDisconnect(fromSet, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineSetOwner(toSet, newOwner, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineSetAddress(record, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineConnect(toSet, &CurrTask, db);
    return st;
}

void markModified(bool stepRan)
{
    if (stepRan)
        dbnSetBackupFlag();
}

} // namespace

/* ================= internal steps shared with the other modules ================= */

void dbnMessageBox(UINT id)
{
    char text[201];
    LoadString(0, id, text, sizeof text);
    MessageBox(StoreMessageOwner(), text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

SHORT dbnStatusTranslation(SHORT status)
{
    switch (status) {
    case S_OKAY:
        if (dbnOverflow) {
            dbnOverflow = FALSE;
            dbnMessageBox(IDS_DBLIMIT);
            return DBV_LIMIT;
        }
        return DBV_OK;
    case 1:
    case 2: return DBV_NOTFOUND;
    case 3: return DBV_DUPLICATE;
    case 5: return DBV_FAILED;
    case S_INVALIDREQUEST: return DBV_INVALID;
    case -919: dbnMessageBox(IDS_WRITEERROR); return DBV_FAILED;
    case -914:
    case -912: dbnMessageBox(IDS_READERROR); return DBV_FAILED;
    case -904: dbnMessageBox(IDS_NOMEMORY); return DBV_NOROOM;
    case -900: dbnMessageBox(IDS_DISKFULL); return DBV_NOROOM;
    case -35: dbnMessageBox(IDS_DBPATHTOOLONG); return DBV_FAILED;
    case -4: dbnMessageBox(IDS_DBCORRUPT); return DBV_FAILED;
    }
    dbnMessageBox(IDS_DBUNEXPECTED);
    return DBV_FAILED;
}

SHORT dbnOpen(SHORT slot)
{
    /* 1. The first open starts the task. */
    if (highestNumber() == -1) {
        SHORT st = EngineBeginTask(&CurrTask);
        if (st != S_OKAY)
            return st;
        dbnVistaErrorHandler(1);
        EngineSetStartupValueA(8, &CurrTask);
        EngineSetStartupValueB(2, &CurrTask);
        char dir[DBPATH_MAX + 1] = {};
        if (atomDataBaseDirectory == 0) {
            StoreDataBaseDirectory(dir, sizeof dir);
            dir[DBPATH_MAX] = 0;
            atomDataBaseDirectory = AddAtom(dir);
        } else {
            GetAtomName(atomDataBaseDirectory, dir, sizeof dir);
        }
        EngineSetGlobalPath(dir, &CurrTask);
        EngineSetPath1(dir, &CurrTask);
        EngineSetPath2(dir, &CurrTask);
        EngineSetPath3(dir, &CurrTask);
    }
    /* 2. Every slot of this database gets the next number. */
    SHORT number = static_cast<SHORT>(highestNumber() + 1);
    for (DBNSLOT& s : dbnSlot)
        if (std::strcmp(s.szDBName, dbnSlot[slot].szDBName) == 0)
            s.dbnDataBase = number;
    /* 3. Open it. */
    SHORT st = number == 0 ? EngineOpenFirst(dbnSlot[slot].szDBName, "o", &CurrTask) : EngineOpenMore(dbnSlot[slot].szDBName, &CurrTask);
    if (st != S_OKAY) {
        /* A database that did not open holds no number, and a task that
        ** holds no database ends. */
        for (DBNSLOT& s : dbnSlot)
            if (std::strcmp(s.szDBName, dbnSlot[slot].szDBName) == 0)
                s.dbnDataBase = -1;
        if (highestNumber() == -1) {
            dbnVistaErrorHandler(0);
            EngineEndTask(&CurrTask);
        }
    }
    return st;
}

void dbnClose(SHORT slot)
{
    SHORT number = dbnSlot[slot].dbnDataBase;
    if (number < 0)
        return;
    for (DBNSLOT& s : dbnSlot)
        if (s.dbnDataBase > number)
            s.dbnDataBase--;
    EngineCloseOne(number, &CurrTask);
    for (DBNSLOT& s : dbnSlot)
        if (std::strcmp(s.szDBName, dbnSlot[slot].szDBName) == 0)
            s.dbnDataBase = -1;
    if (highestNumber() == -1) {
        dbnVistaErrorHandler(0);
        EngineEndTask(&CurrTask);
    }
}

SHORT dbnOpenOnDemand(SHORT slot, BOOL* pOpened)
{
    *pOpened = FALSE;
    if (dbnSlot[slot].dbnDataBase >= 0)
        return S_OKAY;
    SHORT st = dbnOpen(slot);
    *pOpened = st == S_OKAY;
    return st;
}

void dbnCloseOnDemand(SHORT slot) { closeSlot(slot); }

SHORT dbnBeginTransaction(BOOL* pOpen)
{
    int depth = EngineTransactionDepth();
    SHORT st = EngineBeginTransaction();
    *pOpen = st == S_OKAY;
    /* A begin that failed leaves nothing open behind it. */
    while (!*pOpen && EngineTransactionDepth() > depth)
        EngineRollback();
    return st;
}

SHORT dbnEndTransaction(BOOL open, SHORT st)
{
    if (!open)
        return st;
    if (st == S_OKAY)
        return EngineCommit();
    EngineRollback();
    return st;
}

void dbnSetBackupFlag()
{
    StoreMarkModified();
}

void dbnEndRun()
{
    while (nBulkDepth > 0)
        dbv_EndBulk(0);
    dbnFreeAllLists();
    for (SHORT slot = 0; slot < DBV_SLOTS; ++slot)
        if (dbnSlot[slot].dbnDataBase >= 0)
            dbnClose(slot);
    dbnResetNotify();
    dbnOverflow = FALSE;
    if (atomDataBaseDirectory) {
        DeleteAtom(atomDataBaseDirectory);
        atomDataBaseDirectory = 0;
    }
}

/* ================= the operations ================= */

SHORT dbv_Open(SHORT slot)
{
    slot = static_cast<SHORT>(slot & 0x7FFF);
    if (!slotValid(slot))
        return DBV_INVALID;
    if (dbnSlot[slot].dbnDataBase >= 0) {
        /* A caller who opens it wants it open after a bulk group too. */
        for (SHORT s = 0; s < DBV_SLOTS; ++s)
            if (std::strcmp(dbnSlot[s].szDBName, dbnSlot[slot].szDBName) == 0)
                aBulkClose[s] = false;
        return DBV_ALREADYOPEN;
    }
    return dbnStatusTranslation(dbnOpen(slot));
}

SHORT dbv_Close(SHORT slot)
{
    slot = static_cast<SHORT>(slot & 0x7FFF);
    if (!slotValid(slot) || dbnSlot[slot].dbnDataBase < 0)
        return DBV_NOTOPEN;
    closeSlot(slot);
    return DBV_OK;
}

namespace {

/* What an operation did: its engine status, whether a step ran (the data
** are then marked modified) and the notice to post on success (0: none). */
struct Outcome {
    SHORT st = S_INVALIDREQUEST;
    bool ran = false;
    WORD notice = 0;
};

/* Runs the body of an operation on its locked block, then marks the data
** modified, posts the notice and translates the status. */
template <typename Body>
SHORT runOperation(HLOCAL hBlock, Body body)
{
    Block blk;
    if (!blk.lock(hBlock)) {
        blk.unlock();
        return DBV_INVALID;
    }
    Outcome o;
    body(blk, o);
    markModified(o.ran);
    if (o.st == S_OKAY && o.notice)
        dbnInformRegisteredWindows(blk.b, o.notice);
    blk.unlock();
    return dbnStatusTranslation(o.st);
}

/* One step: its slots opened on demand, its engine work as one transaction,
** its list work after the commit, the slots closed again. When a slot cannot
** be opened the step does nothing; with openIsResult the open's status is the
** step's, else its message is shown and the step reports 1 (result 6). */
template <typename Engine, typename Lists>
SHORT runStep(SHORT slot, SHORT slot2, bool openIsResult, Engine engine, Lists lists)
{
    OnDemand od;
    SHORT st = od.open(slot, slot2);
    if (st != S_OKAY) {
        od.close();
        return openIsResult ? st : openFailed(st);
    }
    Txn t;
    st = t.begin();
    if (st == S_OKAY)
        st = engine(dbnSlot[slot].dbnDataBase);
    st = t.end(st);
    if (st == S_OKAY)
        lists();
    od.close();
    return st;
}
auto noLists = [] {};

/* The list work of a replaced or removed name key (plain codes). */
void deleteNameLists(WORD code, SHORT slot, const char* stored)
{
    if (code <= 102) {
        dbnDeleteKey(slot, stored);
        return;
    }
    dbnDeleteLevel1Key(slot, stored);
    if (code == 107)
        dbnDeleteLevel1Key(SLOT_ITEMS, stored);
}

} // namespace

SHORT dbv_Write(HLOCAL hBlock)
{
    return runOperation(hBlock, [](Block& blk, Outcome& o) {
        BYTE* b = blk.b;
        WORD code = blockCode(b);
        const PlainRow* pr = plainRow(code);
        const MemberRow* mr = memberRow(code);
        if (pr) {
            /* dbnRecWrite(slot, record type) */
            LONG address = 0;
            o.ran = true;
            o.st = runStep(
                pr->slot, -1, false,
                [&](SHORT db) {
                    SHORT st = recWrite(db, pr->type, b);
                    return st == S_OKAY ? EngineGetAddress(&address, &CurrTask, db) : st;
                },
                [&] { recWriteLists(code, pr->slot, b, address); });
        } else if (mr && code != 129 && code != 130 && code < 700) {
            /* dbnSetWrite(slot, type, owner key, owner set, comment set, line type) */
            o.ran = true;
            o.st = runStep(mr->slot, -1, true, [&](SHORT db) { return setWrite(db, mr, b); }, [&] {
                if (hasLevel2(code))
                    dbnInsertNewLevel2Key(mr->slot, code, reinterpret_cast<const char*>(b + REQMEMBER_OWNER),
                                          getLong(b + REQMEMBER_ADDRESS), b + REQMEMBER_RECORD);
            });
            if (o.st != S_OKAY)
                putLong(b + REQMEMBER_ADDRESS, 0);
        } else if (code == 132) {
            /* dbnDBAWrite(5, 10008, 20012) */
            LONG address = 0;
            o.ran = true;
            o.st = runStep(
                SLOT_UNPAID, -1, true,
                [&](SHORT db) {
                    SHORT st = EngineSetAddress(getLong(b + REQPAYMENT_INVOICE), &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineMakeOwner(20012, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineCreateRecord(10008, b + REQPAYMENT_RECORD, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineGetAddress(&address, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineConnect(20012, &CurrTask, db);
                    return st;
                },
                [&] { putLong(b + REQPAYMENT_ADDRESS, address); });
        }
        o.notice = DBV_ADDED;
    });
}

SHORT dbv_Update(HLOCAL hBlock)
{
    return runOperation(hBlock, [](Block& blk, Outcome& o) {
        BYTE* b = blk.b;
        WORD code = blockCode(b);
        const PlainRow* pr = plainRow(code);
        const MemberRow* mr = memberRow(code);
        const FieldRow* fr = fieldRow(kFieldUpdate, sizeof kFieldUpdate / sizeof kFieldUpdate[0], code);
        if (pr && isSingle(pr)) {
            /* dbnSeqUpdate(9, record type) */
            o.ran = true;
            o.st = runStep(
                pr->slot, -1, false,
                [&](SHORT db) {
                    SHORT st = EngineFirstOfType(pr->type, &CurrTask, db);
                    return st == S_OKAY ? EngineWriteRecord(b + REQPLAIN_RECORD, &CurrTask, db) : st;
                },
                noLists);
        } else if (pr) {
            /* dbnRecUpdate(slot, key field) */
            const BYTE* name = b + REQPLAIN_RECORD;
            char stored[KEY_LEN] = {};
            bool replaced = false;
            LONG address = 0;
            o.ran = true;
            o.st = runStep(
                pr->slot, -1, false,
                [&](SHORT db) {
                    SHORT st = EngineFindKey(pr->keyField, name, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineReadKey(pr->keyField, stored, &CurrTask, db);
                    if (st != S_OKAY)
                        return st;
                    if (std::memcmp(stored, name, KEY_LEN) == 0)
                        return EngineWriteRecord(b + REQPLAIN_RECORD, &CurrTask, db);
                    /* The names differ in letter case only: the record is
                    ** replaced, so that it sorts under its new spelling. */
                    replaced = true;
                    st = EngineDelete(&CurrTask, db);
                    if (st == S_OKAY)
                        st = recWrite(db, pr->type, b);
                    return st == S_OKAY ? EngineGetAddress(&address, &CurrTask, db) : st;
                },
                [&] {
                    if (replaced) {
                        deleteNameLists(code, pr->slot, stored);
                        recWriteLists(code, pr->slot, b, address);
                        o.notice = DBV_ADDED;
                    } else if (isFolderCode(code) && code != 117) {
                        const BYTE* rec = b + REQPLAIN_RECORD;
                        dbnUpdateLevel1Key(pr->slot, reinterpret_cast<const char*>(rec), rec + KEY_LEN,
                                           rec + KEY_LEN + 1);
                        if (code == 107)
                            dbnUpdateLevel1Key(SLOT_ITEMS, reinterpret_cast<const char*>(rec), rec + KEY_LEN,
                                               rec + KEY_LEN + 1);
                    }
                });
        } else if (fr) {
            /* dbnFieldUpdate; 111-113 change the client and then its folder. */
            static const LONG kFolder[3][3] = {
                {SLOT_WIP, 3000, 3001}, {SLOT_UNPAID, 4000, 4001}, {SLOT_PAID, 5000, 5001}};
            bool twoStep = code >= 111 && code <= 113;
            SHORT folderSlot = twoStep ? static_cast<SHORT>(kFolder[code - 111][0]) : -1;
            size_t value = 0;
            char oldName[KEY_LEN] = {};
            o.ran = true;
            o.st = runStep(
                fr->slot, folderSlot, false,
                [&](SHORT db) {
                    SHORT st = positionField(db, fr, b, &value);
                    if (st == S_OKAY && code == 119)
                        st = EngineReadField(0, oldName, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineWriteField(fr->field, b + value, &CurrTask, db);
                    if (st == S_OKAY && twoStep) {
                        SHORT fdb = dbnSlot[folderSlot].dbnDataBase;
                        st = EngineFindKey(kFolder[code - 111][1], b + REQFIELDKEY_KEY, &CurrTask, fdb);
                        if (st == S_OKAY)
                            st = EngineWriteField(kFolder[code - 111][2], b + value, &CurrTask, fdb);
                    }
                    return st;
                },
                [&] {
                    const char* key = reinterpret_cast<const char*>(b + REQFIELDKEY_KEY);
                    if (twoStep) {
                        dbnUpdateLevel1Key(folderSlot, key, b + value, nullptr);
                        if (folderSlot == SLOT_WIP)
                            dbnUpdateLevel1Key(SLOT_ITEMS, key, b + value, nullptr);
                    } else if (code == 114) {
                        dbnUpdateLevel1Key(SLOT_WIP, key, nullptr, b + value);
                        dbnUpdateLevel1Key(SLOT_ITEMS, key, nullptr, b + value);
                    } else if (code == 119) {
                        /* The project owner is renamed: its folder entry
                        ** moves to its new place with its projects. */
                        dbnRenameLevel1Key(SLOT_PRJ, oldName, reinterpret_cast<const char*>(b + value));
                    }
                });
        } else if (mr && code != 129 && code != 130 && code < 700) {
            /* dbnSetUpdate(slot, comment set, line type) */
            o.ran = true;
            o.st = runStep(mr->slot, -1, false, [&](SHORT db) { return setUpdate(db, mr, b); }, [&] {
                if (hasLevel2(code))
                    dbnUpdateLevel2Key(mr->slot, code, reinterpret_cast<const char*>(b + REQMEMBER_OWNER),
                                       getLong(b + REQMEMBER_ADDRESS), b + REQMEMBER_RECORD);
            });
            if (code != 126 && code != 128)
                o.notice = DBV_ADDED;
        }
    });
}

SHORT dbv_Delete(HLOCAL hBlock)
{
    return runOperation(hBlock, [](Block& blk, Outcome& o) {
        BYTE* b = blk.b;
        WORD code = blockCode(b);
        const PlainRow* pr = plainRow(code);
        const MemberRow* mr = memberRow(code);
        if (pr && !isSingle(pr)) {
            /* dbnRecDelete(slot, key field) */
            char stored[KEY_LEN] = {};
            o.ran = true;
            o.st = runStep(
                pr->slot, -1, false,
                [&](SHORT db) {
                    SHORT st = EngineFindKey(pr->keyField, b + REQPLAIN_RECORD, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineReadKey(pr->keyField, stored, &CurrTask, db);
                    return st == S_OKAY ? EngineDelete(&CurrTask, db) : st;
                },
                [&] { deleteNameLists(code, pr->slot, stored); });
        } else if (mr && code != 128) {
            /* dbnSetDelete(slot, owner set, comment set) */
            o.ran = true;
            o.st = runStep(mr->slot, -1, false, [&](SHORT db) { return setDelete(db, mr, b); }, [&] {
                if (hasLevel2(code))
                    dbnDeleteLevel2Key(mr->slot, reinterpret_cast<const char*>(b + REQMEMBER_OWNER),
                                       getLong(b + REQMEMBER_ADDRESS));
            });
        }
        o.notice = DBV_DELETED;
    });
}

SHORT dbv_Read(HLOCAL hBlock)
{
    return runOperation(hBlock, [hBlock](Block& blk, Outcome& o) {
        BYTE* b = blk.b;
        WORD code = blockCode(b);
        const PlainRow* pr = plainRow(code);
        const MemberRow* mr = code == 126 ? nullptr : memberRow(code);
        const FieldRow* fr = fieldRow(kFieldRead, sizeof kFieldRead / sizeof kFieldRead[0], code);
        SHORT slot = pr ? pr->slot
                   : fr ? fr->slot
                   : mr ? mr->slot
                   : code == 123 ? SLOT_PRJ
                   : code == 126 ? SLOT_WIP
                   : code == 132 ? SLOT_UNPAID
                                 : -1;
        if (slot < 0)
            return;
        o.st = runStep(
            slot, -1, false,
            [&](SHORT db) -> SHORT {
                if (pr && isSingle(pr)) {
                    /* dbnSeqRead(9, record type) */
                    SHORT st = EngineFirstOfType(pr->type, &CurrTask, db);
                    return st == S_OKAY ? EngineReadRecord(b + REQPLAIN_RECORD, &CurrTask, db) : st;
                }
                if (pr) {
                    /* dbnRecRead(slot, key field) */
                    SHORT st = EngineFindKey(pr->keyField, b + REQPLAIN_RECORD, &CurrTask, db);
                    return st == S_OKAY ? EngineReadRecord(b + REQPLAIN_RECORD, &CurrTask, db) : st;
                }
                if (fr) {
                    /* dbnFieldRead: the result is that of the positioning */
                    size_t value = 0;
                    SHORT st = positionField(db, fr, b, &value);
                    if (st == S_OKAY)
                        EngineReadField(fr->field, b + value, &CurrTask, db);
                    return st;
                }
                if (code == 123)
                    return searchRead(db, 0, 1000, 20000, 20001, b);
                if (code == 126)
                    return searchRead(db, 3000, -1, 20009, 20004, b);
                if (code == 132) {
                    /* dbnDBARead(5, 20012) */
                    LONG owner = 0, type = 0;
                    SHORT st = EngineSetAddress(getLong(b + REQPAYMENT_ADDRESS), &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineGetRecordType(&type, &CurrTask, db);
                    if (st == S_OKAY && type != 10008)
                        st = S_NOTFOUND;
                    if (st == S_OKAY)
                        st = EngineReadRecord(b + REQPAYMENT_RECORD, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineFindOwner(20012, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineGetAddress(&owner, &CurrTask, db);
                    if (st == S_OKAY)
                        putLong(b + REQPAYMENT_INVOICE, owner);
                    return st;
                }
                return setRead(db, mr, b);
            },
            [&] {
                if (code == 115 || code == 130) {
                    /* An item without a comment of its own borrows one; the
                    ** slot is still open here. */
                    blk.unlock();
                    dbnGetGroupComments(hBlock, slot);
                    blk.lock(hBlock);
                }
            });
    });
}

SHORT dbv_MoveRecord(LONG address, HLOCAL hBlock, SHORT operation)
{
    struct MoveRow {
        SHORT slot;
        LONG from, to;
        LONG folderKey;  /* the new owner is found by this key and the owner name; 0: `address` */
    };
    static const MoveRow kMove[8] = {
        {SLOT_WIP, 20000, 20006, 0},    {SLOT_WIP, 20006, 20000, 0},    {SLOT_WIP, 20008, 20005, 0},
        {SLOT_UNPAID, 20009, 20010, 4000}, {SLOT_PAID, 20010, 20011, 5000}, {SLOT_WIP, 20005, 20008, 3000},
        {SLOT_PAID, 20009, 20011, 5000}, {SLOT_PAID, 20011, 20010, 4000},
    };
    if (operation < 0 || operation > 7)
        return DBV_INVALID;
    return runOperation(hBlock, [&](Block& blk, Outcome& o) {
        BYTE* b = blk.b;
        const MoveRow& m = kMove[operation];
        LONG record = getLong(b + REQMEMBER_ADDRESS);
        char oldOwner[KEY_LEN] = {}, newOwner[KEY_LEN] = {};
        BYTE rec[RECORD_MAX] = {};
        o.ran = true;   /* the backup flag is set in every case */
        o.st = runStep(
            m.slot, -1, false,
            [&](SHORT db) {
                LONG owner = address;
                SHORT st = S_OKAY;
                if (m.folderKey) {
                    st = EngineFindKey(m.folderKey, b + REQMEMBER_OWNER, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineGetAddress(&owner, &CurrTask, db);
                }
                /* The names the lists need, from the database rather than
                ** from the block: the old owner (0, 4, 7), the new one (1). */
                if (st == S_OKAY && (operation == 0 || operation == 4 || operation == 7)) {
                    st = EngineSetAddress(record, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineFindOwner(m.from, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineReadField(m.from == 20000 ? 3000 : (m.from == 20010 ? 4000 : 5000), oldOwner,
                                             &CurrTask, db);
                }
                if (st == S_OKAY)
                    st = moveRecord(db, owner, record, m.from, m.to);
                if (st == S_OKAY && operation == 1) {
                    st = EngineSetAddress(owner, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineReadField(3000, newOwner, &CurrTask, db);
                }
                if (st == S_OKAY && operation != 2 && operation != 5) {
                    st = EngineSetAddress(record, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineReadRecord(rec, &CurrTask, db);
                }
                return st;
            },
            [&] {
                const char* owner = reinterpret_cast<const char*>(b + REQMEMBER_OWNER);
                switch (operation) {
                case 0:
                    dbnDeleteLevel2Key(SLOT_WIP, oldOwner, record);
                    std::memcpy(b + REQMEMBER_OWNER, oldOwner, KEY_LEN);
                    dbnInformRegisteredWindows(b, DBV_DELETED);
                    break;
                case 1:
                    dbnInsertNewLevel2Key(SLOT_WIP, blockCode(b), newOwner, record, rec);
                    std::memcpy(b + REQMEMBER_OWNER, newOwner, KEY_LEN);
                    dbnInformRegisteredWindows(b, DBV_ADDED);
                    break;
                case 3:
                    setBlockCode(b, 128);
                    dbnInsertNewLevel2Key(SLOT_UNPAID, 128, owner, record, rec);
                    dbnInformRegisteredWindows(b, DBV_ADDED);
                    break;
                case 4:
                    /* The invoice leaves the unpaid list as it joins the paid
                    ** one, as the move back (7) does the other way. */
                    setBlockCode(b, 128);
                    dbnDeleteLevel2Key(SLOT_UNPAID, oldOwner, record);
                    dbnInformRegisteredWindows(b, DBV_DELETED);
                    [[fallthrough]];
                case 6:
                    setBlockCode(b, 129);
                    dbnInsertNewLevel2Key(SLOT_PAID, 129, owner, record, rec);
                    dbnInformRegisteredWindows(b, DBV_ADDED);
                    break;
                case 7:
                    setBlockCode(b, 128);
                    dbnInsertNewLevel2Key(SLOT_UNPAID, 128, owner, record, rec);
                    dbnInformRegisteredWindows(b, DBV_ADDED);
                    setBlockCode(b, 129);
                    dbnDeleteLevel2Key(SLOT_PAID, oldOwner, record);
                    dbnInformRegisteredWindows(b, DBV_DELETED);
                    break;
                }
            });
    });
}

/* ================= bulk groups ================= */

SHORT dbv_BeginBulk(WORD suspend)
{
    if (nBulkDepth++ > 0)
        return 1;
    BOOL open = FALSE;
    SHORT st = dbnBeginTransaction(&open);
    if (st != S_OKAY) {
        nBulkDepth = 0;
        dbnStatusTranslation(st);
        return 0;
    }
    wBulkSuspended = static_cast<WORD>(suspend & ~ListNotify & (LN_NOTIFYOFF | LN_LISTSOFF));
    ListNotify |= wBulkSuspended;
    bBulkResumed = false;
    return 1;
}

void dbv_BulkResume()
{
    if (nBulkDepth == 0 || bBulkResumed)
        return;
    ListNotify &= static_cast<WORD>(~wBulkSuspended);
    bBulkResumed = true;
}

SHORT dbv_EndBulk(SHORT commit)
{
    if (nBulkDepth == 0)
        return DBV_OK;
    if (nBulkDepth > 1) {
        --nBulkDepth;
        return DBV_OK;
    }
    dbv_BulkResume();
    nBulkDepth = 0;
    SHORT st = commit ? EngineCommit() : EngineRollback();
    if (st != S_OKAY || !commit)
        dbnRefillAllLists();
    for (SHORT slot = 0; slot < DBV_SLOTS; ++slot) {
        if (aBulkClose[slot]) {
            aBulkClose[slot] = false;
            dbnClose(slot);
        }
    }
    return dbnStatusTranslation(st);
}
