/*
** The totals over stored items, finalizing into the drawers, and the
** invoice numbers, on real databases and a real settings file.
*/
#include "billing/piping.h"
#include "billing/totals.h"

#include "billing/billing_profile.h"
#include "forms/units.h"
#include "tests/billing/piping_fixture.h"
#include "tests/support/scratch.h"

#include "platform/profile.h"

#include <filesystem>

using namespace storetest;
using namespace pipetest;

namespace {

class TotalsTest : public PipingTest {
protected:
    void SetUp() override
    {
        PipingTest::SetUp();
        std::filesystem::remove(scratch::root() + "/windows/cardinex.ini");
        PlatformResetProfileCache();
    }
    /* Pipes 150.00, a taxable 12.34 and 50.00 (tax 1.02). */
    void PipeThree()
    {
        WriteForms({{600, 10000, 90, 0, "Audit", "Review"}, {601, 1234, 0, 1, nullptr, "Taxi"},
                    {602, 5000, 0, 0, nullptr, nullptr}});
        MarkAllForms();
        ASSERT_EQ(InvPipeSelectedWips(&state), 3);
    }
    /* The folder record of a drawer, or nothing. */
    bool FolderColour(WORD code, BYTE* colour)
    {
        HLOCAL h = FolderBlock(code, "Acme");
        bool found = dbv_Read(h) == DBV_OK;
        *colour = Lock(h)[2 + 36];
        Unlock(h);
        Free(h);
        return found;
    }
    bool InvoiceInProcess()
    {
        HLOCAL h = InvoiceBlock(126, "Acme", "", 0);
        std::memset(Lock(h) + REQMEMBER_COMMENT, 0xFF, 2);
        Unlock(h);
        bool found = dbv_Read(h) == DBV_OK;
        Free(h);
        return found;
    }
    /* A finalize that failed: the invoice still in process with every
    ** item, no drawer folder made, the in-memory record as before. */
    void ExpectNotFinalized(const std::vector<LONG>& items, const INVOICE& before)
    {
        EXPECT_TRUE(InvoiceInProcess());
        EXPECT_EQ(Items(), items);
        for (LONG a : items)
            ReadItem(a);   /* each still among the items in process */
        BYTE colour;
        EXPECT_FALSE(FolderColour(127, &colour));
        EXPECT_FALSE(FolderColour(135, &colour));
        EXPECT_EQ(std::memcmp(&state.req.rec, &before, sizeof before), 0);
    }
    /* The invoice of a drawer as stored, by its address. */
    INVOICE DrawerInvoice(WORD code, LONG address)
    {
        HLOCAL h = InvoiceBlock(code, "Acme", "", 0);
        std::memcpy(Lock(h) + REQMEMBER_ADDRESS, &address, 4);
        std::memset(Lock(h) + REQMEMBER_COMMENT, 0xFF, 2);
        Unlock(h);
        Unlock(h);
        EXPECT_EQ(dbv_Read(h), DBV_OK);
        INVOICE inv;
        std::memcpy(&inv, Lock(h) + REQMEMBER_RECORD, sizeof inv);
        Unlock(h);
        Free(h);
        return inv;
    }
};

TEST_F(TotalsTest, TotalsAttachTheItemsAndDisconnectingUntiesThem)
{
    PipeThree();
    StoreInvoice("00000042", 10000);
    EXPECT_EQ(InvoiceCalculateTotals(0, ItemList(), &state.req), 1);
    EXPECT_EQ(state.req.rec.lAmount, 21234);
    EXPECT_EQ(state.req.rec.lTax, 102);
    EXPECT_EQ(state.req.rec.lAdjustments, 0);
    EXPECT_EQ(state.req.rec.lDiscountAmount, 2134);   /* 10 % of 213.36 */
    /* Attached: no longer among the client's items in process in the
    ** database, while the list still shows them. */
    std::vector<LONG> items = Items();
    ASSERT_EQ(items.size(), 3u);
    HLOCAL h = ItemBlock("Acme", 0, "");
    std::memcpy(Lock(h) + REQMEMBER_ADDRESS, &items[0], 4);
    Unlock(h);
    EXPECT_EQ(dbv_Read(h), DBV_NOTFOUND);
    Free(h);
    TakeBoxes();
    /* A second computation before detaching (a draft print cut short)
    ** counts the attached items as they stand. */
    EXPECT_EQ(InvoiceCalculateTotals(0, ItemList(), &state.req), 1);
    EXPECT_EQ(state.req.rec.lAmount, 21234);
    EXPECT_EQ(state.req.rec.lTax, 102);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{});

    EXPECT_EQ(InvoiceDisconnectGroups(&state, ItemList()), DBV_OK);
    EXPECT_EQ(ReadItem(items[0]).amount, 15000);
    EXPECT_EQ(Items(), items);
}

TEST_F(TotalsTest, FinalizingPlacesTheInvoiceInTheUnpaidDrawerWithItsFolder)
{
    PipeThree();
    StoreInvoice("00000042");
    BYTE colour = 0;
    ASSERT_FALSE(FolderColour(127, &colour));
    EXPECT_EQ(InvoiceFinalize(0, &header, &state, ItemList()), DBV_OK);
    ASSERT_TRUE(FolderColour(127, &colour));
    EXPECT_EQ(colour, 3) << "the client's remembered colour";
    EXPECT_FALSE(InvoiceInProcess());
    ASSERT_NE(dbv_BeginList(0, LT_UNPAIDFOLDERS, 0, SORT_UNPAIDNUMBER), 0);
    std::vector<LONG> unpaid = ChainAddresses(dbv_BeginList(0, LT_UNPAIDINVOICES, 0, SORT_NONE));
    ASSERT_EQ(unpaid.size(), 1u);
    INVOICE inv = DrawerInvoice(128, unpaid[0]);
    EXPECT_EQ(inv.lAmount, 21234);
    EXPECT_EQ(inv.lTax, 102);
    EXPECT_TRUE(IsEmptyDate(inv.achPaidDate));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{});
}

TEST_F(TotalsTest, AnInvoiceOfNothingGoesStraightToThePaidDrawer)
{
    WriteForms({{602, 0, 0, 0, nullptr, "No charge"}});
    MarkAllForms();
    ASSERT_EQ(InvPipeSelectedWips(&state), 1);
    StoreInvoice("00000043");
    EXPECT_EQ(InvoiceFinalize(0, &header, &state, ItemList()), DBV_OK);
    BYTE colour = 0;
    EXPECT_FALSE(FolderColour(127, &colour));
    ASSERT_TRUE(FolderColour(135, &colour));
    EXPECT_EQ(colour, 5);
    ASSERT_NE(dbv_BeginList(0, LT_PAIDFOLDERS, 0, SORT_PAIDNUMBER), 0);
    std::vector<LONG> paid = ChainAddresses(dbv_BeginList(0, LT_PAIDINVOICES, 0, SORT_NONE));
    ASSERT_EQ(paid.size(), 1u);
    INVOICE inv = DrawerInvoice(129, paid[0]);
    EXPECT_EQ(std::string(inv.achPaidDate, 8), "20240110") << "the invoice date";
}

TEST_F(TotalsTest, AFullDiskDuringFinalizeLeavesTheInvoiceInProcessWithEveryItem)
{
    /* Enough items that attaching them needs pages the disk does not have. */
    std::vector<FormSpec> many(300, FormSpec {601, 125, 0, 0, nullptr, nullptr});
    WriteForms(many);
    MarkAllForms();
    ASSERT_EQ(InvPipeSelectedWips(&state), 300);
    StoreInvoice("00000042");
    std::vector<LONG> items = Items();
    INVOICE before = state.req.rec;
    ASSERT_EQ(dbv_Open(SLOT_WIP), DBV_OK);
    SHORT db = dbnSlot[SLOT_WIP].dbnDataBase;
    ASSERT_EQ(EngineSetMaxPageCount(Count("PRAGMA page_count"), &CurrTask, db), 0);
    EXPECT_EQ(InvoiceFinalize(0, &header, &state, ItemList()), DBV_NOROOM);
    ASSERT_EQ(EngineSetMaxPageCount(0, &CurrTask, db), 0);
    dbv_Close(SLOT_WIP);
    std::vector<std::string> shown = TakeBoxes();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "Insufficent Disk Space.  Free additional disk space and try again.");
    ExpectNotFinalized(items, before);
}

TEST_F(TotalsTest, SumsThatOverflowFinalizeNothing)
{
    /* 2 x 2,000,000,000 cents do not fit: the amount would be left at 0
    ** and the invoice filed as paid. */
    WriteForms({{601, 2000000000, 0, 0, nullptr, nullptr}, {601, 2000000000, 0, 0, nullptr, nullptr}});
    MarkAllForms();
    ASSERT_EQ(InvPipeSelectedWips(&state), 2);
    StoreInvoice("00000042");
    std::vector<LONG> items = Items();
    INVOICE before = state.req.rec;
    TakeBoxes();
    EXPECT_EQ(InvoiceFinalize(0, &header, &state, ItemList()), DBV_FAILED);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"Numeric overflow."});
    ExpectNotFinalized(items, before);
}

TEST_F(TotalsTest, NumbersAreGivenOutInTurnAndGivenBackWhenUnused)
{
    char sz[9];
    InvoiceGiveOutNumber(sz);
    EXPECT_STREQ(sz, "00000001");
    InvoiceGiveOutNumber(state.szFirstNumber);
    EXPECT_STREQ(state.szFirstNumber, "00000002");
    /* The user typed another number before saving: 2 is given back. */
    std::memcpy(state.req.rec.szNumber, "A-1\0\0\0\0\0", 8);
    InvoiceCheckNumber(&state);
    GetNextInvoiceNumber(sz);
    EXPECT_STREQ(sz, "00000002");

    /* Kept: nothing to give back. */
    InvoiceGiveOutNumber(state.szFirstNumber);
    std::memcpy(state.req.rec.szNumber, "00000002", 8);
    InvoiceCheckNumber(&state);
    GetNextInvoiceNumber(sz);
    EXPECT_STREQ(sz, "00000003");

    /* Another invoice was numbered meanwhile: the number stays given out. */
    InvoiceGiveOutNumber(state.szFirstNumber);   /* 3 */
    InvoiceGiveOutNumber(sz);                    /* 4, a second window */
    InvoiceGiveBackNumber(&state);
    GetNextInvoiceNumber(sz);
    EXPECT_STREQ(sz, "00000005");

    /* Cancel of the newest: it comes again. */
    InvoiceGiveOutNumber(state.szFirstNumber);   /* 5 */
    InvoiceGiveBackNumber(&state);
    GetNextInvoiceNumber(sz);
    EXPECT_STREQ(sz, "00000005");
}

TEST_F(TotalsTest, TheSystemsOwnNumbersAreReservedInAnyCase)
{
    struct Case {
        const char* number;
        BOOL reserved;
    } cases[] = {{"late fee", TRUE}, {"LATE FEE", TRUE}, {"Credit", TRUE},  {"writeoff", TRUE},
                 {"Retainer", TRUE}, {"Cr Memo", FALSE}, {"Credit1", FALSE}, {"", FALSE}, {"00000042", FALSE}};
    for (const Case& c : cases) {
        char field[9] = {};
        std::strncpy(field, c.number, 8);
        EXPECT_EQ(IsInvoiceReserved(0, field, FALSE), c.reserved) << c.number;
    }
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{});
    char field[8];
    std::memcpy(field, "late fee", 8);   /* all 8 characters, no terminator */
    EXPECT_TRUE(IsInvoiceReserved(0, field, TRUE));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"Invoice # late fee is reserved for system use."});
}

} // namespace

namespace {

TEST_F(TotalsTest, AFolderColourThatCannotBeReadKeepsTheInvoiceInProcess)
{
    PipeThree();
    StoreInvoice("00000042");
    std::vector<LONG> items = Items();
    /* The client record is gone, so its unpaid-folder colour cannot be read. */
    HLOCAL h = ClientBlock("Acme");
    ASSERT_EQ(dbv_Delete(h), DBV_OK);
    Free(h);
    EXPECT_EQ(InvoiceFinalize(0, &header, &state, ItemList()), DBV_NOTFOUND);
    EXPECT_TRUE(InvoiceInProcess());
    EXPECT_EQ(Items(), items);
    EXPECT_EQ(ReadItem(items[0]).amount, 15000) << "still among the items in process, not attached";
    BYTE colour;
    EXPECT_FALSE(FolderColour(127, &colour));
}

} // namespace

#include "store/engine/integrity.h"

#include <chrono>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

/* A finalize killed at any moment, before, during or after its commit:
** sixteen rounds take a few seconds, the price of reaching both sides. */
TEST_F(TotalsTest, AKilledFinalizeLeavesTheInvoiceWholeInOnePlace)
{
    std::mt19937 rng(20241225);
    int finalized = 0, inProcess = 0;
    for (int round = 0; round < 16; ++round) {
        if (round > 0)
            PipingTest::SetUp();   /* a fresh office with the client and its folder */
        std::vector<FormSpec> forms(40, FormSpec {601, 250, 0, 1, nullptr, "Copies"});
        WriteForms(forms);
        MarkAllForms();
        state.nItems = 0;
        ASSERT_EQ(InvPipeSelectedWips(&state), 40);
        StoreInvoice("00000042");
        std::vector<LONG> items = Items();
        dbnEndRun();
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dbv_BeginList(0, LT_WIPFOLDERS, 0, SORT_WIPFORMS);
            dbv_BeginList(0, LT_ITEMFOLDERS, 0, SORT_ITEMSEQUENCE);
            SHORT st = InvoiceFinalizeRecords(0, &state, dbv_BeginList(0, LT_INVOICEITEMS, 0, SORT_NONE));
            _exit(st == DBV_OK ? 0 : 1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << "round " << round;
        std::vector<std::string> problems;
        EngineCheckDirectory(
            DataDir().c_str(),
            [](void* context, const char* database, const char* problem) {
                static_cast<std::vector<std::string>*>(context)->push_back(std::string(database) + ": " + problem);
            },
            &problems);
        ASSERT_EQ(problems, std::vector<std::string>{}) << "round " << round;
        /* Either still in process with every item unattached, or finalized
        ** with every item attached and its unpaid folder made. */
        int unattached = 0;
        for (LONG a : items) {
            HLOCAL h = ItemBlock("Acme", 0, "");
            std::memcpy(Lock(h) + REQMEMBER_ADDRESS, &a, 4);
            std::memset(Lock(h) + REQMEMBER_COMMENT, 0xFF, 2);
            Unlock(h);
            Unlock(h);
            unattached += dbv_Read(h) == DBV_OK;
            Free(h);
        }
        BYTE colour;
        bool folder = FolderColour(127, &colour);
        if (InvoiceInProcess()) {
            ++inProcess;
            EXPECT_EQ(unattached, 40) << "round " << round;
            EXPECT_FALSE(folder) << "round " << round;
        } else {
            ++finalized;
            EXPECT_EQ(unattached, 0) << "round " << round;
            EXPECT_TRUE(folder) << "round " << round;
        }
        TakeBoxes();
    }
    /* The delays reach both sides of the commit (reported, not required). */
    std::printf("killed finalizes: %d still in process, %d finalized\n", inProcess, finalized);
}

} // namespace
