/*
** The record access layer: the slot table, opening and closing databases on
** demand, the request-code tables of the seven operations, the engine steps
** behind them, the comment an invoice item borrows from its first form or
** its project, the translation of engine statuses into result codes with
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
#include "store/block_bytes.h"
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
    {DB_ACT, -1, 0}, {DB_PRO, -1, 0}, {DB_CLI, -1, 0}, {DB_NFM, -1, 0}, {DB_FM, -1, 0},
    {DB_FM, -1, 0},  {DB_FM, -1, 0},  {DB_PRJ, -1, 0}, {DB_FM, -1, 0},  {DB_GEN, -1, 0},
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

/* The engine's bound on databases open at once, and its second start-up
** value, which it keeps without using. */
constexpr SHORT OPEN_DATABASES_MAX = 8;
constexpr SHORT STARTUP_VALUE_B = 2;

/* The block of a search read of a project (code 123) that an invoice item
** borrows its comment with. */
constexpr UINT SEARCH_BLOCK = 82;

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
    char line[LINE_LEN];
    while (st == S_OKAY && len - at > LINE_LEN) {
        std::memcpy(line, text + at, LINE_LEN);
        st = EngineCreateRecord(lineType, line, &CurrTask, db);
        if (st == S_OKAY)
            st = EngineConnect(commentSet, &CurrTask, db);
        at += LINE_LEN;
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
    HLOCAL h = StoreLocalAlloc(LHND, static_cast<UINT>(maxLines * LINE_LEN));
    if (!h)
        return S_OKAY;
    char* text = static_cast<char*>(LocalLock(h));
    for (int i = 0; i < maxLines && st == S_OKAY; ++i) {
        st = EngineReadRecord(text + i * LINE_LEN, &CurrTask, db);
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
    {RQ_ACTIVITY, SLOT_ACT, RT_ACTIVITY, KEY_ACTIVITY},
    {RQ_PROFESSIONAL, SLOT_PRO, RT_PROFESSIONAL, KEY_PROFESSIONAL},
    {RQ_CLIENT, SLOT_CLI, RT_CLIENT, KEY_CLIENT},
    {RQ_NEWFORMFOLDER, SLOT_NFM, RT_NEWFORMFOLDER, KEY_NEWFORMFOLDER},
    {RQ_WIPFOLDER, SLOT_WIP, RT_WIPFOLDER, KEY_WIPFOLDER},
    {RQ_PROJECTOWNER, SLOT_PRJ, RT_PROJECTOWNER, KEY_PROJECTOWNER},
    {RQ_UNPAIDFOLDER, SLOT_UNPAID, RT_UNPAIDFOLDER, KEY_UNPAIDFOLDER},
    {RQ_PAIDFOLDER, SLOT_PAID, RT_PAIDFOLDER, KEY_PAIDFOLDER},
    {RQ_COMPANYPROFILE, SLOT_GEN, RT_COMPANYPROFILE, -1},
    {RQ_INVOICESETTINGS, SLOT_GEN, RT_INVOICESETTINGS, -1},
    {RQ_CLOSINGSETTINGS, SLOT_GEN, RT_CLOSINGSETTINGS, -1},
    {RQ_REPORTOPTIONS, SLOT_GEN, RT_REPORTOPTIONS, -1},
    {RQ_LABELOPTIONS, SLOT_GEN, RT_LABELOPTIONS, -1},
};
const PlainRow* plainRow(WORD code)
{
    for (const PlainRow& r : kPlain)
        if (r.code == code)
            return &r;
    return nullptr;
}
bool isSingle(const PlainRow* r) { return r->keyField < 0; }
bool isFolderCode(WORD code)
{
    return code == RQ_NEWFORMFOLDER || code == RQ_WIPFOLDER || code == RQ_PROJECTOWNER || code == RQ_UNPAIDFOLDER ||
           code == RQ_PAIDFOLDER;
}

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
    {RQ_WIPITEM, SLOT_ITEMS, RT_INVOICEITEM, KEY_WIPFOLDER, SET_FM_WIPITEMS, FLD_WIPFOLDER_NAME,
     SET_FM_ITEMCOMMENT, RT_ITEMLINE},
    {RQ_PROJECT, SLOT_PRJ, RT_PROJECT, KEY_PROJECTOWNER, SET_PRJ_PROJECTS, FLD_PROJECTOWNER_NAME, SET_PRJ_COMMENT,
     RT_PROJECTLINE},
    {RQ_WIPINVOICE, SLOT_WIP, RT_INVOICE, KEY_WIPFOLDER, SET_FM_WIPINVOICE, FLD_WIPFOLDER_NAME,
     SET_FM_INVOICECOMMENT, RT_INVOICELINE},
    {RQ_UNPAIDINVOICE, SLOT_UNPAID, RT_INVOICE, KEY_UNPAIDFOLDER, SET_FM_UNPAID, FLD_UNPAIDFOLDER_NAME,
     SET_FM_INVOICECOMMENT, RT_INVOICELINE},
    {RQ_PAIDINVOICE, SLOT_PAID, RT_INVOICE, KEY_PAIDFOLDER, SET_FM_PAID, FLD_PAIDFOLDER_NAME, SET_FM_INVOICECOMMENT,
     RT_INVOICELINE},
    {RQ_INVOICEITEM, SLOT_PAID, RT_INVOICEITEM, -1, SET_FM_INVOICEITEMS, FLD_INVOICE_NUMBER, SET_FM_ITEMCOMMENT,
     RT_ITEMLINE},
    {RQ_NEWTIMEFORM, SLOT_NFM, RT_TIMEFORM, KEY_NEWFORMFOLDER, SET_NFM_FORMS, FLD_NEWFORMFOLDER_NAME, SET_NFM_TIMECOMMENT,
     RT_NEWFORMLINE},
    {RQ_NEWEXPENSEFORM, SLOT_NFM, RT_EXPENSEFORM, KEY_NEWFORMFOLDER, SET_NFM_FORMS, FLD_NEWFORMFOLDER_NAME,
     SET_NFM_EXPCOMMENT, RT_NEWFORMLINE},
    {RQ_NEWFIXEDFORM, SLOT_NFM, RT_FIXEDFORM, KEY_NEWFORMFOLDER, SET_NFM_FORMS, FLD_NEWFORMFOLDER_NAME,
     SET_NFM_FIXEDCOMMENT, RT_NEWFORMLINE},
    {RQ_WIPTIMEFORM, SLOT_WIP, RT_TIMEFORM, KEY_WIPFOLDER, SET_FM_WIPFORMS, FLD_WIPFOLDER_NAME, SET_FM_TIMECOMMENT,
     RT_TIMELINE},
    {RQ_WIPEXPENSEFORM, SLOT_WIP, RT_EXPENSEFORM, KEY_WIPFOLDER, SET_FM_WIPFORMS, FLD_WIPFOLDER_NAME,
     SET_FM_EXPCOMMENT, RT_EXPENSELINE},
    {RQ_WIPFIXEDFORM, SLOT_WIP, RT_FIXEDFORM, KEY_WIPFOLDER, SET_FM_WIPFORMS, FLD_WIPFOLDER_NAME,
     SET_FM_FIXEDCOMMENT, RT_FIXEDLINE},
    {RQ_ITEMTIMEFORM, SLOT_PAID, RT_TIMEFORM, -1, SET_FM_ITEMFORMS, FLD_ITEM_AMOUNT, SET_FM_TIMECOMMENT,
     RT_TIMELINE},
    {RQ_ITEMEXPENSEFORM, SLOT_PAID, RT_EXPENSEFORM, -1, SET_FM_ITEMFORMS, FLD_ITEM_AMOUNT, SET_FM_EXPCOMMENT,
     RT_EXPENSELINE},
    {RQ_ITEMFIXEDFORM, SLOT_PAID, RT_FIXEDFORM, -1, SET_FM_ITEMFORMS, FLD_ITEM_AMOUNT, SET_FM_FIXEDCOMMENT,
     RT_FIXEDLINE},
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
    return code == RQ_WIPITEM || code == RQ_PROJECT || code == RQ_UNPAIDINVOICE || code == RQ_PAIDINVOICE ||
           (code >= RQ_NEWTIMEFORM && code <= RQ_NEWFIXEDFORM) || (code >= RQ_WIPTIMEFORM && code <= RQ_WIPFIXEDFORM);
}
/* Lines of the comment buffer of a read and of what a write keeps: seven
** for a project, eight for an invoice (its introduction takes 580
** characters), six else. */
constexpr int COMMENT_LINES = COMMENT_BUFFER / LINE_LEN;
constexpr int PROJECT_COMMENT_LINES = PROJECT_COMMENT_BUFFER / LINE_LEN;
constexpr int INTRODUCTION_LINES = 8;
int commentLines(WORD code)
{
    if (code == RQ_WIPINVOICE || code == RQ_UNPAIDINVOICE || code == RQ_PAIDINVOICE)
        return INTRODUCTION_LINES;
    return code == RQ_PROJECT || code == RQ_FINDPROJECT ? PROJECT_COMMENT_LINES : COMMENT_LINES;
}

/* Field codes: slot, key field (-1 by address), field. */
struct FieldRow {
    WORD code;
    SHORT slot;
    LONG keyField;
    LONG field;
};
const FieldRow kFieldRead[] = {
    {RQ_WIPCOLOUR, SLOT_CLI, KEY_CLIENT, FLD_CLIENT_WIPCOLOUR},
    {RQ_UNPAIDCOLOUR, SLOT_CLI, KEY_CLIENT, FLD_CLIENT_UNPAIDCOLOUR},
    {RQ_PAIDCOLOUR, SLOT_CLI, KEY_CLIENT, FLD_CLIENT_PAIDCOLOUR},
    {RQ_CLIENTSALESTAX, SLOT_CLI, KEY_CLIENT, FLD_CLIENT_SALESTAX},
    {RQ_CLIENTLATEFEE, SLOT_CLI, KEY_CLIENT, FLD_CLIENT_LATEFEEEXEMPT},
    {RQ_WIPFOLDERFLAGS, SLOT_WIP, KEY_WIPFOLDER, FLD_WIPFOLDER_FLAGS},
    {RQ_INVOICEPAYMENTS, SLOT_UNPAID, -1, FLD_INVOICE_PAYMENTS},
    {RQ_INVOICEWRITEOFFS, SLOT_UNPAID, -1, FLD_INVOICE_WRITEOFFS},
    {RQ_ACTIVITYNOTES, SLOT_ACT, KEY_ACTIVITY, FLD_ACTIVITY_NOTES},
};
const FieldRow kFieldUpdate[] = {
    {RQ_WIPCOLOUR, SLOT_CLI, KEY_CLIENT, FLD_CLIENT_WIPCOLOUR},
    {RQ_UNPAIDCOLOUR, SLOT_CLI, KEY_CLIENT, FLD_CLIENT_UNPAIDCOLOUR},
    {RQ_PAIDCOLOUR, SLOT_CLI, KEY_CLIENT, FLD_CLIENT_PAIDCOLOUR},
    {RQ_WIPFOLDERFLAGS, SLOT_WIP, KEY_WIPFOLDER, FLD_WIPFOLDER_FLAGS},
    {RQ_RENAMEPROJECTOWNER, SLOT_PRJ, KEY_PROJECTOWNER, FLD_PROJECTOWNER_NAME},
    {RQ_ITEMSEQUENCE, SLOT_WIP, -1, FLD_ITEM_SEQUENCE},
    {RQ_ITEMCOMMENTFLAGS, SLOT_WIP, -1, FLD_ITEM_COMMENTFLAGS},
    {RQ_INVOICEPAYMENTS, SLOT_UNPAID, -1, FLD_INVOICE_PAYMENTS},
    {RQ_INVOICEWRITEOFFS, SLOT_UNPAID, -1, FLD_INVOICE_WRITEOFFS},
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
    *pValue = REQFIELDADDRESS_VALUE;
    return EngineSetAddress(GetBlockLong(b + REQFIELDKEY_KEY), &CurrTask, db);
}

/* dbnRecWrite: the record part becomes a new record. */
SHORT recWrite(SHORT db, LONG type, const BYTE* b) { return EngineCreateRecord(type, b + REQPLAIN_RECORD, &CurrTask, db); }

/* The list work after a committed dbnRecWrite. */
void recWriteLists(WORD code, SHORT slot, const BYTE* b, LONG address)
{
    const BYTE* rec = b + REQPLAIN_RECORD;
    if (code <= RQ_CLIENT) {
        dbnInsertNewKey(slot, reinterpret_cast<const char*>(rec));
    } else if (isFolderCode(code)) {
        /* A project owner is a bare name; the folders carry colour and flags. */
        BYTE colour = code == RQ_PROJECTOWNER ? 0 : rec[offsetof(FOLDER, bColour)];
        BYTE flags = code == RQ_PROJECTOWNER ? 0 : rec[offsetof(FOLDER, bFlags)];
        dbnInsertNewLevel1Key(slot, reinterpret_cast<const char*>(rec), colour, flags, address);
        if (code == RQ_WIPFOLDER)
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
    PutBlockLong(b + REQMEMBER_ADDRESS, address);
    HLOCAL hComment = static_cast<HLOCAL>(GetBlockShort(b + REQMEMBER_COMMENT));
    if (hComment && GetBlockShort(b + REQMEMBER_COMMENT) != -1) {
        st = EngineMakeOwner(r->commentSet, &CurrTask, db);
        if (st == S_OKAY)
            st = storeComment(db, hComment, r->commentSet, r->lineType,
                              static_cast<size_t>(commentLines(r->code) * LINE_LEN), true);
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
    LONG address = GetBlockLong(b + REQMEMBER_ADDRESS);
    SHORT hc = GetBlockShort(b + REQMEMBER_COMMENT);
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
                              static_cast<size_t>(commentLines(r->code) * LINE_LEN), false);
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
    LONG address = GetBlockLong(b + REQMEMBER_ADDRESS);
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
    LONG address = GetBlockLong(b + REQMEMBER_ADDRESS);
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
    if (st != S_OKAY || GetBlockShort(b + REQMEMBER_COMMENT) == -1)
        return st;
    st = EngineSetAddress(address, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineMakeOwner(r->commentSet, &CurrTask, db);
    HLOCAL h = 0;
    if (st == S_OKAY)
        st = readComment(db, r->commentSet, commentLines(r->code), &h);
    PutBlockShort(b + REQMEMBER_COMMENT, static_cast<SHORT>(h));
    return st;
}

/* dbnSearchRead; the comment is read into a block of maxLines lines. */
SHORT searchRead(SHORT db, LONG keyField, LONG nameField, LONG ownerSet, LONG commentSet, int maxLines, BYTE* b)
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
    PutBlockLong(b + REQMEMBER_ADDRESS, address);
    SHORT hc = GetBlockShort(b + REQMEMBER_COMMENT);
    if (hc == -1) {
        PutBlockShort(b + REQMEMBER_COMMENT, 0);
        return S_OKAY;
    }
    st = EngineMakeOwner(commentSet, &CurrTask, db);
    HLOCAL h = 0;
    if (st == S_OKAY)
        st = readComment(db, commentSet, maxLines, &h);
    PutBlockShort(b + REQMEMBER_COMMENT, static_cast<SHORT>(h));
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
    case S_EOS:
    case S_NOTFOUND: return DBV_NOTFOUND;
    case S_DUPLICATE: return DBV_DUPLICATE;
    case 5: return DBV_FAILED;
    case S_INVALIDREQUEST: return DBV_INVALID;
    case ENGINE_S_WRITEERROR: dbnMessageBox(IDS_WRITEERROR); return DBV_FAILED;
    case ENGINE_S_READERROR:
    case ENGINE_S_READERROR2: dbnMessageBox(IDS_READERROR); return DBV_FAILED;
    case ENGINE_S_NOMEMORY: dbnMessageBox(IDS_NOMEMORY); return DBV_NOROOM;
    case ENGINE_S_DISKFULL: dbnMessageBox(IDS_DISKFULL); return DBV_NOROOM;
    case ENGINE_S_PATHTOOLONG: dbnMessageBox(IDS_DBPATHTOOLONG); return DBV_FAILED;
    case ENGINE_S_BADDATABASE: dbnMessageBox(IDS_DBCORRUPT); return DBV_FAILED;
    /* Another program holds the office's write lock: nothing is damaged,
    ** so the user is told to wait, not to restore a backup. */
    case ENGINE_S_BUSY: dbnMessageBox(IDS_DBBUSY); return DBV_FAILED;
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
        EngineSetStartupValueA(OPEN_DATABASES_MAX, &CurrTask);
        EngineSetStartupValueB(STARTUP_VALUE_B, &CurrTask);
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

TASK* dbv_EngineTask(SHORT slot, SHORT* pDbn)
{
    *pDbn = -1;
    if (slot < 0 || slot >= DBV_SLOTS || dbnSlot[slot].dbnDataBase < 0)
        return nullptr;
    *pDbn = dbnSlot[slot].dbnDataBase;
    return &CurrTask;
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

/* ---- an item's borrowed comment ---- */

/* After a read of an invoice item: an item that stores no text of its own
** borrows the comment of its first work form, or of that form's project
** (a search read, which opens the projects on demand). The slot is open. */
void dbnGetGroupComments(HLOCAL hBlock, SHORT slot)
{
    BYTE* b = static_cast<BYTE*>(LocalLock(hBlock));
    if (!b)
        return;
    auto* item = reinterpret_cast<INVOICEITEM*>(b + REQMEMBER_RECORD);
    LONG address = GetBlockLong(b + REQMEMBER_ADDRESS);
    SHORT handle = GetBlockShort(b + REQMEMBER_COMMENT);
    BYTE flags = item->bCommentFlags;
    LocalUnlock(hBlock);
    /* 1. Lines of its own, no comment asked for, or its own text chosen. */
    if (handle != 0 || (flags & ITEMCOMMENT_OWN))
        return;
    /* 2. The item's first form. */
    SHORT db = dbnSlot[slot].dbnDataBase;
    if (db < 0)
        return;
    LONG type = 0;
    SHORT st = EngineSetOwner(SET_FM_ITEMFORMS, address, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineFirstMember(SET_FM_ITEMFORMS, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineGetMemberType(SET_FM_ITEMFORMS, &type, &CurrTask, db);
    if (st != S_OKAY)
        return;
    LONG clientField, projectField, commentSet;
    switch (type) {
    case RT_TIMEFORM:
        clientField = FLD_TIME_CLIENT;
        projectField = FLD_TIME_PROJECT;
        commentSet = SET_FM_TIMECOMMENT;
        break;
    case RT_FIXEDFORM:
        clientField = FLD_FIXED_CLIENT;
        projectField = FLD_FIXED_PROJECT;
        commentSet = SET_FM_FIXEDCOMMENT;
        break;
    case RT_EXPENSEFORM:
        clientField = FLD_EXPENSE_CLIENT;
        projectField = FLD_EXPENSE_PROJECT;
        commentSet = SET_FM_EXPCOMMENT;
        break;
    default: return;
    }
    HLOCAL borrowed = 0;
    if (flags & ITEMCOMMENT_PROJECT) {
        /* 3. The project's comment, by a search read of the project. */
        HLOCAL hSearch = StoreLocalAlloc(LHND, SEARCH_BLOCK);
        if (!hSearch)
            return;
        BYTE* s = static_cast<BYTE*>(LocalLock(hSearch));
        PutBlockWord(s, RQ_FINDPROJECT);
        char text[KEY_LEN + 1] = {};
        EngineReadField(clientField, text, &CurrTask, db);
        std::memcpy(s + REQMEMBER_OWNER, text, KEY_LEN);
        std::memset(text, 0, sizeof text);
        EngineReadField(projectField, text, &CurrTask, db);
        std::memcpy(s + REQMEMBER_RECORD, text, KEY_LEN);
        LocalUnlock(hSearch);
        dbv_Read(hSearch);
        s = static_cast<BYTE*>(LocalLock(hSearch));
        borrowed = static_cast<HLOCAL>(GetBlockShort(s + REQMEMBER_COMMENT));
        LocalUnlock(hSearch);
        LocalFree(hSearch);
    } else {
        /* 4. The form's own comment, at most six lines. */
        st = EngineMakeOwner(commentSet, &CurrTask, db);
        if (st == S_OKAY)
            readComment(db, commentSet, COMMENT_LINES, &borrowed);
    }
    b = static_cast<BYTE*>(LocalLock(hBlock));
    if (b) {
        PutBlockShort(b + REQMEMBER_COMMENT, static_cast<SHORT>(borrowed));
        LocalUnlock(hBlock);
    } else if (borrowed) {
        LocalFree(borrowed);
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
    if (code <= RQ_CLIENT) {
        dbnDeleteKey(slot, stored);
        return;
    }
    dbnDeleteLevel1Key(slot, stored);
    if (code == RQ_WIPFOLDER)
        dbnDeleteLevel1Key(SLOT_ITEMS, stored);
}

} // namespace

SHORT dbv_Write(HLOCAL hBlock)
{
    return runOperation(hBlock, [](Block& blk, Outcome& o) {
        BYTE* b = blk.b;
        WORD code = GetBlockWord(b);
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
        } else if (mr && code != RQ_PAIDINVOICE && code != RQ_INVOICEITEM && code < RQ_ITEMTIMEFORM) {
            /* dbnSetWrite(slot, type, owner key, owner set, comment set, line type) */
            o.ran = true;
            o.st = runStep(mr->slot, -1, true, [&](SHORT db) { return setWrite(db, mr, b); }, [&] {
                if (hasLevel2(code))
                    dbnInsertNewLevel2Key(mr->slot, code, reinterpret_cast<const char*>(b + REQMEMBER_OWNER),
                                          GetBlockLong(b + REQMEMBER_ADDRESS), b + REQMEMBER_RECORD);
            });
            if (o.st != S_OKAY)
                PutBlockLong(b + REQMEMBER_ADDRESS, 0);
        } else if (code == RQ_PAYMENT) {
            /* dbnDBAWrite(SLOT_UNPAID, RT_PAYMENT, SET_FM_PAYMENTS) */
            LONG address = 0;
            o.ran = true;
            o.st = runStep(
                SLOT_UNPAID, -1, true,
                [&](SHORT db) {
                    SHORT st = EngineSetAddress(GetBlockLong(b + REQPAYMENT_INVOICE), &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineMakeOwner(SET_FM_PAYMENTS, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineCreateRecord(RT_PAYMENT, b + REQPAYMENT_RECORD, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineGetAddress(&address, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineConnect(SET_FM_PAYMENTS, &CurrTask, db);
                    return st;
                },
                [&] { PutBlockLong(b + REQPAYMENT_ADDRESS, address); });
        }
        o.notice = DBV_ADDED;
    });
}

SHORT dbv_Update(HLOCAL hBlock)
{
    return runOperation(hBlock, [](Block& blk, Outcome& o) {
        BYTE* b = blk.b;
        WORD code = GetBlockWord(b);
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
                    } else if (isFolderCode(code) && code != RQ_PROJECTOWNER) {
                        const BYTE* rec = b + REQPLAIN_RECORD;
                        dbnUpdateLevel1Key(pr->slot, reinterpret_cast<const char*>(rec), rec + KEY_LEN,
                                           rec + KEY_LEN + 1);
                        if (code == RQ_WIPFOLDER)
                            dbnUpdateLevel1Key(SLOT_ITEMS, reinterpret_cast<const char*>(rec), rec + KEY_LEN,
                                               rec + KEY_LEN + 1);
                    }
                });
        } else if (fr) {
            /* dbnFieldUpdate; the three colours change the client and then
            ** its folder of the drawer (slot, folder key, colour field). */
            static const LONG kFolder[3][3] = {
                {SLOT_WIP, KEY_WIPFOLDER, FLD_WIPFOLDER_COLOUR},
                {SLOT_UNPAID, KEY_UNPAIDFOLDER, FLD_UNPAIDFOLDER_COLOUR},
                {SLOT_PAID, KEY_PAIDFOLDER, FLD_PAIDFOLDER_COLOUR}};
            bool twoStep = code >= RQ_WIPCOLOUR && code <= RQ_PAIDCOLOUR;
            int drawer = code - RQ_WIPCOLOUR;
            SHORT folderSlot = twoStep ? static_cast<SHORT>(kFolder[drawer][0]) : -1;
            size_t value = 0;
            char oldName[KEY_LEN] = {};
            o.ran = true;
            o.st = runStep(
                fr->slot, folderSlot, false,
                [&](SHORT db) {
                    SHORT st = positionField(db, fr, b, &value);
                    if (st == S_OKAY && code == RQ_RENAMEPROJECTOWNER)
                        st = EngineReadField(FLD_PROJECTOWNER_NAME, oldName, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineWriteField(fr->field, b + value, &CurrTask, db);
                    if (st == S_OKAY && twoStep) {
                        SHORT fdb = dbnSlot[folderSlot].dbnDataBase;
                        st = EngineFindKey(kFolder[drawer][1], b + REQFIELDKEY_KEY, &CurrTask, fdb);
                        if (st == S_OKAY)
                            st = EngineWriteField(kFolder[drawer][2], b + value, &CurrTask, fdb);
                    }
                    return st;
                },
                [&] {
                    const char* key = reinterpret_cast<const char*>(b + REQFIELDKEY_KEY);
                    if (twoStep) {
                        dbnUpdateLevel1Key(folderSlot, key, b + value, nullptr);
                        if (folderSlot == SLOT_WIP)
                            dbnUpdateLevel1Key(SLOT_ITEMS, key, b + value, nullptr);
                    } else if (code == RQ_WIPFOLDERFLAGS) {
                        dbnUpdateLevel1Key(SLOT_WIP, key, nullptr, b + value);
                        dbnUpdateLevel1Key(SLOT_ITEMS, key, nullptr, b + value);
                    } else if (code == RQ_RENAMEPROJECTOWNER) {
                        /* The project owner is renamed: its folder entry
                        ** moves to its new place with its projects. */
                        dbnRenameLevel1Key(SLOT_PRJ, oldName, reinterpret_cast<const char*>(b + value));
                    }
                });
        } else if (mr && code != RQ_PAIDINVOICE && code != RQ_INVOICEITEM && code < RQ_ITEMTIMEFORM) {
            /* dbnSetUpdate(slot, comment set, line type) */
            o.ran = true;
            o.st = runStep(mr->slot, -1, false, [&](SHORT db) { return setUpdate(db, mr, b); }, [&] {
                if (hasLevel2(code))
                    dbnUpdateLevel2Key(mr->slot, code, reinterpret_cast<const char*>(b + REQMEMBER_OWNER),
                                       GetBlockLong(b + REQMEMBER_ADDRESS), b + REQMEMBER_RECORD);
            });
            if (code != RQ_WIPINVOICE && code != RQ_UNPAIDINVOICE)
                o.notice = DBV_ADDED;
        }
    });
}

SHORT dbv_Delete(HLOCAL hBlock)
{
    return runOperation(hBlock, [](Block& blk, Outcome& o) {
        BYTE* b = blk.b;
        WORD code = GetBlockWord(b);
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
        } else if (mr && code != RQ_UNPAIDINVOICE) {
            /* dbnSetDelete(slot, owner set, comment set) */
            o.ran = true;
            o.st = runStep(mr->slot, -1, false, [&](SHORT db) { return setDelete(db, mr, b); }, [&] {
                if (hasLevel2(code))
                    dbnDeleteLevel2Key(mr->slot, reinterpret_cast<const char*>(b + REQMEMBER_OWNER),
                                       GetBlockLong(b + REQMEMBER_ADDRESS));
            });
        }
        o.notice = DBV_DELETED;
    });
}

SHORT dbv_Read(HLOCAL hBlock)
{
    return runOperation(hBlock, [hBlock](Block& blk, Outcome& o) {
        BYTE* b = blk.b;
        WORD code = GetBlockWord(b);
        const PlainRow* pr = plainRow(code);
        const MemberRow* mr = code == RQ_WIPINVOICE ? nullptr : memberRow(code);
        const FieldRow* fr = fieldRow(kFieldRead, sizeof kFieldRead / sizeof kFieldRead[0], code);
        SHORT slot = pr ? pr->slot
                   : fr ? fr->slot
                   : mr ? mr->slot
                   : code == RQ_FINDPROJECT ? SLOT_PRJ
                   : code == RQ_WIPINVOICE ? SLOT_WIP
                   : code == RQ_PAYMENT ? SLOT_UNPAID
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
                if (code == RQ_FINDPROJECT)
                    return searchRead(db, KEY_PROJECTOWNER, FLD_PROJECT_NAME, SET_PRJ_PROJECTS, SET_PRJ_COMMENT,
                                      PROJECT_COMMENT_LINES, b);
                if (code == RQ_WIPINVOICE)
                    return searchRead(db, KEY_WIPFOLDER, -1, SET_FM_WIPINVOICE, SET_FM_INVOICECOMMENT,
                                      INTRODUCTION_LINES, b);
                if (code == RQ_PAYMENT) {
                    /* dbnDBARead(SLOT_UNPAID, SET_FM_PAYMENTS) */
                    LONG owner = 0, type = 0;
                    SHORT st = EngineSetAddress(GetBlockLong(b + REQPAYMENT_ADDRESS), &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineGetRecordType(&type, &CurrTask, db);
                    if (st == S_OKAY && type != RT_PAYMENT)
                        st = S_NOTFOUND;
                    if (st == S_OKAY)
                        st = EngineReadRecord(b + REQPAYMENT_RECORD, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineFindOwner(SET_FM_PAYMENTS, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineGetAddress(&owner, &CurrTask, db);
                    if (st == S_OKAY)
                        PutBlockLong(b + REQPAYMENT_INVOICE, owner);
                    return st;
                }
                return setRead(db, mr, b);
            },
            [&] {
                if (code == RQ_WIPITEM || code == RQ_INVOICEITEM) {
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
        {SLOT_WIP, SET_FM_WIPFORMS, SET_FM_ITEMFORMS, 0},                    /* MOVE_FORMTOITEM */
        {SLOT_WIP, SET_FM_ITEMFORMS, SET_FM_WIPFORMS, 0},                    /* MOVE_FORMTOWIP */
        {SLOT_WIP, SET_FM_WIPITEMS, SET_FM_INVOICEITEMS, 0},                 /* MOVE_ITEMTOINVOICE */
        {SLOT_UNPAID, SET_FM_WIPINVOICE, SET_FM_UNPAID, KEY_UNPAIDFOLDER},   /* MOVE_INPROCESSTOUNPAID */
        {SLOT_PAID, SET_FM_UNPAID, SET_FM_PAID, KEY_PAIDFOLDER},             /* MOVE_UNPAIDTOPAID */
        {SLOT_WIP, SET_FM_INVOICEITEMS, SET_FM_WIPITEMS, KEY_WIPFOLDER},     /* MOVE_ITEMTOINPROCESS */
        {SLOT_PAID, SET_FM_WIPINVOICE, SET_FM_PAID, KEY_PAIDFOLDER},         /* MOVE_INPROCESSTOPAID */
        {SLOT_PAID, SET_FM_PAID, SET_FM_UNPAID, KEY_UNPAIDFOLDER},           /* MOVE_PAIDTOUNPAID */
    };
    if (operation < MOVE_FORMTOITEM || operation > MOVE_PAIDTOUNPAID)
        return DBV_INVALID;
    return runOperation(hBlock, [&](Block& blk, Outcome& o) {
        BYTE* b = blk.b;
        const MoveRow& m = kMove[operation];
        LONG record = GetBlockLong(b + REQMEMBER_ADDRESS);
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
                        st = EngineReadField(m.from == SET_FM_WIPFORMS  ? FLD_WIPFOLDER_NAME
                                             : m.from == SET_FM_UNPAID ? FLD_UNPAIDFOLDER_NAME
                                                                       : FLD_PAIDFOLDER_NAME,
                                             oldOwner,
                                             &CurrTask, db);
                }
                if (st == S_OKAY)
                    st = moveRecord(db, owner, record, m.from, m.to);
                if (st == S_OKAY && operation == 1) {
                    st = EngineSetAddress(owner, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineReadField(FLD_WIPFOLDER_NAME, newOwner, &CurrTask, db);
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
                    dbnInsertNewLevel2Key(SLOT_WIP, GetBlockWord(b), newOwner, record, rec);
                    std::memcpy(b + REQMEMBER_OWNER, newOwner, KEY_LEN);
                    dbnInformRegisteredWindows(b, DBV_ADDED);
                    break;
                case 3:
                    PutBlockWord(b, RQ_UNPAIDINVOICE);
                    dbnInsertNewLevel2Key(SLOT_UNPAID, RQ_UNPAIDINVOICE, owner, record, rec);
                    dbnInformRegisteredWindows(b, DBV_ADDED);
                    break;
                case 4:
                    /* The invoice leaves the unpaid list as it joins the paid
                    ** one, as the move back (7) does the other way. */
                    PutBlockWord(b, RQ_UNPAIDINVOICE);
                    dbnDeleteLevel2Key(SLOT_UNPAID, oldOwner, record);
                    dbnInformRegisteredWindows(b, DBV_DELETED);
                    [[fallthrough]];
                case 6:
                    PutBlockWord(b, RQ_PAIDINVOICE);
                    dbnInsertNewLevel2Key(SLOT_PAID, RQ_PAIDINVOICE, owner, record, rec);
                    dbnInformRegisteredWindows(b, DBV_ADDED);
                    break;
                case 7:
                    PutBlockWord(b, RQ_UNPAIDINVOICE);
                    dbnInsertNewLevel2Key(SLOT_UNPAID, RQ_UNPAIDINVOICE, owner, record, rec);
                    dbnInformRegisteredWindows(b, DBV_ADDED);
                    PutBlockWord(b, RQ_PAIDINVOICE);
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
