/*
** The payment benchmarks, on a client with 500 unpaid invoices of 100.00:
**   apply-payment      one payment of 50,000.00 that pays all 500 (a
**                      payment record, the total, the paid date and the
**                      move of each, the paid folder made, the unpaid
**                      folder removed), both passes, against raw SQLite
**                      making the same records and links in one durable
**                      transaction;
**   apply-payment-one  one payment of 100.00 on the first of the 500
**                      (the rest of the list is rebuilt after it).
** Each is one group of the data store on an open office.
**
** Usage: payment_bench WORKDIR (an empty scratch directory).
*/
#include "billing/payments.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/engine/engine.h"
#include "store/engine/integrity.h"
#include "store/host.h"
#include "store/keylist.h"
#include "store/records.h"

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

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInvoices = 500;
// Amounts are whole hundredths, so 10000 is 100.00 and the payment for all 500 is 5,000,000, or
// 50,000.00.
constexpr LONG kAmount = 10000;
const char kClient[] = "Acme Consulting";

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void die(const char* what)
{
    std::fprintf(stderr, "payment_bench: %s\n", what);
    std::exit(1);
}

// Answers OK to whatever the store reports, so the run never waits on a person. The text still
// goes to stderr, and a null text prints as empty because %s needs a string.
int quietBox(HWND, LPCSTR text, LPCSTR, UINT)
{
    std::fprintf(stderr, "payment_bench: message: %s\n", text ? text : "");
    return IDOK;
}

char g_szDataBaseDir[256];
void hostDirectory(LPSTR out, int cch) { std::snprintf(out, static_cast<size_t>(cch), "%s", g_szDataBaseDir); }

// LHND gives a zeroed movable block, so fields the callers leave alone are 0. The request code
// takes the first two bytes. The block comes back unlocked, and the caller must pass it on to
// writeOrDie or free it.
HLOCAL block(WORD code, UINT size)
{
    HLOCAL h = LocalAlloc(LHND, size);
    std::memcpy(LocalLock(h), &code, 2);
    LocalUnlock(h);
    return h;
}

// Takes over the block: it is freed here after the write, so callers must not touch it again.
// DBV_LIMIT counts as written, like DBV_OK.
void writeOrDie(HLOCAL h, const char* what)
{
    SHORT r = dbv_Write(h);
    if (r != DBV_OK && r != DBV_LIMIT)
        die(what);
    LocalFree(h);
}

/* A fresh office: the client, its unpaid folder and 500 unpaid invoices,
** every one marked as a drawer's Select folder marks them. */
void makeOffice(const std::string& dir)
{
    // main makes two offices in one process, so the run on the earlier one is ended before files
    // are removed and the directory name changes.
    dbnEndRun();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (EngineCreateDatabases(dir.c_str()) != 0)
        die("cannot create the databases");
    // The store learns its directory through hostDirectory, so the name must be in place before
    // the first write below.
    std::snprintf(g_szDataBaseDir, sizeof g_szDataBaseDir, "%s", dir.c_str());
    HLOCAL h = block(RQ_CLIENT, REQPLAIN_RECORD + sizeof(CLIENT));
    auto* c = reinterpret_cast<CLIENT*>(static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD);
    std::strcpy(c->szName, kClient);
    c->nPaidFolderColour = 4;
    LocalUnlock(h);
    writeOrDie(h, "cannot write the client");
    h = block(RQ_UNPAIDFOLDER, REQPLAIN_RECORD + sizeof(FOLDER));
    std::strcpy(static_cast<char*>(LocalLock(h)) + REQPLAIN_RECORD, kClient);
    LocalUnlock(h);
    writeOrDie(h, "cannot write the folder");
    // Groups the 500 writes so that they are committed together by dbv_EndBulk instead of one by
    // one.
    if (!dbv_BeginBulk(LN_NOTIFYOFF))
        die("cannot start the group");
    for (int i = 0; i < kInvoices; ++i) {
        h = block(RQ_UNPAIDINVOICE, sizeof(REQINVOICE));
        auto* p = static_cast<REQINVOICE*>(LocalLock(h));
        std::strcpy(p->h.szOwner, kClient);
        // Seven digits with leading zeros, 0000001 to 0000500, make text order the same as number
        // order.
        std::snprintf(p->rec.szNumber, sizeof p->rec.szNumber, "%07d", i + 1);
        p->rec.lAmount = kAmount;
        std::memcpy(p->rec.achInvoiceDate, "20240201", 8);
        std::memcpy(p->rec.achDueDate, "20240302", 8);
        LocalUnlock(h);
        writeOrDie(h, "cannot write an invoice");
    }
    if (dbv_EndBulk(1) != DBV_OK)
        die("cannot commit the invoices");
    if (!dbv_BeginList(0, LT_UNPAIDFOLDERS, 0, SORT_UNPAIDNUMBER))
        die("cannot build the folder list");
    HGLOBAL hList = dbv_BeginList(0, LT_UNPAIDINVOICES, 0, SORT_UNPAIDNUMBER);
    auto* l = hList ? static_cast<LEVEL2LIST*>(GlobalLock(hList)) : nullptr;
    // A short list would make the payment differ from the marked total, so the count is checked
    // before anything is timed. A missing list is caught first, before nCount is read.
    if (!l || l->nCount != kInvoices)
        die("the invoices are not all listed");
    // The request made in pay names no invoices. The marks left here in the list say which ones
    // are to be paid.
    for (LONG i = 0; i < static_cast<LONG>(l->nCount); ++i)
        Level2Entry(l, i)->bSelected = 1;
    GlobalUnlock(hList);
}

/* Keeps the mark of the first entry in list order only. */
void markFirstOnly()
{
    HGLOBAL hList = dbv_BeginList(0, LT_UNPAIDINVOICES, 0, SORT_NONE);
    auto* l = static_cast<LEVEL2LIST*>(GlobalLock(hList));
    // Entries are indexed by their place in the array, while nHead is the index of the first in
    // list order. Comparing with nHead picks the right one even when that is not entry 0.
    for (LONG i = 0; i < static_cast<LONG>(l->nCount); ++i)
        Level2Entry(l, i)->bSelected = i == l->nHead;
    GlobalUnlock(hList);
}

// Needs the list marked beforehand and lAmount equal to the total of the marked invoices:
// 5,000,000 for all, 10000 for one. Opening and closing the slot stay outside the measured time.
double pay(LONG lAmount)
{
    PAYMENTREQUEST r {};
    r.idCommand = PAYCMD_PAYMENT;
    r.nFolder = 0;
    r.lAmount = lAmount;
    std::memcpy(r.achPayday, "20240310", 8);
    std::strcpy(r.szMethod, "Check");
    std::strcpy(r.szNumber, "1044");
    SHORT opened = dbv_Open(SLOT_UNPAID);
    if (opened != DBV_OK && opened != DBV_ALREADYOPEN && opened != DBV_LIMIT)
        die("cannot open db_fm");
    auto t0 = Clock::now();
    // The apply pass runs only if the check pass succeeded, and the time covers both.
    if (!PaymentStoreRecords(0, &r, PAYPASS_CHECK, nullptr) || !PaymentStoreRecords(0, &r, PAYPASS_APPLY, nullptr))
        die("the payment was not applied");
    auto t1 = Clock::now();
    dbv_Close(SLOT_UNPAID);
    return seconds(t0, t1);
}

/* ---- raw SQLite reference ---- */

void exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "payment_bench: %s: %s\n", sql, err ? err : "");
        std::exit(1);
    }
}

/* The same shape of records and links: 500 invoices in the unpaid folder
** (rid 1); then, in one durable transaction, for each invoice the record
** read, a payment record made and linked under it, the record written back
** with its total and paid date, and its link moved to a new paid folder;
** the unpaid folder deleted last. */
double rawPayment(const std::string& path)
{
    // A file left from an earlier run would make CREATE TABLE fail. Removing one that does not
    // exist is no error.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        die("cannot open the raw database");
    // With WAL, synchronous=FULL syncs the log at each commit, which is what makes the timed
    // transaction durable. The last INSERT makes the unpaid folder, the first record and so rid 1.
    exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
             "CREATE TABLE rec(rid INTEGER PRIMARY KEY AUTOINCREMENT, type INTEGER NOT NULL, data BLOB NOT NULL);"
             "CREATE TABLE member(setno INTEGER NOT NULL, owner INTEGER NOT NULL, ord INTEGER NOT NULL,"
             " rid INTEGER NOT NULL, PRIMARY KEY(setno, owner, ord)) WITHOUT ROWID;"
             "CREATE UNIQUE INDEX member_rid ON member(rid, setno);"
             "INSERT INTO rec(type, data) VALUES(10004, zeroblob(38));");
    exec(db, "BEGIN");
    sqlite3_stmt *rec, *link, *read, *update, *unlink;
    sqlite3_prepare_v2(db, "INSERT INTO rec(type, data) VALUES(?, ?)", -1, &rec, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO member(setno, owner, ord, rid) VALUES(?, ?, ?, ?)", -1, &link, nullptr);
    sqlite3_prepare_v2(db, "SELECT data FROM rec WHERE rid = ?", -1, &read, nullptr);
    sqlite3_prepare_v2(db, "UPDATE rec SET data = ? WHERE rid = ?", -1, &update, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM member WHERE rid = ? AND setno = ?", -1, &unlink, nullptr);
    // SQLITE_STATIC means SQLite keeps the caller's pointer without copying, so the data must live
    // until the step. It does, as the step runs before the return, and the next call binds again.
    auto insert = [&](int type, const void* data, int size) {
        sqlite3_bind_int(rec, 1, type);
        sqlite3_bind_blob(rec, 2, data, size, SQLITE_STATIC);
        sqlite3_step(rec);
        sqlite3_reset(rec);
        return sqlite3_last_insert_rowid(db);
    };
    // The primary key allows one member per set, owner and ord, and the unique index allows one
    // link per record in a set. Callers must therefore give each member of an owner its own ord.
    auto connect = [&](int set, sqlite3_int64 owner, int ord, sqlite3_int64 member) {
        sqlite3_bind_int(link, 1, set);
        sqlite3_bind_int64(link, 2, owner);
        sqlite3_bind_int(link, 3, ord);
        sqlite3_bind_int64(link, 4, member);
        sqlite3_step(link);
        sqlite3_reset(link);
    };
    // Untimed setup. The folder has rid 1, so invoice i gets rid i + 2: 2 for the first, 501 for
    // the last.
    for (int i = 0; i < kInvoices; ++i) {
        INVOICE inv {};
        inv.lAmount = kAmount;
        connect(20010, 1, i + 1, insert(10007, &inv, sizeof inv));
    }
    exec(db, "COMMIT");
    auto t0 = Clock::now();
    exec(db, "BEGIN IMMEDIATE");
    PAYMENT payment {};
    std::memcpy(payment.szDate, "20240310", 8);
    std::strcpy(payment.szType, "Check");
    payment.lAmount = kAmount;
    // Made before the loop because every moved link needs its rid as owner.
    sqlite3_int64 paidFolder = insert(10005, "", 0);
    for (int i = 0; i < kInvoices; ++i) {
        sqlite3_int64 invoice = 2 + i;
        INVOICE inv {};
        sqlite3_bind_int64(read, 1, invoice);
        if (sqlite3_step(read) == SQLITE_ROW)
            std::memcpy(&inv, sqlite3_column_blob(read, 0), sizeof inv);
        // The blob pointer is valid only until the statement is stepped or reset, so the record
        // was copied into inv first.
        sqlite3_reset(read);
        connect(20012, invoice, 1, insert(10008, &payment, sizeof payment));
        inv.lPayments += kAmount;
        std::memcpy(inv.achPaidDate, "20240310", 8);
        sqlite3_bind_blob(update, 1, &inv, sizeof inv, SQLITE_STATIC);
        sqlite3_bind_int64(update, 2, invoice);
        sqlite3_step(update);
        sqlite3_reset(update);
        // Deletes only the link in set 20010, where the invoice is the member. Its new payment
        // link has the invoice as owner and stays.
        sqlite3_bind_int64(unlink, 1, invoice);
        sqlite3_bind_int(unlink, 2, 20010);
        sqlite3_step(unlink);
        sqlite3_reset(unlink);
        connect(20011, paidFolder, i + 1, invoice);
    }
    exec(db, "DELETE FROM rec WHERE rid = 1");
    // The commit falls inside the timed span, so the cost of the sync is counted.
    exec(db, "COMMIT");
    auto t1 = Clock::now();
    // sqlite3_close refuses to close a connection that still has unfinalized statements.
    for (sqlite3_stmt* s : {rec, link, read, update, unlink})
        sqlite3_finalize(s);
    sqlite3_close(db);
    return seconds(t0, t1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        die("usage: payment_bench WORKDIR");
    std::string work = argv[1];
    CxRegisterAppResources();
    PlatformSetMessageBoxHandler(quietBox);
    STOREHOST host = {};
    host.pfnDataBaseDirectory = hostDirectory;
    StoreSetHost(&host);

    makeOffice(work + "/all");
    double all = pay(kAmount * kInvoices);
    // Confirms, outside the timing, that a paid folder now exists before the figures are printed.
    if (dbv_BeginList(0, LT_PAIDFOLDERS, 0, SORT_PAIDNUMBER) == 0)
        die("the invoices did not reach the paid drawer");
    double raw = rawPayment(work + "/raw.db");
    std::printf("apply-payment: %.1f ms (500 invoices paid, %.3f ms an invoice)\n", all * 1e3,
                all * 1e3 / kInvoices);
    std::printf("apply-payment raw: %.1f ms\n", raw * 1e3);
    // Above 1 the store is slower than raw SQLite: 300 ms against 100 ms prints 3.00.
    std::printf("apply-payment ratio: %.2f\n", all / raw);

    // The first payment used up its invoices, so the single payment starts from a new office in
    // its own directory.
    makeOffice(work + "/one");
    markFirstOnly();
    double one = pay(kAmount);
    std::printf("apply-payment-one: %.1f ms (the first of 500)\n", one * 1e3);
    dbnEndRun();
    return 0;
}
