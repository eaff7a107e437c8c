/*
** Automatic invoicing on real databases, without windows: which clients a
** run invoices, the numbers they get, the items and totals of each invoice,
** the clients it skips, and what a stop, an overflow or a full disk leaves.
*/
#include "billing/auto_invoice_run.h"

#include "billing/invoice_math.h"
#include "store/engine/engine.h"
#include "store/engine/integrity.h"
#include "tests/store/store_fixture.h"

#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>
#include <string>
#include <vector>

using namespace storetest;

namespace {

// Group numbers are folder colours: the tests pass RED to Run to invoice only the folders of
// colour 5, and -1 to take every colour.
constexpr BYTE BLUE = 3, RED = 5;
constexpr char kDiskFull[] = "Insufficent Disk Space.  Free additional disk space and try again.";

/* One client of the office: its folder colour and its forms' amounts
** (expenses; taxable when the amount is odd). */
struct ClientSpec {
    const char* name;
    BYTE colour;
    std::vector<LONG> amounts;
    BYTE flags = 0;
};

/* What the store holds of a client after a run. */
struct ClientSeen {
    bool bInvoice = false;
    INVOICE invoice = {};
    std::vector<LONG> itemAmounts, itemTaxes;
    size_t nWips = 0;
    // Stays -1 when the folder cannot be read, so a missing folder matches neither the 0 of an
    // untouched client nor the 1 of an invoiced one.
    int folderFlags = -1;
};

// Stands in for the program around the run. The run calls back through the hooks for a number, to
// return a number and to report each client. The fixture keeps the number series in last and the
// reported clients in progressed, so a test can check both afterwards.
class AutoInvoicing : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The hook lambdas capture nothing, so the fixture reaches them only through this context
        // pointer. It must be set before Run.
        hooks.pCtx = this;
        hooks.wStyle = 71;
        // Each call moves the series on by one. From the initial 00000099 the first client gets
        // 00000100, the second 00000101.
        hooks.pfnGiveOutNumber = [](void* p, LPSTR out) {
            auto* t = static_cast<AutoInvoicing*>(p);
            NextInvoiceNumberAfter(t->last.c_str(), out);
            t->last = out;
        };
        // Steps the series back only if the returned number is still the last one given out: with
        // last at 00000102, returning 00000102 leaves 00000101. If another number went out since,
        // nothing changes, because stepping back would hand that one out twice.
        hooks.pfnGiveBackNumber = [](void* p, const INVOICESTATE* ps) {
            auto* t = static_cast<AutoInvoicing*>(p);
            if (InvoiceNumbersEqual(t->last.c_str(), ps->szFirstNumber)) {
                // The state is const and AddToInvoiceNumber changes its buffer in place, so the
                // number is first copied: eight characters and the terminator.
                char sz[9];
                std::snprintf(sz, sizeof sz, "%s", ps->szFirstNumber);
                AddToInvoiceNumber(sz, -1);
                t->last = sz;
            }
        };
        hooks.pfnProgress = [](void* p, LPCSTR client, LONG, LONG, LONG) {
            auto* t = static_cast<AutoInvoicing*>(p);
            // The client is noted before the test's own callback decides, so progressed also holds
            // the client at which a run was stopped. Without a callback the run goes on.
            t->progressed.push_back(client);
            return t->onProgress ? t->onProgress(client) : TRUE;
        };
    }

    void MakeOffice(const std::vector<ClientSpec>& clients)
    {
        ASSERT_EQ(dbv_BeginBulk(LN_NOTIFYOFF), 1);
        for (const ClientSpec& c : clients) {
            HLOCAL h = ClientBlock(c.name);
            auto* rec = reinterpret_cast<CLIENT*>(Lock(h) + REQPLAIN_RECORD);
            // The rate counts thousandths of a percent, so 8250 is 8.25 percent: a taxable 2001
            // gives 165.08, stored as 165. With the 30 due days, an invoice of 20261201 falls due
            // on 20261231.
            rec->lSalesTaxRate = 8250;
            rec->nDueDays = 30;
            Unlock(h);
            ASSERT_EQ(WriteAndFree(h), DBV_OK);
            ASSERT_EQ(WriteAndFree(FolderBlock(RQ_WIPFOLDER, c.name, c.colour, c.flags)), DBV_OK);
            for (LONG amount : c.amounts) {
                HLOCAL f = FormBlock(RQ_WIPEXPENSEFORM, c.name, "Lee", "Audit", "20240105", "copies");
                auto* e = reinterpret_cast<EXPENSEFORM*>(Lock(f) + REQMEMBER_RECORD);
                e->lAmount = amount;
                e->bTaxable = amount % 2 != 0;
                Unlock(f);
                // The forms are written in the order of the amounts, and the tests expect the
                // invoice items in that same order.
                ASSERT_EQ(WriteAndFree(f), DBV_OK);
            }
        }
        ASSERT_EQ(dbv_EndBulk(1), DBV_OK);
    }

    int Run(int group, AUTOINVOICERESULT* result = nullptr)
    {
        // Zeroed for each run, so the counts belong to this run alone. They are handed over even
        // when the run stops or fails, since those tests check how far it got.
        AUTOINVOICERESULT r = {};
        int rc = AutoInvoiceRun(&hooks, group, "20261201", &r);
        if (result)
            *result = r;
        return rc;
    }

    // The item and form lists are asked for by the folder's position in the folder list, not by
    // its name. This turns one into the other, and gives -1 when no folder has the name.
    static LONG FolderIndex(const char* name)
    {
        std::vector<std::string> names = FolderNames(dbv_BeginList(0, LT_WIPFOLDERS, 0, SORT_NONE));
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return static_cast<LONG>(i);
        return -1;
    }

    // Reads one client back through the store in four steps: the invoice in process, its items,
    // the forms still in the work in process, and the folder's flags. Nothing is taken from the
    // run's own result, so the tests compare what was really stored.
    static ClientSeen Seen(const char* name)
    {
        ClientSeen s;
        HLOCAL h = InvoiceBlock(RQ_WIPINVOICE, name, "", 0);
        reinterpret_cast<REQMEMBER*>(Lock(h))->hComment = -1;
        Unlock(h);
        // A failed read is an answer here, not an error: the client has no invoice, and the zeroed
        // record makes Number return an empty string.
        if (dbv_Read(h) == DBV_OK) {
            s.bInvoice = true;
            s.invoice = *reinterpret_cast<INVOICE*>(Lock(h) + REQMEMBER_RECORD);
            Unlock(h);
        }
        Free(h);
        LONG i = FolderIndex(name);
        // Sorted by item sequence, so the amounts and taxes come out in invoice order and can be
        // compared as whole vectors.
        for (LONG a : ChainAddresses(dbv_BeginList(0, LT_INVOICEITEMS, i, SORT_ITEMSEQUENCE))) {
            HLOCAL item = ItemBlock(name, 0, "");
            auto* m = reinterpret_cast<REQMEMBER*>(Lock(item));
            // The block is built without a description, so the address from the list is what tells
            // one item of the client from another.
            m->lAddress = a;
            m->hComment = -1;
            Unlock(item);
            EXPECT_EQ(dbv_Read(item), DBV_OK);
            INVOICEITEM rec;
            // Copied out while the block is locked, because the pointer from Lock must not be used
            // after Unlock.
            std::memcpy(&rec, Lock(item) + REQMEMBER_RECORD, sizeof rec);
            Unlock(item);
            s.itemAmounts.push_back(LONG {rec.lAmount});
            s.itemTaxes.push_back(LONG {rec.lTax});
            Free(item);
        }
        s.nWips = ChainAddresses(dbv_BeginList(0, LT_WIPFORMS, i, SORT_NONE)).size();
        HLOCAL f = FolderBlock(RQ_WIPFOLDER, name);
        if (dbv_Read(f) == DBV_OK)
            s.folderFlags = reinterpret_cast<FOLDER*>(Lock(f) + REQPLAIN_RECORD)->bFlags;
        Unlock(f);
        Free(f);
        return s;
    }

public:
    // HalfInvoiced is a free function and cannot reach the protected Seen.
    static ClientSeen SeenPublic(const char* name) { return Seen(name); }

protected:
    // The length is bounded at 8 because a number may fill all eight characters, and the scan must
    // not run on into the next field.
    static std::string Number(const ClientSeen& s) { return std::string(s.invoice.szNumber, strnlen(s.invoice.szNumber, 8)); }

    /* The office as the integrity check sees it. */
    static std::vector<std::string> Problems()
    {
        std::vector<std::string> problems;
        // Closes this process's own run on the store before the files are checked from outside.
        // The kill test reads clients straight after this, so the store has to open again on the
        // next access.
        dbnEndRun();
        EngineCheckDirectory(
            DataDir().c_str(),
            [](void* context, const char* database, const char* problem) {
                static_cast<std::vector<std::string>*>(context)->push_back(std::string(database) + ": " + problem);
            },
            &problems);
        return problems;
    }

    AUTOINVOICEHOOKS hooks = {};
    std::string last = "00000099";
    std::vector<std::string> progressed;
    std::function<BOOL(const char*)> onProgress;
};

// Baker stands between the two red folders, so consecutive numbers for Able and Carr also show
// that a client of another group uses none up.
TEST_F(AutoInvoicing, TheRedGroupGetsConsecutiveNumbersInFolderOrderAndBlueIsLeft)
{
    MakeOffice({{"Able", RED, {1000, 2001}}, {"Baker", BLUE, {500}}, {"Carr", RED, {300}}});
    AUTOINVOICERESULT r;
    ASSERT_EQ(Run(RED, &r), AUTOINVOICE_DONE);
    EXPECT_EQ(r.nInvoiced, 2);
    EXPECT_EQ(last, "00000101");
    ClientSeen able = Seen("Able"), baker = Seen("Baker"), carr = Seen("Carr");
    EXPECT_EQ(Number(able), "00000100");
    EXPECT_EQ(Number(carr), "00000101");
    EXPECT_FALSE(baker.bInvoice);
    EXPECT_EQ(baker.nWips, 1u);
    EXPECT_EQ(baker.folderFlags, 0);

    /* One item per form, with the form's amount and its tax; the totals. */
    EXPECT_EQ(able.itemAmounts, (std::vector<LONG>{1000, 2001}));
    // 1000 is even and so untaxed; 2001 is odd and taxed at 8.25 percent, which gives 165. The
    // invoice keeps the tax apart: lAmount is 1000 + 2001 = 3001 without it.
    EXPECT_EQ(able.itemTaxes, (std::vector<LONG>{0, 165}));
    EXPECT_EQ(LONG {able.invoice.lAmount}, 3001);
    EXPECT_EQ(LONG {able.invoice.lTax}, 165);
    EXPECT_EQ(std::string(able.invoice.achInvoiceDate, 8), "20261201");
    EXPECT_EQ(std::string(able.invoice.achDueDate, 8), "20261231");
    EXPECT_EQ(able.nWips, 0u);
    EXPECT_EQ(able.folderFlags, 1);
    HGLOBAL h = dbv_BeginList(0, LT_WIPFOLDERS, 0, SORT_NONE);
    auto* l = static_cast<LEVEL1LIST*>(GlobalLock(h));
    // The flag has to show in the folder list as well as in the stored record read above, since
    // the list is where a later look at the folders finds it.
    EXPECT_EQ(Level1Entries(l)[FolderIndex("Able")].bFlags & FOLDER_IN_PROCESS, FOLDER_IN_PROCESS);
    GlobalUnlock(h);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{});
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

TEST_F(AutoInvoicing, ClientsInProcessOrWithAnOpenWindowAreSkippedWithoutUsingANumber)
{
    MakeOffice({{"Able", RED, {1000}, FOLDER_IN_PROCESS}, {"Baker", RED, {500}}, {"Carr", RED, {300}}});
    /* Carr's invoice window is open. */
    HGLOBAL h = dbv_BeginList(0, LT_WIPFOLDERS, 0, SORT_NONE);
    // The mark is set in the list entry only and no folder record is written, so Carr is skipped
    // only if the run consults this same list.
    Level1Entries(static_cast<LEVEL1LIST*>(GlobalLock(h)))[FolderIndex("Carr")].bFlags |= FOLDER_WINDOW_OPEN;
    GlobalUnlock(h);
    ASSERT_EQ(Run(-1), AUTOINVOICE_DONE);
    // Skipped clients are not even reported as progress. Only Baker takes a number, which leaves
    // the series at 00000100.
    EXPECT_EQ(progressed, std::vector<std::string>{"Baker"});
    EXPECT_EQ(Number(Seen("Baker")), "00000100");
    EXPECT_EQ(last, "00000100");
    EXPECT_FALSE(Seen("Able").bInvoice);
    EXPECT_FALSE(Seen("Carr").bInvoice);
    EXPECT_EQ(Seen("Carr").nWips, 1u);
}

TEST_F(AutoInvoicing, AReservedNumberSkipsEveryClientWithItsWarning)
{
    MakeOffice({{"Able", RED, {1000}}, {"Baker", BLUE, {500}}});
    // Leaves last alone and gives the same word each time. The run asks again for each client,
    // hence two warnings and a count of 2, and it still ends as done.
    hooks.pfnGiveOutNumber = [](void*, LPSTR out) { std::strcpy(out, "Retainer"); };
    AUTOINVOICERESULT r;
    ASSERT_EQ(Run(-1, &r), AUTOINVOICE_DONE);
    EXPECT_EQ(r.nInvoiced, 0);
    EXPECT_EQ(r.nReserved, 2);
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"Invoice # Retainer is reserved for system use.",
                                                     "Invoice # Retainer is reserved for system use."}));
    for (const char* name : {"Able", "Baker"}) {
        ClientSeen s = Seen(name);
        EXPECT_FALSE(s.bInvoice) << name;
        EXPECT_EQ(s.nWips, 1u) << name;
        EXPECT_EQ(s.folderFlags, 0) << name;
    }
}

TEST_F(AutoInvoicing, AnOverflowWarnsAndKeepsTheInvoiceInProcessWithItsItems)
{
    // The sum of 4000000000 is above 2147483647, the largest LONG, while each amount alone fits.
    // Both are even, so no tax plays a part.
    MakeOffice({{"Able", RED, {2000000000, 2000000000}}, {"Baker", RED, {500}}});
    AUTOINVOICERESULT r;
    ASSERT_EQ(Run(-1, &r), AUTOINVOICE_DONE);
    // The overflowed invoice counts as invoiced as well as overflowed, and the run goes on to
    // Baker. Able keeps its two items but a total of 0.
    EXPECT_EQ(r.nInvoiced, 2);
    EXPECT_EQ(r.nOverflowed, 1);
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"Numeric overflow.",
                                                     "Invoice created for Able overflowed.  Results unpredictable."}));
    ClientSeen able = Seen("Able");
    EXPECT_TRUE(able.bInvoice);
    EXPECT_EQ(able.itemAmounts.size(), 2u);
    EXPECT_EQ(LONG {able.invoice.lAmount}, 0);
    EXPECT_EQ(able.folderFlags, 1);
    EXPECT_EQ(LONG {Seen("Baker").invoice.lAmount}, 500);
}

TEST_F(AutoInvoicing, AStopBetweenClientsKeepsTheInvoicesMadeAndLeavesTheRestUntouched)
{
    MakeOffice({{"Able", RED, {100}}, {"Baker", RED, {200, 201}}, {"Carr", RED, {300}}, {"Dunn", RED, {400}}});
    // Gives FALSE at Carr, the third client. Able and Baker are finished by then, and no number is
    // lost to Carr: the series stays at 00000101.
    onProgress = [](const char* client) { return std::strcmp(client, "Carr") != 0; };
    AUTOINVOICERESULT r;
    ASSERT_EQ(Run(-1, &r), AUTOINVOICE_STOPPED);
    EXPECT_EQ(r.nInvoiced, 2);
    EXPECT_EQ(last, "00000101");
    EXPECT_EQ(Seen("Baker").itemAmounts.size(), 2u);
    for (const char* name : {"Carr", "Dunn"}) {
        ClientSeen s = Seen(name);
        EXPECT_FALSE(s.bInvoice) << name;
        EXPECT_EQ(s.nWips, 1u) << name;
        EXPECT_EQ(s.folderFlags, 0) << name;
    }
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

/* Records of every kind until the bounded file has no room left. */
void FillTheOffice()
{
    // One counter serves both loops, so no name repeats and a failed write means a full file, not
    // a duplicate. Folders follow the clients because a file with no room for one kind of record
    // may still take another. The limits end the loops if the bound does not work.
    int i = 0;
    while (WriteAndFree(ClientBlock(("Filler " + std::to_string(i++)).c_str())) == DBV_OK)
        ASSERT_LT(i, 100000) << "the file never filled";
    while (WriteAndFree(FolderBlock(RQ_PAIDFOLDER, ("F" + std::to_string(i++)).c_str())) == DBV_OK)
        ASSERT_LT(i, 200000) << "the file never filled";
}

int PageCount()
{
    // Uses its own read-only connection, apart from the store's. The result stays -1 if the file
    // cannot be opened or asked; SQLite accepts the null handles in the cleanup calls.
    sqlite3* db = nullptr;
    sqlite3_open_v2((DataDir() + "/cardinex.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

TEST_F(AutoInvoicing, AFullDiskMidRunKeepsTheClientsDoneAndTellsOnce)
{
    MakeOffice({{"Able", RED, {100}}, {"Baker", RED, {200}}, {"Carr", RED, {300, 301}}, {"Dunn", RED, {400}}});
    /* Before Carr the disk fills up. */
    onProgress = [this](const char* client) {
        if (std::strcmp(client, "Carr") == 0) {
            // The limit is the present size, so the file cannot grow. Free space inside its pages
            // could still take records, which is why it is filled up afterwards.
            EXPECT_EQ(EngineSetMaxPageCount(PageCount(), &CurrTask, dbnSlot[SLOT_WIP].dbnDataBase), 0);
            FillTheOffice();
            // Drops the messages that the filling itself raised, so the check after the run sees
            // only the run's own single box.
            TakeBoxes();
        }
        return TRUE;
    };
    AUTOINVOICERESULT r;
    ASSERT_EQ(Run(-1, &r), AUTOINVOICE_FAILED);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{kDiskFull});
    EXPECT_EQ(r.nInvoiced, 2);
    /* Carr's number is given back: the next invoice gets it. */
    EXPECT_EQ(last, "00000101");
    EXPECT_EQ(Number(Seen("Baker")), "00000101");
    for (const char* name : {"Carr", "Dunn"}) {
        ClientSeen s = Seen(name);
        EXPECT_FALSE(s.bInvoice) << name;
        EXPECT_EQ(s.itemAmounts.size(), 0u) << name;
        EXPECT_EQ(s.nWips, std::strcmp(name, "Carr") == 0 ? 2u : 1u) << name;
        EXPECT_EQ(s.folderFlags, 0) << name;
    }
    /* The bound went with the run's connection. */
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

} // namespace

namespace {

/* Every client whole or untouched: an invoice with all three forms under
** its items and the in-process flag, or no invoice, its three forms in the
** work in process and no flag. The problems found. */
std::vector<std::string> HalfInvoiced(const std::vector<std::string>& names, int* pnInvoiced)
{
    std::vector<std::string> problems;
    *pnInvoiced = 0;
    for (const std::string& name : names) {
        ClientSeen s = AutoInvoicing::SeenPublic(name.c_str());
        // A whole client has 300 + 301 + 302 = 903 as its amount, without the tax on the odd 301.
        // All conditions must hold together: an invoice with three items but a form left over is
        // neither whole nor untouched and is reported.
        bool whole = s.bInvoice && s.itemAmounts.size() == 3 && s.nWips == 0 && s.folderFlags == 1 &&
                     s.invoice.lAmount == 300 + 301 + 302;
        bool untouched = !s.bInvoice && s.itemAmounts.empty() && s.nWips == 3 && s.folderFlags == 0;
        if (whole)
            ++*pnInvoiced;
        else if (!untouched)
            problems.push_back(name + ": invoice " + std::to_string(s.bInvoice) + ", " +
                               std::to_string(s.itemAmounts.size()) + " items, " + std::to_string(s.nWips) +
                               " forms, flag " + std::to_string(s.folderFlags));
    }
    return problems;
}

TEST_F(AutoInvoicing, KillingARunLeavesEveryClientWholeOrUntouched)
{
    std::vector<ClientSpec> clients;
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i)
        names.push_back("Client " + std::to_string(100 + i));
    // ClientSpec keeps only a pointer to the name. The names are therefore complete before this
    // loop: a later push_back could move the strings and leave the pointers dangling.
    for (const std::string& name : names)
        clients.push_back({name.c_str(), RED, {300, 301, 302}});
    MakeOffice(clients);
    const char* want = std::getenv("CX_KILLS");
    // Eight kills unless CX_KILLS holds a positive number; text, zero or a negative value falls
    // back to 8.
    const int kills = want && std::atoi(want) > 0 ? std::atoi(want) : 8;
    // The fixed seed repeats the same waits in each test run, though where a kill lands still
    // depends on the machine's speed.
    std::mt19937 rng(20261225);
    int nInvoiced = 0;
    for (int k = 0; k < kills; ++k) {
        // An SQLite connection must not be carried across a fork, so it is closed first and the
        // child opens its own.
        dbnEndRun();
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Run(-1);
            // Leaves without the test framework's teardown or any destructors, which belong to the
            // parent. The child's changes to last are lost with it, so each child starts numbering
            // at 00000100.
            _exit(0);
        }
        // Between 2 and just under 42 milliseconds, to hit the run at different points. A child
        // that has already finished stays a zombie until waitpid, so the kill cannot reach another
        // process.
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 40000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_EQ(Problems(), std::vector<std::string>{}) << "after kill " << k;
        int nNow = 0;
        ASSERT_EQ(HalfInvoiced(names, &nNow), std::vector<std::string>{}) << "after kill " << k;
        // Clients invoiced by an earlier child are in process and skipped by the next, so the
        // count may grow or stand still but must not fall.
        EXPECT_GE(nNow, nInvoiced);
        nInvoiced = nNow;
    }
    // Without this the test would pass even if each child died before doing any work, since
    // untouched clients count as correct.
    EXPECT_GT(nInvoiced, 0) << "no child got as far as one invoice";
}

} // namespace
