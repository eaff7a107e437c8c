/*
** auto-invoice-20k: automatic invoicing of every client of the large
** office (cardinex-db generate) with its unbilled work forms, no drafts,
** run by the program's own code (AutoInvoiceRun, one transaction per
** client) on a copy of the office, against raw SQLite doing the same
** record moves on another copy in the same run: per client, in one durable
** transaction, the client and the invoice settings read, the invoice and
** its introduction line written and linked to the folder, each form read,
** its item written and linked, the form moved under the item, each item
** read and linked onto the invoice and unlinked again (the totals and the
** detaching), the folder's flag and the invoice updated.
**
** The invoice numbers are kept in memory here: the settings file's number
** belongs to the application kit, which a benchmark does not link.
**
** Usage: auto_invoice_bench OFFICE WORKDIR (a generated office, which is
** copied, and an empty scratch directory).
*/
#include "billing/auto_invoice_run.h"
#include "billing/invoice_math.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/host.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include "platform/message_box.h"
#include "resources/app.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Ends the process through std::exit, which runs no local destructors: open databases are left as
// they are and the copies under the work folder stay on disk until copyOffice removes them at the
// next start.
void die(const std::string& what)
{
    std::fprintf(stderr, "auto_invoice_bench: %s\n", what.c_str());
    std::exit(1);
}

/* The messages the run shows, counted by text. */
std::map<std::string, int> g_messages;
// Answers IDOK at once, so the run never waits for a user; a null text is counted under the empty
// string.
int countBox(HWND, LPCSTR text, LPCSTR, UINT)
{
    g_messages[text ? text : ""]++;
    return IDOK;
}

// The directory hook takes no context pointer, so the folder it answers with has to be a global;
// programRun fills it before it hands the hook to the store.
char g_szDataBaseDir[256];
void hostDirectory(LPSTR out, int cch) { std::snprintf(out, static_cast<size_t>(cch), "%s", g_szDataBaseDir); }

/* ---- the program's run ---- */

struct NUMBERS {
    std::string last = "00010000";
};

// Gives the number after the last one and keeps it as the new last, so successive calls in one run
// never start again from the same number. p is the NUMBERS that programRun puts in pCtx.
void giveOut(void* p, LPSTR out)
{
    auto* n = static_cast<NUMBERS*>(p);
    NextInvoiceNumberAfter(n->last.c_str(), out);
    n->last = out;
}

// Returns the seconds AutoInvoiceRun takes on the office in dir; its counts come back through
// pResult. Setting up the host and hooks falls outside the timed span.
double programRun(const std::string& dir, AUTOINVOICERESULT* pResult)
{
    std::snprintf(g_szDataBaseDir, sizeof g_szDataBaseDir, "%s", dir.c_str());
    STOREHOST host = {};
    host.pfnDataBaseDirectory = hostDirectory;
    StoreSetHost(&host);
    NUMBERS numbers;
    AUTOINVOICEHOOKS hooks = {};
    hooks.pCtx = &numbers;
    hooks.wStyle = 71;
    hooks.pfnGiveOutNumber = giveOut;
    auto t0 = Clock::now();
    // Notifications are held back for the whole run and resumed before the result is checked, so
    // the pair stays balanced whatever the run answers. Both calls are inside the measured time.
    dbv_UnRegisterWindow(0, REG_SUSPENDNOTIFY);
    int rc = AutoInvoiceRun(&hooks, -1, "20260115", pResult);
    dbv_RegisterWindow(0, REG_RESUMENOTIFY);
    auto t1 = Clock::now();
    if (rc != AUTOINVOICE_DONE)
        die("the run did not finish");
    // Comes after t1, so what it costs is not part of the figure.
    dbnEndRun();
    return seconds(t0, t1);
}

/* ---- the raw reference ---- */

void exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK)
        die(std::string(sql) + ": " + (err ? err : ""));
}

// The caller owns the statement and must finalize it. On failure the SQL is put into the message,
// as many different statements pass through here.
sqlite3_stmt* prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
        die(sql + ": " + sqlite3_errmsg(db));
    return s;
}

// For statements that give no rows: anything but SQLITE_DONE ends the benchmark. The reset makes
// the statement ready for its next binding, which SQLite refuses on one that was stepped and not
// reset.
void done(sqlite3_stmt* s)
{
    if (sqlite3_step(s) != SQLITE_DONE)
        die(std::string("raw step failed: ") + sqlite3_errmsg(sqlite3_db_handle(s)));
    sqlite3_reset(s);
}

// The statements are prepared once and used again for every client, so the timed loop pays for
// binding and stepping but not for parsing SQL.
struct RAW {
    sqlite3* db;
    sqlite3_stmt *readRec, *insertRec, *updateRec, *link, *unlink, *nextOrd, *members;
};

// The blob is copied before the reset, because SQLite's column pointer is no longer valid after
// it. A rid with no record gives an empty string.
std::string readRec(RAW& r, sqlite3_int64 rid)
{
    sqlite3_bind_int64(r.readRec, 1, rid);
    std::string data;
    if (sqlite3_step(r.readRec) == SQLITE_ROW)
        data.assign(static_cast<const char*>(sqlite3_column_blob(r.readRec, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(r.readRec, 0)));
    sqlite3_reset(r.readRec);
    return data;
}

// SQLITE_STATIC makes SQLite read the caller's memory without a copy; that holds because done()
// executes the insert before this returns. The rowid returned serves as the new record's rid in
// the links.
sqlite3_int64 insertRec(RAW& r, LONG type, const void* data, int n)
{
    sqlite3_bind_int64(r.insertRec, 1, type);
    sqlite3_bind_blob(r.insertRec, 2, data, n, SQLITE_STATIC);
    done(r.insertRec);
    return sqlite3_last_insert_rowid(r.db);
}

void updateRec(RAW& r, sqlite3_int64 rid, const void* data, int n)
{
    sqlite3_bind_blob(r.updateRec, 1, data, n, SQLITE_STATIC);
    sqlite3_bind_int64(r.updateRec, 2, rid);
    done(r.updateRec);
}

// Adds the record at the end of the owner's set: the order number is one more than the highest
// there. Orders 1, 2 and 5 give 6, and an empty set gives 0 + 1 = 1 through COALESCE.
void link(RAW& r, LONG set, sqlite3_int64 owner, sqlite3_int64 rid, LONG type)
{
    sqlite3_bind_int64(r.nextOrd, 1, set);
    sqlite3_bind_int64(r.nextOrd, 2, owner);
    sqlite3_int64 ord = sqlite3_step(r.nextOrd) == SQLITE_ROW ? sqlite3_column_int64(r.nextOrd, 0) : 1;
    sqlite3_reset(r.nextOrd);
    sqlite3_bind_int64(r.link, 1, set);
    sqlite3_bind_int64(r.link, 2, owner);
    sqlite3_bind_int64(r.link, 3, ord);
    sqlite3_bind_int64(r.link, 4, rid);
    sqlite3_bind_int64(r.link, 5, type);
    done(r.link);
}

// Needs no owner: the record is taken out of the set whoever owns it there. Deleting no row also
// ends in SQLITE_DONE and passes.
void unlink(RAW& r, LONG set, sqlite3_int64 rid)
{
    sqlite3_bind_int64(r.unlink, 1, rid);
    sqlite3_bind_int64(r.unlink, 2, set);
    done(r.unlink);
}

// Collects all the rids before returning, so the caller can unlink and link rows of the same table
// while it goes through the list, without disturbing an open query.
std::vector<sqlite3_int64> members(RAW& r, LONG set, sqlite3_int64 owner)
{
    std::vector<sqlite3_int64> out;
    sqlite3_bind_int64(r.members, 1, set);
    sqlite3_bind_int64(r.members, 2, owner);
    while (sqlite3_step(r.members) == SQLITE_ROW)
        out.push_back(sqlite3_column_int64(r.members, 0));
    sqlite3_reset(r.members);
    return out;
}

double rawRun(const std::string& file, long* pnClients, long* pnForms)
{
    RAW r = {};
    if (sqlite3_open_v2(file.c_str(), &r.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        die("cannot open the raw copy");
    // With synchronous=FULL in WAL mode each COMMIT syncs the log to disk, which makes every
    // client's transaction durable and puts that cost into the reference.
    exec(r.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    r.readRec = prepare(r.db, "SELECT data FROM db_fm_rec WHERE rid = ?");
    r.insertRec = prepare(r.db, "INSERT INTO db_fm_rec(type, data) VALUES(?, ?)");
    r.updateRec = prepare(r.db, "UPDATE db_fm_rec SET data = ? WHERE rid = ?");
    r.link = prepare(r.db, "INSERT INTO db_fm_member(setno, owner, ord, rid, mtype) VALUES(?, ?, ?, ?, ?)");
    r.unlink = prepare(r.db, "DELETE FROM db_fm_member WHERE rid = ? AND setno = ?");
    r.nextOrd = prepare(r.db, "SELECT COALESCE(MAX(ord), 0) + 1 FROM db_fm_member WHERE setno = ? AND owner = ?");
    r.members = prepare(r.db, "SELECT rid FROM db_fm_member WHERE setno = ? AND owner = ? ORDER BY ord");
    sqlite3_stmt* client = prepare(r.db, "SELECT data FROM db_cli_rec WHERE rid = ?");
    sqlite3_stmt* settings = prepare(r.db, "SELECT data FROM db_gen_rec WHERE type = 10001 LIMIT 1");

    /* The folders in name order with the rid of their client (not timed:
    ** the program has its folder list built too). */
    struct Folder {
        sqlite3_int64 rid, client;
        std::string data;
    };
    std::vector<Folder> folders;
    std::map<std::string, sqlite3_int64> clients;
    sqlite3_stmt* q = prepare(r.db, "SELECT rid, data FROM db_cli_rec WHERE type = 10000");
    // The key is the first 36 bytes of the client record, cut at the first zero byte by c_str(),
    // so that padding after a shorter name does not spoil the match with a folder's name.
    while (sqlite3_step(q) == SQLITE_ROW)
        clients[std::string(static_cast<const char*>(sqlite3_column_blob(q, 1)), 36).c_str()] =
            sqlite3_column_int64(q, 0);
    sqlite3_finalize(q);
    q = prepare(r.db, "SELECT rid, data FROM db_fm_rec WHERE type = 10003");
    while (sqlite3_step(q) == SQLITE_ROW) {
        std::string data(static_cast<const char*>(sqlite3_column_blob(q, 1)),
                         static_cast<size_t>(sqlite3_column_bytes(q, 1)));
        // The folder's record begins with the name too, and c_str() again ends it at the zero
        // byte. A name not in the map gets rid 0.
        folders.push_back({sqlite3_column_int64(q, 0), clients[data.c_str()], data});
    }
    sqlite3_finalize(q);

    *pnClients = *pnForms = 0;
    auto t0 = Clock::now();
    for (Folder& f : folders) {
        // Points into the bytes of f.data itself, so the flag set further down is already in the
        // record when updateRec writes it back.
        auto* folder = reinterpret_cast<FOLDER*>(f.data.data());
        // Bit 0 marks a folder as done; it is the bit set at the end of this loop. The test stands
        // before BEGIN, so skipping leaves no transaction open.
        if (folder->bFlags & 1)
            continue;
        // Takes the write lock at the start, not at the first insert. One transaction for each
        // folder means one commit for each invoice.
        exec(r.db, "BEGIN IMMEDIATE");
        sqlite3_bind_int64(client, 1, f.client);
        // The row is fetched only for the cost of reading it; nothing below uses its contents. The
        // same goes for the settings.
        sqlite3_step(client);
        sqlite3_reset(client);
        sqlite3_step(settings);
        sqlite3_reset(settings);
        INVOICE inv = {};
        sqlite3_int64 invoice = insertRec(r, RT_INVOICE, &inv, sizeof inv);
        link(r, SET_FM_WIPINVOICE, f.rid, invoice, RT_INVOICE);
        char line[80] = "Thank you for your business.";
        sqlite3_int64 intro = insertRec(r, RT_INVOICELINE, line, sizeof line);
        link(r, SET_FM_INVOICECOMMENT, invoice, intro, RT_INVOICELINE);
        std::vector<sqlite3_int64> items;
        for (sqlite3_int64 form : members(r, SET_FM_WIPFORMS, f.rid)) {
            std::string data = readRec(r, form);
            INVOICEITEM item = {};
            // The sequence counts from 0: items has not yet received this item, so the first form
            // gets 0 and the third gets 2.
            item.nSequence = static_cast<SHORT>(items.size());
            sqlite3_int64 rid = insertRec(r, RT_INVOICEITEM, &item, sizeof item);
            link(r, SET_FM_WIPITEMS, f.rid, rid, RT_INVOICEITEM);
            unlink(r, SET_FM_WIPFORMS, form);
            link(r, SET_FM_ITEMFORMS, rid, form, RT_TIMEFORM);
            items.push_back(rid);
            ++*pnForms;
        }
        // All items are linked before any is unlinked, so the invoice's set grows to its full
        // length first. Afterwards it is empty again, while the items remain in the folder's
        // SET_FM_WIPITEMS.
        for (sqlite3_int64 item : items) {
            readRec(r, item);
            link(r, SET_FM_INVOICEITEMS, invoice, item, RT_INVOICEITEM);
        }
        for (sqlite3_int64 item : items)
            unlink(r, SET_FM_INVOICEITEMS, item);
        folder->bFlags |= 1;
        updateRec(r, f.rid, f.data.data(), static_cast<int>(f.data.size()));
        updateRec(r, invoice, &inv, sizeof inv);
        exec(r.db, "COMMIT");
        ++*pnClients;
    }
    auto t1 = Clock::now();
    // All statements must be finalized before the close, since sqlite3_close refuses a connection
    // that still has some. The clock has stopped by now.
    for (sqlite3_stmt* s : {r.readRec, r.insertRec, r.updateRec, r.link, r.unlink, r.nextOrd, r.members, client, settings})
        sqlite3_finalize(s);
    sqlite3_close(r.db);
    return seconds(t0, t1);
}

/* The office's folder list and work in process, counted. */
long countRows(const std::string& file, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = prepare(db, sql);
    long n = sqlite3_step(s) == SQLITE_ROW ? static_cast<long>(sqlite3_column_int64(s, 0)) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

// The target is removed first because a plain recursive copy fails on files that already exist,
// such as those left by a run that ended in die().
void copyOffice(const std::string& from, const std::string& to)
{
    std::filesystem::remove_all(to);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        die("usage: auto_invoice_bench OFFICE WORKDIR");
    std::string office = argv[1], work = argv[2];
    CxRegisterAppResources();
    PlatformSetMessageBoxHandler(countBox);

    // Both runs change their data, so each gets a fresh copy; the generated office is only read
    // and can serve again.
    std::string mine = work + "/office", raw = work + "/raw";
    copyOffice(office, mine);
    copyOffice(office, raw);
    long nForms = countRows(mine + "/cardinex.db",
                            "SELECT count(*) FROM db_fm_member WHERE setno = 20000");
    long nFolders = countRows(mine + "/cardinex.db", "SELECT count(*) FROM db_fm_rec WHERE type = 10003");

    AUTOINVOICERESULT result = {};
    double program = programRun(mine, &result);
    // The same count as before the run: the difference is the number of forms that left the set.
    // With 500 before and 20 after, 480 were piped.
    long nLeft = countRows(mine + "/cardinex.db", "SELECT count(*) FROM db_fm_member WHERE setno = 20000");
    long nRawClients = 0, nRawForms = 0;
    double reference = rawRun(raw + "/cardinex.db", &nRawClients, &nRawForms);

    // The time for a client is the whole run divided by the invoices made: 40 s for 8,000 invoices
    // is 5 ms. With no invoice it prints 0 and avoids the division.
    std::printf("auto-invoice-20k: %.1f s (%ld invoices of %ld folders, %ld forms piped, %.2f ms a client)\n", program,
                static_cast<long>(result.nInvoiced), nFolders, nForms - nLeft,
                result.nInvoiced ? program * 1e3 / result.nInvoiced : 0.0);
    std::printf("auto-invoice-20k raw: %.1f s (%ld invoices, %ld forms)\n", reference, nRawClients, nRawForms);
    std::printf("auto-invoice-20k ratio: %.2f\n", program / reference);
    for (const auto& m : g_messages)
        std::printf("auto-invoice-20k message (%d times): %s\n", m.second, m.first.c_str());
    // The ratio means something only if both sides did equal work, so differing invoice or form
    // counts fail the benchmark. The figures are already printed, and both copies stay on disk for
    // a look.
    if (result.nInvoiced != nRawClients || nForms - nLeft != nRawForms)
        die("the run and the reference did not invoice the same");
    std::filesystem::remove_all(mine);
    std::filesystem::remove_all(raw);
    return 0;
}
