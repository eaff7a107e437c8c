/*
** Benchmark of the period close:
**   close-period-large  a month's close on the large office (the roll-over
**                       of the client figures, the deletion and the
**                       recording of the closing date, without its optional
**                       reports), at the month
**                       end by which a tenth of its paid invoices were
**                       paid, so that the close deletes them with their
**                       items, work forms, payments and comments and the
**                       folders that empty, as one transaction; against raw
**                       SQLite deleting the same rows in one transaction in
**                       the same run (goal ratio <= 3).
**
** Usage: close_bench OFFICE WORKDIR. The office is copied twice into
** WORKDIR, once for each side, and left as it was.
*/
#include "billing/close_records.h"
#include "reports/client_analysis.h"
#include "reports/report_dialog.h"
#include "platform/memory.h"
#include "resources/app.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/engine/integrity.h"
#include "store/host.h"
#include "store/records.h"
#include "store/selection.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

std::string g_dir;

void die(const char* what)
{
    std::fprintf(stderr, "close_bench: %s\n", what);
    std::exit(1);
}

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void DataDirectory(LPSTR out, int cch) { std::snprintf(out, static_cast<size_t>(cch), "%s", g_dir.c_str()); }

void Exec(sqlite3* db, const std::string& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "close_bench: %s: %s\n", sql.c_str(), err ? err : "?");
        std::exit(1);
    }
}

long Number(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* s = nullptr;
    long n = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        n = static_cast<long>(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    return n;
}

std::string Text(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* s = nullptr;
    std::string t;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
        sqlite3_column_text(s, 0))
        t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return t;
}

void CopyOffice(const std::string& from, const std::string& to)
{
    fs::create_directories(to);
    for (const char* f : {"cardinex.db", "cardinex.db-wal", "cardinex.db-shm"})
        if (fs::exists(from + "/" + f))
            fs::copy_file(from + "/" + f, to + "/" + f, fs::copy_options::overwrite_existing);
}

/* The paid date of an invoice as text from its record (offset 52). */
const char* kPaidDate = "CAST(substr(r.data, 53, 8) AS TEXT)";

/* The month end by which a tenth of the paid invoices were paid. */
std::string TenthDate(sqlite3* db)
{
    std::string sql = std::string("SELECT ") + kPaidDate +
                      " FROM db_fm_member m JOIN db_fm_rec r ON r.rid = m.rid WHERE m.setno = " +
                      std::to_string(SET_FM_PAID) + " ORDER BY 1 LIMIT 1 OFFSET (SELECT count(*) / 10 FROM " +
                      "db_fm_member WHERE setno = " + std::to_string(SET_FM_PAID) + ")";
    std::string d = Text(db, sql);
    if (d.size() != 8)
        die("no paid invoices in the office");
    int y = std::atoi(d.substr(0, 4).c_str()), m = std::atoi(d.substr(4, 2).c_str());
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int last = days[m - 1] + (m == 2 && y % 4 == 0 ? 1 : 0);
    char out[9];
    std::snprintf(out, sizeof out, "%04d%02d%02d", y, m, last);
    return out;
}

/* The raw side: the rows the close deletes, found first, then deleted in
** one transaction (timed). Returns the seconds of the deletion. */
double RawClose(const std::string& dir, const std::string& date, long* pnInvoices, long* pnRecords)
{
    sqlite3* db = nullptr;
    if (sqlite3_open((dir + "/cardinex.db").c_str(), &db) != SQLITE_OK)
        die("cannot open the raw copy");
    Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    auto set = [](LONG s) { return std::to_string(s); };
    Exec(db, "CREATE TEMP TABLE inv(rid INTEGER PRIMARY KEY)");
    Exec(db, std::string("INSERT INTO inv SELECT m.rid FROM db_fm_member m JOIN db_fm_rec r ON r.rid = m.rid") +
                 " WHERE m.setno = " + set(SET_FM_PAID) + " AND " + kPaidDate + " <= '" + date + "'");
    Exec(db, "CREATE TEMP TABLE del(rid INTEGER PRIMARY KEY)");
    Exec(db, "INSERT INTO del SELECT rid FROM inv");
    auto members = [&](LONG s, const char* owners) {
        Exec(db, "INSERT OR IGNORE INTO del SELECT rid FROM db_fm_member WHERE setno = " + set(s) +
                     " AND owner IN (SELECT rid FROM " + owners + ")");
    };
    Exec(db, "CREATE TEMP TABLE item(rid INTEGER PRIMARY KEY)");
    Exec(db, "INSERT INTO item SELECT rid FROM db_fm_member WHERE setno = " + set(SET_FM_INVOICEITEMS) +
                 " AND owner IN (SELECT rid FROM inv)");
    Exec(db, "CREATE TEMP TABLE form(rid INTEGER PRIMARY KEY)");
    Exec(db, "INSERT INTO form SELECT rid FROM db_fm_member WHERE setno = " + set(SET_FM_ITEMFORMS) +
                 " AND owner IN (SELECT rid FROM item)");
    members(SET_FM_PAYMENTS, "inv");
    members(SET_FM_INVOICECOMMENT, "inv");
    members(SET_FM_INVOICEITEMS, "inv");
    members(SET_FM_ITEMCOMMENT, "item");
    members(SET_FM_ITEMFORMS, "item");
    for (LONG s : {SET_FM_TIMECOMMENT, SET_FM_EXPCOMMENT, SET_FM_FIXEDCOMMENT})
        members(s, "form");
    /* The paid folders that empty. */
    Exec(db, "INSERT OR IGNORE INTO del SELECT DISTINCT owner FROM db_fm_member m WHERE setno = " +
                 set(SET_FM_PAID) + " AND NOT EXISTS (SELECT 1 FROM db_fm_member k WHERE k.setno = " +
                 set(SET_FM_PAID) + " AND k.owner = m.owner AND k.rid NOT IN (SELECT rid FROM inv))");
    Exec(db, "CREATE TEMP TABLE delkey AS SELECT field, norm, rid FROM db_fm_key WHERE rid IN (SELECT rid FROM del)");
    *pnInvoices = Number(db, "SELECT count(*) FROM inv");
    *pnRecords = Number(db, "SELECT count(*) FROM del");
    auto t0 = Clock::now();
    Exec(db, "BEGIN IMMEDIATE");
    Exec(db, "DELETE FROM db_fm_key WHERE (field, norm, rid) IN (SELECT field, norm, rid FROM delkey)");
    Exec(db, "DELETE FROM db_fm_member WHERE rid IN (SELECT rid FROM del)");
    Exec(db, "DELETE FROM db_fm_rec WHERE rid IN (SELECT rid FROM del)");
    Exec(db, "COMMIT");
    auto t1 = Clock::now();
    sqlite3_close(db);
    return seconds(t0, t1);
}

long Records(const std::string& dir)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir + "/cardinex.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    long n = Number(db, "SELECT count(*) FROM db_fm_rec");
    sqlite3_close(db);
    return n;
}

/* The closing settings: the year end and the month before the close. */
void PrepareClosing()
{
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + sizeof(CLOSINGSETTINGS));
    auto* b = static_cast<BYTE*>(LocalLock(h));
    SHORT code = RQ_CLOSINGSETTINGS;
    std::memcpy(b, &code, 2);
    LocalUnlock(h);
    BOOL bExists = dbv_Read(h) == DBV_OK;
    b = static_cast<BYTE*>(LocalLock(h));
    auto* c = reinterpret_cast<CLOSINGSETTINGS*>(b + REQPLAIN_RECORD);
    std::memcpy(c->achYearEnd, "20261231", 8);
    std::memset(c->achLastClosed, 0, 8);
    LocalUnlock(h);
    if ((bExists ? dbv_Update(h) : dbv_Write(h)) != DBV_OK)
        die("cannot write the closing settings");
    LocalFree(h);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        die("usage: close_bench OFFICE WORKDIR");
    std::string office = argv[1], work = argv[2];
    CxRegisterAppResources();
    std::string a = work + "/program", b = work + "/raw";
    CopyOffice(office, a);
    CopyOffice(office, b);

    sqlite3* db = nullptr;
    sqlite3_open_v2((b + "/cardinex.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string date = TenthDate(db);
    long nPaid = Number(db, "SELECT count(*) FROM db_fm_member WHERE setno = " + std::to_string(SET_FM_PAID));
    sqlite3_close(db);

    long nInvoices = 0, nRecords = 0;
    double raw = RawClose(b, date, &nInvoices, &nRecords);

    g_dir = a;
    STOREHOST host {};
    host.pfnDataBaseDirectory = DataDirectory;
    StoreSetHost(&host);
    PrepareClosing();
    char display[9];
    std::snprintf(display, sizeof display, "%.2s/%.2s/%.2s", date.c_str() + 4, date.c_str() + 6, date.c_str() + 2);
    /* The close's steps as the program runs them without its reports: one
    ** group, the roll-over of the client figures (the client analysis in
    ** its closing mode, computing only), the deletions, the closing date,
    ** the commit. */
    CLIENTANALYSISRUN run {};
    std::memcpy(run.achFrom, date.c_str(), 6);
    std::memcpy(run.achFrom + 6, "01", 2);
    std::memcpy(run.achTo, date.c_str(), 8);
    run.bInclusion = REPORTFLAG_ACTIVE;
    run.bUpdate = TRUE;
    std::strcpy(run.szClientWord, "Client");
    CLIENTANALYSISRESULT result {};
    auto t0 = Clock::now();
    int nClosed = 0;
    Clock::time_point tRolled = t0, tDeleted = t0;
    if (dbv_BeginBulk(LN_NOTIFYOFF)) {
        nClosed = RunClientAnalysis(0, &run, &result);
        tRolled = Clock::now();
        nClosed = nClosed && DeletePaidInvoices(date.c_str(), nullptr, nullptr, nullptr);
        tDeleted = Clock::now();
        nClosed = nClosed && RecordClosingDate(date.c_str());
        if (dbv_EndBulk(nClosed) != DBV_OK)
            nClosed = 0;
    }
    auto t1 = Clock::now();
    dbnEndRun();
    if (nClosed != 1)
        die("the close failed");
    double program = seconds(t0, t1);
    long nLeftProgram = Records(a), nLeftRaw = Records(b);
    if (nLeftProgram != nLeftRaw)
        std::fprintf(stderr, "close_bench: the close left %ld records of db_fm, the raw deletion %ld\n", nLeftProgram,
                     nLeftRaw);
    std::printf("close-period-large paid invoices: %ld\n", nPaid);
    std::printf("close-period-large invoices deleted: %ld (closing date %s)\n", nInvoices, display);
    std::printf("close-period-large records deleted: %ld\n", nRecords);
    double deletion = seconds(tRolled, tDeleted) + seconds(tDeleted, t1);
    std::printf("close-period-large: %.2f s\n", program);
    std::printf("close-period-large roll-over: %.2f s (%d clients)\n", seconds(t0, tRolled), result.nClients);
    std::printf("close-period-large deletion and commit: %.2f s\n", deletion);
    std::printf("close-period-large raw deletion: %.2f s\n", raw);
    std::printf("close-period-large ratio: %.2f\n", raw > 0 ? program / raw : 0.0);
    std::printf("close-period-large deletion ratio: %.2f\n", raw > 0 ? deletion / raw : 0.0);
    return 0;
}
