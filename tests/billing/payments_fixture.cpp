/*
** Fixture of the payment tests (payments_fixture.h).
*/
#include "tests/billing/payments_fixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

using namespace storetest;

namespace paytest {

// Writes clients, folders and invoices through the store's request blocks, marks entries of the
// unpaid-invoice list, runs payments and reads the outcome back. A test adds its invoices, marks
// them, builds a request and pays, in that order: the request names only a folder by index, and
// the marks in the list memory say which of its invoices are meant. Look reads through dbv_Read,
// while PaymentsOf, Snapshot and Count query the office's database file directly with SQL.
void PaymentsTest::SetUp()
{
    StoreTest::SetUp();
    AddClient(kClient);
}

void PaymentsTest::AddClient(const char* client)
{
    HLOCAL h = ClientBlock(client, 10000);
    auto* c = reinterpret_cast<CLIENT*>(Lock(h) + REQPLAIN_RECORD);
    c->nUnpaidFolderColour = 3;
    c->nPaidFolderColour = 5;
    Unlock(h);
    // A fatal assertion leaves only this function, so after a failed write the calling test still
    // runs on.
    ASSERT_EQ(WriteAndFree(h), DBV_OK);
}

LONG PaymentsTest::AddInvoice(const char* client, const InvoiceSpec& spec)
{
    if (FolderOf(client) < 0) {
        EXPECT_EQ(WriteAndFree(FolderBlock(RQ_UNPAIDFOLDER, client, 3)), DBV_OK);
    }
    HLOCAL h = InvoiceBlock(RQ_UNPAIDINVOICE, client, spec.number, spec.amount, spec.payments);
    auto* inv = reinterpret_cast<INVOICE*>(Lock(h) + REQMEMBER_RECORD);
    inv->lTax = spec.tax;
    inv->lWriteOffs = spec.writeOffs;
    inv->lDiscountAmount = spec.discount;
    // The dates are eight characters without a terminator, so spec.discountDate must have at least
    // eight; null keeps what InvoiceBlock put there.
    if (spec.discountDate)
        std::memcpy(inv->achDiscountDate, spec.discountDate, 8);
    std::memcpy(inv->achInvoiceDate, "20240201", 8);
    std::memcpy(inv->achDueDate, "20240302", 8);
    Unlock(h);
    LONG a = 0;
    EXPECT_EQ(WriteAndFree(h, &a), DBV_OK);
    return a;
}

// The index is a position in the list as it now stands, so ask again after a folder is added or
// removed. No list handle counts as no folder and gives -1.
LONG PaymentsTest::FolderOf(const char* client)
{
    HGLOBAL h = dbv_BeginList(0, LT_UNPAIDFOLDERS, 0, SORT_UNPAIDNUMBER);
    std::vector<std::string> names = h ? FolderNames(h) : std::vector<std::string>{};
    auto it = std::find(names.begin(), names.end(), client);
    return it == names.end() ? -1 : static_cast<LONG>(it - names.begin());
}

void PaymentsTest::Mark(const char* client, const std::vector<LONG>& addresses)
{
    LONG folder = FolderOf(client);
    ASSERT_GE(folder, 0);
    HGLOBAL hList = dbv_BeginList(0, LT_UNPAIDINVOICES, folder, SORT_NONE);
    ASSERT_NE(hList, 0);
    auto* l = static_cast<LEVEL2LIST*>(GlobalLock(hList));
    for (LONG i = 0; i < static_cast<LONG>(l->nCount); ++i) {
        LEVEL2ENTRY* e = Level2Entry(l, i);
        LONG lAddress = e->lAddress;  /* a packed field: copied before it is compared by reference */
        // Each entry is set either way, so an empty vector clears all marks; an address not in the
        // list is passed over without an error.
        e->bSelected = std::find(addresses.begin(), addresses.end(), lAddress) != addresses.end();
    }
    GlobalUnlock(hList);
}

PAYMENTREQUEST PaymentsTest::Request(const char* client, LONG amount, UINT idCommand, const char* payday)
{
    PAYMENTREQUEST r {};
    r.idCommand = idCommand;
    r.nFolder = FolderOf(client);
    r.lAmount = amount;
    std::memcpy(r.achPayday, payday, 8);
    std::strcpy(r.szMethod, "Visa");
    std::strcpy(r.szNumber, "4111 1111 1111 1111");
    std::strcpy(r.szExpiry, "12/27");
    std::strcpy(r.szName, "A. Payer");
    return r;
}

// A refused check returns 0 and the apply pass does not run, so a test that wants to see apply
// refuse must call PaymentStoreRecords itself.
int PaymentsTest::Pay(const PAYMENTREQUEST& request)
{
    if (!PaymentStoreRecords(0, &request, PAYPASS_CHECK, nullptr))
        return 0;
    return PaymentStoreRecords(0, &request, PAYPASS_APPLY, nullptr);
}

Seen PaymentsTest::Look(LONG address)
{
    Seen s;
    s.where = "gone";
    for (WORD code : {RQ_UNPAIDINVOICE, RQ_PAIDINVOICE}) {
        HLOCAL h = NewBlock(code, sizeof(REQINVOICE));
        auto* p = reinterpret_cast<REQINVOICE*>(Lock(h));
        p->h.lAddress = address;
        p->h.hComment = -1;
        Unlock(h);
        if (dbv_Read(h) == DBV_OK) {
            // The block was unlocked for dbv_Read, so the earlier pointer no longer holds and is
            // fetched again.
            p = reinterpret_cast<REQINVOICE*>(Lock(h));
            s.where = code == RQ_UNPAIDINVOICE ? "unpaid" : "paid";
            s.rec = p->rec;
            s.client.assign(p->h.szOwner, strnlen(p->h.szOwner, 36));
            Unlock(h);
        }
        Free(h);
        if (s.where != "gone")
            break;
    }
    return s;
}

namespace {

/* Runs a query on the office file and hands each row's columns as text. */
template <typename F>
void Query(const std::string& sql, F row)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2((DataDir() + "/cardinex.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    // A statement that did not prepare is null, so row is not called: Count then gives -1 and
    // Snapshot adds nothing.
    while (s && sqlite3_step(s) == SQLITE_ROW)
        row(s);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

std::string Text(const char* p, size_t n) { return std::string(p, strnlen(p, n)); }

} // namespace

std::vector<PaymentSeen> PaymentsTest::PaymentsOf(LONG address)
{
    std::vector<PaymentSeen> out;
    Query("SELECT r.data FROM db_fm_member m JOIN db_fm_rec r ON r.rid = m.rid WHERE m.setno = " +
              std::to_string(SET_FM_PAYMENTS) + " AND m.owner = " + std::to_string(address) + " ORDER BY m.ord",
          [&](sqlite3_stmt* s) {
              PAYMENT p {};
              // A blob shorter than PAYMENT leaves the remaining fields zero; a longer one is cut
              // at the struct's size.
              std::memcpy(&p, sqlite3_column_blob(s, 0),
                          std::min<size_t>(sizeof p, static_cast<size_t>(sqlite3_column_bytes(s, 0))));
              out.push_back({p.lAmount, Text(p.szDate, 9), Text(p.szType, 9), Text(p.szNumber, 21),
                             Text(p.szExpiry, 6), Text(p.szName, 41)});
          });
    return out;
}

std::string PaymentsTest::Snapshot()
{
    std::string out;
    auto add = [&](sqlite3_stmt* s) {
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            const unsigned char* t = sqlite3_column_text(s, i);
            out += t ? reinterpret_cast<const char*>(t) : "-";
            out += i + 1 < sqlite3_column_count(s) ? "," : "\n";
        }
    };
    // Taken as hex, a binary record is compared whole, where plain text would end at its first
    // zero byte. The fixed order makes equal contents give equal text.
    Query("SELECT rid, type, hex(data) FROM db_fm_rec ORDER BY rid", add);
    Query("SELECT setno, owner, ord, rid FROM db_fm_member ORDER BY setno, owner, ord", add);
    Query("SELECT field, hex(norm), rid FROM db_fm_key ORDER BY field, norm, rid", add);
    return out;
}

int PaymentsTest::Count(const std::string& sql)
{
    int n = -1;
    Query(sql, [&](sqlite3_stmt* s) { n = sqlite3_column_int(s, 0); });
    return n;
}

} // namespace paytest
