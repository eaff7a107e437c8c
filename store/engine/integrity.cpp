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

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/engine/engine_int.h"

namespace {

constexpr int PROBLEMS_SHOWN = 200;   /* per database; the rest are counted */

struct Check {
    const DBDEF* def;
    ENGINEPROBLEMPROC proc;
    void* context;
    int nProblems = 0;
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
    c->proc(c->context, c->def->pszName, text);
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
    if (sqlite3_prepare_v2(db, "SELECT rid, type, data FROM rec", -1, &s, nullptr) != SQLITE_OK) {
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
    if (sqlite3_prepare_v2(db, "SELECT field, norm, rid, cas FROM key ORDER BY field, norm, rid", -1, &s,
                           nullptr) != SQLITE_OK) {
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
    if (sqlite3_prepare_v2(db, "SELECT setno, owner, ord, rid, mtype FROM member", -1, &s, nullptr) != SQLITE_OK) {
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
    if (sqlite3_prepare_v2(db,
                           "SELECT (SELECT value FROM meta WHERE name = 'database'),"
                           " (SELECT value FROM meta WHERE name = 'schema')",
                           -1, &s, nullptr) != SQLITE_OK) {
        problem(c, "the file has no description: %s", sqlite3_errmsg(db));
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

} // namespace

int EngineCheckDatabase(const char* dir, const char* name, ENGINEPROBLEMPROC proc, void* context)
{
    Check c{DictDatabase(name), proc, context};
    if (!c.def) {
        if (proc)
            proc(context, name ? name : "", "is not one of the seven databases");
        return 1;
    }
    std::string path = std::string(dir && *dir ? dir : ".") + "/" + name;
    if (StoreCheckHeader(path.c_str()) != ENGINE_S_OKAY) {
        problem(&c, "the file is missing, truncated, not a database of this program, or of a newer version");
        return c.nProblems;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        problem(&c, "the file cannot be opened: %s", db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return c.nProblems;
    }
    sqlite3_busy_timeout(db, 5000);
    /* One read transaction, so that the walk sees one state of the file. */
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    checkSqlite(&c, db);
    checkMeta(&c, db);
    std::unordered_map<LONG, Record> recs;
    if (c.nProblems == 0 && loadRecords(&c, db, &recs)) {
        checkKeys(&c, db, recs);
        checkSets(&c, db, recs);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (c.nProblems > PROBLEMS_SHOWN && proc) {
        char text[96];
        std::snprintf(text, sizeof text, "and %d more problems", c.nProblems - PROBLEMS_SHOWN);
        proc(context, name, text);
    }
    return c.nProblems;
}

int EngineCheckDirectory(const char* dir, ENGINEPROBLEMPROC proc, void* context)
{
    int n = 0;
    for (int i = 0; i < nDatabaseDefs; i++)
        n += EngineCheckDatabase(dir, aDatabaseDefs[i].pszName, proc, context);
    return n;
}

SHORT EngineCreateDatabases(const char* dir)
{
    for (int i = 0; i < nDatabaseDefs; i++) {
        SHORT status = EngineCreateDatabase(dir, aDatabaseDefs[i].pszName);
        if (status != ENGINE_S_OKAY)
            return status;
    }
    return ENGINE_S_OKAY;
}
