/*
** cardinex-report as its users run it, on a small office written through
** the data store: the text of a report compared line by line, the PDF, the
** office left as it was, and the command line's errors.
*/
#include "archive/backup_files.h"
#include "store/engine/integrity.h"
#include "tests/store/store_fixture.h"
#include "tests/tools/tool_run.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace storetest;
using namespace tooltest;

namespace {

// Builds a small office through the data store, runs cardinex-report on its directory and checks
// the exit code and the text or PDF it produces. The fixture's SetUp stores a company, one client
// and that client's folder for work in process; each test then adds the invoices, forms, payments
// or options its report needs before it calls Report. The expected codes are 0 for a printed
// report, 1 when the office lacks what was asked for, 2 for a bad command line and 3 while a
// restore holds the office.
ToolRun Report(const std::string& args)
{
    return RunTool("cardinex-report", args);
}

/* The lines of a text, trailing spaces kept as they are. */
std::vector<std::string> Lines(const std::string& s)
{
    std::vector<std::string> lines;
    std::istringstream in(s);
    // A newline at the end of the text adds no empty last line. A form feed is not a line break
    // and stays in its line.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Compares whole lines, so indentation and column positions count as well as the words.
bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The office shared by the tests. Its helpers write records as the store's request blocks: a
// header, then the record at a fixed offset.
class CardinexReport : public StoreTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, before DataDir() and the store are used.
        StoreTest::SetUp();
        // Set in this process's environment, which a program started from here inherits; TearDown
        // takes it out again so that later tests do not see it.
        setenv("CARDINEX_WINDIR", (DataDir() + "/win").c_str(), 1);
        // The braces zero the whole record, so each field not filled here is stored as zero or
        // empty.
        COMPANYPROFILE co {};
        std::strcpy(co.szCompanyName, "Marlow Accounting Group");
        std::strcpy(co.szAddress1, "12 Quay Street");
        WritePlain(RQ_COMPANYPROFILE, &co, sizeof co);
        CLIENT cl {};
        std::strcpy(cl.szName, "Harrow & Finch");
        std::strcpy(cl.szAddress1, "400 Elm Avenue");
        WritePlain(RQ_CLIENT, &cl, sizeof cl);
        // The drafts, items and forms of the tests carry this same client name.
        ASSERT_EQ(WriteAndFree(FolderBlock(RQ_WIPFOLDER, "Harrow & Finch")), DBV_OK);
    }
    void TearDown() override
    {
        unsetenv("CARDINEX_WINDIR");
        StoreTest::TearDown();
    }
    // Writes a record that needs no more than its bytes: the block is REQPLAIN_RECORD + cb long
    // and the record is copied in behind the header. It returns void because ASSERT_EQ requires
    // that; a failure ends this helper, not the test that called it.
    static void WritePlain(WORD code, const void* record, UINT cb)
    {
        HLOCAL h = NewBlock(code, static_cast<UINT>(REQPLAIN_RECORD + cb));
        std::memcpy(Lock(h) + REQPLAIN_RECORD, record, cb);
        Unlock(h);
        ASSERT_EQ(dbv_Write(h), DBV_OK) << code;
        Free(h);
    }
    /* An invoice in process with two items in process: a draft. */
    static void WriteDraft()
    {
        HLOCAL h = InvoiceBlock(RQ_WIPINVOICE, "Harrow & Finch", "00001042", 0, 0, "Thank you.");
        auto* inv = reinterpret_cast<INVOICE*>(Lock(h) + REQMEMBER_RECORD);
        // Dates are stored as eight digits, year first, and copied without a terminating null.
        std::memcpy(inv->achInvoiceDate, "20240105", 8);
        std::memcpy(inv->achDueDate, "20240204", 8);
        inv->bAddressPosition = 'L';
        inv->bPrintFlags = 0x01 | 0x02;
        Unlock(h);
        ASSERT_EQ(dbv_Write(h), DBV_OK);
        // The comment's handle is read out of the block, so it has to be freed while the block
        // still exists.
        LocalFree(static_cast<HLOCAL>(CommentOf(h)));
        Free(h);
        // Amounts are in cents: 15000 prints as 150.00 and 2500 as 25.00, and their sum 17500 is
        // the invoice total of 175.00.
        const struct {
            const char* description;
            LONG lAmount;
        } items[] = {{"Review of the quarterly accounts", 15000}, {"Filing fees", 2500}};
        // Numbers the items 1 and 2 in the order of the table.
        SHORT nSequence = 1;
        for (const auto& it : items) {
            HLOCAL hItem = ItemBlock("Harrow & Finch", nSequence++, it.description, ITEMCOMMENT_OWN, it.description);
            auto* rec = reinterpret_cast<INVOICEITEM*>(Lock(hItem) + REQMEMBER_RECORD);
            rec->lAmount = rec->lBillableAmount = it.lAmount;
            rec->bKind = 'T';
            Unlock(hItem);
            ASSERT_EQ(WriteAndFree(hItem), DBV_OK);
        }
    }
    /* The items in process of the client, as the store lists them. */
    static DWORD ItemsInProcess()
    {
        dbnEndRun();
        HGLOBAL hFolders = dbv_BeginList(0, LT_ITEMFOLDERS, 0, SORT_NONE);
        if (!hFolders)
            return 0;
        HGLOBAL hItems = dbv_BeginList(0, LT_INVOICEITEMS, 0, SORT_ITEMSEQUENCE);
        auto* p = static_cast<LEVEL2LIST*>(GlobalLock(hItems));
        DWORD n = p ? p->nCount : 0;
        GlobalUnlock(hItems);
        dbnEndRun();
        return n;
    }
};

TEST_F(CardinexReport, PrintsADraftInvoiceWithItsTotalsAndLeavesTheItemsInProcess)
{
    WriteDraft();
    ASSERT_EQ(ItemsInProcess(), 2u);
    // --today fixes the current date, so the output does not depend on the day the test runs.
    ToolRun r = Report("invoice " + DataDir() + " 00001042 --text --today 03/04/24");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> lines = Lines(r.out);
    // The stored 20240105 and 20240204 must come out written in full, and the dollar sign stands
    // only on the first amount and the total.
    for (const char* line : {
             "        Marlow Accounting Group",
             "        12 Quay Street",
             "        January 5, 2024                   Invoice Number         00001042",
             "                                          Due Date       February 4, 2024",
             "        Harrow & Finch",
             "        400 Elm Avenue",
             "        Thank you.",
             "          Review of the quarterly accounts                      $ 150.00",
             "          Filing fees                                              25.00",
             "            Invoice Total                                       $ 175.00",
         })
        EXPECT_TRUE(HasLine(lines, line)) << "missing: [" << line << "]\n" << r.out;
    /* The date line comes before the client, the items after it. */
    auto at = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) - lines.begin(); };
    // A line that is not found gets the position past the end. That would let a missing item line
    // pass here, but the loop above has already demanded both lines.
    EXPECT_LT(at("        Harrow & Finch"), at("          Filing fees                                              25.00"));

    /* The draft's attaching was never stored. */
    EXPECT_EQ(ItemsInProcess(), 2u);
    // No problems may be found in the office after the run.
    EXPECT_EQ(EngineCheckDirectory(DataDir().c_str(), nullptr, nullptr), 0);
}

TEST_F(CardinexReport, WritesAFinishedInvoiceAsPdfAndItsDetailPagesAsText)
{
    // SetUp made only the folder for work in process; an unpaid invoice needs the client's unpaid
    // folder, written first.
    ASSERT_EQ(WriteAndFree(FolderBlock(RQ_UNPAIDFOLDER, "Harrow & Finch")), DBV_OK);
    HLOCAL h = InvoiceBlock(RQ_UNPAIDINVOICE, "Harrow & Finch", "00000777", 4200);
    Lock(h);
    Unlock(h);
    ASSERT_EQ(WriteAndFree(h), DBV_OK);
    std::string pdf = DataDir() + "/out/invoice 777.pdf";
    mkdir((DataDir() + "/out").c_str(), 0700);
    // The file name holds a space, so it is quoted to reach the tool as one argument.
    ToolRun r = Report("invoice " + DataDir() + " 00000777 --pdf '" + pdf + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    std::ifstream in(pdf, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Also guards the search below: with fewer than 16 bytes, size() - 16 would wrap round to a
    // huge position.
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(bytes.compare(0, 5, "%PDF-"), 0);
    // The end marker has to start within the last 16 bytes.
    EXPECT_NE(bytes.find("%%EOF", bytes.size() - 16), std::string::npos);

    /* The detail report follows on a page of its own, numbered 1. */
    r = Report("invoice " + DataDir() + " 00000777 --detail --text --today 20240304");
    ASSERT_EQ(r.code, 0) << r.out;
    // A form feed on a line of its own parts the pages; the + 2 below skips it and its newline, so
    // detail starts with the first line of the new page.
    size_t nFeed = r.out.find("\f\n");
    ASSERT_NE(nFeed, std::string::npos) << r.out;
    std::vector<std::string> detail = Lines(r.out.substr(nFeed + 2));
    ASSERT_FALSE(detail.empty());
    // Four spaces and the eight characters of the date make 12. The date was given as 20240304 and
    // is printed as 03/04/24.
    EXPECT_EQ(detail[0].substr(0, 12), "    03/04/24");
    EXPECT_EQ(detail[0].back(), '1');
    EXPECT_NE(r.out.find("Summary of Invoice Number 00000777"), std::string::npos) << r.out;
}

TEST_F(CardinexReport, PrintsTheClientAnalysisOfAPeriodAsText)
{
    ASSERT_EQ(WriteAndFree(FolderBlock(RQ_UNPAIDFOLDER, "Harrow & Finch")), DBV_OK);
    HLOCAL h = InvoiceBlock(RQ_UNPAIDINVOICE, "Harrow & Finch", "00000777", 4200);
    // Moves the invoice date into March 2024, inside the period asked for below.
    std::memcpy(reinterpret_cast<INVOICE*>(Lock(h) + REQMEMBER_RECORD)->achInvoiceDate, "20240305", 8);
    Unlock(h);
    ASSERT_EQ(WriteAndFree(h), DBV_OK);
    // The two ends of the period are given in different notations on purpose of coverage: both
    // must be accepted, and both are printed as month/day/year.
    ToolRun r = Report("client-analysis " + DataDir() + " --from 03/01/24 --to 20240331 --text --today 04/02/24");
    ASSERT_EQ(r.code, 0) << r.out;
    for (const char* s : {"Client Analysis", "Period From 03/01/24 To 03/31/24", "Active Items Only",
                          "Harrow & Finch", "Report Total", "PTD = Period To Date (03/01/24 to 03/31/24)"})
        EXPECT_NE(r.out.find(s), std::string::npos) << s << "\n" << r.out;
    // The invoice's 4200 cents.
    EXPECT_NE(r.out.find("42.00"), std::string::npos) << r.out;
    r = Report("client-analysis " + DataDir() + " --from 04/01/24 --to 03/01/24 --text");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("--from is after --to"), std::string::npos) << r.out;
}

TEST_F(CardinexReport, PrintsTheWorkFormReportsAndLeavesNoAnalysisKeyBehind)
{
    // Both forms below name this activity, and the analysis groups by it.
    ASSERT_EQ(WriteAndFree(ActivityBlock("Audit")), DBV_OK);
    HLOCAL h = FormBlock(RQ_WIPTIMEFORM, "Harrow & Finch", "Lee", "Audit", "20240110", "Year end review.");
    auto* t = reinterpret_cast<TIMEFORM*>(Lock(h) + REQMEMBER_RECORD);
    // The rate is in cents per hour and the time in minutes: 90 minutes print as 01:30, and 10000
    // * 90 / 60 = 15000 cents gives the $ 150.00 expected below.
    t->lRate = 10000;
    t->lHours = t->lBillableHours = 90;
    Unlock(h);
    ASSERT_EQ(WriteAndFree(h), DBV_OK);
    ASSERT_EQ(WriteAndFree(FormBlock(RQ_NEWEXPENSEFORM, "Harrow & Finch", "Lee", "Audit", "20240111")), DBV_OK);
    dbnEndRun();

    ToolRun r = Report("form-analysis " + DataDir() +
                       " --by activity --from 01/01/24 --to 20240131 --summary --text --today 03/04/24");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> lines = Lines(r.out);
    // The last two literals have no comma between them and join into one line, so three lines are
    // looked for: two headings and the row for Audit.
    for (const char* line : {
             "                                                     Summary Form Analysis by Activity",
             "                                                         From 01/01/24 To 01/31/24",
             "    Audit                                                01:30            01:30        $ 150.00"
             "            - 0 -            - 0 -",
         })
        EXPECT_TRUE(HasLine(lines, line)) << "missing: [" << line << "]\n" << r.out;
    /* The keys it entered went with the transaction. */
    ASSERT_EQ(dbv_Open(SLOT_WIP), DBV_OK);
    SHORT dbn = -1;
    TASK* pTask = dbv_EngineTask(SLOT_WIP, &dbn);
    // Asks for the first entry of the whole key, so "not found" means that it is empty, not merely
    // without this client.
    EXPECT_EQ(EngineFirstKey(KEY_TIME_ACT_CLIENT, pTask, dbn), ENGINE_S_NOTFOUND);
    dbnEndRun();

    r = Report("work-in-process " + DataDir() + " --sort activity --text");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Itemized Work In Process"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Year end review."), std::string::npos) << r.out;
    r = Report("input-detail " + DataDir() + " --summary --text");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Summary Input Detail"), std::string::npos) << r.out;
}

TEST_F(CardinexReport, PrintsTheMailingLabelsWithTheStoredOptions)
{
    // Run before any options are stored: this is code 1, a lack in the office, while the unknown
    // option at the end of the test is code 2.
    ToolRun r = Report("mailing-labels " + DataDir() + " --text");
    EXPECT_EQ(r.code, 1) << "no label options yet\n" << r.out;
    LABELOPTIONS o {};
    o.bFlags = 0x01 | 0x20;   /* selected items, left: the tool prints them all */
    o.nAcross = 3;
    o.nDown = 10;
    o.lHeight = o.lWidth = o.lLeftMargin = o.lTopMargin = o.lHorizontalGap = o.lVerticalGap = -100;
    WritePlain(RQ_LABELOPTIONS, &o, sizeof o);
    r = Report("mailing-labels " + DataDir() + " --text");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Harrow & Finch"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("400 Elm Avenue"), std::string::npos) << r.out;
    r = Report("mailing-labels " + DataDir() + " --text --sideways");
    EXPECT_EQ(r.code, 2) << r.out;
}

TEST_F(CardinexReport, PrintsTheAgedTrialBalanceAndTheCashReceiptsAsText)
{
    ASSERT_EQ(WriteAndFree(FolderBlock(RQ_UNPAIDFOLDER, "Harrow & Finch")), DBV_OK);
    // 42000 cents less the payment of 12000 leaves 30000, the 300.00 looked for in the balance;
    // the payment itself shows there as (120.00).
    HLOCAL h = InvoiceBlock(RQ_UNPAIDINVOICE, "Harrow & Finch", "00000777", 42000);
    auto* inv = reinterpret_cast<INVOICE*>(Lock(h) + REQMEMBER_RECORD);
    std::memcpy(inv->achInvoiceDate, "20240105", 8);
    std::memcpy(inv->achDueDate, "20240204", 8);
    Unlock(h);
    LONG lInvoice = 0;
    // The store hands back the new invoice's record number, which the payment needs to refer to
    // it.
    ASSERT_EQ(WriteAndFree(h, &lInvoice), DBV_OK);
    HLOCAL hp = NewBlock(RQ_PAYMENT, sizeof(REQPAYMENT));
    auto* pay = reinterpret_cast<REQPAYMENT*>(Lock(hp));
    // Copying bytes works whatever the alignment of the field within the block.
    std::memcpy(&pay->lInvoice, &lInvoice, sizeof lInvoice);
    PAYMENT rec {};
    rec.lAmount = 12000;
    // This date lies before the balance date of 03/15/24 and within the February period of the
    // cash receipts, so the payment belongs in both reports.
    std::strcpy(rec.szDate, "20240210");
    std::strcpy(rec.szType, "Check");
    std::strcpy(rec.szNumber, "5512");
    std::memcpy(&pay->rec, &rec, sizeof rec);
    Unlock(hp);
    ASSERT_EQ(WriteAndFree(hp), DBV_OK);

    // The balance date and today differ, so the heading shows which of the two it uses.
    ToolRun r = Report("aged-trial-balance " + DataDir() + " --date 03/15/24 --itemized --text --today 03/20/24");
    ASSERT_EQ(r.code, 0) << r.out;
    for (const char* s : {"Itemized Aged Trial Balance", "Aged Balance (as of 03/15/24)", "Invoice 00000777",
                          "(120.00)", "Report Total", "300.00"})
        EXPECT_NE(r.out.find(s), std::string::npos) << s << "\n" << r.out;
    r = Report("cash-receipts " + DataDir() + " --from 02/01/24 --to 20240229 --all --text");
    ASSERT_EQ(r.code, 0) << r.out;
    for (const char* s : {"Cash Receipts", "From 02/01/24 To 02/29/24", "5512", "Check", "120.00"})
        EXPECT_NE(r.out.find(s), std::string::npos) << s << "\n" << r.out;
    r = Report("cash-receipts " + DataDir() + " --from 03/01/24 --to 02/01/24 --text");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("--from is after --to"), std::string::npos) << r.out;
    r = Report("aged-trial-balance " + DataDir() + " --selected --text");
    EXPECT_EQ(r.code, 2);
}

TEST_F(CardinexReport, RefusesBadCommandLinesAndOfficesItCannotRead)
{
    // The draft 00001042 exists, so the cases that name it with bad options fail over the options
    // and not over a missing invoice.
    WriteDraft();
    std::string dir = DataDir();
    // A directory that exists but holds no office must be told apart from one that does not exist.
    mkdir((dir + "/empty").c_str(), 0700);
    // Each row gives the arguments, the exit code and a piece of text that may stand anywhere in
    // the output. In the row that ends with --from, the option comes last so that no value follows
    // it.
    const struct {
        std::string args;
        int code;
        const char* says;
    } cases[] = {
        {"", 2, "usage: cardinex-report REPORT DATADIR"},
        {"ledger " + dir + " --text", 2, "unknown report ledger"},
        {"invoice", 2, "usage:"},
        {"invoice " + dir + "/none 00001042 --text", 1, "no such directory"},
        {"invoice " + dir + "/empty 00001042 --text", 1, "no office there"},
        {"invoice " + dir + " --text", 2, "needs the invoice's number"},
        {"invoice " + dir + " 00009999 --text", 1, "no invoice has the number 00009999"},
        {"invoice " + dir + " 00001042", 2, "either --pdf FILE or --text"},
        {"invoice " + dir + " 00001042 --text --pdf x.pdf", 2, "either --pdf FILE or --text"},
        {"invoice " + dir + " 00001042 --text --today 13/45/24", 2, "13/45/24 is not a date"},
        {"invoice " + dir + " 00001042 --text --margins 2", 2, "does not take --margins"},
        {"form-analysis " + dir + " --by matter --text", 2, "--by: matter is none of client, professional"},
        {"form-analysis " + dir + " --by client --then client --text", 2, "another grouping"},
        {"form-analysis " + dir + " --from 02/01/24 --to 01/01/24 --text", 2, "ends before it begins"},
        {"form-analysis " + dir + " --text --from", 2, "--from needs a value"},
        {"form-analysis " + dir + " --text --to yesterday", 2, "--to: yesterday is not a date"},
        {"work-in-process " + dir + " --active --text", 2, "does not take --active"},
        {"input-detail " + dir + " --sort size --text", 2, "--sort: size is none of"},
    };
    for (const auto& c : cases) {
        ToolRun r = Report(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
    ToolRun r = Report("--help");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("  invoice NUMBER [--detail]"), std::string::npos) << r.out;

    /* While a restore holds the office, the tool waits for nothing and says so. */
    int fd = -1;
    // The lock is held by the test while the tool runs as another program. Without it the same
    // command would print the draft, so code 3 comes from the lock.
    ASSERT_EQ(BackupLockOffice(dir, true, &fd), BACKUP_DONE);
    r = Report("invoice " + dir + " 00001042 --text");
    // Released before the results are looked at, so the lock lasts no longer than the one run.
    BackupUnlockOffice(dir, fd);
    EXPECT_EQ(r.code, 3) << r.out;
    EXPECT_NE(r.out.find("being restored"), std::string::npos) << r.out;
}

} // namespace
