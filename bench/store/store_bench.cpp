/*
** The data store's benchmarks. Each figure is measured through the store and,
** where a ratio is printed, against raw SQLite doing the same work on the same
** machine in the same run:
**   keylist-100k     the client key list (all keys) of 100,000 clients, against
**                    an ordered scan of the same key values;
**   bulk-write-100k  100,000 new time forms with comments (request 500) in one
**                    bulk operation, against raw inserts of the same rows, key
**                    entries and set links in one transaction;
**   single-write     the median time of one durable write of a client (102);
**   level2-10k       the work-form list of a folder of 10,000 forms, sorted
**                    by professional;
** and the peak memory of the 100,000-client list.
**
** Usage: store_bench WORKDIR (an empty scratch directory).
*/
#include "store/access.h"
#include "store/dbn.h"
#include "store/engine/engine.h"
#include "store/engine/integrity.h"
#include "store/host.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include "platform/memory.h"
#include "platform/message_box.h"
#include "resources/app.h"

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The peak of the whole process so far, in KiB on Linux. It does not fall when memory is freed, so
// a difference of two calls shows just the growth beyond the earlier peak.
long maxRssKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Stands in for the message box: the text goes to stderr and the answer is OK at once, so a run
// does not wait for a user.
int quietBox(HWND, LPCSTR text, LPCSTR, UINT)
{
    std::fprintf(stderr, "store_bench: message: %s\n", text ? text : "");
    return IDOK;
}

void die(const char* what)
{
    std::fprintf(stderr, "store_bench: %s\n", what);
    std::exit(1);
}

// LHND makes the block movable and zeroed, so fields the caller leaves alone are 0. The request
// code fills the first two bytes, and the caller frees the block.
HLOCAL block(WORD code, UINT size)
{
    HLOCAL h = LocalAlloc(LHND, size);
    std::memcpy(LocalLock(h), &code, 2);
    LocalUnlock(h);
    return h;
}

// The multiplier scatters the names, so they are not written in key order: 1 gives "Client 007919
// B", but 127 gives "Client 005710 X", which sorts before it. The numbers do not repeat for the
// 100,000 indexes used here. The product fits an int up to index 271,181.
void clientName(char* out, int i) { std::snprintf(out, 36, "Client %06d %c", i * 7919 % 1000003, 'A' + i % 26); }

/* The directory the store's host points at (a plain array: it outlives
** every run of the store). */
char g_szDataBaseDir[256];

void hostDirectory(LPSTR out, int cch) { std::snprintf(out, static_cast<size_t>(cch), "%s", g_szDataBaseDir); }

/* A fresh database directory that the store's host points at. */
void freshDatabases(const std::string& dir)
{
    // Removes what an earlier run left, so the counts checked later come from this run alone.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (EngineCreateDatabases(dir.c_str()) != 0)
        die("cannot create the databases");
    // The path must be in the array before the host is set, because hostDirectory reads it from
    // there on each call.
    std::snprintf(g_szDataBaseDir, sizeof g_szDataBaseDir, "%s", dir.c_str());
    STOREHOST host = {};
    host.pfnDataBaseDirectory = hostDirectory;
    StoreSetHost(&host);
}

/* ---- raw SQLite references ---- */

/* The references open their files as the engine does: one thread, no mutexes. */
constexpr int kRawFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

sqlite3* rawOpen(const std::string& path)
{
    // A file left from an earlier run would make the CREATE TABLE statements fail.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, kRawFlags, nullptr) != SQLITE_OK)
        die("cannot open the raw database");
    // With a write-ahead log and full synchronisation a commit waits for the disk, so the raw bulk
    // figure includes the cost of a durable commit.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    return db;
}

void exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "store_bench: %s: %s\n", sql, err ? err : "");
        std::exit(1);
    }
}

/* The raw ordered scan: the same 100,000 key values into an array of entries. */
double rawKeyScan(const std::string& path)
{
    sqlite3* db = rawOpen(path);
    // The index holds the keys in the order the query asks for, so the scan can walk it instead of
    // sorting.
    exec(db, "CREATE TABLE k(v BLOB NOT NULL); CREATE INDEX k_v ON k(v COLLATE NOCASE);");
    exec(db, "BEGIN");
    sqlite3_stmt* ins;
    sqlite3_prepare_v2(db, "INSERT INTO k(v) VALUES(?)", -1, &ins, nullptr);
    char key[36];
    for (int i = 0; i < 100000; ++i) {
        // The whole 36 bytes are stored, not just the name, so the bytes after it must be zero.
        std::memset(key, 0, sizeof key);
        clientName(key, i);
        // SQLITE_STATIC makes SQLite use the buffer without copying it; it may change again once
        // the insert has been stepped and reset.
        sqlite3_bind_blob(ins, 1, key, 36, SQLITE_STATIC);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    exec(db, "COMMIT");
    sqlite3_close(db);

    // A new connection starts with an empty page cache of its own, so the scan does not profit
    // from pages cached while inserting.
    sqlite3_open_v2(path.c_str(), &db, kRawFlags, nullptr);
    auto t0 = Clock::now();
    sqlite3_stmt* q;
    sqlite3_prepare_v2(db, "SELECT v FROM k ORDER BY v COLLATE NOCASE", -1, &q, nullptr);
    std::vector<KEYENTRY> out;
    while (sqlite3_step(q) == SQLITE_ROW) {
        KEYENTRY e{};
        // The column's pointer is valid until the next step, so the key is copied out. Filling the
        // array is part of the measured time, as the store's list has to be built too.
        std::memcpy(e.szKey, sqlite3_column_blob(q, 0), 36);
        out.push_back(e);
    }
    sqlite3_finalize(q);
    auto t1 = Clock::now();
    sqlite3_close(db);
    if (out.size() != 100000)
        die("the raw scan lost keys");
    return seconds(t0, t1);
}

/* Raw inserts of 100,000 forms with their keys, set links and comment lines. */
double rawBulkWrite(const std::string& path, const std::string& comment)
{
    sqlite3* db = rawOpen(path);
    exec(db, "CREATE TABLE rec(id INTEGER PRIMARY KEY, type INTEGER NOT NULL, data BLOB NOT NULL);"
             "CREATE TABLE key(field INTEGER NOT NULL, value BLOB NOT NULL, rec INTEGER NOT NULL);"
             "CREATE INDEX key_v ON key(field, value COLLATE NOCASE);"
             "CREATE INDEX key_r ON key(rec);"
             "CREATE TABLE link(setid INTEGER NOT NULL, owner INTEGER NOT NULL, member INTEGER NOT NULL,"
             " ord INTEGER NOT NULL);"
             "CREATE INDEX link_o ON link(setid, owner, ord);"
             "CREATE UNIQUE INDEX link_m ON link(setid, member);"
             "INSERT INTO rec(id, type, data) VALUES(1, 10003, zeroblob(38));");
    // Tables, indexes and the owner row with id 1 are made before the clock starts; the commit at
    // the end is inside it.
    auto t0 = Clock::now();
    exec(db, "BEGIN");
    sqlite3_stmt *rec, *key, *link;
    sqlite3_prepare_v2(db, "INSERT INTO rec(type, data) VALUES(?, ?)", -1, &rec, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO key(field, value, rec) VALUES(?, ?, ?)", -1, &key, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO link(setid, owner, member, ord) VALUES(?, ?, ?, ?)", -1, &link, nullptr);
    auto insRec = [&](int type, const void* data, int n) {
        sqlite3_bind_int(rec, 1, type);
        sqlite3_bind_blob(rec, 2, data, n, SQLITE_STATIC);
        sqlite3_step(rec);
        sqlite3_reset(rec);
        // Must be read straight after the insert: the next one on this connection, into whatever
        // table, replaces the value.
        return sqlite3_last_insert_rowid(db);
    };
    auto insKey = [&](int field, const void* value, sqlite3_int64 r) {
        sqlite3_bind_int(key, 1, field);
        sqlite3_bind_blob(key, 2, value, 36, SQLITE_STATIC);
        sqlite3_bind_int64(key, 3, r);
        sqlite3_step(key);
        sqlite3_reset(key);
    };
    auto insLink = [&](int set, sqlite3_int64 owner, sqlite3_int64 member, int ord) {
        sqlite3_bind_int(link, 1, set);
        sqlite3_bind_int64(link, 2, owner);
        sqlite3_bind_int64(link, 3, member);
        sqlite3_bind_int(link, 4, ord);
        sqlite3_step(link);
        sqlite3_reset(link);
    };
    TIMEFORM form{};
    for (int i = 0; i < 100000; ++i) {
        std::memset(&form, 0, sizeof form);
        clientName(form.c.szClient, i % 500);
        std::snprintf(form.c.szProLastName, 21, "Prof %d", i % 40);
        std::snprintf(form.c.szActivity, 36, "Activity %d", i % 60);
        sqlite3_int64 r = insRec(10000, &form, sizeof form);
        insKey(0, form.c.szClient, r);
        insKey(4, form.c.szActivity, r);
        insKey(14, form.c.szProLastName, r);
        insLink(20000, 1, r, i);
        // Cuts the comment into 80-byte lines, the last padded with zeros: 150 characters give one
        // line of 80 and one of 70 plus 10 zeros. A form thus makes 3 records, 3 keys and 3 links,
        // 900,000 rows for the whole run.
        for (size_t at = 0, k = 0; at < comment.size(); at += 80, ++k) {
            char line[80] = {};
            std::memcpy(line, comment.data() + at, std::min<size_t>(80, comment.size() - at));
            sqlite3_int64 l = insRec(10004, line, 80);
            insLink(20001, r, l, static_cast<int>(k));
        }
    }
    sqlite3_finalize(rec);
    sqlite3_finalize(key);
    sqlite3_finalize(link);
    exec(db, "COMMIT");
    auto t1 = Clock::now();
    sqlite3_close(db);
    return seconds(t0, t1);
}

/* ---- through the store ---- */

void writeClients(int n)
{
    if (!dbv_BeginBulk(LN_NOTIFYOFF | LN_LISTSOFF))
        die("cannot begin a bulk group");
    // One block serves all the clients. The loop clears the record but leaves the first two bytes,
    // which hold the request code.
    HLOCAL h = block(102, 2 + 487);
    for (int i = 0; i < n; ++i) {
        BYTE* b = static_cast<BYTE*>(LocalLock(h));
        std::memset(b + 2, 0, 487);
        clientName(reinterpret_cast<char*>(b + 2), i);
        // The pointer is good just while the block is locked, so it is fetched again in each
        // round.
        LocalUnlock(h);
        if (dbv_Write(h) != DBV_OK)
            die("a client write failed");
    }
    LocalFree(h);
    if (dbv_EndBulk(1) != DBV_OK)
        die("the client group did not commit");
}

// Builds the request for one form; the caller writes and frees it. The comment is passed as a
// handle and not copied, so many forms can share one text, which must stay allocated until the
// last of them is written. 0 stands for no comment.
HLOCAL formBlock(WORD code, const char* owner, int i, HLOCAL comment)
{
    HLOCAL h = block(code, 221);
    BYTE* b = static_cast<BYTE*>(LocalLock(h));
    std::memcpy(b + REQMEMBER_OWNER, owner, std::strlen(owner));
    std::memcpy(b + REQMEMBER_COMMENT, &comment, 2);
    auto* f = reinterpret_cast<TIMEFORM*>(b + REQMEMBER_RECORD);
    clientName(f->c.szClient, i % 500);
    // 37 and 40 share no factor, so the 40 names come up equally often but out of order: 0, 37,
    // 34, 31 and so on. The list sorted by professional therefore has real sorting to do.
    std::snprintf(f->c.szProLastName, 21, "Prof %d", (i * 37) % 40);
    std::snprintf(f->c.szActivity, 36, "Activity %d", i % 60);
    std::memcpy(f->achFromDate, "20240115", 8);
    LocalUnlock(h);
    return h;
}

/* ---- the benchmarks ---- */

const std::string kComment(150, 'c');   /* two comment lines per form */

void benchKeylist(const std::string& work)
{
    freshDatabases(work + "/keylist");
    writeClients(100000);
    // Ends the run that wrote the clients before the list is timed.
    dbnEndRun();
    double raw = rawKeyScan(work + "/raw-keys.db");
    long rss0 = maxRssKiB();
    auto t0 = Clock::now();
    HGLOBAL page = dbv_BeginSimpleList(0, 0, LT_CLIENTDROPDOWN);
    auto t1 = Clock::now();
    long rss1 = maxRssKiB();
    // A wrong count stops the benchmark, so a list cut short cannot pass as a fast one.
    if (!page || static_cast<KEYPAGE*>(GlobalLock(page))->nCount != 100000)
        die("the client list is not complete");
    GlobalUnlock(page);
    double store = seconds(t0, t1);
    std::printf("keylist-100k: %.1f ms\n", store * 1e3);
    std::printf("keylist-100k raw: %.1f ms\n", raw * 1e3);
    std::printf("keylist-100k ratio: %.2f\n", store / raw);
    std::printf("keylist-100k list size: %lu KiB\n", static_cast<unsigned long>(GlobalSize(page) / 1024));
    // 0 means that the list stayed below a peak reached earlier in the process, not that it took
    // no memory.
    std::printf("keylist-100k peak memory: %ld KiB\n", rss1 - rss0 > 0 ? rss1 - rss0 : 0);
    dbnEndRun();
}

void benchBulkWrite(const std::string& work)
{
    freshDatabases(work + "/bulk");
    HLOCAL folder = block(103, 40);
    // The folder comes first, because the forms name it as their owner.
    std::memcpy(static_cast<BYTE*>(LocalLock(folder)) + 2, "NEWFORM", 7);
    LocalUnlock(folder);
    if (dbv_Write(folder) != DBV_OK)
        die("cannot write the NEWFORM folder");
    LocalFree(folder);
    // The extra byte stays zero and ends the text.
    HLOCAL text = LocalAlloc(LHND, static_cast<UINT>(kComment.size() + 1));
    std::memcpy(LocalLock(text), kComment.data(), kComment.size());
    LocalUnlock(text);
    // Opened before the clock starts and closed after it stops, so neither counts towards the
    // figure.
    dbv_Open(SLOT_NFM);
    auto t0 = Clock::now();
    if (!dbv_BeginBulk(LN_NOTIFYOFF | LN_LISTSOFF))
        die("cannot begin a bulk group");
    // Building and freeing the request blocks is inside the measured time, just as the raw writer
    // fills its forms inside its own.
    for (int i = 0; i < 100000; ++i) {
        HLOCAL h = formBlock(500, "NEWFORM", i, text);
        if (dbv_Write(h) != DBV_OK)
            die("a form write failed");
        LocalFree(h);
    }
    if (dbv_EndBulk(1) != DBV_OK)
        die("the form group did not commit");
    auto t1 = Clock::now();
    dbv_Close(SLOT_NFM);
    // Freed once here, since the 100,000 requests carried the same handle and freeing them left
    // the text alone.
    LocalFree(text);
    double store = seconds(t0, t1);
    double raw = rawBulkWrite(work + "/raw-bulk.db", kComment);
    std::printf("bulk-write-100k: %.1f ms\n", store * 1e3);
    std::printf("bulk-write-100k raw: %.1f ms\n", raw * 1e3);
    std::printf("bulk-write-100k ratio: %.2f\n", store / raw);
    dbnEndRun();
}

// There is no bulk group around these writes, so each has to be made durable by itself. Clearing
// and filling the record stays outside the clock.
void benchSingleWrite(const std::string& work)
{
    freshDatabases(work + "/single");
    dbv_Open(SLOT_CLI);
    std::vector<double> times;
    HLOCAL c = block(102, REQPLAIN_RECORD + sizeof(CLIENT));
    for (int i = 0; i < 200; ++i) {
        BYTE* b = static_cast<BYTE*>(LocalLock(c));
        std::memset(b + 2, 0, sizeof(CLIENT));
        clientName(reinterpret_cast<char*>(b + 2), i);
        LocalUnlock(c);
        auto t0 = Clock::now();
        if (dbv_Write(c) != DBV_OK)
            die("a single write failed");
        times.push_back(seconds(t0, Clock::now()));
    }
    LocalFree(c);
    dbv_Close(SLOT_CLI);
    std::sort(times.begin(), times.end());
    // With 200 sorted times this is index 100, the upper of the two middle ones.
    std::printf("single-write: %.1f us\n", times[times.size() / 2] * 1e6);
    dbnEndRun();
}

void benchLevel2(const std::string& work)
{
    freshDatabases(work + "/level2");
    HLOCAL folder = block(107, 40);
    std::memcpy(static_cast<BYTE*>(LocalLock(folder)) + 2, "Acme", 4);
    LocalUnlock(folder);
    if (dbv_Write(folder) != DBV_OK)
        die("cannot write the folder");
    LocalFree(folder);
    dbv_Open(SLOT_WIP);
    if (!dbv_BeginBulk(LN_NOTIFYOFF | LN_LISTSOFF))
        die("cannot begin a bulk group");
    for (int i = 0; i < 10000; ++i) {
        HLOCAL h = formBlock(600, "Acme", i, 0);
        if (dbv_Write(h) != DBV_OK)
            die("a work form write failed");
        LocalFree(h);
    }
    if (dbv_EndBulk(1) != DBV_OK)
        die("the work form group did not commit");
    dbv_Close(SLOT_WIP);
    // The forms are written and the run is ended before the clock starts, so the figure is for
    // building and sorting the list alone.
    dbnEndRun();
    auto t0 = Clock::now();
    HGLOBAL l2 = dbv_BeginList(0, LT_WIPFORMS, 0, SORT_WIPFORMS + FORMSORT_PROFESSIONAL);
    auto t1 = Clock::now();
    if (!l2 || static_cast<LEVEL2LIST*>(GlobalLock(l2))->nCount != 10000)
        die("the work-form list is not complete");
    GlobalUnlock(l2);
    std::printf("level2-10k: %.1f ms\n", seconds(t0, t1) * 1e3);
    dbnEndRun();
}

} // namespace

// Prepares the process once, then runs the chosen benchmarks. The settings directory is created
// and put into the environment before the resources are registered, and the message handler is in
// place before the store is first used.
int main(int argc, char** argv)
{
    if (argc < 2)
        die("usage: store_bench WORKDIR [keylist|bulk|single|level2]...");
    std::string work = argv[1];
    std::filesystem::create_directories(work + "/win");
    setenv("CARDINEX_WINDIR", (work + "/win").c_str(), 1);
    CxRegisterAppResources();
    PlatformSetMessageBoxHandler(quietBox);
    struct Bench {
        const char* name;
        void (*run)(const std::string&);
    };
    const Bench kBenches[] = {
        {"keylist", benchKeylist}, {"bulk", benchBulkWrite}, {"single", benchSingleWrite}, {"level2", benchLevel2}};
    for (const Bench& b : kBenches) {
        // Without names after the directory, all the benchmarks run. Names select from the table
        // but do not change its order: "level2 keylist" still runs keylist first. A name not in
        // the table selects nothing.
        bool wanted = argc == 2;
        for (int i = 2; i < argc; ++i)
            wanted = wanted || std::strcmp(argv[i], b.name) == 0;
        if (wanted)
            b.run(work);
    }
    return 0;
}
