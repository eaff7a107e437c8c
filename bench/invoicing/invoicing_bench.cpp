/*
** The invoicing benchmarks, on an invoice in process with 1,000 work forms:
**   pipe-1000      piping the 1,000 forms one at a time, as the pipe button
**                  does (a selection of one form, one group of the data
**                  store each) while the invoice window holds db_fm open,
**                  against raw SQLite making the same records and set links,
**                  one durable transaction per form on an open connection;
**   pipe-closed    one pipe when nothing holds the office open, so that
**                  each pipe also opens it and closes it (the close
**                  checkpoints the write-ahead log);
**   totals-1000    the totals of the 1,000 items as Print and Finalize
**                  compute them (each item read and attached to the
**                  invoice), and the arithmetic alone over an array;
**   finalize-1000  finalizing that invoice (totals, update, the unpaid
**                  folder and the move), against raw SQLite moving the same
**                  links in one durable transaction.
**
** Usage: invoicing_bench WORKDIR (an empty scratch directory).
*/
#include "billing/invoice_math.h"
#include "billing/invoice_state.h"
#include "billing/piping.h"
#include "billing/totals.h"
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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kForms = 1000;
const char kClient[] = "Acme Consulting";

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void die(const char* what)
{
    std::fprintf(stderr, "invoicing_bench: %s\n", what);
    std::exit(1);
}

int quietBox(HWND, LPCSTR text, LPCSTR, UINT)
{
    std::fprintf(stderr, "invoicing_bench: message: %s\n", text ? text : "");
    return IDOK;
}

char g_szDataBaseDir[256];
void hostDirectory(LPSTR out, int cch) { std::snprintf(out, static_cast<size_t>(cch), "%s", g_szDataBaseDir); }

HLOCAL block(WORD code, UINT size)
{
    HLOCAL h = LocalAlloc(LHND, size);
    std::memcpy(LocalLock(h), &code, 2);
    LocalUnlock(h);
    return h;
}

void writeOrDie(HLOCAL h, const char* what)
{
    SHORT r = dbv_Write(h);
    if (r != DBV_OK && r != DBV_LIMIT)
        die(what);
}

/* n time and expense forms with comments into the client's folder. */
void addForms(int n)
{
    if (!dbv_BeginBulk(LN_NOTIFYOFF))
        die("cannot start the group");
    for (int i = 0; i < n; ++i) {
        bool time = i % 2 == 0;
        HLOCAL f = block(time ? RQ_WIPTIMEFORM : RQ_WIPEXPENSEFORM, sizeof(REQMEMBER) + sizeof(TIMEFORM));
        BYTE* b = static_cast<BYTE*>(LocalLock(f));
        auto* m = reinterpret_cast<REQMEMBER*>(b);
        std::strcpy(m->szOwner, kClient);
        auto* common = reinterpret_cast<FORMCOMMON*>(b + REQMEMBER_RECORD);
        std::strcpy(common->szClient, kClient);
        std::strcpy(common->szProLastName, "Lee");
        std::strcpy(common->szActivity, "Consulting");
        std::strcpy(common->szProject, "Annual review");
        if (time) {
            auto* t = reinterpret_cast<TIMEFORM*>(common);
            t->lRate = 12500;
            t->lHours = t->lBillableHours = 15 + i % 240;
            std::memcpy(t->achFromDate, "20240105", 8);
        } else {
            auto* e = reinterpret_cast<EXPENSEFORM*>(common);
            e->lAmount = 1000 + i;
            e->bTaxable = 1;
            std::memcpy(e->achFromDate, "20240105", 8);
        }
        HLOCAL text = LocalAlloc(LHND, 80);
        std::snprintf(static_cast<char*>(LocalLock(text)), 80, "Work of the day, number %d", i);
        LocalUnlock(text);
        m->hComment = static_cast<SHORT>(text);
        LocalUnlock(f);
        writeOrDie(f, "cannot write a form");
        LocalFree(text);
        LocalFree(f);
    }
    if (dbv_EndBulk(1) != DBV_OK)
        die("cannot commit the forms");
}

/* A fresh office with the client, its folder and 1,000 time and expense
** forms with comments in the work in process. */
void makeOffice(const std::string& dir)
{
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (EngineCreateDatabases(dir.c_str()) != 0)
        die("cannot create the databases");
    std::snprintf(g_szDataBaseDir, sizeof g_szDataBaseDir, "%s", dir.c_str());
    STOREHOST host = {};
    host.pfnDataBaseDirectory = hostDirectory;
    StoreSetHost(&host);

    HLOCAL h = block(RQ_CLIENT, REQPLAIN_RECORD + sizeof(CLIENT));
    auto* c = reinterpret_cast<CLIENT*>(static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD);
    std::strcpy(c->szName, kClient);
    c->lSalesTaxRate = 8250;
    c->nUnpaidFolderColour = 2;
    LocalUnlock(h);
    writeOrDie(h, "cannot write the client");
    LocalFree(h);
    h = block(RQ_WIPFOLDER, REQPLAIN_RECORD + sizeof(FOLDER));
    std::strcpy(static_cast<char*>(LocalLock(h)) + REQPLAIN_RECORD, kClient);
    LocalUnlock(h);
    writeOrDie(h, "cannot write the folder");
    LocalFree(h);

    addForms(kForms);
}

/* ---- raw SQLite references ---- */

void exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "invoicing_bench: %s: %s\n", sql, err ? err : "");
        std::exit(1);
    }
}

/* Records, keys and set links as a plain schema of the same shape: the
** forms in the folder's set, ready to move. */
sqlite3* rawOffice(const std::string& path)
{
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        die("cannot open the raw database");
    exec(db, "PRAGMA page_size=4096; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
             "CREATE TABLE rec(rid INTEGER PRIMARY KEY, type INTEGER NOT NULL, data BLOB NOT NULL);"
             "CREATE TABLE member(setno INTEGER NOT NULL, owner INTEGER NOT NULL, ord INTEGER NOT NULL,"
             " rid INTEGER NOT NULL, PRIMARY KEY(setno, owner, ord)) WITHOUT ROWID;"
             "CREATE UNIQUE INDEX member_rid ON member(rid, setno);"
             "INSERT INTO rec(rid, type, data) VALUES(1, 10003, zeroblob(38));");
    exec(db, "BEGIN");
    sqlite3_stmt *rec, *mem;
    sqlite3_prepare_v2(db, "INSERT INTO rec(type, data) VALUES(10000, zeroblob(209))", -1, &rec, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO member(setno, owner, ord, rid) VALUES(20007, 1, ?, ?)", -1, &mem, nullptr);
    for (int i = 0; i < kForms; ++i) {
        sqlite3_step(rec);
        sqlite3_reset(rec);
        sqlite3_bind_int(mem, 1, i + 1);
        sqlite3_bind_int64(mem, 2, sqlite3_last_insert_rowid(db));
        sqlite3_step(mem);
        sqlite3_reset(mem);
    }
    sqlite3_finalize(rec);
    sqlite3_finalize(mem);
    exec(db, "COMMIT");
    return db;
}

/* One durable transaction per form: the item written and linked to the
** folder, the form's link moved from the folder to the item. */
double rawPipe(sqlite3* db)
{
    sqlite3_stmt *item, *link, *unlink, *forms;
    sqlite3_prepare_v2(db, "INSERT INTO rec(type, data) VALUES(10006, ?)", -1, &item, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO member(setno, owner, ord, rid) VALUES(?, ?, ?, ?)", -1, &link, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM member WHERE rid = ? AND setno = 20007", -1, &unlink, nullptr);
    sqlite3_prepare_v2(db, "SELECT rid FROM member WHERE setno = 20007 AND owner = 1 ORDER BY ord LIMIT 1", -1,
                       &forms, nullptr);
    INVOICEITEM rec {};
    auto t0 = Clock::now();
    for (int i = 0; i < kForms; ++i) {
        exec(db, "BEGIN IMMEDIATE");
        if (sqlite3_step(forms) != SQLITE_ROW)
            die("the raw forms ran out");
        sqlite3_int64 form = sqlite3_column_int64(forms, 0);
        sqlite3_reset(forms);
        rec.nSequence = static_cast<SHORT>(i);
        sqlite3_bind_blob(item, 1, &rec, sizeof rec, SQLITE_STATIC);
        sqlite3_step(item);
        sqlite3_reset(item);
        sqlite3_int64 rid = sqlite3_last_insert_rowid(db);
        auto bindLink = [&](int set, sqlite3_int64 owner, int ord, sqlite3_int64 member) {
            sqlite3_bind_int(link, 1, set);
            sqlite3_bind_int64(link, 2, owner);
            sqlite3_bind_int(link, 3, ord);
            sqlite3_bind_int64(link, 4, member);
            sqlite3_step(link);
            sqlite3_reset(link);
        };
        bindLink(20008, 1, i + 1, rid);
        sqlite3_bind_int64(unlink, 1, form);
        sqlite3_step(unlink);
        sqlite3_reset(unlink);
        bindLink(20006, rid, 1, form);
        exec(db, "COMMIT");
    }
    auto t1 = Clock::now();
    sqlite3_finalize(item);
    sqlite3_finalize(link);
    sqlite3_finalize(unlink);
    sqlite3_finalize(forms);
    return seconds(t0, t1);
}

/* One durable transaction: every item read and its link moved onto the
** invoice, the invoice updated, the unpaid folder made and the invoice's
** link moved into it. */
double rawFinalize(sqlite3* db)
{
    exec(db, "INSERT INTO rec(type, data) VALUES(10007, zeroblob(122));");
    sqlite3_int64 invoice = sqlite3_last_insert_rowid(db);
    char sql[200];
    std::snprintf(sql, sizeof sql, "INSERT INTO member(setno, owner, ord, rid) VALUES(20009, 1, 1, %lld)",
                  static_cast<long long>(invoice));
    exec(db, sql);
    sqlite3_stmt *items, *read, *unlink, *link, *update;
    sqlite3_prepare_v2(db, "SELECT rid FROM member WHERE setno = 20008 AND owner = 1 ORDER BY ord", -1, &items,
                       nullptr);
    sqlite3_prepare_v2(db, "SELECT data FROM rec WHERE rid = ?", -1, &read, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM member WHERE rid = ? AND setno = ?", -1, &unlink, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO member(setno, owner, ord, rid) VALUES(?, ?, ?, ?)", -1, &link, nullptr);
    sqlite3_prepare_v2(db, "UPDATE rec SET data = ? WHERE rid = ?", -1, &update, nullptr);
    auto t0 = Clock::now();
    exec(db, "BEGIN IMMEDIATE");
    std::vector<sqlite3_int64> rids;
    while (sqlite3_step(items) == SQLITE_ROW)
        rids.push_back(sqlite3_column_int64(items, 0));
    sqlite3_reset(items);
    int ord = 0;
    LONG total = 0;
    for (sqlite3_int64 rid : rids) {
        sqlite3_bind_int64(read, 1, rid);
        if (sqlite3_step(read) == SQLITE_ROW) {
            INVOICEITEM it;
            std::memcpy(&it, sqlite3_column_blob(read, 0), sizeof it);
            total += it.lAmount;
        }
        sqlite3_reset(read);
        sqlite3_bind_int64(unlink, 1, rid);
        sqlite3_bind_int(unlink, 2, 20008);
        sqlite3_step(unlink);
        sqlite3_reset(unlink);
        sqlite3_bind_int(link, 1, 20005);
        sqlite3_bind_int64(link, 2, invoice);
        sqlite3_bind_int(link, 3, ++ord);
        sqlite3_bind_int64(link, 4, rid);
        sqlite3_step(link);
        sqlite3_reset(link);
    }
    INVOICE inv {};
    inv.lAmount = total;
    sqlite3_bind_blob(update, 1, &inv, sizeof inv, SQLITE_STATIC);
    sqlite3_bind_int64(update, 2, invoice);
    sqlite3_step(update);
    sqlite3_reset(update);
    exec(db, "INSERT INTO rec(type, data) VALUES(10004, zeroblob(38));");
    sqlite3_int64 folder = sqlite3_last_insert_rowid(db);
    sqlite3_bind_int64(unlink, 1, invoice);
    sqlite3_bind_int(unlink, 2, 20009);
    sqlite3_step(unlink);
    sqlite3_reset(unlink);
    sqlite3_bind_int(link, 1, 20002);
    sqlite3_bind_int64(link, 2, folder);
    sqlite3_bind_int(link, 3, 1);
    sqlite3_bind_int64(link, 4, invoice);
    sqlite3_step(link);
    sqlite3_reset(link);
    exec(db, "COMMIT");
    auto t1 = Clock::now();
    for (sqlite3_stmt* s : {items, read, unlink, link, update})
        sqlite3_finalize(s);
    return seconds(t0, t1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        die("usage: invoicing_bench WORKDIR");
    std::string work = argv[1];
    CxRegisterAppResources();
    PlatformSetMessageBoxHandler(quietBox);

    makeOffice(work + "/office");
    INVOICESTATE state {};
    std::strcpy(state.szClientKey, kClient);
    std::strcpy(state.req.h.szOwner, kClient);
    state.req.h.nCode = RQ_WIPINVOICE;
    if (!dbv_BeginList(0, LT_WIPFOLDERS, 0, SORT_WIPFORMS) || !dbv_BeginList(0, LT_ITEMFOLDERS, 0, SORT_ITEMSEQUENCE))
        die("cannot build the folder lists");
    HGLOBAL hForms = dbv_BeginList(0, LT_WIPFORMS, 0, SORT_WIPFORMS);

    /* pipe-1000: each time the first form of the list is selected and piped,
    ** with db_fm held open as the invoice window holds it. */
    SHORT opened = dbv_Open(SLOT_WIP);
    if (opened != DBV_OK && opened != DBV_ALREADYOPEN && opened != DBV_LIMIT)
        die("cannot open db_fm");
    auto t0 = Clock::now();
    for (int i = 0; i < kForms; ++i) {
        auto* p = static_cast<LEVEL2LIST*>(GlobalLock(hForms));
        LONG head = p->nHead;
        GlobalUnlock(hForms);
        if (head < 0 || !dbv_SetSelection(SEL_SELECTONE, 0, head, LT_WIPFORMS))
            die("no form to pipe");
        if (InvPipeSelectedWips(&state) != 1)
            die("a pipe failed");
    }
    auto t1 = Clock::now();
    double pipe = seconds(t0, t1);
    HGLOBAL hItems = dbv_BeginList(0, LT_INVOICEITEMS, 0, SORT_NONE);
    if (state.nItems != kForms || static_cast<LEVEL2LIST*>(GlobalLock(hItems))->nCount != kForms)
        die("the items are not all there");
    GlobalUnlock(hItems);

    sqlite3* raw = rawOffice(work + "/raw.db");
    double rawPipeTime = rawPipe(raw);
    std::printf("pipe-1000: %.1f ms (%.2f ms a form)\n", pipe * 1e3, pipe * 1e3 / kForms);
    std::printf("pipe-1000 raw: %.1f ms\n", rawPipeTime * 1e3);
    std::printf("pipe-1000 ratio: %.2f\n", pipe / rawPipeTime);

    /* The invoice in process, stored. */
    HLOCAL hInvoice = block(RQ_WIPINVOICE, sizeof(REQINVOICE));
    auto* inv = static_cast<REQINVOICE*>(LocalLock(hInvoice));
    std::strcpy(inv->h.szOwner, kClient);
    std::memcpy(inv->rec.szNumber, "00000042", 8);
    std::memcpy(inv->rec.achInvoiceDate, "20240110", 8);
    inv->rec.lDiscountPercent = 2000;
    LocalUnlock(hInvoice);
    writeOrDie(hInvoice, "cannot write the invoice");
    std::memcpy(&state.req, LocalLock(hInvoice), sizeof(REQINVOICE));
    LocalUnlock(hInvoice);
    LocalFree(hInvoice);

    /* totals-1000: as Print computes them, then detached again; and the
    ** arithmetic alone over the same figures. */
    t0 = Clock::now();
    if (InvoiceCalculateTotals(0, hItems, &state.req) != 1)
        die("the totals failed");
    t1 = Clock::now();
    if (InvoiceDisconnectGroups(&state, hItems) != DBV_OK)
        die("cannot detach the items");
    std::vector<INVOICEITEM> figures(kForms);
    for (int i = 0; i < kForms; ++i) {
        figures[i].lAmount = figures[i].lBillableAmount = 1000 + i;
        figures[i].lTaxRate = 8250;
        figures[i].bTaxable = i % 2;
    }
    INVOICE arithmetic {};
    arithmetic.lDiscountPercent = 2000;
    const int kRounds = 1000;
    auto a0 = Clock::now();
    for (int r = 0; r < kRounds; ++r)
        InvoiceCalculateTotals(0, figures.data(), kForms, &arithmetic);
    auto a1 = Clock::now();
    std::printf("totals-1000: %.2f ms\n", seconds(t0, t1) * 1e3);
    std::printf("totals-1000 arithmetic: %.4f ms\n", seconds(a0, a1) * 1e3 / kRounds);

    /* finalize-1000 */
    t0 = Clock::now();
    SHORT st = InvoiceFinalizeRecords(0, &state, hItems);
    t1 = Clock::now();
    if (st != DBV_OK)
        die("finalizing failed");
    double rawFinalizeTime = rawFinalize(raw);
    sqlite3_close(raw);
    double finalize = seconds(t0, t1);
    std::printf("finalize-1000: %.1f ms\n", finalize * 1e3);
    std::printf("finalize-1000 raw: %.1f ms\n", rawFinalizeTime * 1e3);
    std::printf("finalize-1000 ratio: %.2f\n", finalize / rawFinalizeTime);

    /* pipe-closed: a few more forms, piped with nothing holding db_fm. */
    dbv_Close(SLOT_WIP);
    constexpr int kClosed = 20;
    addForms(kClosed);
    hForms = dbv_BeginList(0, LT_WIPFORMS, 0, SORT_NONE);
    t0 = Clock::now();
    for (int i = 0; i < kClosed; ++i) {
        auto* p = static_cast<LEVEL2LIST*>(GlobalLock(hForms));
        LONG head = p->nHead;
        GlobalUnlock(hForms);
        if (head < 0 || !dbv_SetSelection(SEL_SELECTONE, 0, head, LT_WIPFORMS) || InvPipeSelectedWips(&state) != 1)
            die("a pipe with the office closed failed");
    }
    t1 = Clock::now();
    std::printf("pipe-closed: %.2f ms a form\n", seconds(t0, t1) * 1e3 / kClosed);
    dbnEndRun();
    return 0;
}
