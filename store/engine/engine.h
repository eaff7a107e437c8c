/*
** The record engine: a network-model store of records, keys and
** owner/member sets, kept in one SQLite file per database.
**
** This is the only header the data store, the period close, the reports and
** the installer use to reach records directly. The storage design (tables,
** numbered invariants, currency, transactions) is written down in
** store/engine/engine.cpp and docs/store-engine.md.
**
** Calls. Every call passes the task context (the access layer's CurrTask);
** record, key and set calls also pass the database number last. Numbers are
** dense from 0 in the order of opening: EngineOpenFirst gives 0,
** EngineOpenMore the next, EngineCloseOne renumbers the later ones down.
**
** Statuses. 0 success, 1 end of set (or "no" from EngineIsMember and
** EngineHasMembers), 2 not found, 3 duplicate key, negative values are
** errors (ENGINE_S_*). A failed call changes nothing that the caller can see
** except where its contract says so.
**
** Numbers. A record type is 10000 + index, a set 20000 + index, a field
** record index * 1000 + field index (store/records.h). A record is named by
** its database address, a positive 32-bit number that is never reused in the
** life of a database file.
**
** Keys. Key values are compared with EngineKeyComp over the key's full
** length (36 bytes for name keys, 116 or 80 for the analysis keys): letters
** a-z count as A-Z, every other byte as a signed 8-bit value. The key lists
** of the data store must sort with the same function: dbnKeyComp is
** EngineKeyComp(a, b, NAMEKEY_LEN).
**
** A key value passed to EngineFindKey is read as follows: for a key on one
** text field as a zero-terminated text of at most the key's length (shorter
** texts are padded with zero bytes, so a literal "D" is fine); for a
** compound key (professional 16 and 14/1010/2009, the analysis keys) as the
** key's full length of bytes. nullptr means "no value": the find fails with
** 2 and leaves the position before the first key, so that EngineNextKey
** gives the first. An empty text is a value, the empty name (zero bytes),
** which sorts after names beginning with a byte over 127.
**
** Transactions belong to the engine, not to a task: EngineBeginTransaction
** ... EngineCommit or EngineRollback nest, and cover every database touched
** in between, also ones opened or closed inside (a database closed inside a
** transaction keeps its changes pending until the outermost end). A call
** made outside any transaction is a transaction of its own.
*/
#pragma once

#include "platform/wintypes.h"

/* ---- Statuses ---------------------------------------------------------- */

constexpr SHORT ENGINE_S_OKAY = 0;
constexpr SHORT ENGINE_S_EOS = 1;          /* end of set; "no" for IsMember/HasMembers */
constexpr SHORT ENGINE_S_NOTFOUND = 2;     /* no such key, record or address; end of keys or of a type */
constexpr SHORT ENGINE_S_DUPLICATE = 3;    /* a unique key holds the value already */

/* Errors the data store translates into its own messages. */
constexpr SHORT ENGINE_S_INVALIDREQUEST = -2000; /* used by the access layer for a request code not valid */
constexpr SHORT ENGINE_S_WRITEERROR = -919;  /* the file could not be written */
constexpr SHORT ENGINE_S_READERROR = -914;   /* the file could not be read */
constexpr SHORT ENGINE_S_READERROR2 = -912;
constexpr SHORT ENGINE_S_NOMEMORY = -904;
constexpr SHORT ENGINE_S_DISKFULL = -900;    /* nothing of the failed transaction remains */
constexpr SHORT ENGINE_S_PATHTOOLONG = -35;  /* directory + name longer than the system allows */
constexpr SHORT ENGINE_S_BADDATABASE = -4;   /* missing, truncated, not ours, or of a newer schema */

/* Misuse of the interface (the data store shows "Unexpected database error"). */
constexpr SHORT ENGINE_S_NOTASK = -101;       /* EngineBeginTask was not called */
constexpr SHORT ENGINE_S_BADDBN = -102;       /* no open database has that number */
constexpr SHORT ENGINE_S_NOCURRENT = -103;    /* the call needs a current record */
constexpr SHORT ENGINE_S_BADTYPE = -104;      /* not a record type of the database */
constexpr SHORT ENGINE_S_BADFIELD = -105;     /* not a field (or not a key) of the record type */
constexpr SHORT ENGINE_S_BADSET = -106;       /* not a set of the database, or wrong record type for it */
constexpr SHORT ENGINE_S_NOOWNER = -107;      /* the set has no current owner */
constexpr SHORT ENGINE_S_NOMEMBER = -108;     /* the set has no current member */
constexpr SHORT ENGINE_S_HASMEMBERS = -109;   /* EngineDelete of a record that owns members */
constexpr SHORT ENGINE_S_ISMEMBER = -110;     /* EngineDelete of a connected record; EngineConnect of a member */
constexpr SHORT ENGINE_S_NOTOPTIONAL = -111;  /* Store/RemoveOptionalKey of a key that is not optional */
constexpr SHORT ENGINE_S_ALREADYOPEN = -112;  /* the database is open already, or too many are */
constexpr SHORT ENGINE_S_BADMODE = -113;      /* open mode other than "o", "s" or "x" */
constexpr SHORT ENGINE_S_NOTRANSACTION = -114;/* commit or rollback without a transaction */
constexpr SHORT ENGINE_S_EXISTS = -115;       /* EngineCreateDatabase(s): the database or office exists */
constexpr SHORT ENGINE_S_BUSY = -116;         /* another program holds the database */
constexpr SHORT ENGINE_S_SYSTEM = -117;       /* any other failure of the storage */

/* ---- Task -------------------------------------------------------------- */

/* The task context. Zero-initialise it; EngineBeginTask fills it. */
struct TASK {
    void* pEngine;
};

/* The error callback: (status, text) -> the caller's result code. The engine
** calls it only for errors that no call returns as its status: failures met
** while closing (EngineCloseOne, EngineCloseAll, EngineEndTask, whose results
** callers ignore). Every other error comes back as the call's status only, so
** one failure shows one message. */
typedef SHORT (*ENGINEERRORPROC)(SHORT status, const char* text);

SHORT EngineBeginTask(TASK* task);            /* 0, or ENGINE_S_NOMEMORY; a begun task stays begun */
SHORT EngineEndTask(TASK* task);              /* closes every database of the task; task becomes empty */
SHORT EngineSetStartupValueA(SHORT value, TASK* task); /* the most databases open at once (0: no bound) */
SHORT EngineSetStartupValueB(SHORT value, TASK* task); /* kept; has no effect */
SHORT EngineSetErrorCallback(ENGINEERRORPROC proc, TASK* task); /* nullptr unregisters */

/* The database directory. Files are opened in Path1's directory when one was
** given, else in the global path's; Path2 and Path3 are kept. An empty or
** nullptr directory is the current directory. ENGINE_S_PATHTOOLONG when the
** directory cannot hold a database name. */
SHORT EngineSetGlobalPath(const char* dir, TASK* task);
SHORT EngineSetPath1(const char* dir, TASK* task);
SHORT EngineSetPath2(const char* dir, TASK* task);
SHORT EngineSetPath3(const char* dir, TASK* task);

/* Opens the database of that name (one of the seven) in the database
** directory's office file, "cardinex.db", which holds all seven. Never
** creates or changes a file that is missing, damaged or of another schema,
** nor one that lacks the database: then ENGINE_S_BADDATABASE.
** mode "o" (one user), "s" or "x" are accepted alike. EngineOpenFirst needs
** that no database is open and gives number 0; EngineOpenMore the next. */
SHORT EngineOpenFirst(const char* name, const char* mode, TASK* task);
SHORT EngineOpenMore(const char* name, TASK* task);
SHORT EngineCloseOne(SHORT dbn, TASK* task);  /* later numbers move down by one */
SHORT EngineCloseAll(TASK* task);

/* ---- Records ----------------------------------------------------------- */

/* Creates a record of the type from data (the record's size in bytes), with
** its keys (not the optional ones). The new record becomes current.
** 3 when a unique key exists already (nothing is created). */
SHORT EngineCreateRecord(LONG type, const void* data, TASK* task, SHORT dbn);
/* Reads the current record into buffer (the record's size). */
SHORT EngineReadRecord(void* buffer, TASK* task, SHORT dbn);
/* Overwrites the current record; its keys follow. 3 on a unique key clash. */
SHORT EngineWriteRecord(const void* buffer, TASK* task, SHORT dbn);
/* One field of the current record (field's record type must be the current
** record's); a compound field reads as its composed value. */
SHORT EngineReadField(LONG field, void* buffer, TASK* task, SHORT dbn);
SHORT EngineWriteField(LONG field, const void* buffer, TASK* task, SHORT dbn);
/* Deletes the current record, which must own no members and be a member of
** no set (ENGINE_S_HASMEMBERS, ENGINE_S_ISMEMBER). No record is current
** afterwards; EngineNextOfType continues after it. */
SHORT EngineDelete(TASK* task, SHORT dbn);
/* Disconnects the current record from every set it belongs to, disconnects
** its own members (which stay, unconnected) and deletes it. */
SHORT EngineUnlinkAndDelete(TASK* task, SHORT dbn);
SHORT EngineGetAddress(LONG* address, TASK* task, SHORT dbn);   /* of the current record */
/* Makes the record at address current (2 when there is none). It also
** becomes the current member of each set whose current owner owns it, so a
** member walk continues after it. */
SHORT EngineSetAddress(LONG address, TASK* task, SHORT dbn);
SHORT EngineGetRecordType(LONG* type, TASK* task, SHORT dbn);   /* of the current record */
/* The first record of the type in creation order / the next one after the
** type's position (the last record of that type that was current, even when
** it has been deleted since); 2 when there is none. */
SHORT EngineFirstOfType(LONG type, TASK* task, SHORT dbn);
SHORT EngineNextOfType(LONG type, TASK* task, SHORT dbn);

/* ---- Keys -------------------------------------------------------------- */

/* Each key field has a position. Found: the position is on the first entry
** equal to value (equal entries in creation order) and its record is
** current. Not found (2): the position is where value would stand, before
** the first greater entry; the current record does not change. */
SHORT EngineFindKey(LONG field, const void* value, TASK* task, SHORT dbn);
/* The first entry / the entry after the position; its record becomes
** current. 2 when there is none (the position stays past the end). */
SHORT EngineFirstKey(LONG field, TASK* task, SHORT dbn);
SHORT EngineNextKey(LONG field, TASK* task, SHORT dbn);
/* The value of the entry at the field's position (the key's length in
** bytes, letter case as stored); 2 when the position is on no entry. */
SHORT EngineReadKey(LONG field, void* buffer, TASK* task, SHORT dbn);
/* What EngineNextKey and EngineReadKey give entry by entry, for up to max
** entries in one call (the way a list is built): the values of the entries
** after the position go into buffer, one every `stride` bytes, and
** *pCount says how many. 0 when max entries were read: the position is on
** the last of them. 2 when the entries ran out first: the position is past
** the end. The current record does not change. On an error the position
** stays where it was. */
SHORT EngineReadKeys(LONG field, void* buffer, UINT stride, LONG max, LONG* pCount, TASK* task, SHORT dbn);
/* Enters / removes the current record's value of an optional key (0 when it
** was entered already / 2 when it was not entered). */
SHORT EngineStoreOptionalKey(LONG field, TASK* task, SHORT dbn);
SHORT EngineRemoveOptionalKey(LONG field, TASK* task, SHORT dbn);

/* ---- Sets -------------------------------------------------------------- */

/* The current record becomes the set's current owner; no current member. */
SHORT EngineMakeOwner(LONG set, TASK* task, SHORT dbn);
/* The record at address becomes the set's current owner (the current record
** does not change); no current member. 2 when there is no such record. */
SHORT EngineSetOwner(LONG set, LONG address, TASK* task, SHORT dbn);
/* The set's current owner becomes the current record. */
SHORT EngineOwnerToCurrent(LONG set, TASK* task, SHORT dbn);
/* The owner of the current record in the set becomes the current record and
** the set's current owner; the old current record its current member.
** 1 when the current record is not a member of the set. */
SHORT EngineFindOwner(LONG set, TASK* task, SHORT dbn);
/* Connects the current record as the last member of the set's current owner;
** it becomes the set's current member. */
SHORT EngineConnect(LONG set, TASK* task, SHORT dbn);
/* Disconnects the set's current member, which becomes the current record;
** EngineNextMember then continues with the member that followed it. */
SHORT EngineDisconnect(LONG set, TASK* task, SHORT dbn);
/* The first member of the current owner / the member after the current
** member (the first when there is none), in connection order; it becomes
** the current member and the current record. 1 at the end of the set. */
SHORT EngineFirstMember(LONG set, TASK* task, SHORT dbn);
SHORT EngineNextMember(LONG set, TASK* task, SHORT dbn);
SHORT EngineGetMember(LONG set, LONG* address, TASK* task, SHORT dbn);
/* The record at address, a member of the set, becomes its current member and
** its owner the current owner; EngineNextMember continues after it. */
SHORT EngineSetMember(LONG set, LONG address, TASK* task, SHORT dbn);
SHORT EngineGetMemberType(LONG set, LONG* type, TASK* task, SHORT dbn);
/* A field of the set's current owner. */
SHORT EngineReadOwnerField(LONG set, LONG field, void* buffer, TASK* task, SHORT dbn);
SHORT EngineCountMembers(LONG set, LONG* count, TASK* task, SHORT dbn); /* of the current owner */
/* 0 when the current record is a member of the set / owns a member in it,
** 1 when not. */
SHORT EngineIsMember(LONG set, TASK* task, SHORT dbn);
SHORT EngineHasMembers(LONG set, TASK* task, SHORT dbn);

/* ---- Transactions ------------------------------------------------------ */

/* Begins a transaction, or a nested one inside the current: a nested level
** can be rolled back alone (the engine keeps an undo log of its changes). */
SHORT EngineBeginTransaction(void);
/* Ends the innermost transaction keeping its work. The outermost commit
** makes everything durable and returns the commit's own status; when it
** fails (ENGINE_S_DISKFULL, ...) everything of the transaction is rolled
** back. After a failure that lost the transaction, inner commits return that
** failure too and the outermost commit rolls back. */
SHORT EngineCommit(void);
/* Undoes the work of the innermost transaction only.
** A disk found full, memory exhausted or an I/O error in the middle of a
** transaction costs the whole transaction (SQLite cannot keep the rest):
** the failing call returns the status, later calls and every commit return
** it too, and the outermost EngineCommit or EngineRollback ends it with
** nothing of it stored. */
SHORT EngineRollback(void);
/* Nesting depth: 0 outside any transaction. */
int EngineTransactionDepth(void);

/* ---- Files and keys ---------------------------------------------------- */

/* Creates the empty database name (one of the seven) in directory dir: in
** a new office file (made only readable by its owner) when there is none,
** else as a new table set of it. ENGINE_S_EXISTS when the office holds the
** database already (nothing is touched). */
SHORT EngineCreateDatabase(const char* dir, const char* name);
/* Bounds the office file of the open database (and so every database of
** it) to pages pages of storage, for tests of a full disk; 0 lifts the bound. */
SHORT EngineSetMaxPageCount(LONG pages, TASK* task, SHORT dbn);

/* Key comparison over len bytes: a-z fold to A-Z, other bytes are signed.
** < 0, 0, > 0 as a sorts before, with, after b. */
int EngineKeyComp(const void* a, const void* b, int len);
/* The length of the key field's values in the database (36, 116 or 80),
** 0 when the field is no key there. */
int EngineKeyLength(const char* database, LONG field);
