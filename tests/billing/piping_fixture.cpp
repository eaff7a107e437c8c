/*
** Fixture of the piping and totals tests (piping_fixture.h).
*/
#include "tests/billing/piping_fixture.h"

#include <sqlite3.h>

#include <cstring>

using namespace storetest;

namespace pipetest {

// Puts a ready office under each test: client Acme with 30 days to pay and the sales tax rate,
// folder 107, the two folder lists, and a state and header that stand for a new invoice window on
// that client. A test writes forms with WriteForms, marks them, runs the billing code on state,
// and reads the outcome back through Wips, Items and ReadItem, or with Count straight from the
// database file. The base SetUp runs first because the writes need its store, and TearDown
// releases the comment text left in state before the base closes down.
void PipingTest::SetUp()
{
    StoreTest::SetUp();
    HLOCAL h = ClientBlock("Acme", 10000);
    auto* c = reinterpret_cast<CLIENT*>(Lock(h) + REQPLAIN_RECORD);
    c->lSalesTaxRate = lSalesTax;
    c->nUnpaidFolderColour = 3;
    c->nPaidFolderColour = 5;
    c->nDueDays = 30;
    Unlock(h);
    ASSERT_EQ(WriteAndFree(h), DBV_OK);
    ASSERT_EQ(WriteAndFree(FolderBlock(107, "Acme")), DBV_OK);
    ASSERT_NE(dbv_BeginList(0, LT_WIPFOLDERS, 0, SORT_WIPFORMS), 0);
    ASSERT_NE(dbv_BeginList(0, LT_ITEMFOLDERS, 0, SORT_ITEMSEQUENCE), 0);
    std::strcpy(state.szClientKey, "Acme");
    std::memcpy(state.req.h.szOwner, "Acme", 5);
    state.req.h.nCode = RQ_WIPINVOICE;
    state.nClientIndex = 0;
    state.nWipIndex = 0;
    header.nMode = INVOICE_MODE_NEW;
}

void PipingTest::TearDown()
{
    // Billing code can leave a comment block in the record, and state still holds its handle at
    // the end of a test. Zero or less means there is none to free.
    if (state.req.h.hComment > 0)
        LocalFree(static_cast<HLOCAL>(state.req.h.hComment));
    StoreTest::TearDown();
}

std::vector<LONG> PipingTest::WriteForms(const std::vector<FormSpec>& forms)
{
    std::vector<LONG> out;
    /* One durable commit for all of them. */
    EXPECT_EQ(dbv_BeginBulk(LN_NOTIFYOFF), 1);
    for (const FormSpec& f : forms) {
        HLOCAL h = FormBlock(f.code, "Acme", "Lee", "Audit", "20240105", f.comment);
        BYTE* rec = Lock(h) + REQMEMBER_RECORD;
        auto* common = reinterpret_cast<FORMCOMMON*>(rec);
        PutText(reinterpret_cast<BYTE*>(common->szProject), f.project ? f.project : "", 36);
        // The project field lies in the part common to all forms; the rest depends on the code, so
        // the same bytes are viewed as the matching record. Codes other than 600 and 601 are
        // filled in as fixed charges, and minutes counts for time forms only.
        switch (f.code) {
        case 600: {
            auto* t = reinterpret_cast<TIMEFORM*>(rec);
            t->lRate = f.rateOrAmount;
            t->lHours = f.minutes;
            t->lBillableHours = f.minutes;
            t->bTaxable = f.taxable;
            break;
        }
        case 601: {
            auto* e = reinterpret_cast<EXPENSEFORM*>(rec);
            e->lAmount = f.rateOrAmount;
            e->bTaxable = f.taxable;
            break;
        }
        default: {
            auto* x = reinterpret_cast<FIXEDFORM*>(rec);
            x->lAmount = f.rateOrAmount;
            x->bTaxable = f.taxable;
            break;
        }
        }
        Unlock(h);
        LONG a = 0;
        // WriteAndFree takes the block, so it has to be unlocked by now and must not be used
        // afterwards. The address comes back in a, which keeps the result in the order of forms.
        EXPECT_EQ(WriteAndFree(h, &a), DBV_OK);
        out.push_back(a);
    }
    EXPECT_EQ(dbv_EndBulk(1), DBV_OK);
    return out;
}

void PipingTest::MarkAllForms()
{
    dbv_BeginList(0, LT_WIPFORMS, 0, SORT_NONE);
    ASSERT_EQ(dbv_SetSelection(SEL_SELECTALL, 0, 0, LT_WIPFORMS), 1);
}

void PipingTest::MarkAllItems()
{
    ItemList();
    ASSERT_EQ(dbv_SetSelection(SEL_SELECTALL, 0, 0, LT_INVOICEITEMS), 1);
}

std::vector<LONG> PipingTest::Wips()
{
    return ChainAddresses(dbv_BeginList(0, LT_WIPFORMS, 0, SORT_NONE));
}

HGLOBAL PipingTest::ItemList()
{
    return dbv_BeginList(0, LT_INVOICEITEMS, 0, SORT_NONE);
}

std::vector<LONG> PipingTest::Items()
{
    return ChainAddresses(ItemList());
}

ItemSeen PipingTest::ReadItem(LONG address)
{
    HLOCAL h = ItemBlock("Acme", 0, "");
    // The address in the request selects the item to read, so it goes in before dbv_Read.
    std::memcpy(Lock(h) + REQMEMBER_ADDRESS, &address, 4);
    Unlock(h);
    ItemSeen s {};
    EXPECT_EQ(dbv_Read(h), DBV_OK) << "item " << address;
    auto* it = reinterpret_cast<INVOICEITEM*>(Lock(h) + REQMEMBER_RECORD);
    s.sequence = it->nSequence;
    s.amount = it->lAmount;
    s.billable = it->lBillableAmount;
    s.tax = it->lTax;
    s.taxRate = it->lTaxRate;
    s.taxable = it->bTaxable;
    s.commentFlags = it->bCommentFlags;
    s.kind = it->bKind;
    // Bounded by the field's 36 bytes, so a description without a terminator cannot run on into
    // the next field.
    s.description = std::string(it->szDescription, strnlen(it->szDescription, 36));
    Unlock(h);
    SHORT hc = CommentOf(h);
    // The comment text is a block of its own beside the request, so it is copied out and freed
    // separately before the request goes.
    s.comment = CommentText(hc);
    if (hc > 0)
        LocalFree(static_cast<HLOCAL>(hc));
    Free(h);
    return s;
}

void PipingTest::StoreInvoice(const char* number, LONG discountPercent)
{
    HLOCAL h = InvoiceBlock(126, "Acme", number, 0);
    auto* inv = reinterpret_cast<INVOICE*>(Lock(h) + REQMEMBER_RECORD);
    inv->lDiscountPercent = discountPercent;
    std::memcpy(inv->achInvoiceDate, "20240110", 8);
    std::memcpy(inv->achDueDate, "20240209", 8);
    Unlock(h);
    ASSERT_EQ(dbv_Write(h), DBV_OK);
    // Copied after the write, so state.req holds the request as dbv_Write left it. This replaces
    // the whole request, including what SetUp put there.
    std::memcpy(&state.req, Lock(h), sizeof(REQINVOICE));
    Unlock(h);
    Free(h);
}

int PipingTest::Count(const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2((DataDir() + "/cardinex.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    // A query that gives no row yields -1, which no row count can equal, so a failed query does
    // not pass for an empty table.
    int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

} // namespace pipetest
