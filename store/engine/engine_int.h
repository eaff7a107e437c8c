/*
** Private header of the record engine: the structures shared by storage.cpp
** (files, connections, statements, transactions) and engine.cpp (records,
** keys, sets, currency), and by the integrity check. Nothing outside
** store/engine includes it.
**
** The design notes (tables, numbered invariants, currency states and the
** transaction states) are at the top of engine.cpp.
*/
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "store/engine/dictionary.h"
#include "store/engine/engine.h"
#include "store/records.h"

/* The schema version this engine writes and opens, and our file mark. */
constexpr int ENGINE_SCHEMA_VERSION = 2;
constexpr int ENGINE_APPLICATION_ID = 0x43584442; /* "CXDB" */

/* The one SQLite file of an office's database directory. It holds the seven
** databases as table sets: the tables of db_cli are db_cli_meta, db_cli_rec,
** db_cli_key and db_cli_member (see the design notes in engine.cpp). */
constexpr char ENGINE_OFFICE_FILE[] = "cardinex.db";

/* Cached statements of a connection, by purpose. */
enum STMTID {
    ST_REC_GET,          /* rid -> type, data */
    ST_REC_INSERT,       /* type, data -> new rid */
    ST_REC_UPDATE,       /* data, rid */
    ST_REC_DELETE,       /* rid */
    ST_REC_REINSERT,     /* rid, type, data (undo of a delete) */
    ST_REC_NEXTOFTYPE,   /* type, after rid -> rid */
    ST_KEY_EXISTS,       /* field, norm -> 1 */
    ST_KEY_GET,          /* field, norm, rid -> val */
    ST_KEY_INSERT,       /* field, norm, rid, val */
    ST_KEY_DELETE,       /* field, norm, rid */
    ST_KEY_SETVAL,       /* val, field, norm, rid */
    ST_MEM_OF,           /* rid, set -> owner, ord */
    ST_MEM_ALLOF,        /* rid -> set, owner, ord */
    ST_MEM_ANYOF,        /* rid -> 1 */
    ST_MEM_MAXORD,       /* set, owner -> max(ord) */
    ST_MEM_INSERT,       /* set, owner, ord, rid, type */
    ST_MEM_DELETE,       /* set, owner, ord */
    ST_MEM_DELETEOF,     /* rid */
    ST_MEM_DELETEOWNED,  /* set, owner */
    ST_MEM_OWNED,        /* set, owner -> ord, rid, type */
    ST_MEM_HAS,          /* set, owner -> 1 */
    ST_MEM_COUNT,        /* set, owner -> count */
    ST_COUNT
};

/* A statement that steps through a walk (keys of one field, members of one
** owner) and is kept between calls.
**   RESET    (bActive false): must be bound at the walk's position first.
**   STEPPING (bActive true): the statement's next row is the entry after
**            the position; with bPending its current row is that entry and
**            has not been handed out yet (the lookahead of a failed find).
** Every change on the connection puts all of its walkers back to RESET. */
struct Walker {
    sqlite3_stmt* stmt = nullptr;
    bool bActive = false;
    bool bPending = false;
};

/* The SQLite connection to one office file, shared by the databases of the
** file that are open. Its one transaction covers all of them, so a change
** spanning databases commits whole or not at all. */
struct Office {
    std::string id;                   /* the office file's real path: the pool key */
    sqlite3* db = nullptr;
    int nConns = 0;                   /* databases (Conn) using it */
    bool bJoined = false;             /* in the engine's transaction (BEGIN issued) */
};

/* One database (a table set of an office file), shared by every task that
** has it open (and kept while a transaction has work pending in it). */
struct Conn {
    std::string path;                 /* directory and database name as opened */
    std::string id;                   /* the office's real path and the name: the pool key */
    std::string prefix;               /* of its tables: "db_cli_" */
    const DBDEF* def = nullptr;
    Office* office = nullptr;
    sqlite3* db = nullptr;            /* the office's connection */
    sqlite3_stmt* stmts[ST_COUNT] = {};
    std::vector<Walker*> walkers;     /* walkers of every Db on this database */
    unsigned long version = 0;        /* raised by every change */
    int nOpen = 0;                    /* open task databases using it */
    bool bJoined = false;             /* changed in the engine's transaction */
};

enum KEYSTATE { KS_NONE, KS_ON, KS_BEFORE, KS_END };

/* The position of one key field (see "Key positions" in engine.cpp). */
struct KeyPos {
    const FIELDDEF* pField = nullptr;
    KEYSTATE eState = KS_NONE;
    BYTE val[KEY_MAX] = {};           /* the entry's value (KS_ON) or the value found (KS_BEFORE) */
    BYTE norm[KEY_MAX] = {};          /* norm of val, as the walker was bound */
    int nVal = 0;                     /* bytes of val; 0: before every entry */
    sqlite3_int64 rid = 0;            /* the entry's rid; 0 before the entries equal to val */
    unsigned long version = 0;        /* Conn version when val was read */
    bool bSkip = false;               /* the walker still passes entries up to (val, rid) */
    Walker walker;
    bool bWalkAll = false;            /* walker.stmt is the scan of the whole key table */
    sqlite3_stmt* stmtOther = nullptr;/* the other walk statement, kept while not in use */
};

/* The currency of one set (see "Set currency" in engine.cpp). */
struct SetPos {
    const SETDEF* pSet = nullptr;
    LONG owner = 0;                   /* current owner; 0 none */
    LONG posOwner = 0;                /* owner whose members the position is among */
    sqlite3_int64 ord = 0;            /* position: the member's ord, 0 before the first */
    LONG member = 0;                  /* current member at ord; 0 none (gone or not yet) */
    LONG memberType = 0;
    Walker walker;
};

/* One open database of a task. */
struct Db {
    Conn* conn = nullptr;
    const DBDEF* def = nullptr;
    LONG curRid = 0;                  /* current record; 0 none */
    LONG curType = 0;
    std::vector<LONG> typePos;        /* by type - 10000: last record of the type made current */
    std::vector<KeyPos> keys;         /* one per key field of the database */
    std::vector<SetPos> sets;         /* by set - 20000 */
};

struct EngineTask {
    std::vector<Db*> dbs;             /* by database number */
    std::string globalPath, path1, path2, path3;
    ENGINEERRORPROC proc = nullptr;
    int nMaxOpen = 0;                 /* start-up value A; 0 no bound */
    int nValueB = 0;
};

/* ---- storage.cpp ---- */

/* The cached statement id of conn, reset and with its bindings cleared;
** nullptr when it cannot be prepared (*pStatus then holds the status). */
sqlite3_stmt* StoreStatement(Conn* conn, STMTID id, SHORT* pStatus);
/* The engine status of a SQLite result code met on conn. When the failure
** cost the connection its transaction, the engine's transaction is doomed. */
SHORT StoreStatus(Conn* conn, int rc);
/* Runs sql (no result rows) on conn. */
SHORT StoreExec(Conn* conn, const char* sql);
/* Prepares a walker's statement on first use. */
SHORT StoreWalkerPrepare(Conn* conn, Walker* w, const char* sql);
void StoreWalkerReset(Walker* w);

/* The changes that a nested transaction level can undo, with the numbers
** and blobs each note keeps (a..e, blob, blob2):
**   U_REC_INSERTED  rid                         U_REC_DELETED  rid, type; data
**   U_REC_UPDATED   rid; old data               U_KEY_INSERTED field, rid; norm
**   U_KEY_DELETED   field, rid; norm, cas       U_KEY_SETVAL   field, rid; norm, old cas
**   U_MEM_INSERTED  set, owner, ord             U_MEM_DELETED  set, owner, ord, rid, type */
enum UNDOKIND {
    U_REC_INSERTED, U_REC_DELETED, U_REC_UPDATED, U_KEY_INSERTED,
    U_KEY_DELETED, U_KEY_SETVAL, U_MEM_INSERTED, U_MEM_DELETED
};
/* Whether changes must be noted now (inside a nested level). */
bool StoreUndoing(void);
/* Notes a change for the innermost nested level (nothing outside one). */
void StoreUndoNote(Conn* conn, UNDOKIND eKind, sqlite3_int64 a, sqlite3_int64 b, sqlite3_int64 c,
                   sqlite3_int64 d, sqlite3_int64 e, const void* blob = nullptr, int nBlob = 0,
                   const void* blob2 = nullptr, int nBlob2 = 0);

/* Brackets one changing call: joins conn to the engine's transaction (one
** of its own when none is open) and resets the connection's walkers.
** StoreWriteEnd ends the call's own transaction, if it began one: commit
** when status is not negative, else roll back; it returns the status of the
** call, or of the commit when that failed. */
struct WRITESCOPE {
    bool bOwn = false;
};
SHORT StoreWriteBegin(Conn* conn, WRITESCOPE* scope);
SHORT StoreWriteEnd(Conn* conn, WRITESCOPE* scope, SHORT status);

/* Opens (or shares) the connection to the database file; never creates. */
SHORT StoreConnAcquire(const std::string& path, const DBDEF* def, Conn** ppConn);
/* Gives one use back; the connection closes when unused and no
** transaction holds work of it. Errors go to *pStatus (0 when fine). */
void StoreConnRelease(Conn* conn, SHORT* pStatus);

/* Checks the first bytes of an office file without SQLite: that it is a
** regular file (refused before anything is read, so a pipe or a device never
** blocks), our mark, the schema version, and that the file is as long as its
** header says. 0, or ENGINE_S_BADDATABASE. */
SHORT StoreCheckHeader(const char* path);
/* The office file of a database directory (nullptr or "" the current one). */
std::string StoreOfficePath(const char* dir);
/* sql with its table names (the words rec, key, member, meta) given the
** table set's prefix: "SELECT rid FROM rec" -> "SELECT rid FROM db_cli_rec". */
std::string StoreTableSql(const std::string& prefix, const char* sql);
/* The prefix of a database's tables: "db_cli_". */
std::string StorePrefix(const DBDEF* def);

/* Engine error statuses go through here, so that a breakpoint or a log can
** find where they were first seen. */
SHORT EngineErrorAt(SHORT status, int line);
#define ENGINE_ERROR(s) EngineErrorAt((s), __LINE__)

/* Key value normalisation (invariant 5 in engine.cpp): norm sorts with
** memcmp exactly as EngineKeyComp sorts the values. */
void EngineNormKey(const BYTE* val, int len, BYTE* norm);
/* The letter case that norm loses: bit i of cas is set when byte i of the
** value is a letter a-z. Returns the bytes of cas up to its last set bit
** (0 for a value without small letters). */
constexpr int KEY_CASE_MAX = (KEY_MAX + 7) / 8;
int EngineKeyCase(const BYTE* val, int len, BYTE* cas);
/* The value back from its norm and its case bits. */
void EngineKeyUnfold(const BYTE* norm, int len, const BYTE* cas, int nCas, BYTE* val);
