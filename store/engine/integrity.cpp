/*
** The integrity walker (integrity.h): reads a database file through a
** read-only connection of its own and reports, as sentences, every place
** where the file breaks SQLite's integrity or one of the engine's numbered
** invariants (I1-I9 in store/engine/engine.cpp) or the rule that a record
** living in sets is in exactly one of them.
**
** The walk holds every record's type and data in memory (a database of
** 100,000 forms takes some 20 MB) and reads every key and member row once.
*/
#include "store/engine/integrity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/engine/engine_int.h"

namespace {

constexpr int PROBLEMS_SHOWN = 200;   /* per database; the rest are counted */

struct Check {
    const DBDEF* def;                 /* nullptr: a problem of the office file */
    ENGINEPROBLEMPROC proc;
    void* context;
    int nProblems = 0;
    std::string prefix{};             /* of the database's tables */
};

void problem(Check* c, const char* fmt, ...)
{
    c->nProblems++;
    if (!c->proc || c->nProblems > PROBLEMS_SHOWN)
        return;
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    c->proc(c->context, c->def ? c->def->pszName : ENGINE_OFFICE_FILE, text);
}

/* Prepares sql with the table names of the database c checks. */
int prepare(Check* c, sqlite3* db, const char* sql, sqlite3_stmt** ps)
{
    return sqlite3_prepare_v2(db, StoreTableSql(c->prefix, sql).c_str(), -1, ps, nullptr);
}

struct Record {
    LONG type;
    std::string data;
};

const char* typeName(const DBDEF* def, LONG type)
{
    const RECORDDEF* r = DictRecord(def, type);
    return r ? r->pszName : "record";
}

std::string printable(const BYTE* v, int len)
{
    std::string s;
    for (int i = 0; i < len && v[i]; i++)
        s += (v[i] >= 32 && v[i] < 127) ? (char)v[i] : '?';
    return s;
}

void checkSqlite(Check* c, sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(50)", -1, &s, nullptr) != SQLITE_OK) {
        problem(c, "the file cannot be read: %s", sqlite3_errmsg(db));
        return;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const char* line = (const char*)sqlite3_column_text(s, 0);
        if (line && std::strcmp(line, "ok") != 0)
            problem(c, "storage: %s", line);
    }
    if (rc != SQLITE_DONE)
        problem(c, "the file cannot be read: %s", sqlite3_errmsg(db));
    sqlite3_finalize(s);
}

/* I1: loads every record. */
bool loadRecords(Check* c, sqlite3* db, std::unordered_map<LONG, Record>* recs)
{
    sqlite3_stmt* s = nullptr;
    if (prepare(c, db, "SELECT rid, type, data FROM rec", &s) != SQLITE_OK) {
        problem(c, "the records cannot be read: %s", sqlite3_errmsg(db));
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        sqlite3_int64 rid = sqlite3_column_int64(s, 0);
        LONG type = (LONG)sqlite3_column_int64(s, 1);
        const RECORDDEF* r = DictRecord(c->def, type);
        int n = sqlite3_column_bytes(s, 2);
        if (rid <= 0 || rid > INT32_MAX)
            problem(c, "record %lld has an address outside 1 to 2147483647", (long long)rid);
        else if (!r)
            problem(c, "record %lld has the unknown type %ld", (long long)rid, (long)type);
        else if (n != r->cbSize)
            problem(c, "%s %lld has %d bytes instead of %d", r->pszName, (long long)rid, n, r->cbSize);
        else
            (*recs)[(LONG)rid] = Record{type, std::string((const char*)sqlite3_column_blob(s, 2), (size_t)n)};
    }
    if (rc != SQLITE_DONE)
        problem(c, "the records cannot be read: %s", sqlite3_errmsg(db));
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
}

/* I2, I3, I4, I5. */
void checkKeys(Check* c, sqlite3* db, const std::unordered_map<LONG, Record>& recs)
{
    std::map<std::pair<LONG, LONG>, int> counts;   /* (rid, field) -> rows */
    sqlite3_stmt* s = nullptr;
    if (prepare(c, db, "SELECT field, norm, rid, cas FROM key ORDER BY field, norm, rid", &s) != SQLITE_OK) {
        problem(c, "the keys cannot be read: %s", sqlite3_errmsg(db));
        return;
    }
    LONG prevField = -1;
    std::string prevNorm;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        LONG field = (LONG)sqlite3_column_int64(s, 0);
        std::string norm((const char*)sqlite3_column_blob(s, 1), (size_t)sqlite3_column_bytes(s, 1));
        LONG rid = (LONG)sqlite3_column_int64(s, 2);
        std::string cas((const char*)sqlite3_column_blob(s, 3), (size_t)sqlite3_column_bytes(s, 3));
        BYTE valBytes[KEY_MAX] = {};
        int nNorm = norm.size() <= KEY_MAX ? (int)norm.size() : KEY_MAX;
        EngineKeyUnfold((const BYTE*)norm.data(), nNorm, (const BYTE*)cas.data(), (int)cas.size(), valBytes);
        std::string val((const char*)valBytes, (size_t)nNorm);
        const FIELDDEF* f = DictField(c->def, field);
        auto it = recs.find(rid);
        if (!f || f->eKey == KK_NONE) {
            problem(c, "key row of field %ld names no key field", (long)field);
            continue;
        }
        if (it == recs.end()) {
            problem(c, "key %ld entry \"%s\" names record %ld, which does not exist", (long)field,
                    printable((const BYTE*)val.data(), (int)val.size()).c_str(), (long)rid);
            continue;
        }
        if (it->second.type != DictFieldType(field)) {
            problem(c, "key %ld entry names %s %ld, which has no such key", (long)field,
                    typeName(c->def, it->second.type), (long)rid);
            continue;
        }
        BYTE want[KEY_MAX], wantNorm[KEY_MAX], wantCas[KEY_CASE_MAX];
        DictExtract(f, (const BYTE*)it->second.data.data(), want);
        EngineNormKey(want, f->length, wantNorm);
        int nWantCas = EngineKeyCase(want, f->length, wantCas);
        if (norm.size() != f->length || std::memcmp(norm.data(), wantNorm, f->length) != 0 ||
            cas.size() != (size_t)nWantCas || std::memcmp(cas.data(), wantCas, (size_t)nWantCas) != 0)
            problem(c, "key %ld entry \"%s\" of %s %ld does not match the record (\"%s\")", (long)field,
                    printable((const BYTE*)val.data(), (int)val.size()).c_str(), typeName(c->def, it->second.type),
                    (long)rid, printable(want, f->length).c_str());
        if (f->eKey == KK_UNIQUE && field == prevField && norm == prevNorm)
            problem(c, "unique key %ld holds \"%s\" more than once", (long)field,
                    printable((const BYTE*)val.data(), (int)val.size()).c_str());
        prevField = field;
        prevNorm = norm;
        counts[{rid, field}]++;
    }
    if (rc != SQLITE_DONE)
        problem(c, "the keys cannot be read: %s", sqlite3_errmsg(db));
    sqlite3_finalize(s);
    for (const auto& [rid, rec] : recs) {
        const RECORDDEF* r = DictRecord(c->def, rec.type);
        for (int i = 0; i < r->nFields; i++) {
            const FIELDDEF* f = &r->aFields[i];
            if (f->eKey == KK_NONE)
                continue;
            auto it = counts.find({rid, f->lField});
            int n = it == counts.end() ? 0 : it->second;
            if (f->eKey != KK_OPTIONAL && n != 1)
                problem(c, "%s %ld has %d entries in key %ld instead of one", r->pszName, (long)rid, n,
                        (long)f->lField);
            else if (f->eKey == KK_OPTIONAL && n > 1)
                problem(c, "%s %ld has %d entries in optional key %ld", r->pszName, (long)rid, n, (long)f->lField);
        }
    }
}

/* I6, I7 and the homes. */
void checkSets(Check* c, sqlite3* db, const std::unordered_map<LONG, Record>& recs)
{
    std::map<LONG, std::vector<LONG>> memberships;   /* rid -> sets */
    sqlite3_stmt* s = nullptr;
    if (prepare(c, db, "SELECT setno, owner, ord, rid, mtype FROM member", &s) != SQLITE_OK) {
        problem(c, "the sets cannot be read: %s", sqlite3_errmsg(db));
        return;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        LONG set = (LONG)sqlite3_column_int64(s, 0);
        LONG owner = (LONG)sqlite3_column_int64(s, 1);
        sqlite3_int64 ord = sqlite3_column_int64(s, 2);
        LONG rid = (LONG)sqlite3_column_int64(s, 3);
        LONG mtype = (LONG)sqlite3_column_int64(s, 4);
        const SETDEF* d = DictSet(c->def, set);
        if (!d) {
            problem(c, "record %ld is a member of the unknown set %ld", (long)rid, (long)set);
            continue;
        }
        auto o = recs.find(owner);
        auto m = recs.find(rid);
        if (o == recs.end())
            problem(c, "set %ld (%s): member %ld has the owner %ld, which does not exist", (long)set, d->pszName,
                    (long)rid, (long)owner);
        else if (o->second.type != d->lOwnerType)
            problem(c, "set %ld (%s): the owner %ld of member %ld is a %s", (long)set, d->pszName, (long)owner,
                    (long)rid, typeName(c->def, o->second.type));
        if (m == recs.end())
            problem(c, "set %ld (%s): owner %ld has the member %ld, which does not exist", (long)set, d->pszName,
                    (long)owner, (long)rid);
        else if (m->second.type != mtype || !DictSetAdmits(d, mtype))
            problem(c, "set %ld (%s): member %ld is a %s, which the set does not hold", (long)set, d->pszName,
                    (long)rid, typeName(c->def, m->second.type));
        if (ord <= 0)
            problem(c, "set %ld (%s): member %ld has no place in the order", (long)set, d->pszName, (long)rid);
        memberships[rid].push_back(set);
    }
    if (rc != SQLITE_DONE)
        problem(c, "the sets cannot be read: %s", sqlite3_errmsg(db));
    sqlite3_finalize(s);
    for (int h = 0; h < c->def->nHomes; h++) {
        const HOMEDEF* home = &c->def->aHomes[h];
        std::string names;
        for (int i = 0; i < home->nSets; i++) {
            names += i == 0 ? "" : (i + 1 == home->nSets ? " or " : ", ");
            names += DictSet(c->def, home->alSets[i])->pszName;
        }
        for (const auto& [rid, rec] : recs) {
            if (rec.type != home->lType)
                continue;
            int n = 0;
            auto it = memberships.find(rid);
            if (it != memberships.end())
                for (LONG set : it->second)
                    for (int i = 0; i < home->nSets; i++)
                        n += set == home->alSets[i];
            if (n == 0)
                problem(c, "%s %ld is in none of its sets (%s)", typeName(c->def, rec.type), (long)rid, names.c_str());
            else if (n > 1)
                problem(c, "%s %ld is in %d of its sets (%s) instead of one", typeName(c->def, rec.type), (long)rid,
                        n, names.c_str());
        }
    }
}

void checkMeta(Check* c, sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    if (prepare(c, db,
                "SELECT (SELECT value FROM meta WHERE name = 'database'),"
                " (SELECT value FROM meta WHERE name = 'schema')",
                &s) != SQLITE_OK) {
        problem(c, "the database is missing from the office file (%s)", sqlite3_errmsg(db));
        return;
    }
    if (sqlite3_step(s) == SQLITE_ROW) {
        const char* name = (const char*)sqlite3_column_text(s, 0);
        if (!name || std::strcmp(name, c->def->pszName) != 0)
            problem(c, "the file holds the database \"%s\"", name ? name : "");
        if (sqlite3_column_int(s, 1) != ENGINE_SCHEMA_VERSION)
            problem(c, "the file has the schema version %d", sqlite3_column_int(s, 1));
    }
    sqlite3_finalize(s);
}

/* Checks one database of the office open on db; integrity_check first when
** bStorage (the office's check runs it once for all seven). */
void checkDatabase(Check* c, sqlite3* db, bool bStorage)
{
    if (bStorage)
        checkSqlite(c, db);
    checkMeta(c, db);
    std::unordered_map<LONG, Record> recs;
    if (c->nProblems == 0 && loadRecords(c, db, &recs)) {
        checkKeys(c, db, recs);
        checkSets(c, db, recs);
    }
}

/* The invariants that span databases. Each database holds its records'
** homes (checkSets: a work form is in exactly one of the new forms, the
** filed forms and the invoice items; an invoice in exactly one drawer);
** here: every folder of db_fm that holds invoices names a live client of
** db_cli, and (checkFormsInOnePlace) no form is both waiting and filed. */
void checkAcross(Check* c, sqlite3* db)
{
    std::set<std::string> clients;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT norm FROM db_cli_key WHERE field = 0", -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return;   /* a missing db_cli was reported already */
    }
    while (sqlite3_step(s) == SQLITE_ROW)
        clients.insert(std::string((const char*)sqlite3_column_blob(s, 0), (size_t)sqlite3_column_bytes(s, 0)));
    sqlite3_finalize(s);
    s = nullptr;
    char sql[400];
    std::snprintf(sql, sizeof sql,
                  "SELECT m.owner, k.norm, k.cas, count(*) FROM db_fm_member m JOIN db_fm_key k"
                  " ON k.rid = m.owner AND k.field IN (%ld, %ld, %ld)"
                  " WHERE m.setno IN (%ld, %ld, %ld) GROUP BY m.owner, k.norm, k.cas ORDER BY m.owner",
                  (long)KEY_WIPFOLDER, (long)KEY_UNPAIDFOLDER, (long)KEY_PAIDFOLDER, (long)SET_FM_WIPINVOICE,
                  (long)SET_FM_UNPAID, (long)SET_FM_PAID);
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return;
    }
    c->def = DictDatabase(DB_FM);
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::string norm((const char*)sqlite3_column_blob(s, 1), (size_t)sqlite3_column_bytes(s, 1));
        if (clients.count(norm))
            continue;
        BYTE val[KEY_MAX] = {};
        int n = norm.size() <= KEY_MAX ? (int)norm.size() : KEY_MAX;
        EngineKeyUnfold((const BYTE*)norm.data(), n, (const BYTE*)sqlite3_column_blob(s, 2),
                        sqlite3_column_bytes(s, 2), val);
        problem(c, "folder %ld \"%s\" holds %d invoice%s of a client that db_cli does not hold",
                (long)sqlite3_column_int64(s, 0), printable(val, n).c_str(), sqlite3_column_int(s, 3),
                sqlite3_column_int(s, 3) == 1 ? "" : "s");
    }
    sqlite3_finalize(s);
}

/* The comment text of a form: its lines, in chain order. */
std::string formComment(sqlite3* db, const char* database, sqlite3_int64 rid)
{
    char sql[200];
    std::snprintf(sql, sizeof sql,
                  "SELECT r.data FROM %s_member m JOIN %s_rec r ON r.rid = m.rid WHERE m.owner = ?1 ORDER BY m.ord",
                  database, database);
    sqlite3_stmt* s = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(s, 1, rid);
        while (sqlite3_step(s) == SQLITE_ROW)
            text.append((const char*)sqlite3_column_blob(s, 0), (size_t)sqlite3_column_bytes(s, 0));
    }
    sqlite3_finalize(s);
    return text;
}

/* A work form is either waiting (db_nfm) or filed (db_fm), never both: a
** new form whose record and comment are those of a filed form is the same
** form in two places, which a submission cut in half would leave. */
void checkFormsInOnePlace(Check* c, sqlite3* db)
{
    char sql[300];
    std::snprintf(sql, sizeof sql,
                  "SELECT n.rid, f.rid FROM db_nfm_rec n JOIN db_fm_rec f ON f.type = n.type AND f.data = n.data"
                  " WHERE n.type IN (%ld, %ld, %ld) ORDER BY n.rid",
                  (long)RT_TIMEFORM, (long)RT_FIXEDFORM, (long)RT_EXPENSEFORM);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return;
    }
    c->def = DictDatabase(DB_NFM);
    sqlite3_int64 lastNew = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        sqlite3_int64 nrid = sqlite3_column_int64(s, 0), frid = sqlite3_column_int64(s, 1);
        if (nrid == lastNew || formComment(db, DB_NFM, nrid) != formComment(db, DB_FM, frid))
            continue;
        lastNew = nrid;
        problem(c, "new form %lld is filed as well (db_fm form %lld holds the same record and comment)",
                (long long)nrid, (long long)frid);
    }
    sqlite3_finalize(s);
}

/* How the office of a directory could be opened for reading. */
enum OPENED { OPENED_OK, OPENED_BAD, OPENED_CANNOT };

/* Whether a failure to read the office says only that it cannot be read
** here (a read-only directory, a full disk: SQLite could not make the side
** files of the write-ahead log) rather than that it is damaged. */
bool cannotHere(int rc)
{
    switch (rc & 0xFF) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_PERM:
    case SQLITE_BUSY:
        return true;
    case SQLITE_IOERR:
        return rc == SQLITE_IOERR_SHMOPEN || rc == SQLITE_IOERR_SHMSIZE || rc == SQLITE_IOERR_SHMMAP ||
               rc == SQLITE_IOERR_WRITE || rc == SQLITE_IOERR_TRUNCATE;
    default:
        return false;
    }
}

/* Opens the office of dir for reading, in one read transaction. On media
** that cannot be written (a read-only directory) the file is read as
** immutable, which needs no side file, when no write-ahead log waits to be
** applied. */
OPENED openOffice(const char* dir, sqlite3** pdb, std::string* why)
{
    *pdb = nullptr;
    std::string path = StoreOfficePath(dir);
    if (StoreCheckHeader(path.c_str()) != ENGINE_S_OKAY) {
        *why = "the office file is missing, truncated, not of this program, or of a newer version";
        return OPENED_BAD;
    }
    std::string d = dir && *dir ? dir : ".";
    struct stat wal;
    bool bWal = stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0;
    bool bReadOnly = access(d.c_str(), W_OK) != 0;
    if (bReadOnly && bWal) {
        *why = "cannot open here (read-only or full): the write-ahead log cannot be applied";
        return OPENED_CANNOT;
    }
    char* uri = sqlite3_mprintf("file:%s?mode=ro%s", path.c_str(), bReadOnly ? "&immutable=1" : "");
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri, &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE, nullptr);
    sqlite3_free(uri);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        /* One read transaction, so that the walk sees one state of the file. */
        rc = sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        bool bCannot = cannotHere(sqlite3_extended_errcode(db)) || cannotHere(rc);
        *why = std::string(bCannot ? "cannot open here (read-only or full): " : "the office file cannot be read: ") +
               (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return bCannot ? OPENED_CANNOT : OPENED_BAD;
    }
    *pdb = db;
    return OPENED_OK;
}

void closeOffice(sqlite3* db)
{
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

int finish(Check* c)
{
    if (c->nProblems > PROBLEMS_SHOWN && c->proc) {
        char text[96];
        std::snprintf(text, sizeof text, "and %d more problems", c->nProblems - PROBLEMS_SHOWN);
        c->proc(c->context, c->def ? c->def->pszName : ENGINE_OFFICE_FILE, text);
    }
    return c->nProblems;
}

/* Opens the office for a check; on failure hands the reason to proc and
** returns the check's result (1 problem, or ENGINE_CHECK_CANNOTOPEN). */
int openForCheck(const char* dir, Check* c, sqlite3** pdb)
{
    std::string why;
    OPENED e = openOffice(dir, pdb, &why);
    if (e == OPENED_OK)
        return 0;
    if (c->proc)
        c->proc(c->context, ENGINE_OFFICE_FILE, why.c_str());
    return e == OPENED_CANNOT ? ENGINE_CHECK_CANNOTOPEN : 1;
}

} // namespace

int EngineCheckDatabase(const char* dir, const char* name, ENGINEPROBLEMPROC proc, void* context)
{
    Check c{DictDatabase(name), proc, context};
    if (!c.def) {
        if (proc)
            proc(context, name ? name : "", "is not one of the seven databases");
        return 1;
    }
    sqlite3* db = nullptr;
    if (int r = openForCheck(dir, &c, &db))
        return r;
    c.prefix = StorePrefix(c.def);
    checkDatabase(&c, db, true);
    closeOffice(db);
    return finish(&c);
}

int EngineCheckDirectory(const char* dir, ENGINEPROBLEMPROC proc, void* context)
{
    Check office{nullptr, proc, context};
    sqlite3* db = nullptr;
    if (int r = openForCheck(dir, &office, &db))
        return r;
    checkSqlite(&office, db);
    int n = finish(&office);
    for (int i = 0; i < nDatabaseDefs; i++) {
        Check c{&aDatabaseDefs[i], proc, context};
        c.prefix = StorePrefix(c.def);
        checkDatabase(&c, db, false);
        n += finish(&c);
    }
    if (n == 0) {
        Check across{nullptr, proc, context};
        checkAcross(&across, db);
        checkFormsInOnePlace(&across, db);
        n += finish(&across);
    }
    closeOffice(db);
    return n;
}
