/*
** Export and import of records, through the program's own code and against
** raw SQLite doing the same work on the same machine in the same run:
**   export-100k  100,000 clients written to an export file (every client
**                read whole through the data store, in key order), against a
**                raw ordered read of the same rows written to a file;
**   import-100k  the same file read back into empty databases in one bulk
**                transaction, against raw inserts of the same rows and key
**                entries in one transaction.
** Each side runs three times; the best time counts.
**
** Usage: transfer_bench WORKDIR (an empty scratch directory).
*/
#include "archive/transfer_records.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "resources/app.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/engine/integrity.h"
#include "store/host.h"
#include "store/records.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
// Both sides loop to this count, and rawRead fails when it finds another number of rows.
constexpr int kClients = 100000;
constexpr int kRuns = 3;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void die(const char* what)
{
    std::fprintf(stderr, "transfer_bench: %s\n", what);
    std::exit(1);
}

// Prints the message and answers IDOK, so the program's own code never waits for a user during a
// timed run.
int quietBox(HWND, LPCSTR text, LPCSTR, UINT)
{
    std::fprintf(stderr, "transfer_bench: message: %s\n", text ? text : "");
    return IDOK;
}

// The directory that hostDirectory hands to the data store. freshDatabases sets it, so the store
// works on whichever directory was made last.
char g_szDataBaseDir[256];
void hostDirectory(LPSTR out, int cch) { std::snprintf(out, static_cast<size_t>(cch), "%s", g_szDataBaseDir); }

// Leaves empty databases in dir and points the data store at them. The run is ended first, because
// the next step deletes the directory that it may have been using. Everything already in dir is
// lost.
void freshDatabases(const std::string& dir)
{
    dbnEndRun();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (EngineCreateDatabases(dir.c_str()) != 0)
        die("cannot create the databases");
    std::snprintf(g_szDataBaseDir, sizeof g_szDataBaseDir, "%s", dir.c_str());
    STOREHOST host = {};
    host.pfnDataBaseDirectory = hostDirectory;
    StoreSetHost(&host);
}

/* Client i with the fields an office fills in. */
void makeClient(CLIENT* c, int i)
{
    // Clears the whole record, so that unused fields and the bytes after each text are zero and
    // the same i gives the same bytes in both databases.
    std::memset(c, 0, sizeof *c);
    // 1000003 is prime and larger than kClients, so the numbers do not repeat, and they are not in
    // insertion order: i = 1 gives 007919, while i = 127 gives 1005713 % 1000003 = 005710, which
    // sorts before it. The largest product, 99999 * 7919, still fits an int.
    std::snprintf(c->szName, sizeof c->szName, "Client %06d %c", i * 7919 % 1000003, 'A' + i % 26);
    std::snprintf(c->szNotes, sizeof c->szNotes, "Referred by partner %d", i % 40);
    c->lRate = 10000 + i % 5000;
    c->nMinimumBillable = 15;
    // Holds values from 0 to 12, not just true or false.
    c->bRounding = static_cast<BYTE>(i % 13);
    std::snprintf(c->szAddress1, sizeof c->szAddress1, "%d Main Street", i % 9000);
    std::snprintf(c->szCity, sizeof c->szCity, "Springfield");
    std::snprintf(c->szState, sizeof c->szState, "IL");
    std::snprintf(c->szZip, sizeof c->szZip, "627%02d", i % 100);
    std::snprintf(c->szPhone, sizeof c->szPhone, "217-555-%04d", i % 10000);
    std::snprintf(c->szGreeting, sizeof c->szGreeting, "Dear client %d", i);
    c->nDueDays = 30;
    c->dClosedCharges = 1000.0 * (i % 77);
}

// Fills the office that the export reads. The work is not timed.
void writeClients()
{
    dbv_Open(SLOT_CLI);
    if (!dbv_BeginBulk(LN_NOTIFYOFF | LN_LISTSOFF))
        die("cannot begin a bulk group");
    // One block serves all the clients: makeClient rewrites the whole record each time, and the
    // code and the record sit at fixed places, the record REQPLAIN_RECORD bytes in.
    HLOCAL h = LocalAlloc(LHND, REQPLAIN_RECORD + sizeof(CLIENT));
    for (int i = 0; i < kClients; ++i) {
        auto* b = static_cast<BYTE*>(LocalLock(h));
        SHORT code = RQ_CLIENT;
        std::memcpy(b, &code, sizeof code);
        makeClient(reinterpret_cast<CLIENT*>(b + REQPLAIN_RECORD), i);
        // The block is locked only while it is filled; dbv_Write gets the handle, not the pointer.
        LocalUnlock(h);
        if (dbv_Write(h) != DBV_OK)
            die("a client write failed");
    }
    LocalFree(h);
    // The writes count only once the group commits, so this result is checked as well as that of
    // each write.
    if (dbv_EndBulk(1) != DBV_OK)
        die("the clients did not commit");
    dbv_Close(SLOT_CLI);
}

/* ---- raw SQLite references ---- */

void exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK)
        die(err ? err : "sql failed");
}

// Close an earlier connection to the same path first: only the main file is removed here, and it
// is the last close in WAL mode that folds in the log and deletes it.
sqlite3* rawOpen(const std::string& path)
{
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        die("cannot open the raw database");
    // With FULL, SQLite syncs the log at each commit, so the raw insert also pays for putting its
    // data on disk.
    exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    // The index key_v uses the same collation as the ORDER BY in rawRead, so the rows can be read
    // in index order without a sort.
    exec(db, "CREATE TABLE rec(id INTEGER PRIMARY KEY, type INTEGER NOT NULL, data BLOB NOT NULL);"
             "CREATE TABLE key(field INTEGER NOT NULL, value BLOB NOT NULL, rec INTEGER NOT NULL);"
             "CREATE INDEX key_v ON key(field, value COLLATE NOCASE);"
             "CREATE INDEX key_r ON key(rec);");
    return db;
}

/* Inserts the clients' rows and key entries in one transaction. */
double rawInsert(sqlite3* db)
{
    // The clock covers preparing the statements and the COMMIT, so the cost of the final sync is
    // part of the result.
    auto t0 = Clock::now();
    exec(db, "BEGIN");
    sqlite3_stmt *rec, *key;
    sqlite3_prepare_v2(db, "INSERT INTO rec(type, data) VALUES(10000, ?)", -1, &rec, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO key(field, value, rec) VALUES(0, ?, ?)", -1, &key, nullptr);
    CLIENT c;
    for (int i = 0; i < kClients; ++i) {
        makeClient(&c, i);
        // SQLITE_STATIC makes SQLite use c in place without a copy, so c must not change before
        // the step is done. The next makeClient comes after both statements have run.
        sqlite3_bind_blob(rec, 1, &c, sizeof c, SQLITE_STATIC);
        sqlite3_step(rec);
        sqlite3_reset(rec);
        sqlite3_bind_blob(key, 1, c.szName, NAMEKEY_LEN, SQLITE_STATIC);
        // The row id must be taken between the two steps: after rec has run, as it is the id of
        // that client, and before key runs, as that insert replaces it.
        sqlite3_bind_int64(key, 2, sqlite3_last_insert_rowid(db));
        sqlite3_step(key);
        sqlite3_reset(key);
    }
    sqlite3_finalize(rec);
    sqlite3_finalize(key);
    exec(db, "COMMIT");
    return seconds(t0, Clock::now());
}

/* Reads the rows in key order and writes them to a file. */
double rawRead(sqlite3* db, const std::string& file)
{
    auto t0 = Clock::now();
    FILE* out = std::fopen(file.c_str(), "wb");
    sqlite3_stmt* q;
    // Field 0 is the value rawInsert gives its key entries. Each entry leads to its row by primary
    // key, so the rows are fetched in name order, not in the order they were stored.
    sqlite3_prepare_v2(db,
                       "SELECT r.data FROM key k JOIN rec r ON r.id = k.rec WHERE k.field = 0 "
                       "ORDER BY k.value COLLATE NOCASE",
                       -1, &q, nullptr);
    int n = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
        // The blob belongs to SQLite and is valid only until the next step, so it is written out
        // at once.
        std::fwrite(sqlite3_column_blob(q, 0), 1, static_cast<size_t>(sqlite3_column_bytes(q, 0)), out);
        ++n;
    }
    sqlite3_finalize(q);
    std::fclose(out);
    if (n != kClients)
        die("the raw read lost rows");
    return seconds(t0, Clock::now());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        die("usage: transfer_bench WORKDIR");
    const std::string work = argv[1];
    CxRegisterAppResources();
    // Set before any database work, so that an early message also goes to stderr.
    PlatformSetMessageBoxHandler(quietBox);

    /* The office of 100,000 clients, and the raw database of the same rows. */
    freshDatabases(work + "/office");
    writeClients();
    sqlite3* raw = rawOpen(work + "/raw.db");
    double rawIns = 1e9, rawRd = 1e9, exportBest = 1e9, importBest = 1e9;
    // The first of the three raw inserts. It comes this early because rawRead needs its rows; the
    // other two run in the import loop.
    rawIns = rawInsert(raw);

    const std::string file = work + "/CLIENT.ASC";
    EXPORTHOOKS exportHooks = {};
    for (int run = 0; run < kRuns; ++run) {
        // The raw read and the export take turns, so both meet much the same state of the machine.
        rawRd = std::min(rawRd, rawRead(raw, work + "/raw.out"));
        // Done before the clock starts, so ending the earlier run is not counted as export time.
        dbnEndRun();
        auto t0 = Clock::now();
        // TRUE exports every record, marked or not; FALSE says that no window keeps the list, so
        // the walk begins and ends it itself. This must come before the import loop, which points
        // the store at another directory.
        if (ExportRecordsToFile(file.c_str(), TRANSFER_CLIENTS, TRUE, FALSE, &exportHooks) != EXPORT_DONE)
            die("the export failed");
        exportBest = std::min(exportBest, seconds(t0, Clock::now()));
    }
    long size = static_cast<long>(std::filesystem::file_size(file));

    IMPORTHOOKS importHooks = {};
    for (int run = 0; run < kRuns; ++run) {
        // Round 0 has its raw time from the insert above. Later rounds close the database before
        // rawOpen removes its file, and insert into a new one.
        if (run > 0) {
            sqlite3_close(raw);
            raw = rawOpen(work + "/raw.db");
            rawIns = std::min(rawIns, rawInsert(raw));
        }
        // Each import starts with empty databases, so no client is there already to be asked
        // about. Creating them is not timed.
        freshDatabases(work + "/import");
        auto t0 = Clock::now();
        if (ImportRecordsFromFile(file.c_str(), TRANSFER_CLIENTS, TRUE, FALSE, &importHooks) != 1)
            die("the import failed");
        importBest = std::min(importBest, seconds(t0, Clock::now()));
    }
    sqlite3_close(raw);
    dbnEndRun();

    std::printf("export-100k: %.1f ms (%ld bytes)\n", exportBest * 1e3, size);
    std::printf("export-100k raw: %.1f ms\n", rawRd * 1e3);
    // A ratio above 1 means that the program took longer than raw SQLite: 300 ms against 200 ms
    // gives 1.50.
    std::printf("export-100k ratio: %.2f\n", exportBest / rawRd);
    std::printf("import-100k: %.1f ms\n", importBest * 1e3);
    std::printf("import-100k raw: %.1f ms\n", rawIns * 1e3);
    std::printf("import-100k ratio: %.2f\n", importBest / rawIns);
    return 0;
}
