/*
** Benchmarks of the work forms' filing, each through the data store and
** the program's own submission (forms/form_submit.h):
**   submit-1000  1,000 waiting time forms with comments (two lines each) of
**                100 clients filed into their folders in one group,
**                against raw SQLite doing the same moves in one transaction
**                in the same run: each form read with its lines, its folder
**                looked up, the form inserted with its key rows and set
**                links and its lines with theirs, and the new form, its
**                keys, links and lines deleted;
**   form-save    the median time from saving one time form (its durable
**                write, request 500) to the refilled list of the waiting
**                forms the work form window shows, on the large office
**                (cardinex-db generate), whose 500 forms wait already.
**                The form dialog itself is not timed: the figure is the
**                store's write and the list's refill that follow its Save.
**
** Usage: forms_bench WORKDIR [OFFICEDIR] (an empty scratch directory; the
** large office, copied into WORKDIR before it is written to).
*/
#include "forms/form_submit.h"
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

// Forms take their client as i % CLIENTS, so each client has 1000 / 100 = 10 forms waiting.
constexpr int FORMS = 1000;
constexpr int CLIENTS = 100;
// The length must stay between 81 and 160: rawSubmit cuts it at 80 into exactly two lines, here 80
// and 70 characters.
const std::string kComment(150, 'c');   /* two comment lines per form */

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Ends the whole process with status 1. std::exit does not unwind the callers' locals, so the
// scratch databases stay on disk as they were.
void die(const char* what)
{
    std::fprintf(stderr, "forms_bench: %s\n", what);
    std::exit(1);
}

// Stands in for the message box so that an unattended run never waits for a click: the text goes
// to stderr and the answer is always OK.
int quietBox(HWND, LPCSTR text, LPCSTR, UINT)
{
    std::fprintf(stderr, "forms_bench: message: %s\n", text ? text : "");
    return IDOK;
}

// The buffer needs 36 bytes. Only the text and its terminator are written, so callers that use all
// 36 bytes as a key must zero the buffer first.
void clientName(char* out, int i) { std::snprintf(out, 36, "Client %04d", i); }

char g_szDataBaseDir[256];

void hostDirectory(LPSTR out, int cch) { std::snprintf(out, static_cast<size_t>(cch), "%s", g_szDataBaseDir); }

// Must run before the store is used on a new directory. The path is put into the global first,
// because hostDirectory reads it from there whenever the store asks.
void useDirectory(const std::string& dir)
{
    std::snprintf(g_szDataBaseDir, sizeof g_szDataBaseDir, "%s", dir.c_str());
    STOREHOST host = {};
    host.pfnDataBaseDirectory = hostDirectory;
    StoreSetHost(&host);
}

// LHND gives a movable, zero-filled block, so everything after the two-byte request code starts as
// zero. The caller owns the handle.
HLOCAL block(WORD code, UINT size)
{
    HLOCAL h = LocalAlloc(LHND, size);
    std::memcpy(LocalLock(h), &code, 2);
    LocalUnlock(h);
    return h;
}

// Takes over the block: it is freed whether or not the write succeeded, so the caller must not
// touch h again. DBV_LIMIT counts as success here.
void write(HLOCAL h)
{
    SHORT rc = dbv_Write(h);
    LocalFree(h);
    if (rc != DBV_OK && rc != DBV_LIMIT)
        die("a write failed");
}

HLOCAL namedBlock(WORD code, UINT size, const char* name)
{
    HLOCAL h = block(code, size);
    // The name is copied without its terminator; the zero-filled block supplies it, so size must
    // leave at least one byte after the name.
    std::memcpy(static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD, name, std::strlen(name));
    LocalUnlock(h);
    return h;
}

/* A time form of the NEWFORM folder naming a client, with the comments. */
HLOCAL newForm(int i, HLOCAL hComment)
{
    HLOCAL h = block(RQ_NEWTIMEFORM, sizeof(REQTIMEFORM));
    auto* p = static_cast<REQTIMEFORM*>(LocalLock(h));
    std::memcpy(p->h.szOwner, NEWFORM_FOLDER, sizeof NEWFORM_FOLDER);
    // The form carries only the handle, not the text, so the comment block must outlive the write
    // of the form. The callers share one block among all their forms and free it after the loop.
    p->h.hComment = static_cast<SHORT>(hComment);
    // The moduli spread the names evenly: form 250 gets Client 0050, Prof 10 and Activity 10.
    clientName(p->rec.c.szClient, i % CLIENTS);
    std::snprintf(p->rec.c.szProLastName, 21, "Prof %d", i % 40);
    std::snprintf(p->rec.c.szActivity, 36, "Activity %d", i % 60);
    // Dates fill eight characters with no terminator, hence memcpy and not a string copy.
    std::memcpy(p->rec.achFromDate, "20240115", 8);
    std::memcpy(p->rec.achToDate, "20240115", 8);
    p->rec.lHours = 60 + i;
    LocalUnlock(h);
    return h;
}

HLOCAL commentBlock()
{
    // The extra byte stays zero from LHND and terminates the text.
    HLOCAL h = LocalAlloc(LHND, static_cast<UINT>(kComment.size() + 1));
    std::memcpy(LocalLock(h), kComment.data(), kComment.size());
    LocalUnlock(h);
    return h;
}

/* ---- raw SQLite: the same moves in one transaction ---- */

constexpr int kRawFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

// Accepts several statements in one string and stops the benchmark at the first that fails.
void exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "forms_bench: %s: %s\n", sql, err ? err : "");
        std::exit(1);
    }
}

// The caller must finalize the statement before closing the database.
sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        die(sqlite3_errmsg(db));
    return s;
}

/* Steps a statement to its end and resets it. */
void run(sqlite3_stmt* s)
{
    while (sqlite3_step(s) == SQLITE_ROW) {
    }
    // Without the reset the statement could not be bound to new values for its next use.
    sqlite3_reset(s);
}

double rawSubmit(const std::string& path)
{
    // A database left by an earlier run would make the CREATE TABLE statements fail; a missing
    // file is no error.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, kRawFlags, nullptr) != SQLITE_OK)
        die("cannot open the raw database");
    // In WAL mode synchronous=FULL syncs the log at each commit, so the timed commit is durable.
    // The unique index link_m lets a record be a member of a given set just once.
    exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
             "CREATE TABLE rec(id INTEGER PRIMARY KEY, type INTEGER NOT NULL, data BLOB NOT NULL);"
             "CREATE TABLE key(field INTEGER NOT NULL, value BLOB NOT NULL, rec INTEGER NOT NULL);"
             "CREATE INDEX key_v ON key(field, value COLLATE NOCASE);"
             "CREATE INDEX key_r ON key(rec);"
             "CREATE TABLE link(setid INTEGER NOT NULL, owner INTEGER NOT NULL, member INTEGER NOT NULL,"
             " ord INTEGER NOT NULL);"
             "CREATE INDEX link_o ON link(setid, owner, ord);"
             "CREATE UNIQUE INDEX link_m ON link(setid, member);");
    sqlite3_stmt* insRec = prepare(db, "INSERT INTO rec(type, data) VALUES(?1, ?2)");
    sqlite3_stmt* insKey = prepare(db, "INSERT INTO key(field, value, rec) VALUES(?1, ?2, ?3)");
    sqlite3_stmt* insLink = prepare(db, "INSERT INTO link(setid, owner, member, ord) VALUES(?1, ?2, ?3, ?4)");
    auto addRec = [&](int type, const void* data, int n) {
        sqlite3_bind_int(insRec, 1, type);
        sqlite3_bind_blob(insRec, 2, data, n, SQLITE_TRANSIENT);
        run(insRec);
        // Has to be read straight after the insert, before another insert on this connection
        // replaces it.
        return sqlite3_last_insert_rowid(db);
    };
    auto addKey = [&](int field, const void* value, sqlite3_int64 r) {
        sqlite3_bind_int(insKey, 1, field);
        // Binds 36 bytes whatever the length of the name. Blobs compare byte for byte, so the
        // bytes after the name must match too for a lookup to succeed.
        sqlite3_bind_blob(insKey, 2, value, 36, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insKey, 3, r);
        run(insKey);
    };
    auto addLink = [&](int set, sqlite3_int64 owner, sqlite3_int64 member, int ord) {
        sqlite3_bind_int(insLink, 1, set);
        sqlite3_bind_int64(insLink, 2, owner);
        sqlite3_bind_int64(insLink, 3, member);
        sqlite3_bind_int(insLink, 4, ord);
        run(insLink);
    };

    /* The same office: the NEWFORM folder, the clients' folders, the forms. */
    exec(db, "BEGIN");
    char name[36] = {};
    std::memcpy(name, NEWFORM_FOLDER, sizeof NEWFORM_FOLDER);
    sqlite3_int64 newFolder = addRec(10003, name, 38);
    addKey(3000, name, newFolder);
    for (int c = 0; c < CLIENTS; ++c) {
        // Clears what the previous name left behind, so the folder's key equals the zero-filled
        // szClient of the forms.
        std::memset(name, 0, sizeof name);
        clientName(name, c);
        sqlite3_int64 f = addRec(10003, name, 38);
        addKey(3000, name, f);
    }
    for (int i = 0; i < FORMS; ++i) {
        TIMEFORM form{};
        clientName(form.c.szClient, i % CLIENTS);
        std::snprintf(form.c.szProLastName, 21, "Prof %d", i % 40);
        std::snprintf(form.c.szActivity, 36, "Activity %d", i % 60);
        sqlite3_int64 r = addRec(10000, &form, sizeof form);
        addKey(0, form.c.szClient, r);
        addKey(4, form.c.szActivity, r);
        addKey(14, form.c.szProLastName, r);
        // The order number is the form's index, so the timed walk reads the forms in the order
        // they were made.
        addLink(20000, newFolder, r, i);
        for (int k = 0; k < 2; ++k) {
            char line[80] = {};
            // For k = 0 this copies 80 characters; for k = 1 it copies min(80, 150 - 80) = 70 and
            // leaves ten zero bytes.
            std::memcpy(line, kComment.data() + k * 80, std::min<size_t>(80, kComment.size() - k * 80));
            addLink(20001, r, addRec(10004, line, 80), k);
        }
    }
    // The setup is committed before the clock starts, so its cost is not in the figure. The
    // statements below are prepared early for the same reason.
    exec(db, "COMMIT");

    sqlite3_stmt* walk = prepare(db, "SELECT member FROM link WHERE setid = 20000 AND owner = ?1 ORDER BY ord");
    sqlite3_stmt* readRec = prepare(db, "SELECT data FROM rec WHERE id = ?1");
    sqlite3_stmt* lines = prepare(db, "SELECT member FROM link WHERE setid = 20001 AND owner = ?1 ORDER BY ord");
    sqlite3_stmt* folder = prepare(db, "SELECT rec FROM key WHERE field = 3000 AND value = ?1 COLLATE NOCASE");
    sqlite3_stmt* lastOrd = prepare(db, "SELECT coalesce(max(ord), -1) FROM link WHERE setid = 20000 AND owner = ?1");
    sqlite3_stmt* delKeys = prepare(db, "DELETE FROM key WHERE rec = ?1");
    sqlite3_stmt* delFormLink = prepare(db, "DELETE FROM link WHERE setid = 20000 AND member = ?1");
    sqlite3_stmt* delLineLinks = prepare(db, "DELETE FROM link WHERE setid = 20001 AND owner = ?1");
    sqlite3_stmt* delRec = prepare(db, "DELETE FROM rec WHERE id = ?1");
    auto del = [&](sqlite3_stmt* s, sqlite3_int64 id) {
        sqlite3_bind_int64(s, 1, id);
        run(s);
    };

    auto t0 = Clock::now();
    exec(db, "BEGIN");
    // The ids are gathered before any form is moved, because the loop inserts into and deletes
    // from the very table this query walks.
    std::vector<sqlite3_int64> waiting;
    sqlite3_bind_int64(walk, 1, newFolder);
    while (sqlite3_step(walk) == SQLITE_ROW)
        waiting.push_back(sqlite3_column_int64(walk, 0));
    sqlite3_reset(walk);
    for (sqlite3_int64 r : waiting) {
        TIMEFORM form{};
        sqlite3_bind_int64(readRec, 1, r);
        // The blob pointer is valid only until the statement is stepped or reset, so the form is
        // copied out first.
        if (sqlite3_step(readRec) == SQLITE_ROW)
            std::memcpy(&form, sqlite3_column_blob(readRec, 0), sizeof form);
        sqlite3_reset(readRec);
        // text keeps the contents for the new lines, lineIds the old records to delete; both
        // follow the order of the lines.
        std::vector<std::string> text;
        std::vector<sqlite3_int64> lineIds;
        sqlite3_bind_int64(lines, 1, r);
        while (sqlite3_step(lines) == SQLITE_ROW)
            lineIds.push_back(sqlite3_column_int64(lines, 0));
        sqlite3_reset(lines);
        for (sqlite3_int64 l : lineIds) {
            sqlite3_bind_int64(readRec, 1, l);
            if (sqlite3_step(readRec) == SQLITE_ROW)
                text.emplace_back(static_cast<const char*>(sqlite3_column_blob(readRec, 0)), 80);
            sqlite3_reset(readRec);
        }
        // SQLITE_STATIC makes no copy: form must stay unchanged until the lookup is done, and the
        // next pass binds anew before stepping.
        sqlite3_bind_blob(folder, 1, form.c.szClient, 36, SQLITE_STATIC);
        sqlite3_int64 owner = sqlite3_step(folder) == SQLITE_ROW ? sqlite3_column_int64(folder, 0) : 0;
        sqlite3_reset(folder);
        sqlite3_bind_int64(lastOrd, 1, owner);
        // An empty folder yields -1 + 1 = 0. Form 250 is the third for Client 0050, after 50 and
        // 150, so it gets 2.
        int ord = sqlite3_step(lastOrd) == SQLITE_ROW ? sqlite3_column_int(lastOrd, 0) + 1 : 0;
        sqlite3_reset(lastOrd);
        // The form gets a new id, so the deletions by the old id r further down cannot touch the
        // filed copy.
        sqlite3_int64 filed = addRec(10000, &form, sizeof form);
        addKey(0, form.c.szClient, filed);
        addKey(4, form.c.szActivity, filed);
        addKey(14, form.c.szProLastName, filed);
        addLink(20000, owner, filed, ord);
        for (size_t k = 0; k < text.size(); ++k)
            addLink(20001, filed, addRec(10009, text[k].data(), 80), static_cast<int>(k));
        // The line links can go first because lineIds already holds the ids; the schema has no
        // cascades, so keys, links, lines and form each need their own delete.
        del(delLineLinks, r);
        for (sqlite3_int64 l : lineIds)
            del(delRec, l);
        del(delKeys, r);
        del(delFormLink, r);
        del(delRec, r);
    }
    // The commit belongs inside the timed span, since the sync to disk happens here.
    exec(db, "COMMIT");
    auto t1 = Clock::now();
    // sqlite3_close refuses to close a connection that still has unfinalized statements.
    for (sqlite3_stmt* s : {insRec, insKey, insLink, walk, readRec, lines, folder, lastOrd, delKeys, delFormLink,
                            delLineLinks, delRec})
        sqlite3_finalize(s);
    sqlite3_close(db);
    return seconds(t0, t1);
}

/* ---- the benchmarks ---- */

void benchSubmit(const std::string& work)
{
    std::string dir = work + "/submit";
    std::filesystem::create_directories(dir);
    if (EngineCreateDatabases(dir.c_str()) != 0)
        die("cannot create the databases");
    useDirectory(dir);
    // The whole office is written as one group, outside the timed span.
    if (!dbv_BeginBulk(LN_NOTIFYOFF | LN_LISTSOFF))
        die("cannot begin a bulk group");
    write(namedBlock(RQ_NEWFORMFOLDER, REQPLAIN_RECORD + sizeof(FOLDER), NEWFORM_FOLDER));
    char name[36];
    for (int c = 0; c < CLIENTS; ++c) {
        std::memset(name, 0, sizeof name);
        clientName(name, c);
        // Client record and folder carry the same name, which is also the name the forms hold in
        // szClient.
        write(namedBlock(RQ_CLIENT, REQPLAIN_RECORD + sizeof(CLIENT), name));
        write(namedBlock(RQ_WIPFOLDER, REQPLAIN_RECORD + sizeof(FOLDER), name));
    }
    HLOCAL text = commentBlock();
    for (int i = 0; i < FORMS; ++i)
        write(newForm(i, text));
    // Only now may the comment go: every form written above refers to this one block.
    LocalFree(text);
    if (dbv_EndBulk(1) != DBV_OK)
        die("the office did not commit");
    dbnEndRun();

    auto t0 = Clock::now();
    int nFiled = 0;
    SHORT rc = SubmitNewForms(&nFiled);
    auto t1 = Clock::now();
    // A submission that filed only part of the forms would look fast, so no figure is printed
    // unless all 1,000 were filed.
    if (rc != DBV_OK || nFiled != FORMS)
        die("the submission did not file every form");
    dbnEndRun();
    // Checked after the clock has stopped and before anything is printed, so a result stands only
    // for databases that pass.
    if (EngineCheckDirectory(dir.c_str(), nullptr, nullptr) != 0)
        die("the databases do not pass the check after the submission");
    double store = seconds(t0, t1);
    double raw = rawSubmit(work + "/raw-submit.db");
    std::printf("submit-1000: %.1f ms\n", store * 1e3);
    std::printf("submit-1000 raw: %.1f ms\n", raw * 1e3);
    // Above 1 the store is slower than raw SQLite: 60 ms against 40 ms prints 1.50.
    std::printf("submit-1000 ratio: %.2f\n", store / raw);
}

void benchFormSave(const std::string& work, const std::string& office)
{
    namespace fs = std::filesystem;
    std::string dir = work + "/office";
    // Leftovers of an earlier run would make copy_file throw on existing names. All writing goes
    // to this copy, not to the office given.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const fs::directory_entry& e : fs::directory_iterator(office))
        if (e.is_regular_file())
            fs::copy_file(e.path(), dir + "/" + e.path().filename().string());
    useDirectory(dir);
    HGLOBAL hPage = dbv_BeginSimpleList(0, 0, LT_CLIENTDROPDOWN);
    auto* p = hPage ? static_cast<KEYPAGE*>(GlobalLock(hPage)) : nullptr;
    if (!p || p->nCount == 0)
        die("the large office has no clients");
    char client[36];
    // Takes the middle client of the list, entry 3 of 7 for instance, and copies the key while the
    // page is still locked.
    std::memcpy(client, KeyPageEntries(p)[p->nCount / 2].szKey, 36);
    GlobalUnlock(hPage);

    /* The window keeps the new form database open and list 1025 built. */
    dbv_Open(SLOT_NFM);
    HLOCAL folder = namedBlock(RQ_NEWFORMFOLDER, REQPLAIN_RECORD + sizeof(FOLDER), NEWFORM_FOLDER);
    // An office that already has the folder keeps it; only a missing one is written.
    if (dbv_Read(folder) == DBV_NOTFOUND)
        dbv_Write(folder);
    LocalFree(folder);
    HLOCAL text = commentBlock();
    HGLOBAL hForms = dbv_BeginList(0, LT_NEWFORMS, 0, GetSortType(122, LT_NEWFORMS));
    auto* l0 = hForms ? static_cast<LEVEL2LIST*>(GlobalLock(hForms)) : nullptr;
    if (!l0)
        die("no list of the new forms");
    // The baseline for the check after each save, so it must be taken before the first form is
    // written.
    DWORD nWaiting = l0->nCount;
    GlobalUnlock(hForms);

    std::vector<double> times;
    for (int i = 0; i < 60; ++i) {
        HLOCAL h = newForm(1000 + i, text);
        // Puts a client that exists in this office in place of the generated name. Building the
        // form stays outside the timed span.
        std::memcpy(static_cast<BYTE*>(LocalLock(h)) + REQMEMBER_RECORD, client, 36);
        LocalUnlock(h);
        auto t0 = Clock::now();
        // Calls the store directly, not write(), so that freeing the block and judging the result
        // wait until the clock has stopped.
        SHORT rc = dbv_Write(h);
        /* The notice refills the window's list: the walk of its chain. */
        HGLOBAL hList = dbv_BeginList(0, LT_NEWFORMS, 0, SORT_NONE);
        DWORD n = 0;
        if (auto* l = hList ? static_cast<LEVEL2LIST*>(GlobalLock(hList)) : nullptr) {
            // Follows the links entry by entry until -1 instead of trusting nCount, so the figure
            // includes a pass over the whole list.
            for (LONG c = l->nHead; c != -1; c = Level2Entry(l, c)->nNext)
                ++n;
            GlobalUnlock(hList);
        }
        auto t1 = Clock::now();
        LocalFree(h);
        // With 500 forms waiting, the third save (i = 2) must show 503. A list that could not be
        // built leaves n at 0 and fails here too.
        if (rc != DBV_OK || n != nWaiting + 1 + static_cast<DWORD>(i))
            die("a saved form is not in the list");
        times.push_back(seconds(t0, t1));
    }
    LocalFree(text);
    dbv_Close(SLOT_NFM);
    dbnEndRun();
    std::sort(times.begin(), times.end());
    // Of 60 sorted times this picks index 30, the upper of the two middle ones; the last is the
    // worst.
    std::printf("form-save: %.2f ms\n", times[times.size() / 2] * 1e3);
    std::printf("form-save forms waiting: %lu\n", static_cast<unsigned long>(nWaiting));
    std::printf("form-save worst: %.2f ms\n", times.back() * 1e3);
    fs::remove_all(dir);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
        die("usage: forms_bench WORKDIR [OFFICEDIR]");
    CxRegisterAppResources();
    // Installed before the first benchmark, so that a message raised during any of the store's
    // work reaches quietBox.
    PlatformSetMessageBoxHandler(quietBox);
    std::string work = argv[1];
    benchSubmit(work);
    // The second benchmark runs only when an office directory is given; the first needs nothing
    // but WORKDIR.
    if (argc == 3)
        benchFormSave(work, argv[2]);
    return 0;
}
