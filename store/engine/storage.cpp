/*
** The engine's storage: the SQLite connection of an office file (one per
** database directory, shared by its open databases, each of which is a table
** set of the file), their cached statements, the translation of SQLite's
** result codes into engine statuses, the nested transactions that span every
** database touched, and the creation and checking of office files.
**
** The transaction states are drawn in the design notes of engine.cpp. In
** short: the engine keeps one nesting depth for the process. The outermost
** level is a SQLite transaction on the office file (BEGIN IMMEDIATE when a
** call first changes one of its databases, COMMIT or ROLLBACK at the end), so
** the databases commit together.
** Deeper levels are the engine's own: every change made inside one is noted
** in the level's undo log (the old row, or the key of the new one), an inner
** rollback applies the log backwards, and an inner commit hands the log to
** the level around it. SQLite's savepoints would do the same, but they copy
** every page a level touches, which made a bulk write of forms, one level
** per form, three times slower.
**
** A database closed while a transaction holds its changes stays connected
** until the outermost end, and a reopen inside the transaction gets the same
** connection back, so it sees its own pending work.
*/
#include "store/engine/engine_int.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

/* The SQL of each cached statement, by STMTID. */
const char* const aStatementSql[ST_COUNT] = {
    /* ST_REC_GET */ "SELECT type, data FROM rec WHERE rid = ?1",
    /* ST_REC_INSERT */ "INSERT INTO rec(type, data) VALUES (?1, ?2)",
    /* ST_REC_UPDATE */ "UPDATE rec SET data = ?1 WHERE rid = ?2",
    /* ST_REC_DELETE */ "DELETE FROM rec WHERE rid = ?1",
    /* ST_REC_REINSERT */ "INSERT INTO rec(rid, type, data) VALUES (?1, ?2, ?3)",
    /* ST_REC_NEXTOFTYPE */ "SELECT rid FROM rec WHERE type = ?1 AND rid > ?2 ORDER BY rid LIMIT 1",
    /* ST_KEY_EXISTS */ "SELECT 1 FROM key WHERE field = ?1 AND norm = ?2 LIMIT 1",
    /* ST_KEY_GET */ "SELECT cas FROM key WHERE field = ?1 AND norm = ?2 AND rid = ?3",
    /* ST_KEY_INSERT */ "INSERT INTO key(field, norm, rid, cas) VALUES (?1, ?2, ?3, ?4)",
    /* ST_KEY_DELETE */ "DELETE FROM key WHERE field = ?1 AND norm = ?2 AND rid = ?3",
    /* ST_KEY_SETVAL */ "UPDATE key SET cas = ?1 WHERE field = ?2 AND norm = ?3 AND rid = ?4",
    /* ST_MEM_OF */ "SELECT owner, ord FROM member WHERE rid = ?1 AND setno = ?2",
    /* ST_MEM_ALLOF */ "SELECT setno, owner, ord FROM member WHERE rid = ?1",
    /* ST_MEM_ANYOF */ "SELECT 1 FROM member WHERE rid = ?1 LIMIT 1",
    /* ST_MEM_MAXORD */ "SELECT max(ord) FROM member WHERE setno = ?1 AND owner = ?2",
    /* ST_MEM_INSERT */ "INSERT INTO member(setno, owner, ord, rid, mtype) VALUES (?1, ?2, ?3, ?4, ?5)",
    /* ST_MEM_DELETE */ "DELETE FROM member WHERE setno = ?1 AND owner = ?2 AND ord = ?3",
    /* ST_MEM_DELETEOF */ "DELETE FROM member WHERE rid = ?1",
    /* ST_MEM_DELETEOWNED */ "DELETE FROM member WHERE setno = ?1 AND owner = ?2",
    /* ST_MEM_OWNED */ "SELECT ord, rid, mtype FROM member WHERE setno = ?1 AND owner = ?2",
    /* ST_MEM_HAS */ "SELECT 1 FROM member WHERE setno = ?1 AND owner = ?2 LIMIT 1",
    /* ST_MEM_COUNT */ "SELECT count(*) FROM member WHERE setno = ?1 AND owner = ?2",
};

/* The tables of one database in its office file (see the design notes in
** engine.cpp); every @ stands for the database's prefix. */
const char aSchemaSql[] =
    "CREATE TABLE @meta(name TEXT PRIMARY KEY, value) WITHOUT ROWID;"
    "CREATE TABLE @rec(rid INTEGER PRIMARY KEY AUTOINCREMENT, type INTEGER NOT NULL,"
    " data BLOB NOT NULL);"
    "CREATE INDEX @rec_type ON @rec(type);"
    "CREATE TABLE @key(field INTEGER NOT NULL, norm BLOB NOT NULL, rid INTEGER NOT NULL,"
    " cas BLOB NOT NULL, PRIMARY KEY(field, norm, rid)) WITHOUT ROWID;"
    "CREATE TABLE @member(setno INTEGER NOT NULL, owner INTEGER NOT NULL, ord INTEGER NOT NULL,"
    " rid INTEGER NOT NULL, mtype INTEGER NOT NULL, PRIMARY KEY(setno, owner, ord)) WITHOUT ROWID;"
    "CREATE UNIQUE INDEX @member_rid ON @member(rid, setno);";

/* One change made inside a nested transaction level, with what undoes it. */
struct UndoEntry {
    Conn* conn;
    UNDOKIND eKind;
    sqlite3_int64 a, b, c, d, e;      /* the row's numbers, by kind (engine_int.h) */
    std::string blob, blob2;          /* its data, norm or values */
};

/* The engine's transaction: one for the process (the Overview: one thread,
** no locks). */
struct Transactions {
    int depth = 0;                    /* nesting depth; 0 idle */
    SHORT doomed = 0;                 /* status of a failure that lost work; 0 none */
    std::vector<Office*> offices;     /* every office connection */
    std::vector<Conn*> conns;         /* every database, open or pending close */
    std::vector<std::vector<UndoEntry>> undo;   /* logs of levels 2 .. depth */
};
Transactions E;

int lastErrorLine = 0;                /* where the latest engine error was made */

void closeConnection(Conn* conn, SHORT* pStatus)
{
    for (sqlite3_stmt*& s : conn->stmts) {
        sqlite3_finalize(s);
        s = nullptr;
    }
    for (Walker* w : conn->walkers) {
        sqlite3_finalize(w->stmt);
        w->stmt = nullptr;
        w->bActive = w->bPending = false;
    }
    conn->walkers.clear();
    Office* office = conn->office;
    if (--office->nConns == 0) {
        int rc = sqlite3_close(office->db);
        if (rc != SQLITE_OK && pStatus && *pStatus == 0)
            *pStatus = ENGINE_ERROR(ENGINE_S_SYSTEM);
        for (size_t i = 0; i < E.offices.size(); i++)
            if (E.offices[i] == office) {
                E.offices.erase(E.offices.begin() + (long)i);
                break;
            }
        delete office;
    }
    for (size_t i = 0; i < E.conns.size(); i++)
        if (E.conns[i] == conn) {
            E.conns.erase(E.conns.begin() + (long)i);
            break;
        }
    delete conn;
}

/* Closes the connections that no task uses and no transaction needs. */
void closeUnused(SHORT* pStatus)
{
    for (size_t i = E.conns.size(); i-- > 0;) {
        Conn* conn = E.conns[i];
        if (conn->nOpen == 0 && !conn->bJoined)
            closeConnection(conn, pStatus);
    }
}

void resetWalkers(Conn* conn)
{
    for (Walker* w : conn->walkers)
        StoreWalkerReset(w);
    conn->version++;
}

/* Runs sql on conn without dooming anything (the transaction bookkeeping
** itself); the SQLite result code. */
int rawExec(Conn* conn, const char* sql)
{
    return sqlite3_exec(conn->db, sql, nullptr, nullptr, nullptr);
}

/* Resets the walkers of every database of the office. */
void resetOffice(const Office* office)
{
    for (Conn* conn : E.conns)
        if (conn->office == office)
            resetWalkers(conn);
}

/* Rolls back every joined office entirely. */
void rollbackAll()
{
    for (Office* office : E.offices) {
        if (office->bJoined && !sqlite3_get_autocommit(office->db))
            sqlite3_exec(office->db, "ROLLBACK", nullptr, nullptr, nullptr);
        office->bJoined = false;
    }
    for (Conn* conn : E.conns) {
        conn->bJoined = false;
        resetWalkers(conn);
    }
    E.undo.clear();
}

/* Undoes one change; the engine status. */
SHORT undoOne(const UndoEntry& u)
{
    static const STMTID ids[] = {ST_REC_DELETE, ST_REC_REINSERT, ST_REC_UPDATE, ST_KEY_DELETE,
                                 ST_KEY_INSERT, ST_KEY_SETVAL,   ST_MEM_DELETE, ST_MEM_INSERT};
    SHORT status = ENGINE_S_OKAY;
    sqlite3_stmt* s = StoreStatement(u.conn, ids[u.eKind], &status);
    if (!s)
        return status;
    auto blob = [&](int i, const std::string& b) { sqlite3_bind_blob(s, i, b.data(), (int)b.size(), SQLITE_STATIC); };
    switch (u.eKind) {
    case U_REC_INSERTED:   /* DELETE FROM rec WHERE rid = ?1 */
        sqlite3_bind_int64(s, 1, u.a);
        break;
    case U_REC_DELETED:    /* INSERT INTO rec(rid, type, data) */
        sqlite3_bind_int64(s, 1, u.a);
        sqlite3_bind_int64(s, 2, u.b);
        blob(3, u.blob);
        break;
    case U_REC_UPDATED:    /* UPDATE rec SET data = ?1 WHERE rid = ?2 */
        blob(1, u.blob);
        sqlite3_bind_int64(s, 2, u.a);
        break;
    case U_KEY_INSERTED:   /* DELETE FROM key WHERE field, norm, rid */
        sqlite3_bind_int64(s, 1, u.a);
        blob(2, u.blob);
        sqlite3_bind_int64(s, 3, u.b);
        break;
    case U_KEY_DELETED:    /* INSERT INTO key(field, norm, rid, cas) */
        sqlite3_bind_int64(s, 1, u.a);
        blob(2, u.blob);
        sqlite3_bind_int64(s, 3, u.b);
        blob(4, u.blob2);
        break;
    case U_KEY_SETVAL:     /* UPDATE key SET cas = ?1 WHERE field, norm, rid */
        blob(1, u.blob2);
        sqlite3_bind_int64(s, 2, u.a);
        blob(3, u.blob);
        sqlite3_bind_int64(s, 4, u.b);
        break;
    case U_MEM_INSERTED:   /* DELETE FROM member WHERE setno, owner, ord */
        sqlite3_bind_int64(s, 1, u.a);
        sqlite3_bind_int64(s, 2, u.b);
        sqlite3_bind_int64(s, 3, u.c);
        break;
    case U_MEM_DELETED:    /* INSERT INTO member(setno, owner, ord, rid, mtype) */
        sqlite3_bind_int64(s, 1, u.a);
        sqlite3_bind_int64(s, 2, u.b);
        sqlite3_bind_int64(s, 3, u.c);
        sqlite3_bind_int64(s, 4, u.d);
        sqlite3_bind_int64(s, 5, u.e);
        break;
    }
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE ? ENGINE_S_OKAY : StoreStatus(u.conn, rc);
}

SHORT mapResult(int rc)
{
    switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return ENGINE_S_OKAY;
    case SQLITE_FULL:
        return ENGINE_S_DISKFULL;
    case SQLITE_NOMEM:
        return ENGINE_S_NOMEMORY;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_SCHEMA:
        return ENGINE_S_BADDATABASE;
    case SQLITE_IOERR:
        if (rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ)
            return ENGINE_S_READERROR;
        if (rc == SQLITE_IOERR_NOMEM)
            return ENGINE_S_NOMEMORY;
        return ENGINE_S_WRITEERROR;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return ENGINE_S_WRITEERROR;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ENGINE_S_BUSY;
    default:
        return ENGINE_S_SYSTEM;
    }
}

unsigned readBE(const unsigned char* p, int n)
{
    unsigned v = 0;
    for (int i = 0; i < n; i++)
        v = (v << 8) | p[i];
    return v;
}

} // namespace

SHORT EngineErrorAt(SHORT status, int line)
{
    lastErrorLine = line;
    return status;
}

void EngineNormKey(const BYTE* val, int len, BYTE* norm)
{
    for (int i = 0; i < len; i++) {
        BYTE c = val[i];
        if (c >= 'a' && c <= 'z')
            c = (BYTE)(c - 'a' + 'A');
        norm[i] = (BYTE)(c ^ 0x80);
    }
}

int EngineKeyCase(const BYTE* val, int len, BYTE* cas)
{
    int n = 0;
    std::memset(cas, 0, (size_t)(len + 7) / 8);
    for (int i = 0; i < len; i++)
        if (val[i] >= 'a' && val[i] <= 'z') {
            cas[i / 8] = (BYTE)(cas[i / 8] | (1 << (i % 8)));
            n = i / 8 + 1;
        }
    return n;
}

namespace {

/* For each byte of case bits, what turns the capitals at its set bits into
** small letters ('A' ^ 0x20 is 'a') across the eight bytes it covers. */
constexpr std::array<uint64_t, 256> makeCaseMasks()
{
    std::array<uint64_t, 256> t {};
    for (unsigned m = 0; m < 256; m++)
        for (unsigned i = 0; i < 8; i++)
            if (m >> i & 1)
                t[m] |= uint64_t {0x20} << (8 * i);
    return t;
}
constexpr std::array<uint64_t, 256> kCaseMasks = makeCaseMasks();
static_assert(std::endian::native == std::endian::little, "byte i of a word is its bits 8i to 8i+7");

} // namespace

void EngineKeyUnfold(const BYTE* norm, int len, const BYTE* cas, int nCas, BYTE* val)
{
    /* Hot in every key walk: eight bytes at a time, each with its byte of
    ** case bits; a rest of a longer value as the last eight bytes again. */
    auto word = [&](int at, unsigned bits) {
        uint64_t w;
        std::memcpy(&w, norm + at, sizeof w);
        w ^= 0x8080808080808080ull ^ kCaseMasks[bits & 0xFF];
        std::memcpy(val + at, &w, sizeof w);
    };
    auto casByte = [&](int b) -> unsigned { return b < nCas ? cas[b] : 0; };
    if (len < 8) {
        unsigned bits = casByte(0);
        for (int i = 0; i < len; i++, bits >>= 1)
            val[i] = (BYTE)((norm[i] ^ 0x80) ^ ((bits & 1) << 5));
        return;
    }
    int b = 0;
    for (; (b + 1) * 8 <= len; b++)
        word(b * 8, casByte(b));
    if (len % 8) {
        int at = len - 8;
        word(at, (casByte(at / 8) | casByte(at / 8 + 1) << 8) >> (at % 8));
    }
}

int EngineKeyComp(const void* a, const void* b, int len)
{
    const BYTE* pa = (const BYTE*)a;
    const BYTE* pb = (const BYTE*)b;
    for (int i = 0; i < len; i++) {
        int ca = pa[i], cb = pb[i];
        ca = (ca >= 'a' && ca <= 'z') ? ca - 'a' + 'A' : (signed char)ca;
        cb = (cb >= 'a' && cb <= 'z') ? cb - 'a' + 'A' : (signed char)cb;
        if (ca != cb)
            return ca - cb;
    }
    return 0;
}

int EngineKeyLength(const char* database, LONG field)
{
    const FIELDDEF* pField = DictField(DictDatabase(database), field);
    return pField && pField->eKey != KK_NONE ? pField->length : 0;
}

sqlite3_stmt* StoreStatement(Conn* conn, STMTID id, SHORT* pStatus)
{
    sqlite3_stmt*& s = conn->stmts[id];
    if (!s) {
        std::string sql = StoreTableSql(conn->prefix, aStatementSql[id]);
        int rc = sqlite3_prepare_v3(conn->db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        if (rc != SQLITE_OK) {
            *pStatus = StoreStatus(conn, rc);
            s = nullptr;
            return nullptr;
        }
    } else {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    return s;
}

SHORT StoreStatus(Conn* conn, int rc)
{
    SHORT status = mapResult(rc);
    if (status == ENGINE_S_OKAY)
        return status;
    if (conn && conn->office->bJoined && sqlite3_get_autocommit(conn->db)) {
        /* SQLite rolled the office's whole transaction back: what the
        ** engine's transaction did there is lost, so all of it must go. */
        conn->office->bJoined = false;
        if (E.doomed == 0)
            E.doomed = status;
        resetOffice(conn->office);
    }
    return ENGINE_ERROR(status);
}

SHORT StoreExec(Conn* conn, const char* sql)
{
    int rc = rawExec(conn, sql);
    return rc == SQLITE_OK ? ENGINE_S_OKAY : StoreStatus(conn, rc);
}

SHORT StoreWalkerPrepare(Conn* conn, Walker* w, const char* sql)
{
    if (w->stmt)
        return ENGINE_S_OKAY;
    std::string text = StoreTableSql(conn->prefix, sql);
    int rc = sqlite3_prepare_v3(conn->db, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &w->stmt, nullptr);
    if (rc != SQLITE_OK) {
        w->stmt = nullptr;
        return StoreStatus(conn, rc);
    }
    return ENGINE_S_OKAY;
}

void StoreWalkerReset(Walker* w)
{
    if (w->bActive && w->stmt)
        sqlite3_reset(w->stmt);
    w->bActive = w->bPending = false;
}

/* ---- Transactions ---- */

SHORT EngineBeginTransaction(void)
{
    E.depth++;
    if (E.depth >= 2)
        E.undo.emplace_back();
    return E.doomed;
}

SHORT EngineCommit(void)
{
    if (E.depth == 0)
        return ENGINE_ERROR(ENGINE_S_NOTRANSACTION);
    SHORT status = ENGINE_S_OKAY;
    if (E.depth >= 2) {
        /* The level's changes become the outer level's to undo. */
        std::vector<UndoEntry> log = std::move(E.undo.back());
        E.undo.pop_back();
        if (E.depth >= 3)
            for (UndoEntry& u : log)
                E.undo.back().push_back(std::move(u));
        E.depth--;
        return E.doomed;
    }
    if (E.doomed != 0) {
        status = E.doomed;
        rollbackAll();
        E.doomed = 0;
    } else {
        /* One COMMIT per office: every database of a directory commits with
        ** the others or not at all. */
        for (Office* office : E.offices) {
            if (!office->bJoined)
                continue;
            int rc = sqlite3_exec(office->db, "COMMIT", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) {
                status = ENGINE_ERROR(mapResult(rc));
                break;
            }
            office->bJoined = false;
        }
        if (status != ENGINE_S_OKAY)
            rollbackAll();   /* offices of other directories committed before the failure keep their work */
        for (Conn* conn : E.conns)
            conn->bJoined = false;
    }
    E.depth = 0;
    closeUnused(nullptr);
    return status;
}

SHORT EngineRollback(void)
{
    if (E.depth == 0)
        return ENGINE_ERROR(ENGINE_S_NOTRANSACTION);
    if (E.depth >= 2) {
        std::vector<UndoEntry> log = std::move(E.undo.back());
        E.undo.pop_back();
        for (size_t i = log.size(); i-- > 0 && E.doomed == 0;) {
            resetWalkers(log[i].conn);
            SHORT status = undoOne(log[i]);
            if (status != ENGINE_S_OKAY && E.doomed == 0)
                E.doomed = status;   /* the level cannot be undone: nothing of the transaction may stay */
        }
        for (Conn* conn : E.conns)
            resetWalkers(conn);
        E.depth--;
        return ENGINE_S_OKAY;
    }
    rollbackAll();
    E.depth = 0;
    E.doomed = 0;
    closeUnused(nullptr);
    return ENGINE_S_OKAY;
}

int EngineTransactionDepth(void)
{
    return E.depth;
}

bool StoreUndoing(void)
{
    return E.depth >= 2 && E.doomed == 0;
}

void StoreUndoNote(Conn* conn, UNDOKIND eKind, sqlite3_int64 a, sqlite3_int64 b, sqlite3_int64 c,
                   sqlite3_int64 d, sqlite3_int64 e, const void* blob, int nBlob, const void* blob2, int nBlob2)
{
    if (!StoreUndoing())
        return;
    UndoEntry u{conn, eKind, a, b, c, d, e, std::string(), std::string()};
    if (blob)
        u.blob.assign((const char*)blob, (size_t)nBlob);
    if (blob2)
        u.blob2.assign((const char*)blob2, (size_t)nBlob2);
    E.undo.back().push_back(std::move(u));
}

SHORT StoreWriteBegin(Conn* conn, WRITESCOPE* scope)
{
    scope->bOwn = false;
    if (E.depth == 0) {
        EngineBeginTransaction();
        scope->bOwn = true;
    }
    if (E.doomed != 0)
        return E.doomed;
    resetWalkers(conn);
    Office* office = conn->office;
    if (!office->bJoined) {
        /* The write lock of the whole office is taken at once (a second
        ** program waits for the busy timeout, then gets ENGINE_S_BUSY); the
        ** walkers of the other databases re-read from the new state. */
        resetOffice(office);
        int rc = rawExec(conn, "BEGIN IMMEDIATE");
        if (rc != SQLITE_OK)
            return StoreStatus(conn, rc);
        office->bJoined = true;
    }
    conn->bJoined = true;
    return ENGINE_S_OKAY;
}

SHORT StoreWriteEnd(Conn* conn, WRITESCOPE* scope, SHORT status)
{
    resetWalkers(conn);
    if (!scope->bOwn)
        return status;
    scope->bOwn = false;
    if (status < 0) {
        EngineRollback();
        return status;
    }
    SHORT commit = EngineCommit();
    return commit != ENGINE_S_OKAY ? commit : status;
}

/* ---- Files ---- */

std::string StoreOfficePath(const char* dir)
{
    std::string path = dir && *dir ? dir : ".";
    if (path.back() != '/')
        path += '/';
    return path + ENGINE_OFFICE_FILE;
}

std::string StorePrefix(const DBDEF* def)
{
    return std::string(def->pszName) + "_";
}

std::string StoreTableSql(const std::string& prefix, const char* sql)
{
    static const char* const tables[] = {"rec", "key", "member", "meta"};
    auto wordChar = [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'; };
    std::string out;
    const char* p = sql;
    while (*p) {
        if (!wordChar(*p)) {
            out += *p++;
            continue;
        }
        const char* start = p;
        while (wordChar(*p))
            p++;
        std::string word(start, (size_t)(p - start));
        for (const char* t : tables)
            if (word == t) {
                out += prefix;
                break;
            }
        out += word;
    }
    return out;
}

SHORT StoreCheckHeader(const char* path)
{
    /* O_NONBLOCK: opening a FIFO for reading must not wait for a writer. The
    ** type is checked before the first read. */
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return ENGINE_ERROR(ENGINE_S_BADDATABASE);
    unsigned char h[100];
    struct stat st;
    bool bOk = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && read(fd, h, sizeof h) == (ssize_t)sizeof h;
    close(fd);
    if (!bOk || std::memcmp(h, "SQLite format 3", 16) != 0)
        return ENGINE_ERROR(ENGINE_S_BADDATABASE);
    unsigned pageSize = readBE(h + 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    unsigned long long pages = readBE(h + 28, 4);
    /* The page count in the header is trusted when the counter it was
    ** written with is the file's change counter (as SQLite does), and when
    ** no write-ahead log is waiting to complete the file: a checkpoint cut
    ** short writes the header before the pages that follow it. */
    struct stat wal;
    bool bWal = stat((std::string(path) + "-wal").c_str(), &wal) == 0 && wal.st_size > 0;
    if (!bWal && readBE(h + 92, 4) == readBE(h + 24, 4) && (unsigned long long)st.st_size < pages * pageSize)
        return ENGINE_ERROR(ENGINE_S_BADDATABASE);   /* truncated */
    if ((int)readBE(h + 68, 4) != ENGINE_APPLICATION_ID || (int)readBE(h + 60, 4) != ENGINE_SCHEMA_VERSION)
        return ENGINE_ERROR(ENGINE_S_BADDATABASE);   /* not ours, or another schema */
    return ENGINE_S_OKAY;
}

/* Checks that the office holds the database conn names: its meta rows. */
static SHORT checkMeta(Conn* conn)
{
    sqlite3_stmt* s = nullptr;
    std::string sql = StoreTableSql(conn->prefix,
                                    "SELECT (SELECT value FROM meta WHERE name = 'database'),"
                                    " (SELECT value FROM meta WHERE name = 'schema')");
    int rc = sqlite3_prepare_v2(conn->db, sql.c_str(), -1, &s, nullptr);
    /* Any failure but a passing one (memory, a busy or unreadable file) says
    ** that the database is missing (no such table) or damaged. */
    auto failed = [](int code) {
        SHORT m = mapResult(code);
        return m == ENGINE_S_NOMEMORY || m == ENGINE_S_BUSY || m == ENGINE_S_READERROR ? m : ENGINE_S_BADDATABASE;
    };
    SHORT status = ENGINE_S_OKAY;
    if (rc != SQLITE_OK)
        status = failed(rc);
    else if ((rc = sqlite3_step(s)) != SQLITE_ROW)
        status = failed(rc);
    else {
        const char* name = (const char*)sqlite3_column_text(s, 0);
        if (!name || std::strcmp(name, conn->def->pszName) != 0 ||
            sqlite3_column_int(s, 1) != ENGINE_SCHEMA_VERSION)
            status = ENGINE_S_BADDATABASE;
    }
    sqlite3_finalize(s);
    return status == ENGINE_S_OKAY ? status : ENGINE_ERROR(status);
}

/* The connection to the office file at real (a real path), opened when no
** database of it is open yet. */
static SHORT officeAcquire(const char* real, Office** ppOffice)
{
    for (Office* office : E.offices)
        if (office->id == real) {
            *ppOffice = office;
            return ENGINE_S_OKAY;
        }
    /* Nothing may be written to a file that is not an office of ours. */
    SHORT status = StoreCheckHeader(real);
    if (status != ENGINE_S_OKAY)
        return status;
    Office* office = new Office;
    office->id = real;
    int rc = sqlite3_open_v2(real, &office->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(office->db, 5000);
        rc = sqlite3_exec(office->db,
                          "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                          " PRAGMA cache_size=-16384; PRAGMA temp_store=MEMORY",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            status = ENGINE_ERROR(mapResult(rc));
    } else
        status = ENGINE_ERROR(mapResult(rc) == ENGINE_S_NOMEMORY ? ENGINE_S_NOMEMORY : ENGINE_S_BADDATABASE);
    if (status != ENGINE_S_OKAY) {
        sqlite3_close(office->db);
        delete office;
        return status;
    }
    E.offices.push_back(office);
    *ppOffice = office;
    return ENGINE_S_OKAY;
}

SHORT StoreConnAcquire(const std::string& path, const DBDEF* def, Conn** ppConn)
{
    *ppConn = nullptr;
    std::string dir = path.substr(0, path.rfind('/') + 1);
    std::string officePath = StoreOfficePath(dir.c_str());
    char real[PATH_MAX];
    if (!realpath(officePath.c_str(), real))
        return ENGINE_ERROR(errno == ENAMETOOLONG ? ENGINE_S_PATHTOOLONG : ENGINE_S_BADDATABASE);
    std::string id = std::string(real) + "#" + def->pszName;
    for (Conn* conn : E.conns)
        if (conn->id == id) {
            conn->nOpen++;
            *ppConn = conn;
            return ENGINE_S_OKAY;
        }
    Office* office = nullptr;
    SHORT status = officeAcquire(real, &office);
    if (status != ENGINE_S_OKAY)
        return status;
    Conn* conn = new Conn;
    conn->path = path;
    conn->id = id;
    conn->prefix = StorePrefix(def);
    conn->def = def;
    conn->office = office;
    conn->db = office->db;
    office->nConns++;
    E.conns.push_back(conn);
    status = checkMeta(conn);
    if (status != ENGINE_S_OKAY) {
        closeConnection(conn, nullptr);
        return status;
    }
    conn->nOpen = 1;
    *ppConn = conn;
    return ENGINE_S_OKAY;
}

void StoreConnRelease(Conn* conn, SHORT* pStatus)
{
    conn->nOpen--;
    if (conn->nOpen == 0 && !conn->bJoined)
        closeConnection(conn, pStatus);
}

/* The engine status of a failed system call on a file being created. */
static SHORT createErrno(int err)
{
    if (err == ENOSPC || err == EDQUOT || err == EFBIG)
        return ENGINE_ERROR(ENGINE_S_DISKFULL);
    if (err == ENAMETOOLONG)
        return ENGINE_ERROR(ENGINE_S_PATHTOOLONG);
    return ENGINE_ERROR(ENGINE_S_WRITEERROR);
}

/* Creates the tables of the databases defs[0 .. n-1] in the office file
** open on db, in one transaction; ENGINE_S_EXISTS when one of them is there. */
static SHORT createSets(sqlite3* db, const DBDEF* const* defs, int n)
{
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return ENGINE_ERROR(mapResult(rc));
    SHORT status = ENGINE_S_OKAY;
    for (int i = 0; i < n && status == ENGINE_S_OKAY; i++) {
        std::string prefix = StorePrefix(defs[i]);
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE name = ?1", -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            std::string meta = prefix + "meta";
            sqlite3_bind_text(s, 1, meta.c_str(), -1, SQLITE_TRANSIENT);
            rc = sqlite3_step(s);
        }
        sqlite3_finalize(s);
        if (rc == SQLITE_ROW) {
            status = ENGINE_ERROR(ENGINE_S_EXISTS);
            break;
        }
        if (rc != SQLITE_DONE) {
            status = ENGINE_ERROR(mapResult(rc));
            break;
        }
        std::string schema;
        for (const char* p = aSchemaSql; *p; p++)
            if (*p == '@')
                schema += prefix;
            else
                schema += *p;
        char meta[160];
        std::snprintf(meta, sizeof meta, "INSERT INTO %smeta VALUES ('database', '%s'), ('schema', %d);",
                      prefix.c_str(), defs[i]->pszName, ENGINE_SCHEMA_VERSION);
        schema += meta;
        rc = sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            status = ENGINE_ERROR(mapResult(rc));
    }
    rc = sqlite3_exec(db, status == ENGINE_S_OKAY ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && status == ENGINE_S_OKAY) {
        status = ENGINE_ERROR(mapResult(rc));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return status;
}

/* Makes the durable name of a new file in dir durable. */
static void syncDirectory(const std::string& dir)
{
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

/* Creates the databases defs[0 .. n-1] in dir: in a new office file when
** there is none (built under a temporary name and linked into place, so a
** crash never leaves a half-made office under the real name), else as new
** table sets of the existing one. */
static SHORT createDatabases(const char* dir, const DBDEF* const* defs, int n)
{
    std::string d = dir && *dir ? dir : ".";
    std::string path = StoreOfficePath(dir);
    if (path.size() >= PATH_MAX - 16)
        return ENGINE_ERROR(ENGINE_S_PATHTOOLONG);
    struct stat st;
    bool bNew = lstat(path.c_str(), &st) != 0;
    if (!bNew && !S_ISREG(st.st_mode))
        return ENGINE_ERROR(ENGINE_S_BADDATABASE);
    std::string temp = path + ".new";
    std::string file = bNew ? temp : path;
    if (bNew) {
        unlink(temp.c_str());
        unlink((temp + "-wal").c_str());
        unlink((temp + "-shm").c_str());
        /* Only the owner may read the records (and the password hash); the
        ** write-ahead log and its index take the file's mode. */
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return createErrno(errno);
        close(fd);
    } else {
        SHORT status = StoreCheckHeader(path.c_str());
        if (status != ENGINE_S_OKAY)
            return status;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE, nullptr);
    SHORT status = rc == SQLITE_OK ? ENGINE_S_OKAY : ENGINE_ERROR(mapResult(rc));
    if (status == ENGINE_S_OKAY) {
        sqlite3_busy_timeout(db, 5000);
        char sql[256];
        std::snprintf(sql, sizeof sql,
                      "PRAGMA page_size=4096; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                      " PRAGMA application_id=%d; PRAGMA user_version=%d;",
                      ENGINE_APPLICATION_ID, ENGINE_SCHEMA_VERSION);
        if (bNew && (rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) != SQLITE_OK)
            status = ENGINE_ERROR(mapResult(rc));
    }
    if (status == ENGINE_S_OKAY)
        status = createSets(db, defs, n);
    if (sqlite3_close(db) != SQLITE_OK && status == ENGINE_S_OKAY)
        status = ENGINE_ERROR(ENGINE_S_SYSTEM);
    if (!bNew)
        return status;
    if (status == ENGINE_S_OKAY) {
        int fd = open(temp.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || fsync(fd) != 0)
            status = ENGINE_ERROR(ENGINE_S_WRITEERROR);
        if (fd >= 0)
            close(fd);
    }
    if (status == ENGINE_S_OKAY && link(temp.c_str(), path.c_str()) != 0)
        status = errno == EEXIST ? ENGINE_ERROR(ENGINE_S_EXISTS) : createErrno(errno);
    unlink(temp.c_str());
    unlink((temp + "-wal").c_str());
    unlink((temp + "-shm").c_str());
    if (status == ENGINE_S_OKAY)
        syncDirectory(d);
    return status;
}

SHORT EngineCreateDatabase(const char* dir, const char* name)
{
    const DBDEF* def = DictDatabase(name);
    if (!def)
        return ENGINE_ERROR(ENGINE_S_BADDATABASE);
    return createDatabases(dir, &def, 1);
}

SHORT EngineCreateDatabases(const char* dir)
{
    /* A new office gets all seven; an existing one is left alone. */
    struct stat st;
    if (lstat(StoreOfficePath(dir).c_str(), &st) == 0)
        return ENGINE_ERROR(ENGINE_S_EXISTS);
    std::vector<const DBDEF*> defs;
    for (int i = 0; i < nDatabaseDefs; i++)
        defs.push_back(&aDatabaseDefs[i]);
    return createDatabases(dir, defs.data(), (int)defs.size());
}
