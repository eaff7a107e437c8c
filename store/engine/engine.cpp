/*
** The record engine's operations (engine.h): tasks and open databases,
** records, keys, owner/member sets and their currency, on the storage of
** storage.cpp. Callers are the access layer, the period close,
** the reports that walk sets and keys, the installer and cardinex-db.
**
** The workload: key walks over whole key fields (every list of the program
** is built by FindKey + NextKey/ReadKey), member walks over one owner's
** members (comment lines, a folder's forms), point reads by address, and
** writes of one record with two to four keys and one set link at a time,
** in bursts of tens of thousands during bulk operations. Walks therefore
** keep a stepping statement open between calls, and writes touch only the
** rows of the record they change.
**
** DESIGN NOTES
** ============
**
** The seven databases of an office are table sets of one SQLite file,
** "cardinex.db" in the database directory, so that one SQLite transaction
** covers every database a change touches. The tables of a database carry its
** name as prefix (db_cli_rec, ...); the engine's SQL names them plainly and
** storage.cpp puts the prefix in (StoreTableSql). Tables of one database:
**   meta(name, value)                  'database' = the database's name, 'schema' = 2
**   rec(rid, type, data)               one row per record; rid is the database address
**   key(field, norm, rid, cas)         one row per key entry, ordered by (field, norm, rid)
**   member(setno, owner, ord, rid, mtype)   one row per set membership, ordered by
**                                      (setno, owner, ord); unique on (rid, setno)
** PRAGMA user_version of the office file is the schema version and
** application_id our mark; both are checked before SQLite is let near a file
** (StoreCheckHeader).
**
** Invariants. They hold after every completed call outside a transaction,
** and at every commit; the integrity check (integrity.cpp) verifies each.
**   I1. A rec row's type is a record type of its database (dictionary.cpp)
**       and its data is exactly that type's size in bytes.
**   I2. For every record and every non-optional key field of its type there
**       is exactly one key row (field, norm(v), rid, cas(v)), v being the value
**       computed from the record (DictExtract); there are no other key rows
**       but optional ones.
**   I3. An optional key row exists only for a live record of the field's type,
**       with the value computed from the record's current data (writes keep it).
**   I4. No two rows of a unique key field have the same norm.
**   I5. norm(v) is v with a-z folded to A-Z and every byte XOR 0x80, so that
**       memcmp orders norms as EngineKeyComp orders values; equal norms are
**       values equal without regard to letter case. cas(v) holds the case
**       that norm loses: bit i set when byte i of v is a letter a-z, the
**       bytes up to the last set bit (EngineKeyCase), so v comes back from
**       norm and cas (EngineKeyUnfold) and a key row stays short.
**   I6. Every member row names a live owner of the set's owner type and a
**       live member of type mtype that the set admits.
**   I7. A record is a member of at most one occurrence of a set (the unique
**       index on (rid, setno)).
**   I8. Within one occurrence the ords are distinct and grow in connection
**       order: a new member gets max(ord) + 1, so members come back in the
**       order in which they were connected.
**   I9. A rid lies in 1 .. 2^31-1 and is never reused in the life of the file
**       (AUTOINCREMENT), so an address kept by a window never names another
**       record later.
**
** Currency (per open database of a task, struct Db):
**   Current record    NONE (curRid 0) or a rid. A rid may have gone (a
**                     rollback, another task): every call that uses it reads
**                     the record first and treats a missing row as NONE.
**   Type position     per record type, the last record of that type made
**                     current. EngineNextOfType continues after it, also when
**                     that record has been deleted since.
**   Key positions     per key field (KeyPos):
**                       NONE    never used: EngineNextKey gives the first entry.
**                       ON      on the entry (norm, rid), its value cached;
**                               EngineReadKey re-reads the value when the
**                               connection changed since it was cached.
**                       BEFORE  a failed find of value v: between the entries
**                               before and after v (norm(v), rid 0). "No value"
**                               is the empty norm, before every entry.
**                       END     past the last entry: EngineNextKey gives 2.
**                     The walker (engine_int.h) holds the statement stepping
**                     from the position; a change on the connection resets it
**                     and the next step seeks the position again.
**   Set currency      per set (SetPos): the current owner (NONE or a rid) and
**                     a member position (posOwner, ord):
**                       NONE    ord 0, or posOwner not the current owner:
**                               EngineNextMember gives the first member.
**                       AT      on a member (member != 0).
**                       AFTER   the member at ord was disconnected or deleted
**                               (member 0): EngineNextMember continues with the
**                               member that followed it.
**
** What the callers rely on, and where it is kept:
**   R1. A failed find leaves the key position where the value would stand;
**       with no value, before the first key (EngineFindKey).
**   R2. Next key gives 2 past the end (EngineNextKey, state END).
**   R3. First/next member make the member the current member and the current
**       record; 1 at the end (memberStep).
**   R4. Find owner makes the owner current and the old record the current
**       member (EngineFindOwner).
**   R5. Disconnect leaves the disconnected record current (EngineDisconnect).
**   R6. Set member makes next member continue after it (EngineSetMember); so
**       does EngineSetAddress of a member of the set's current owner, which
**       the period close relies on when it makes the remembered next invoice
**       current again after deleting the one before it.
**   R7. Members come back in connection order (I8).
**   R8. Unlink-and-delete leaves the record's members unconnected
**       (EngineUnlinkAndDelete).
**   R9. Next of type continues after a record just deleted (type position);
**       a damaged index that gives a record at or before the position ends
**       the walk with ENGINE_S_BADDATABASE instead of walking in a circle.
**
** Transactions (storage.cpp):
**
**     IDLE --Begin--> ACTIVE(1) --Begin--> ACTIVE(n+1)   a new, empty undo log
**     ACTIVE(n+1) --Commit--> ACTIVE(n)                 the log joins level n's (dropped at n = 1)
**     ACTIVE(n+1) --Rollback--> ACTIVE(n)               the log is applied backwards
**     ACTIVE(1) --Commit--> IDLE                        COMMIT on the office file
**     ACTIVE(1) --Rollback--> IDLE                      ROLLBACK on the office file
**     ACTIVE(n) --failure that lost a file's transaction--> DOOMED(n)
**     DOOMED: every commit returns the failure; the outermost end rolls back all
**
**   The office file joins (BEGIN IMMEDIATE, the write lock of all seven
**   databases at once) when a call first changes one of its databases. A
**   call made at IDLE is a transaction of its own (StoreWriteBegin/StoreWriteEnd).
**   Inside a nested level every changing statement notes what undoes it
**   (StoreUndoNote: the old row, or the key of the new one). The commit is
**   one SQLite commit of the office file (WAL), so a transaction over several
**   databases is stored whole or not at all, whenever the process dies.
**   SQLite drops the whole transaction when it finds the disk full, memory
**   exhausted or an I/O error; that dooms the engine's transaction. Outside a nested level, a
**   call that fails with a negative status may have done part of its work:
**   the caller rolls back.
*/
#include "store/engine/engine_int.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr int RECORD_MAX = 600;       /* larger than every record type */
constexpr int PATH_LIMIT = PATH_MAX - 16;

/* A key walk from the position (val, rid): the entries from norm(val) on,
** skipping those equal to val with rids up to rid. (A row-value condition
** "(norm, rid) > (?, ?)" would be tested on every row; this one is only the
** index's starting point.) */
const char KEY_WALK_SQL[] =
    "SELECT rid, norm, cas FROM key WHERE field = ?1 AND norm >= ?2 ORDER BY norm, rid";
/* The walk from no value of a database's only key field: the key table holds
** no rows of other fields (I2, I3), so the scan of the whole table gives the
** same entries without testing the end of the field on every row. */
const char KEY_WALK_ALL_SQL[] = "SELECT rid, norm, cas FROM key ORDER BY field, norm, rid";
const char MEMBER_WALK_SQL[] =
    "SELECT ord, rid, mtype FROM member WHERE setno = ?1 AND owner = ?2 AND ord > ?3 ORDER BY ord";

/* Resets a cached statement when the scope ends, so that no statement keeps
** a read transaction open between calls. */
struct StmtUse {
    sqlite3_stmt* s;
    explicit StmtUse(sqlite3_stmt* stmt) : s(stmt) {}
    ~StmtUse()
    {
        if (s)
            sqlite3_reset(s);
    }
    StmtUse(const StmtUse&) = delete;
    StmtUse& operator=(const StmtUse&) = delete;
};

EngineTask* taskOf(TASK* task)
{
    return task ? (EngineTask*)task->pEngine : nullptr;
}

/* The open database dbn of the task. */
SHORT dbOf(TASK* task, SHORT dbn, Db** ppDb)
{
    EngineTask* t = taskOf(task);
    if (!t)
        return ENGINE_ERROR(ENGINE_S_NOTASK);
    if (dbn < 0 || dbn >= (SHORT)t->dbs.size())
        return ENGINE_ERROR(ENGINE_S_BADDBN);
    *ppDb = t->dbs[dbn];
    return ENGINE_S_OKAY;
}

void setCurrent(Db* db, LONG rid, LONG type)
{
    db->curRid = rid;
    db->curType = type;
    size_t i = (size_t)(type - 10000);
    if (i < db->typePos.size())
        db->typePos[i] = rid;
}

/* Reads record rid: its type, and its data into buf when buf is given.
** 0; 2 when there is no such record; an error. */
SHORT recGet(Db* db, LONG rid, LONG* pType, BYTE* buf)
{
    if (rid <= 0)
        return ENGINE_S_NOTFOUND;
    SHORT status = ENGINE_S_OKAY;
    sqlite3_stmt* s = StoreStatement(db->conn, ST_REC_GET, &status);
    if (!s)
        return status;
    StmtUse use(s);
    sqlite3_bind_int64(s, 1, rid);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE)
        return ENGINE_S_NOTFOUND;
    if (rc != SQLITE_ROW)
        return StoreStatus(db->conn, rc);
    LONG type = (LONG)sqlite3_column_int64(s, 0);
    const RECORDDEF* pRec = DictRecord(db->def, type);
    if (!pRec || sqlite3_column_bytes(s, 1) != pRec->cbSize)
        return ENGINE_ERROR(ENGINE_S_BADDATABASE);   /* I1 broken: a damaged file */
    if (buf)
        std::memcpy(buf, sqlite3_column_blob(s, 1), pRec->cbSize);
    *pType = type;
    return ENGINE_S_OKAY;
}

/* The current record, read into buf; ENGINE_S_NOCURRENT when there is none
** (also when it has gone since it became current). */
SHORT curGet(Db* db, BYTE* buf, const RECORDDEF** ppRec)
{
    if (db->curRid == 0)
        return ENGINE_ERROR(ENGINE_S_NOCURRENT);
    LONG type = 0;
    SHORT status = recGet(db, db->curRid, &type, buf);
    if (status == ENGINE_S_NOTFOUND) {
        db->curRid = 0;
        return ENGINE_ERROR(ENGINE_S_NOCURRENT);
    }
    if (status == ENGINE_S_OKAY && ppRec)
        *ppRec = DictRecord(db->def, type);
    return status;
}

/* Runs a cached statement that returns no rows (or whose rows are not
** wanted); the binder fills its parameters. */
template <typename Bind>
SHORT run(Db* db, STMTID id, Bind bind)
{
    SHORT status = ENGINE_S_OKAY;
    sqlite3_stmt* s = StoreStatement(db->conn, id, &status);
    if (!s)
        return status;
    StmtUse use(s);
    bind(s);
    int rc = sqlite3_step(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? ENGINE_S_OKAY : StoreStatus(db->conn, rc);
}

/* Runs a cached query; *pRow tells whether it gave a row, and read takes
** what it needs from the row before the statement is reset. */
template <typename Bind, typename Read>
SHORT query(Db* db, STMTID id, bool* pRow, Bind bind, Read read)
{
    SHORT status = ENGINE_S_OKAY;
    sqlite3_stmt* s = StoreStatement(db->conn, id, &status);
    *pRow = false;
    if (!s)
        return status;
    StmtUse use(s);
    bind(s);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        *pRow = true;
        read(s);
        return ENGINE_S_OKAY;
    }
    return rc == SQLITE_DONE ? ENGINE_S_OKAY : StoreStatus(db->conn, rc);
}

void bindBlob(sqlite3_stmt* s, int i, const BYTE* p, int n)
{
    if (n == 0)
        sqlite3_bind_zeroblob(s, i, 0);
    else
        sqlite3_bind_blob(s, i, p, n, SQLITE_STATIC);
}

/* ---- Keys ---- */

/* A key value and its two stored forms (invariant I5). */
struct KeyValue {
    BYTE val[KEY_MAX];
    BYTE norm[KEY_MAX];
    BYTE cas[KEY_CASE_MAX];
    int nCas;
};

void keyOfRecord(const FIELDDEF* pField, const BYTE* data, KeyValue* kv)
{
    DictExtract(pField, data, kv->val);
    EngineNormKey(kv->val, pField->length, kv->norm);
    kv->nCas = EngineKeyCase(kv->val, pField->length, kv->cas);
}

KeyPos* keyPosOf(Db* db, LONG field)
{
    for (KeyPos& kp : db->keys)
        if (kp.pField->lField == field)
            return &kp;
    return nullptr;
}

/* I4: a unique key value that the record would take must be free. */
SHORT keysCheckUnique(Db* db, const RECORDDEF* pRec, const BYTE* oldData, const BYTE* newData)
{
    for (int i = 0; i < pRec->nFields; i++) {
        const FIELDDEF* f = &pRec->aFields[i];
        if (f->eKey != KK_UNIQUE)
            continue;
        KeyValue nv, ov;
        keyOfRecord(f, newData, &nv);
        if (oldData) {
            keyOfRecord(f, oldData, &ov);
            if (std::memcmp(ov.norm, nv.norm, f->length) == 0)
                continue;
        }
        bool bRow = false;
        SHORT status = query(
            db, ST_KEY_EXISTS, &bRow,
            [&](sqlite3_stmt* s) {
                sqlite3_bind_int64(s, 1, f->lField);
                bindBlob(s, 2, nv.norm, f->length);
            },
            [](sqlite3_stmt*) {});
        if (status != ENGINE_S_OKAY)
            return status;
        if (bRow)
            return ENGINE_S_DUPLICATE;
    }
    return ENGINE_S_OKAY;
}

/* The changing statements below note what undoes them (StoreUndoNote), so
** that a nested transaction level can be rolled back. */

SHORT keyInsert(Db* db, const FIELDDEF* f, LONG rid, const KeyValue& kv)
{
    SHORT status = run(db, ST_KEY_INSERT, [&](sqlite3_stmt* s) {
        sqlite3_bind_int64(s, 1, f->lField);
        bindBlob(s, 2, kv.norm, f->length);
        sqlite3_bind_int64(s, 3, rid);
        bindBlob(s, 4, kv.cas, kv.nCas);
    });
    if (status == ENGINE_S_OKAY)
        StoreUndoNote(db->conn, U_KEY_INSERTED, f->lField, rid, 0, 0, 0, kv.norm, f->length);
    return status;
}

SHORT keyDelete(Db* db, const FIELDDEF* f, LONG rid, const KeyValue& kv)
{
    SHORT status = run(db, ST_KEY_DELETE, [&](sqlite3_stmt* s) {
        sqlite3_bind_int64(s, 1, f->lField);
        bindBlob(s, 2, kv.norm, f->length);
        sqlite3_bind_int64(s, 3, rid);
    });
    if (status == ENGINE_S_OKAY && sqlite3_changes(db->conn->db) > 0)
        StoreUndoNote(db->conn, U_KEY_DELETED, f->lField, rid, 0, 0, 0, kv.norm, f->length, kv.cas, kv.nCas);
    return status;
}

/* The entry keeps its norm; only its letter case changes from ov to nv. */
SHORT keySetVal(Db* db, const FIELDDEF* f, LONG rid, const KeyValue& ov, const KeyValue& nv)
{
    SHORT status = run(db, ST_KEY_SETVAL, [&](sqlite3_stmt* s) {
        bindBlob(s, 1, nv.cas, nv.nCas);
        sqlite3_bind_int64(s, 2, f->lField);
        bindBlob(s, 3, nv.norm, f->length);
        sqlite3_bind_int64(s, 4, rid);
    });
    if (status == ENGINE_S_OKAY)
        StoreUndoNote(db->conn, U_KEY_SETVAL, f->lField, rid, 0, 0, 0, ov.norm, f->length, ov.cas, ov.nCas);
    return status;
}

SHORT memberInsert(Db* db, LONG set, LONG owner, sqlite3_int64 ord, LONG rid, LONG type)
{
    SHORT status = run(db, ST_MEM_INSERT, [&](sqlite3_stmt* s) {
        sqlite3_bind_int64(s, 1, set);
        sqlite3_bind_int64(s, 2, owner);
        sqlite3_bind_int64(s, 3, ord);
        sqlite3_bind_int64(s, 4, rid);
        sqlite3_bind_int64(s, 5, type);
    });
    if (status == ENGINE_S_OKAY)
        StoreUndoNote(db->conn, U_MEM_INSERTED, set, owner, ord, 0, 0);
    return status;
}

/* Notes, for undoing, every membership that a pattern delete will remove:
** the rows of id with its two bound numbers, read as (set, owner, ord, rid,
** type) by pick. */
template <typename Pick>
SHORT noteMembers(Db* db, STMTID id, sqlite3_int64 p1, sqlite3_int64 p2, Pick pick)
{
    if (!StoreUndoing())
        return ENGINE_S_OKAY;
    SHORT status = ENGINE_S_OKAY;
    sqlite3_stmt* s = StoreStatement(db->conn, id, &status);
    if (!s)
        return status;
    StmtUse use(s);
    sqlite3_bind_int64(s, 1, p1);
    if (p2)
        sqlite3_bind_int64(s, 2, p2);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        sqlite3_int64 m[5];
        pick(s, m);
        StoreUndoNote(db->conn, U_MEM_DELETED, m[0], m[1], m[2], m[3], m[4]);
    }
    return rc == SQLITE_DONE ? ENGINE_S_OKAY : StoreStatus(db->conn, rc);
}

/* Whether the record has an entry in the key field with that value. */
SHORT keyStored(Db* db, const FIELDDEF* f, LONG rid, const KeyValue& kv, bool* pStored)
{
    return query(
        db, ST_KEY_GET, pStored,
        [&](sqlite3_stmt* s) {
            sqlite3_bind_int64(s, 1, f->lField);
            bindBlob(s, 2, kv.norm, f->length);
            sqlite3_bind_int64(s, 3, rid);
        },
        [](sqlite3_stmt*) {});
}

/* Brings the key rows of record rid from oldData to newData (either may be
** nullptr: creation, deletion). Keeps I2 and I3; I4 was checked before. */
SHORT keysApply(Db* db, const RECORDDEF* pRec, LONG rid, const BYTE* oldData, const BYTE* newData)
{
    for (int i = 0; i < pRec->nFields; i++) {
        const FIELDDEF* f = &pRec->aFields[i];
        if (f->eKey == KK_NONE)
            continue;
        KeyValue ov, nv;
        if (oldData)
            keyOfRecord(f, oldData, &ov);
        if (newData)
            keyOfRecord(f, newData, &nv);
        SHORT status = ENGINE_S_OKAY;
        if (f->eKey == KK_OPTIONAL) {
            /* I3: only an entered optional key follows the record. */
            if (!oldData)
                continue;
            bool bStored = false;
            status = keyStored(db, f, rid, ov, &bStored);
            if (status != ENGINE_S_OKAY)
                return status;
            if (!bStored)
                continue;
        }
        if (oldData && newData && std::memcmp(ov.norm, nv.norm, f->length) == 0) {
            if (std::memcmp(ov.val, nv.val, f->length) != 0)
                status = keySetVal(db, f, rid, ov, nv);   /* letter case only */
        } else {
            if (oldData)
                status = keyDelete(db, f, rid, ov);
            if (status == ENGINE_S_OKAY && newData)
                status = keyInsert(db, f, rid, nv);
        }
        if (status != ENGINE_S_OKAY)
            return status;
    }
    return ENGINE_S_OKAY;
}

/* Steps the key walker of kp: *pRow tells whether an entry follows the
** position (it is then the walker's pending row). */
SHORT keyStep(Db* db, KeyPos* kp, bool* pRow)
{
    Walker& w = kp->walker;
    *pRow = false;
    if (!w.bActive) {
        bool bAll = kp->nVal == 0 && db->keys.size() == 1;
        if (bAll != kp->bWalkAll) {
            std::swap(w.stmt, kp->stmtOther);   /* both are reset while the walker is */
            kp->bWalkAll = bAll;
        }
        SHORT status = StoreWalkerPrepare(db->conn, &w, bAll ? KEY_WALK_ALL_SQL : KEY_WALK_SQL);
        if (status != ENGINE_S_OKAY)
            return status;
        EngineNormKey(kp->val, kp->nVal, kp->norm);
        sqlite3_reset(w.stmt);
        if (!bAll) {
            sqlite3_bind_int64(w.stmt, 1, kp->pField->lField);
            if (kp->nVal == 0)
                sqlite3_bind_zeroblob(w.stmt, 2, 0);
            else   /* a copy: the walk goes on after this call */
                sqlite3_bind_blob(w.stmt, 2, kp->norm, kp->nVal, SQLITE_TRANSIENT);
        }
        w.bActive = true;
        w.bPending = false;
        kp->bSkip = kp->rid > 0;
    }
    while (!w.bPending) {
        int rc = sqlite3_step(w.stmt);
        if (rc == SQLITE_DONE) {
            StoreWalkerReset(&w);
            return ENGINE_S_OKAY;
        }
        if (rc != SQLITE_ROW) {
            StoreWalkerReset(&w);
            return StoreStatus(db->conn, rc);
        }
        if (kp->bSkip) {
            if (sqlite3_column_int64(w.stmt, 0) <= kp->rid &&
                std::memcmp(sqlite3_column_blob(w.stmt, 1), kp->norm, kp->nVal) == 0)
                continue;   /* at or before the position */
            kp->bSkip = false;
        }
        w.bPending = true;
    }
    *pRow = true;
    return ENGINE_S_OKAY;
}

/* Moves the key position onto the walker's pending entry and makes its
** record current. */
void keyTake(Db* db, KeyPos* kp)
{
    sqlite3_stmt* s = kp->walker.stmt;
    int len = kp->pField->length;
    kp->rid = sqlite3_column_int64(s, 0);
    EngineKeyUnfold((const BYTE*)sqlite3_column_blob(s, 1), len, (const BYTE*)sqlite3_column_blob(s, 2),
                    sqlite3_column_bytes(s, 2), kp->val);
    kp->nVal = len;
    kp->eState = KS_ON;
    kp->version = db->conn->version;
    kp->walker.bPending = false;
    setCurrent(db, (LONG)kp->rid, DictFieldType(kp->pField->lField));
}

/* Places the key position at value's place (before any equal entry);
** nVal 0 is "no value", before every entry. */
void keyPlace(KeyPos* kp, const BYTE* val, int nVal)
{
    StoreWalkerReset(&kp->walker);
    std::memcpy(kp->val, val, nVal);
    kp->nVal = nVal;
    kp->rid = 0;
    kp->eState = KS_BEFORE;
}

/* ---- Sets ---- */

SHORT setPosOf(Db* db, LONG set, SetPos** ppSet)
{
    size_t i = (size_t)(set - 20000);
    if (set < 20000 || i >= db->sets.size() || !db->sets[i].pSet)
        return ENGINE_ERROR(ENGINE_S_BADSET);
    *ppSet = &db->sets[i];
    return ENGINE_S_OKAY;
}

/* Puts the member position of sp at (owner, ord) on member (0: none). */
void memberPlace(SetPos* sp, LONG owner, sqlite3_int64 ord, LONG member, LONG type)
{
    StoreWalkerReset(&sp->walker);
    sp->posOwner = owner;
    sp->ord = ord;
    sp->member = member;
    sp->memberType = type;
}

/* The next member after the position among the current owner's; R3. */
SHORT memberStep(Db* db, SetPos* sp)
{
    if (sp->owner == 0)
        return ENGINE_ERROR(ENGINE_S_NOOWNER);
    if (sp->posOwner != sp->owner)
        memberPlace(sp, sp->owner, 0, 0, 0);
    Walker& w = sp->walker;
    if (!w.bActive) {
        SHORT status = StoreWalkerPrepare(db->conn, &w, MEMBER_WALK_SQL);
        if (status != ENGINE_S_OKAY)
            return status;
        sqlite3_reset(w.stmt);
        sqlite3_bind_int64(w.stmt, 1, sp->pSet->lSet);
        sqlite3_bind_int64(w.stmt, 2, sp->owner);
        sqlite3_bind_int64(w.stmt, 3, sp->ord);
        w.bActive = true;
    }
    int rc = sqlite3_step(w.stmt);
    if (rc == SQLITE_DONE) {
        StoreWalkerReset(&w);
        return ENGINE_S_EOS;
    }
    if (rc != SQLITE_ROW) {
        StoreWalkerReset(&w);
        return StoreStatus(db->conn, rc);
    }
    sp->ord = sqlite3_column_int64(w.stmt, 0);
    sp->member = (LONG)sqlite3_column_int64(w.stmt, 1);
    sp->memberType = (LONG)sqlite3_column_int64(w.stmt, 2);
    setCurrent(db, sp->member, sp->memberType);
    return ENGINE_S_OKAY;
}

/* After record rid was deleted: currency that named it names nothing. */
void forgetRecord(Db* db, LONG rid)
{
    if (db->curRid == rid)
        db->curRid = 0;
    for (SetPos& sp : db->sets) {
        if (sp.owner == rid)
            sp.owner = 0;
        if (sp.member == rid)
            sp.member = 0;   /* the position stays: AFTER */
    }
}

/* Whether rid is a member of set; its owner and ord when it is. */
SHORT memberOf(Db* db, LONG rid, LONG set, bool* pRow, LONG* pOwner = nullptr, sqlite3_int64* pOrd = nullptr)
{
    return query(
        db, ST_MEM_OF, pRow,
        [&](sqlite3_stmt* s) {
            sqlite3_bind_int64(s, 1, rid);
            sqlite3_bind_int64(s, 2, set);
        },
        [&](sqlite3_stmt* s) {
            if (pOwner)
                *pOwner = (LONG)sqlite3_column_int64(s, 0);
            if (pOrd)
                *pOrd = sqlite3_column_int64(s, 1);
        });
}

/* Whether owner has a member in set. */
SHORT ownsMembers(Db* db, LONG set, LONG owner, bool* pRow)
{
    return query(
        db, ST_MEM_HAS, pRow,
        [&](sqlite3_stmt* s) {
            sqlite3_bind_int64(s, 1, set);
            sqlite3_bind_int64(s, 2, owner);
        },
        [](sqlite3_stmt*) {});
}

/* ---- Databases of a task ---- */

void closeDb(Db* db, SHORT* pStatus)
{
    Conn* conn = db->conn;
    for (size_t i = conn->walkers.size(); i-- > 0;) {
        Walker* w = conn->walkers[i];
        bool bMine = false;
        for (KeyPos& kp : db->keys)
            bMine = bMine || w == &kp.walker;
        for (SetPos& sp : db->sets)
            bMine = bMine || w == &sp.walker;
        if (bMine) {
            sqlite3_finalize(w->stmt);
            w->stmt = nullptr;
            conn->walkers.erase(conn->walkers.begin() + (long)i);
        }
    }
    for (KeyPos& kp : db->keys)
        sqlite3_finalize(kp.stmtOther);
    StoreConnRelease(conn, pStatus);
    delete db;
}

SHORT openDb(TASK* task, const char* name, bool bFirst)
{
    EngineTask* t = taskOf(task);
    if (!t)
        return ENGINE_ERROR(ENGINE_S_NOTASK);
    const DBDEF* def = DictDatabase(name);
    if (!def)
        return ENGINE_ERROR(ENGINE_S_BADDATABASE);
    if (bFirst && !t->dbs.empty())
        return ENGINE_ERROR(ENGINE_S_ALREADYOPEN);
    if (t->nMaxOpen > 0 && (int)t->dbs.size() >= t->nMaxOpen)
        return ENGINE_ERROR(ENGINE_S_ALREADYOPEN);
    for (Db* other : t->dbs)
        if (other->def == def)
            return ENGINE_ERROR(ENGINE_S_ALREADYOPEN);
    const std::string& dir = !t->path1.empty() ? t->path1 : t->globalPath;
    std::string path = (dir.empty() ? std::string(".") : dir);
    if (path.back() != '/')
        path += '/';
    path += name;
    if ((int)path.size() >= PATH_LIMIT)
        return ENGINE_ERROR(ENGINE_S_PATHTOOLONG);
    Conn* conn = nullptr;
    SHORT status = StoreConnAcquire(path, def, &conn);
    if (status != ENGINE_S_OKAY)
        return status;
    Db* db = new Db;
    db->conn = conn;
    db->def = def;
    LONG maxType = 0, maxSet = 0;
    for (int i = 0; i < def->nRecords; i++) {
        const RECORDDEF* pRec = &def->aRecords[i];
        maxType = pRec->lType > maxType ? pRec->lType : maxType;
        for (int j = 0; j < pRec->nFields; j++)
            if (pRec->aFields[j].eKey != KK_NONE) {
                KeyPos kp;
                kp.pField = &pRec->aFields[j];
                db->keys.push_back(kp);
            }
    }
    for (int i = 0; i < def->nSets; i++)
        maxSet = def->aSets[i].lSet > maxSet ? def->aSets[i].lSet : maxSet;
    db->typePos.assign((size_t)(maxType - 10000 + 1), 0);
    db->sets.resize(def->nSets ? (size_t)(maxSet - 20000 + 1) : 0);
    for (int i = 0; i < def->nSets; i++)
        db->sets[(size_t)(def->aSets[i].lSet - 20000)].pSet = &def->aSets[i];
    /* The vectors are complete: their walkers keep their addresses now. */
    for (KeyPos& kp : db->keys)
        conn->walkers.push_back(&kp.walker);
    for (SetPos& sp : db->sets)
        conn->walkers.push_back(&sp.walker);
    t->dbs.push_back(db);
    return ENGINE_S_OKAY;
}

SHORT setPath(TASK* task, std::string EngineTask::*member, const char* dir)
{
    EngineTask* t = taskOf(task);
    if (!t)
        return ENGINE_ERROR(ENGINE_S_NOTASK);
    std::string d = dir ? dir : "";
    if ((int)d.size() + 16 >= PATH_LIMIT)
        return ENGINE_ERROR(ENGINE_S_PATHTOOLONG);
    t->*member = d;
    return ENGINE_S_OKAY;
}

void reportClose(EngineTask* t, SHORT status)
{
    if (status != ENGINE_S_OKAY && t->proc)
        t->proc(status, "the database could not be closed cleanly");
}

/* The record-changing core shared by write record and write field. */
SHORT rewrite(Db* db, const RECORDDEF* pRec, const BYTE* oldData, const BYTE* newData)
{
    SHORT status = keysCheckUnique(db, pRec, oldData, newData);
    if (status != ENGINE_S_OKAY)
        return status;
    WRITESCOPE scope;
    status = StoreWriteBegin(db->conn, &scope);
    if (status == ENGINE_S_OKAY)
        status = keysApply(db, pRec, db->curRid, oldData, newData);
    if (status == ENGINE_S_OKAY)
        status = run(db, ST_REC_UPDATE, [&](sqlite3_stmt* s) {
            sqlite3_bind_blob(s, 1, newData, pRec->cbSize, SQLITE_STATIC);
            sqlite3_bind_int64(s, 2, db->curRid);
        });
    if (status == ENGINE_S_OKAY)
        StoreUndoNote(db->conn, U_REC_UPDATED, db->curRid, 0, 0, 0, 0, oldData, pRec->cbSize);
    return StoreWriteEnd(db->conn, &scope, status);
}

/* Deletes the current record's keys and row; with bUnlink also every link
** to and from it. */
SHORT removeCurrent(Db* db, bool bUnlink)
{
    BYTE data[RECORD_MAX];
    const RECORDDEF* pRec = nullptr;
    SHORT status = curGet(db, data, &pRec);
    if (status != ENGINE_S_OKAY)
        return status;
    LONG rid = db->curRid;
    if (!bUnlink) {
        for (int i = 0; i < db->def->nSets; i++) {
            const SETDEF* pSet = &db->def->aSets[i];
            if (pSet->lOwnerType != pRec->lType)
                continue;
            bool bRow = false;
            status = ownsMembers(db, pSet->lSet, rid, &bRow);
            if (status != ENGINE_S_OKAY)
                return status;
            if (bRow)
                return ENGINE_ERROR(ENGINE_S_HASMEMBERS);
        }
        bool bRow = false;
        status = query(
            db, ST_MEM_ANYOF, &bRow, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, rid); },
            [](sqlite3_stmt*) {});
        if (status != ENGINE_S_OKAY)
            return status;
        if (bRow)
            return ENGINE_ERROR(ENGINE_S_ISMEMBER);
    }
    WRITESCOPE scope;
    status = StoreWriteBegin(db->conn, &scope);
    if (status == ENGINE_S_OKAY && bUnlink) {
        LONG type = pRec->lType;
        status = noteMembers(db, ST_MEM_ALLOF, rid, 0, [&](sqlite3_stmt* s, sqlite3_int64* m) {
            m[0] = sqlite3_column_int64(s, 0);
            m[1] = sqlite3_column_int64(s, 1);
            m[2] = sqlite3_column_int64(s, 2);
            m[3] = rid;
            m[4] = type;
        });
        if (status == ENGINE_S_OKAY)
            status = run(db, ST_MEM_DELETEOF, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, rid); });
        for (int i = 0; status == ENGINE_S_OKAY && i < db->def->nSets; i++) {
            const SETDEF* pSet = &db->def->aSets[i];
            if (pSet->lOwnerType != pRec->lType)
                continue;
            /* R8: the members stay, unconnected. */
            status = noteMembers(db, ST_MEM_OWNED, pSet->lSet, rid, [&](sqlite3_stmt* s, sqlite3_int64* m) {
                m[0] = pSet->lSet;
                m[1] = rid;
                m[2] = sqlite3_column_int64(s, 0);
                m[3] = sqlite3_column_int64(s, 1);
                m[4] = sqlite3_column_int64(s, 2);
            });
            if (status == ENGINE_S_OKAY)
                status = run(db, ST_MEM_DELETEOWNED, [&](sqlite3_stmt* s) {
                    sqlite3_bind_int64(s, 1, pSet->lSet);
                    sqlite3_bind_int64(s, 2, rid);
                });
        }
    }
    if (status == ENGINE_S_OKAY)
        status = keysApply(db, pRec, rid, data, nullptr);
    if (status == ENGINE_S_OKAY)
        status = run(db, ST_REC_DELETE, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, rid); });
    if (status == ENGINE_S_OKAY)
        StoreUndoNote(db->conn, U_REC_DELETED, rid, pRec->lType, 0, 0, 0, data, pRec->cbSize);
    status = StoreWriteEnd(db->conn, &scope, status);
    if (status == ENGINE_S_OKAY)
        forgetRecord(db, rid);
    return status;
}

/* The field of the record type, or nullptr. */
const FIELDDEF* fieldOf(Db* db, LONG field, LONG type)
{
    if (DictFieldType(field) != type)
        return nullptr;
    return DictField(db->def, field);
}

void readFieldValue(const FIELDDEF* f, const BYTE* data, void* buffer)
{
    if (f->eKind == FK_COMPOUND)
        DictExtract(f, data, (BYTE*)buffer);
    else
        std::memcpy(buffer, data + f->offset, f->length);
}

} // namespace

/* ---- Task ---- */

SHORT EngineBeginTask(TASK* task)
{
    if (!task)
        return ENGINE_ERROR(ENGINE_S_NOTASK);
    if (!task->pEngine)
        task->pEngine = new EngineTask;
    return ENGINE_S_OKAY;
}

SHORT EngineEndTask(TASK* task)
{
    EngineTask* t = taskOf(task);
    if (!t)
        return ENGINE_ERROR(ENGINE_S_NOTASK);
    SHORT status = EngineCloseAll(task);
    delete t;
    task->pEngine = nullptr;
    return status;
}

SHORT EngineSetStartupValueA(SHORT value, TASK* task)
{
    EngineTask* t = taskOf(task);
    if (!t)
        return ENGINE_ERROR(ENGINE_S_NOTASK);
    t->nMaxOpen = value > 0 ? value : 0;
    return ENGINE_S_OKAY;
}

SHORT EngineSetStartupValueB(SHORT value, TASK* task)
{
    EngineTask* t = taskOf(task);
    if (!t)
        return ENGINE_ERROR(ENGINE_S_NOTASK);
    t->nValueB = value;
    return ENGINE_S_OKAY;
}

SHORT EngineSetErrorCallback(ENGINEERRORPROC proc, TASK* task)
{
    EngineTask* t = taskOf(task);
    if (!t)
        return ENGINE_ERROR(ENGINE_S_NOTASK);
    t->proc = proc;
    return ENGINE_S_OKAY;
}

SHORT EngineSetGlobalPath(const char* dir, TASK* task) { return setPath(task, &EngineTask::globalPath, dir); }
SHORT EngineSetPath1(const char* dir, TASK* task) { return setPath(task, &EngineTask::path1, dir); }
SHORT EngineSetPath2(const char* dir, TASK* task) { return setPath(task, &EngineTask::path2, dir); }
SHORT EngineSetPath3(const char* dir, TASK* task) { return setPath(task, &EngineTask::path3, dir); }

SHORT EngineOpenFirst(const char* name, const char* mode, TASK* task)
{
    if (mode && !(mode[0] == 'o' || mode[0] == 's' || mode[0] == 'x'))
        return ENGINE_ERROR(ENGINE_S_BADMODE);
    return openDb(task, name, true);
}

SHORT EngineOpenMore(const char* name, TASK* task)
{
    return openDb(task, name, false);
}

SHORT EngineCloseOne(SHORT dbn, TASK* task)
{
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    if (status != ENGINE_S_OKAY)
        return status;
    EngineTask* t = taskOf(task);
    t->dbs.erase(t->dbs.begin() + dbn);
    closeDb(db, &status);
    reportClose(t, status);
    return status;
}

SHORT EngineCloseAll(TASK* task)
{
    EngineTask* t = taskOf(task);
    if (!t)
        return ENGINE_ERROR(ENGINE_S_NOTASK);
    SHORT status = ENGINE_S_OKAY;
    while (!t->dbs.empty()) {
        Db* db = t->dbs.back();
        t->dbs.pop_back();
        closeDb(db, &status);
    }
    reportClose(t, status);
    return status;
}

/* ---- Records ---- */

SHORT EngineCreateRecord(LONG type, const void* data, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    if (status != ENGINE_S_OKAY)
        return status;
    const RECORDDEF* pRec = DictRecord(db->def, type);
    if (!pRec || !data)
        return ENGINE_ERROR(ENGINE_S_BADTYPE);
    BYTE rec[RECORD_MAX];
    std::memcpy(rec, data, pRec->cbSize);
    status = keysCheckUnique(db, pRec, nullptr, rec);
    if (status != ENGINE_S_OKAY)
        return status;
    WRITESCOPE scope;
    sqlite3_int64 rid = 0;
    status = StoreWriteBegin(db->conn, &scope);
    if (status == ENGINE_S_OKAY) {
        status = run(db, ST_REC_INSERT, [&](sqlite3_stmt* s) {
            sqlite3_bind_int64(s, 1, type);
            sqlite3_bind_blob(s, 2, rec, pRec->cbSize, SQLITE_STATIC);
        });
        rid = sqlite3_last_insert_rowid(db->conn->db);
        if (status == ENGINE_S_OKAY)
            StoreUndoNote(db->conn, U_REC_INSERTED, rid, 0, 0, 0, 0);
        if (status == ENGINE_S_OKAY && (rid <= 0 || rid > INT32_MAX))
            status = ENGINE_ERROR(ENGINE_S_SYSTEM);   /* I9: addresses are 32-bit */
    }
    if (status == ENGINE_S_OKAY)
        status = keysApply(db, pRec, (LONG)rid, nullptr, rec);
    status = StoreWriteEnd(db->conn, &scope, status);
    if (status == ENGINE_S_OKAY)
        setCurrent(db, (LONG)rid, type);
    return status;
}

SHORT EngineReadRecord(void* buffer, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    if (status != ENGINE_S_OKAY)
        return status;
    BYTE data[RECORD_MAX];
    const RECORDDEF* pRec = nullptr;
    status = curGet(db, data, &pRec);
    if (status == ENGINE_S_OKAY)
        std::memcpy(buffer, data, pRec->cbSize);
    return status;
}

SHORT EngineWriteRecord(const void* buffer, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    if (status != ENGINE_S_OKAY)
        return status;
    BYTE oldData[RECORD_MAX], newData[RECORD_MAX];
    const RECORDDEF* pRec = nullptr;
    status = curGet(db, oldData, &pRec);
    if (status != ENGINE_S_OKAY)
        return status;
    std::memcpy(newData, buffer, pRec->cbSize);
    return rewrite(db, pRec, oldData, newData);
}

SHORT EngineReadField(LONG field, void* buffer, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    if (status != ENGINE_S_OKAY)
        return status;
    BYTE data[RECORD_MAX];
    const RECORDDEF* pRec = nullptr;
    status = curGet(db, data, &pRec);
    if (status != ENGINE_S_OKAY)
        return status;
    const FIELDDEF* f = fieldOf(db, field, pRec->lType);
    if (!f)
        return ENGINE_ERROR(ENGINE_S_BADFIELD);
    readFieldValue(f, data, buffer);
    return ENGINE_S_OKAY;
}

SHORT EngineWriteField(LONG field, const void* buffer, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    if (status != ENGINE_S_OKAY)
        return status;
    BYTE oldData[RECORD_MAX], newData[RECORD_MAX];
    const RECORDDEF* pRec = nullptr;
    status = curGet(db, oldData, &pRec);
    if (status != ENGINE_S_OKAY)
        return status;
    const FIELDDEF* f = fieldOf(db, field, pRec->lType);
    if (!f)
        return ENGINE_ERROR(ENGINE_S_BADFIELD);
    std::memcpy(newData, oldData, pRec->cbSize);
    DictInsert(f, newData, (const BYTE*)buffer);
    return rewrite(db, pRec, oldData, newData);
}

SHORT EngineDelete(TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    return status == ENGINE_S_OKAY ? removeCurrent(db, false) : status;
}

SHORT EngineUnlinkAndDelete(TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    return status == ENGINE_S_OKAY ? removeCurrent(db, true) : status;
}

SHORT EngineGetAddress(LONG* address, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    if (status != ENGINE_S_OKAY)
        return status;
    if (db->curRid == 0)
        return ENGINE_ERROR(ENGINE_S_NOCURRENT);
    *address = db->curRid;
    return ENGINE_S_OKAY;
}

SHORT EngineSetAddress(LONG address, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    if (status != ENGINE_S_OKAY)
        return status;
    LONG type = 0;
    status = recGet(db, address, &type, nullptr);
    if (status != ENGINE_S_OKAY)
        return status;
    setCurrent(db, address, type);
    /* R6: a member of a set's current owner becomes that set's current member. */
    SHORT mstatus = ENGINE_S_OKAY;
    sqlite3_stmt* s = StoreStatement(db->conn, ST_MEM_ALLOF, &mstatus);
    if (!s)
        return mstatus;
    StmtUse use(s);
    sqlite3_bind_int64(s, 1, address);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        SetPos* sp = nullptr;
        LONG owner = (LONG)sqlite3_column_int64(s, 1);
        if (setPosOf(db, (LONG)sqlite3_column_int64(s, 0), &sp) == ENGINE_S_OKAY && sp->owner == owner)
            memberPlace(sp, owner, sqlite3_column_int64(s, 2), address, type);
    }
    return rc == SQLITE_DONE ? ENGINE_S_OKAY : StoreStatus(db->conn, rc);
}

SHORT EngineGetRecordType(LONG* type, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    if (status != ENGINE_S_OKAY)
        return status;
    if (db->curRid == 0)
        return ENGINE_ERROR(ENGINE_S_NOCURRENT);
    *type = db->curType;
    return ENGINE_S_OKAY;
}

SHORT EngineFirstOfType(LONG type, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    if (status != ENGINE_S_OKAY)
        return status;
    if (!DictRecord(db->def, type))
        return ENGINE_ERROR(ENGINE_S_BADTYPE);
    db->typePos[(size_t)(type - 10000)] = 0;
    return EngineNextOfType(type, task, dbn);
}

SHORT EngineNextOfType(LONG type, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    if (status != ENGINE_S_OKAY)
        return status;
    if (!DictRecord(db->def, type))
        return ENGINE_ERROR(ENGINE_S_BADTYPE);
    LONG after = db->typePos[(size_t)(type - 10000)];   /* R9 */
    LONG rid = 0;
    bool bRow = false;
    status = query(
        db, ST_REC_NEXTOFTYPE, &bRow,
        [&](sqlite3_stmt* s) {
            sqlite3_bind_int64(s, 1, type);
            sqlite3_bind_int64(s, 2, after);
        },
        [&](sqlite3_stmt* s) { rid = (LONG)sqlite3_column_int64(s, 0); });
    if (status != ENGINE_S_OKAY)
        return status;
    if (!bRow)
        return ENGINE_S_NOTFOUND;
    if (rid <= after)
        return ENGINE_ERROR(ENGINE_S_BADDATABASE);   /* a damaged index would walk in a circle */
    setCurrent(db, rid, type);
    return ENGINE_S_OKAY;
}

/* ---- Keys ---- */

SHORT EngineFindKey(LONG field, const void* value, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    if (status != ENGINE_S_OKAY)
        return status;
    KeyPos* kp = keyPosOf(db, field);
    if (!kp)
        return ENGINE_ERROR(ENGINE_S_BADFIELD);
    int len = kp->pField->length;
    BYTE val[KEY_MAX];
    if (!value) {
        keyPlace(kp, val, 0);   /* R1: no value stands before the first key */
        return ENGINE_S_NOTFOUND;
    }
    DictKeyFromValue(kp->pField, value, val);
    keyPlace(kp, val, len);
    bool bRow = false;
    status = keyStep(db, kp, &bRow);
    if (status != ENGINE_S_OKAY)
        return status;
    if (bRow && std::memcmp(sqlite3_column_blob(kp->walker.stmt, 1), kp->norm, len) == 0) {
        keyTake(db, kp);
        return ENGINE_S_OKAY;
    }
    return ENGINE_S_NOTFOUND;   /* R1: the greater entry waits as the walker's pending row */
}

SHORT EngineFirstKey(LONG field, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    if (status != ENGINE_S_OKAY)
        return status;
    KeyPos* kp = keyPosOf(db, field);
    if (!kp)
        return ENGINE_ERROR(ENGINE_S_BADFIELD);
    keyPlace(kp, kp->val, 0);
    return EngineNextKey(field, task, dbn);
}

SHORT EngineNextKey(LONG field, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    if (status != ENGINE_S_OKAY)
        return status;
    KeyPos* kp = keyPosOf(db, field);
    if (!kp)
        return ENGINE_ERROR(ENGINE_S_BADFIELD);
    if (kp->eState == KS_END)
        return ENGINE_S_NOTFOUND;   /* R2 */
    bool bRow = false;
    status = keyStep(db, kp, &bRow);
    if (status != ENGINE_S_OKAY)
        return status;
    if (!bRow) {
        kp->eState = KS_END;
        return ENGINE_S_NOTFOUND;
    }
    keyTake(db, kp);
    return ENGINE_S_OKAY;
}

SHORT EngineReadKeys(LONG field, void* buffer, UINT stride, LONG max, LONG* pCount, TASK* task, SHORT dbn)
{
    *pCount = 0;
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    if (status != ENGINE_S_OKAY)
        return status;
    KeyPos* kp = keyPosOf(db, field);
    if (!kp)
        return ENGINE_ERROR(ENGINE_S_BADFIELD);
    if (kp->eState == KS_END)
        return ENGINE_S_NOTFOUND;   /* R2 */
    if (max <= 0)
        return ENGINE_S_OKAY;
    /* Each value goes from the walker's row straight into the caller's
    ** buffer; only the entry the walk stops on is copied into the position.
    ** Nothing can change the file within this call, so the rows in between
    ** need no copy. */
    int len = kp->pField->length;
    BYTE* out = (BYTE*)buffer;
    LONG n = 0;
    Walker& w = kp->walker;
    while (n < max) {
        bool bRow = false;
        if (w.bActive && !w.bPending && !kp->bSkip) {
            /* The walk goes on from the entry just read. */
            int rc = sqlite3_step(w.stmt);
            bRow = rc == SQLITE_ROW;
            if (!bRow) {
                StoreWalkerReset(&w);
                if (rc != SQLITE_DONE)
                    return StoreStatus(db->conn, rc);
            }
        } else {
            status = keyStep(db, kp, &bRow);
            if (status != ENGINE_S_OKAY)
                return status;   /* the position is where it was before the call */
        }
        if (!bRow) {
            kp->eState = KS_END;
            *pCount = n;
            return ENGINE_S_NOTFOUND;
        }
        sqlite3_stmt* s = w.stmt;
        EngineKeyUnfold((const BYTE*)sqlite3_column_blob(s, 1), len, (const BYTE*)sqlite3_column_blob(s, 2),
                        sqlite3_column_bytes(s, 2), out + (size_t)n * stride);
        w.bPending = false;
        n++;
    }
    kp->rid = sqlite3_column_int64(w.stmt, 0);
    std::memcpy(kp->val, out + (size_t)(n - 1) * stride, len);
    kp->nVal = len;
    kp->eState = KS_ON;
    kp->version = db->conn->version;
    *pCount = n;
    return ENGINE_S_OKAY;
}

SHORT EngineReadKey(LONG field, void* buffer, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    if (status != ENGINE_S_OKAY)
        return status;
    KeyPos* kp = keyPosOf(db, field);
    if (!kp)
        return ENGINE_ERROR(ENGINE_S_BADFIELD);
    if (kp->eState != KS_ON)
        return ENGINE_S_NOTFOUND;
    int len = kp->pField->length;
    if (kp->version != db->conn->version) {
        /* The file changed since the entry was read: it may have gone, or
        ** changed its letter case. */
        bool bRow = false;
        BYTE norm[KEY_MAX];
        EngineNormKey(kp->val, len, norm);
        status = query(
            db, ST_KEY_GET, &bRow,
            [&](sqlite3_stmt* s) {
                sqlite3_bind_int64(s, 1, field);
                bindBlob(s, 2, norm, len);
                sqlite3_bind_int64(s, 3, kp->rid);
            },
            [&](sqlite3_stmt* s) {
                EngineKeyUnfold(norm, len, (const BYTE*)sqlite3_column_blob(s, 0), sqlite3_column_bytes(s, 0), kp->val);
            });
        if (status != ENGINE_S_OKAY)
            return status;
        if (!bRow)
            return ENGINE_S_NOTFOUND;
        kp->version = db->conn->version;
    }
    std::memcpy(buffer, kp->val, len);
    return ENGINE_S_OKAY;
}

/* The optional key field of the current record and its value. */
static SHORT optionalKeyOfCurrent(Db* db, LONG field, const FIELDDEF** ppField, KeyValue* kv)
{
    BYTE data[RECORD_MAX];
    const RECORDDEF* pRec = nullptr;
    SHORT status = curGet(db, data, &pRec);
    if (status != ENGINE_S_OKAY)
        return status;
    const FIELDDEF* f = fieldOf(db, field, pRec->lType);
    if (!f)
        return ENGINE_ERROR(ENGINE_S_BADFIELD);
    if (f->eKey != KK_OPTIONAL)
        return ENGINE_ERROR(ENGINE_S_NOTOPTIONAL);
    keyOfRecord(f, data, kv);
    *ppField = f;
    return ENGINE_S_OKAY;
}

SHORT EngineStoreOptionalKey(LONG field, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    const FIELDDEF* f = nullptr;
    KeyValue kv;
    if (status == ENGINE_S_OKAY)
        status = optionalKeyOfCurrent(db, field, &f, &kv);
    if (status != ENGINE_S_OKAY)
        return status;
    bool bStored = false;
    status = keyStored(db, f, db->curRid, kv, &bStored);
    if (status != ENGINE_S_OKAY || bStored)
        return status;
    WRITESCOPE scope;
    status = StoreWriteBegin(db->conn, &scope);
    if (status == ENGINE_S_OKAY)
        status = keyInsert(db, f, db->curRid, kv);
    return StoreWriteEnd(db->conn, &scope, status);
}

SHORT EngineRemoveOptionalKey(LONG field, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    const FIELDDEF* f = nullptr;
    KeyValue kv;
    if (status == ENGINE_S_OKAY)
        status = optionalKeyOfCurrent(db, field, &f, &kv);
    if (status != ENGINE_S_OKAY)
        return status;
    bool bStored = false;
    status = keyStored(db, f, db->curRid, kv, &bStored);
    if (status != ENGINE_S_OKAY)
        return status;
    if (!bStored)
        return ENGINE_S_NOTFOUND;
    WRITESCOPE scope;
    status = StoreWriteBegin(db->conn, &scope);
    if (status == ENGINE_S_OKAY)
        status = keyDelete(db, f, db->curRid, kv);
    return StoreWriteEnd(db->conn, &scope, status);
}

/* ---- Sets ---- */

/* The database and set of a set call. */
static SHORT setCall(TASK* task, SHORT dbn, LONG set, Db** ppDb, SetPos** ppSet)
{
    SHORT status = dbOf(task, dbn, ppDb);
    return status == ENGINE_S_OKAY ? setPosOf(*ppDb, set, ppSet) : status;
}

SHORT EngineMakeOwner(LONG set, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SetPos* sp = nullptr;
    SHORT status = setCall(task, dbn, set, &db, &sp);
    if (status != ENGINE_S_OKAY)
        return status;
    if (db->curRid == 0)
        return ENGINE_ERROR(ENGINE_S_NOCURRENT);
    if (db->curType != sp->pSet->lOwnerType)
        return ENGINE_ERROR(ENGINE_S_BADSET);
    sp->owner = db->curRid;
    memberPlace(sp, 0, 0, 0, 0);
    return ENGINE_S_OKAY;
}

SHORT EngineSetOwner(LONG set, LONG address, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SetPos* sp = nullptr;
    SHORT status = setCall(task, dbn, set, &db, &sp);
    if (status != ENGINE_S_OKAY)
        return status;
    LONG type = 0;
    status = recGet(db, address, &type, nullptr);
    if (status != ENGINE_S_OKAY)
        return status;
    if (type != sp->pSet->lOwnerType)
        return ENGINE_ERROR(ENGINE_S_BADSET);
    sp->owner = address;
    memberPlace(sp, 0, 0, 0, 0);
    return ENGINE_S_OKAY;
}

SHORT EngineOwnerToCurrent(LONG set, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SetPos* sp = nullptr;
    SHORT status = setCall(task, dbn, set, &db, &sp);
    if (status != ENGINE_S_OKAY)
        return status;
    LONG type = 0;
    status = sp->owner ? recGet(db, sp->owner, &type, nullptr) : ENGINE_S_NOTFOUND;
    if (status == ENGINE_S_NOTFOUND)
        return ENGINE_ERROR(ENGINE_S_NOOWNER);
    if (status == ENGINE_S_OKAY)
        setCurrent(db, sp->owner, type);
    return status;
}

SHORT EngineFindOwner(LONG set, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SetPos* sp = nullptr;
    SHORT status = setCall(task, dbn, set, &db, &sp);
    if (status != ENGINE_S_OKAY)
        return status;
    if (db->curRid == 0)
        return ENGINE_ERROR(ENGINE_S_NOCURRENT);
    LONG rid = db->curRid, owner = 0;
    sqlite3_int64 ord = 0;
    bool bRow = false;
    status = memberOf(db, rid, set, &bRow, &owner, &ord);
    if (status != ENGINE_S_OKAY)
        return status;
    if (!bRow)
        return ENGINE_S_EOS;
    /* R4 */
    sp->owner = owner;
    memberPlace(sp, owner, ord, rid, db->curType);
    setCurrent(db, owner, sp->pSet->lOwnerType);
    return ENGINE_S_OKAY;
}

SHORT EngineConnect(LONG set, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SetPos* sp = nullptr;
    SHORT status = setCall(task, dbn, set, &db, &sp);
    if (status != ENGINE_S_OKAY)
        return status;
    status = curGet(db, nullptr, nullptr);
    if (status != ENGINE_S_OKAY)
        return status;
    LONG rid = db->curRid, type = db->curType, ownerType = 0;
    if (!DictSetAdmits(sp->pSet, type))
        return ENGINE_ERROR(ENGINE_S_BADSET);
    /* I6: the owner must still exist. */
    status = sp->owner ? recGet(db, sp->owner, &ownerType, nullptr) : ENGINE_S_NOTFOUND;
    if (status == ENGINE_S_NOTFOUND)
        return ENGINE_ERROR(ENGINE_S_NOOWNER);
    if (status != ENGINE_S_OKAY)
        return status;
    bool bRow = false;
    status = memberOf(db, rid, set, &bRow);
    if (status != ENGINE_S_OKAY)
        return status;
    if (bRow)
        return ENGINE_ERROR(ENGINE_S_ISMEMBER);   /* I7 */
    WRITESCOPE scope;
    sqlite3_int64 ord = 0;
    status = StoreWriteBegin(db->conn, &scope);
    if (status == ENGINE_S_OKAY)
        status = query(
            db, ST_MEM_MAXORD, &bRow,
            [&](sqlite3_stmt* s) {
                sqlite3_bind_int64(s, 1, set);
                sqlite3_bind_int64(s, 2, sp->owner);
            },
            [&](sqlite3_stmt* s) { ord = sqlite3_column_int64(s, 0) + 1; });   /* I8 */
    if (status == ENGINE_S_OKAY)
        status = memberInsert(db, set, sp->owner, ord, rid, type);
    status = StoreWriteEnd(db->conn, &scope, status);
    if (status == ENGINE_S_OKAY)
        memberPlace(sp, sp->owner, ord, rid, type);
    return status;
}

SHORT EngineDisconnect(LONG set, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SetPos* sp = nullptr;
    SHORT status = setCall(task, dbn, set, &db, &sp);
    if (status != ENGINE_S_OKAY)
        return status;
    if (sp->member == 0)
        return ENGINE_ERROR(ENGINE_S_NOMEMBER);
    WRITESCOPE scope;
    status = StoreWriteBegin(db->conn, &scope);
    if (status == ENGINE_S_OKAY)
        status = run(db, ST_MEM_DELETE, [&](sqlite3_stmt* s) {
            sqlite3_bind_int64(s, 1, set);
            sqlite3_bind_int64(s, 2, sp->posOwner);
            sqlite3_bind_int64(s, 3, sp->ord);
        });
    if (status == ENGINE_S_OKAY && sqlite3_changes(db->conn->db) != 1)
        status = ENGINE_ERROR(ENGINE_S_NOMEMBER);   /* it left the set some other way */
    if (status == ENGINE_S_OKAY)
        StoreUndoNote(db->conn, U_MEM_DELETED, set, sp->posOwner, sp->ord, sp->member, sp->memberType);
    status = StoreWriteEnd(db->conn, &scope, status);
    if (status == ENGINE_S_OKAY) {
        /* R5; the position stays AFTER the gap it left. */
        setCurrent(db, sp->member, sp->memberType);
        sp->member = 0;
    }
    return status;
}

SHORT EngineFirstMember(LONG set, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SetPos* sp = nullptr;
    SHORT status = setCall(task, dbn, set, &db, &sp);
    if (status != ENGINE_S_OKAY)
        return status;
    if (sp->owner == 0)
        return ENGINE_ERROR(ENGINE_S_NOOWNER);
    memberPlace(sp, sp->owner, 0, 0, 0);
    return memberStep(db, sp);
}

SHORT EngineNextMember(LONG set, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SetPos* sp = nullptr;
    SHORT status = setCall(task, dbn, set, &db, &sp);
    return status == ENGINE_S_OKAY ? memberStep(db, sp) : status;
}

SHORT EngineGetMember(LONG set, LONG* address, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SetPos* sp = nullptr;
    SHORT status = setCall(task, dbn, set, &db, &sp);
    if (status != ENGINE_S_OKAY)
        return status;
    if (sp->member == 0)
        return ENGINE_ERROR(ENGINE_S_NOMEMBER);
    *address = sp->member;
    return ENGINE_S_OKAY;
}

SHORT EngineSetMember(LONG set, LONG address, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SetPos* sp = nullptr;
    SHORT status = setCall(task, dbn, set, &db, &sp);
    if (status != ENGINE_S_OKAY)
        return status;
    LONG owner = 0, type = 0;
    sqlite3_int64 ord = 0;
    bool bRow = false;
    status = recGet(db, address, &type, nullptr);
    if (status == ENGINE_S_OKAY)
        status = memberOf(db, address, set, &bRow, &owner, &ord);
    if (status != ENGINE_S_OKAY)
        return status;
    if (!bRow)
        return ENGINE_S_NOTFOUND;
    /* R6 */
    sp->owner = owner;
    memberPlace(sp, owner, ord, address, type);
    return ENGINE_S_OKAY;
}

SHORT EngineGetMemberType(LONG set, LONG* type, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SetPos* sp = nullptr;
    SHORT status = setCall(task, dbn, set, &db, &sp);
    if (status != ENGINE_S_OKAY)
        return status;
    if (sp->member == 0)
        return ENGINE_ERROR(ENGINE_S_NOMEMBER);
    *type = sp->memberType;
    return ENGINE_S_OKAY;
}

SHORT EngineReadOwnerField(LONG set, LONG field, void* buffer, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SetPos* sp = nullptr;
    SHORT status = setCall(task, dbn, set, &db, &sp);
    if (status != ENGINE_S_OKAY)
        return status;
    BYTE data[RECORD_MAX];
    LONG type = 0;
    status = sp->owner ? recGet(db, sp->owner, &type, data) : ENGINE_S_NOTFOUND;
    if (status == ENGINE_S_NOTFOUND)
        return ENGINE_ERROR(ENGINE_S_NOOWNER);
    if (status != ENGINE_S_OKAY)
        return status;
    const FIELDDEF* f = fieldOf(db, field, type);
    if (!f)
        return ENGINE_ERROR(ENGINE_S_BADFIELD);
    readFieldValue(f, data, buffer);
    return ENGINE_S_OKAY;
}

SHORT EngineCountMembers(LONG set, LONG* count, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SetPos* sp = nullptr;
    SHORT status = setCall(task, dbn, set, &db, &sp);
    if (status != ENGINE_S_OKAY)
        return status;
    if (sp->owner == 0)
        return ENGINE_ERROR(ENGINE_S_NOOWNER);
    bool bRow = false;
    return query(
        db, ST_MEM_COUNT, &bRow,
        [&](sqlite3_stmt* s) {
            sqlite3_bind_int64(s, 1, set);
            sqlite3_bind_int64(s, 2, sp->owner);
        },
        [&](sqlite3_stmt* s) { *count = (LONG)sqlite3_column_int64(s, 0); });
}

/* The current record's answer to a yes/no set question: 0 yes, 1 no. */
static SHORT askCurrent(LONG set, TASK* task, SHORT dbn, bool bOwner)
{
    Db* db = nullptr;
    SetPos* sp = nullptr;
    SHORT status = setCall(task, dbn, set, &db, &sp);
    if (status != ENGINE_S_OKAY)
        return status;
    if (db->curRid == 0)
        return ENGINE_ERROR(ENGINE_S_NOCURRENT);
    bool bRow = false;
    status = bOwner ? ownsMembers(db, set, db->curRid, &bRow) : memberOf(db, db->curRid, set, &bRow);
    return status != ENGINE_S_OKAY ? status : bRow ? ENGINE_S_OKAY : ENGINE_S_EOS;
}

SHORT EngineIsMember(LONG set, TASK* task, SHORT dbn)
{
    return askCurrent(set, task, dbn, false);
}

SHORT EngineHasMembers(LONG set, TASK* task, SHORT dbn)
{
    return askCurrent(set, task, dbn, true);
}

/* ---- Files ---- */

SHORT EngineSetMaxPageCount(LONG pages, TASK* task, SHORT dbn)
{
    Db* db = nullptr;
    SHORT status = dbOf(task, dbn, &db);
    if (status != ENGINE_S_OKAY)
        return status;
    char sql[64];
    std::snprintf(sql, sizeof sql, "PRAGMA max_page_count=%ld", pages > 0 ? (long)pages : 1073741823L);
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db->conn->db, sql, -1, &s, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? ENGINE_S_OKAY : StoreStatus(db->conn, rc);
}
