/*
** The client analysis: the fifteen figures of ComputePTD_YTD over small
** offices written through the store, the closing mode's roll-over and
** year-end clearing (checked by deleting the paid invoices the way the
** close does), the active clients, the dialog's from-date rule, the line
** that reports unreadable records, and the pages.
*/
#include "tests/reports/invoice_fixture.h"

#include "forms/units.h"
#include "kit/globals.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "platform/core/profile.h"
#include "platform/gdi.h"
#include "reports/client_analysis.h"
#include "reports/client_analysis_report.h"
#include "reports/pages_gdi.h"
#include "reports/preview.h"
#include "reports/print.h"
#include "store/access.h"
#include "store/cleanup.h"
#include "store/dbn.h"
#include "store/host.h"
#include "store/keylist.h"
#include "tests/store/store_fixture.h"
#include "tests/support/dialog_script.h"
#include "tests/support/print_fixture.h"
#include "tests/support/screen.h"
#include "tools/cardinex-db/generate.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace storetest;

namespace {

// The client that most tests use. The ampersand takes the name through the store, the pages and
// the PDF text as well.
constexpr char kClient[] = "Harrow & Finch";

// One payment to be written, in cents. The type decides whether it counts as a payment or as a
// write-off.
struct TestPayment {
    LONG lAmount;
    const char* pszDate;
    const char* pszType = "Check";
};

// One invoice to be written. The tax comes on top of lAmount: 10000 with 1000 tax is 11000 to pay.
// The paid date and the discount fields have defaults, so unpaid invoices can leave them out.
struct TestInv {
    BOOL bPaid;
    const char* pszNumber;
    LONG lAmount, lTax, lAdjustments;
    const char* pszDate;
    std::vector<TestPayment> payments;
    const char* pszPaidDate = "";
    LONG lDiscount = 0;
    const char* pszDiscountDate = "";
};

void Stored(char* p, const char* psz)
{
    // Clears the whole field before copying, so a shorter text leaves zeros behind it. A full date
    // takes up all DATE_LEN bytes and has no terminator, and strnlen keeps a longer text from
    // running past the field.
    std::memset(p, 0, DATE_LEN);
    std::memcpy(p, psz, strnlen(psz, DATE_LEN));
}

void WriteClient(const char* pszName, const double* adCarried = nullptr)
{
    HLOCAL h = ClientBlock(pszName);
    // Copies seven doubles in one go, starting at dClosedCharges. This relies on the seven
    // carried-over fields lying next to each other in CLIENT, in the order of the figures;
    // CarriedOf reads them back the same way.
    if (adCarried)
        std::memcpy(Lock(h) + REQPLAIN_RECORD + offsetof(CLIENT, dClosedCharges), adCarried, 7 * sizeof(double));
    Unlock(h);
    ASSERT_EQ(WriteAndFree(h), DBV_OK);
}

/* Writes an invoice with its payments under the client's unpaid or paid
** folder; returns its address. */
LONG WriteInvoice(const char* pszClient, const TestInv& t)
{
    // The folder goes in before the invoice that belongs to it. The result is not checked here,
    // and the call is repeated for each further invoice of the same client.
    WriteAndFree(FolderBlock(RQ_UNPAIDFOLDER, pszClient));
    HLOCAL h = InvoiceBlock(RQ_UNPAIDINVOICE, pszClient, t.pszNumber, t.lAmount);
    auto* inv = reinterpret_cast<INVOICE*>(Lock(h) + REQMEMBER_RECORD);
    inv->lTax = t.lTax;
    inv->lAdjustments = t.lAdjustments;
    Stored(inv->achInvoiceDate, t.pszDate);
    Stored(inv->achPaidDate, t.pszPaidDate);
    Stored(inv->achDiscountDate, t.pszDiscountDate);
    inv->lDiscountAmount = t.lDiscount;
    // The invoice record holds the sums of its payments and write-offs besides the separate
    // payment records written below, so both have to be filled from the same list.
    for (const TestPayment& p : t.payments)
        (std::strcmp(p.pszType, "Writeoff") == 0 ? inv->lWriteOffs : inv->lPayments) += p.lAmount;
    Unlock(h);
    EXPECT_EQ(dbv_Write(h), DBV_OK);
    // The address is known only once the invoice is written, and each payment needs it to point to
    // its invoice. That fixes the order: invoice first, then payments.
    LONG lInvoice = AddressOf(h);
    for (const TestPayment& p : t.payments) {
        HLOCAL hp = NewBlock(RQ_PAYMENT, REQPAYMENT_RECORD + sizeof(PAYMENT));
        BYTE* b = Lock(hp);
        std::memcpy(b + REQPAYMENT_INVOICE, &lInvoice, 4);
        auto* pay = reinterpret_cast<PAYMENT*>(b + REQPAYMENT_RECORD);
        pay->lAmount = p.lAmount;
        // Exactly eight characters without a terminator, so the date must be given in full; a
        // shorter literal would be read past its end.
        std::memcpy(pay->szDate, p.pszDate, 8);
        std::strncpy(pay->szType, p.pszType, sizeof pay->szType - 1);
        Unlock(hp);
        EXPECT_EQ(dbv_Write(hp), DBV_OK);
        Free(hp);
    }
    // A paid invoice is first written as unpaid and then moved. The paid folder has to be written
    // before the move. Callers use the address taken before the move to delete the invoice from
    // the paid slot later.
    if (t.bPaid) {
        WriteAndFree(FolderBlock(RQ_PAIDFOLDER, pszClient));
        EXPECT_EQ(dbv_MoveRecord(0, h, MOVE_UNPAIDTOPAID), DBV_OK);
    }
    Free(h);
    return lInvoice;
}

/* The period of the tests: March 2024. */
std::vector<double> Figures(const char* pszClient = kClient, const char* pDayBefore = "20240229",
                            const char* pTo = "20240331", BOOL bUpdate = FALSE, BOOL bYearEnd = FALSE)
{
    // Filled with -1, so a figure that the computation fails to set stands out from a true zero.
    std::vector<double> ad(CA_FIGURES, -1);
    // The function takes the day before the period, not its first day: 20240229 makes March 1 the
    // first day that counts. It returns 1 for a client that it finds.
    EXPECT_EQ(ComputePTD_YTD(pszClient, pDayBefore, pTo, ad.data(), bUpdate, bYearEnd), 1);
    return ad;
}

/* Figures named by index for the table below: balance, then YTD and PTD
** net, adjustments, payments, discounts, late fees, tax, write-offs. */
struct Expect {
    double bal;
    double y[7];
    double p[7];
};

// Lays the expected figures out by the same index constants that the computation uses, so a whole
// result can be compared with one equality.
std::vector<double> Flat(const Expect& e)
{
    std::vector<double> v(CA_FIGURES);
    v[CA_BALANCE] = e.bal;
    for (int i = 0; i < 7; i++) {
        v[CA_YTD + i] = e.y[i];
        v[CA_PTD + i] = e.p[i];
    }
    return v;
}

// Gives each test its own directory and print target through InvoiceTestStart, and a report frame
// with a fixed date. TearDown undoes these steps in reverse order.
class ClientAnalysis : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = InvoiceTestStart("analysis.pdf");
        ReportFrameStart();
        // Fixes today at April 2, 2024, just after the period of the tests. The dialog test
        // expects this date as the default of its To field.
        UnitsSetToday(2024, 4, 2);
    }
    void TearDown() override
    {
        UnitsSetToday(0, 0, 0);
        ReportFrameEnd();
        InvoiceTestEnd();
    }
    std::string m_dir;
};

// One office and the figures expected of it; the name tells which rule the case shows and appears
// in the trace when it fails.
struct FigureCase {
    const char* pszName;
    std::vector<TestInv> invoices;
    Expect expect;
};

TEST_F(ClientAnalysis, EachFigureFollowsItsInvoicesAndPayments)
{
    // In the first case net is 10000 + 1000 = 11000 and the payment is 5500, so the tax received
    // is 5500 x 1000 / 11000 = 500 and the balance 5500. The adjustment of 500 is reported by
    // itself and changes neither. In the write-off case 3000 + 1100 = 4100 comes off the balance,
    // 11000 - 4100 = 6900, while payments and tax stay at zero.
    const FigureCase cases[] = {
        {"half of 100.00 + 10.00 tax paid in the period gives 5.00 tax received",
         {{FALSE, "00000001", 10000, 1000, 500, "20240305", {{5500, "20240310"}}}},
         {5500, {11000, 500, 5500, 0, 0, 500, 0}, {11000, 500, 5500, 0, 0, 500, 0}}},
        {"an invoice and a payment of the day before the period count in YTD only",
         {{FALSE, "00000002", 10000, 0, 0, "20240229", {{2000, "20240229"}, {1000, "20240301"}}}},
         {7000, {10000, 0, 3000, 0, 0, 0, 0}, {0, 0, 1000, 0, 0, 0, 0}}},
        {"an invoice dated after the period and a payment after it count nowhere",
         {{FALSE, "00000003", 10000, 0, 0, "20240401", {{500, "20240402"}}},
          {FALSE, "00000004", 3000, 0, 0, "20240331", {{500, "20240401"}}}},
         {3000, {3000, 0, 0, 0, 0, 0, 0}, {3000, 0, 0, 0, 0, 0, 0}}},
        {"a late fee counts under late fees, its amount without tax, not under net",
         {{FALSE, "Late Fee", 1500, 100, 0, "20240315", {}}},
         {1500, {0, 0, 0, 0, 1500, 0, 0}, {0, 0, 0, 0, 1500, 0, 0}}},
        {"a write-off is no payment and carries no tax",
         {{FALSE, "00000005", 10000, 1000, 0, "20240302", {{3000, "20240303", "Writeoff"}, {1100, "20240304", "WRITEOFF"}}}},
         {6900, {11000, 0, 0, 0, 0, 0, 4100}, {11000, 0, 0, 0, 0, 0, 4100}}},
        {"a paid invoice paid by its discount date recognizes the discount",
         {{TRUE, "00000006", 10000, 0, 0, "20240301", {{9800, "20240305"}}, "20240305", 200, "20240310"}},
         {0, {10000, 0, 9800, 200, 0, 0, 0}, {10000, 0, 9800, 200, 0, 0, 0}}},
        {"paid in full by its discount date, the discount was not taken",
         {{TRUE, "00000011", 10000, 0, 0, "20240301", {{10000, "20240305"}}, "20240305", 200, "20240310"}},
         {0, {10000, 0, 10000, 0, 0, 0, 0}, {10000, 0, 10000, 0, 0, 0, 0}}},
        {"paid after its discount date, no discount",
         {{TRUE, "00000007", 10000, 0, 0, "20240301", {{10000, "20240312"}}, "20240312", 200, "20240310"}},
         {0, {10000, 0, 10000, 0, 0, 0, 0}, {10000, 0, 10000, 0, 0, 0, 0}}},
        {"a discount taken before the period counts in YTD only",
         {{TRUE, "00000008", 5000, 0, 0, "20240201", {{4900, "20240205"}}, "20240205", 100, "20240210"}},
         {0, {5000, 0, 4900, 100, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}}},
        {"a credit memo lowers net invoiced and the balance",
         {{FALSE, "00000009", 10000, 0, 0, "20240301", {}}, {FALSE, "00000010", -2500, 0, 0, "20240320", {}}},
         {7500, {7500, 0, 0, 0, 0, 0, 0}, {7500, 0, 0, 0, 0, 0, 0}}},
    };
    for (const FigureCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Each case starts with new databases. The cases share one client name, so invoices left
        // from the case before would add to the figures.
        CreateDatabases();
        WriteClient(kClient);
        for (const TestInv& t : c.invoices)
            WriteInvoice(kClient, t);
        // Exact comparison of doubles is fine here, because the amounts are cents and the tax
        // shares in these cases come out whole.
        EXPECT_EQ(Figures(), Flat(c.expect));
    }
}

TEST_F(ClientAnalysis, CarriedOverFiguresAddToYearToDateButNotToTheBalance)
{
    // In figure order: net, adjustments, payments, discounts, late fees, tax, write-offs. Net
    // grows from 50000 by the invoice of 10000 to 60000, and payments from 40000 by 4000 to 44000.
    const double carried[7] = {50000, 700, 40000, 300, 1200, 2000, 900};
    WriteClient(kClient, carried);
    WriteInvoice(kClient, {FALSE, "00000001", 10000, 0, 0, "20240305", {{4000, "20240306"}}});
    std::vector<double> ad = Figures();
    // Only the stored invoice counts: 10000 - 4000 = 6000. The carried 50000 and 40000 belong to
    // invoices already closed, so they must not appear as money owed.
    EXPECT_EQ(ad[CA_BALANCE], 6000);
    const double ytd[7] = {60000, 700, 44000, 300, 1200, 2000, 900};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(ad[CA_YTD + i], ytd[i]) << i;
    EXPECT_EQ(ad[CA_PTD + CA_NET], 10000);
    EXPECT_EQ(ad[CA_PTD + CA_PAYMENTS], 4000);

    const char* other = "Only Carried";
    // Only the last figure, the write-offs, is set, and to a tiny amount, so the activity check
    // has to look as far as the end of the carried-over figures.
    const double only[7] = {0, 0, 0, 0, 0, 0, 5};
    WriteClient(other, only);
    std::vector<double> ao = Figures(other);
    EXPECT_TRUE(IsClientActive(ao.data())) << "a client with only carried-over figures is active";
    WriteClient("Nothing At All");
    std::vector<double> an = Figures("Nothing At All");
    EXPECT_FALSE(IsClientActive(an.data()));
    double none[CA_FIGURES] = {};
    // A name that is not in the store gives 0, not an empty set of figures with a result of 1.
    EXPECT_EQ(ComputePTD_YTD("Not A Client", "20240229", "20240331", none, FALSE, FALSE), 0);
}

/* The client's seven carried-over figures as the record holds them. */
std::vector<double> CarriedOf(const char* pszClient)
{
    HLOCAL h = ClientBlock(pszClient);
    // Reads the record again from the store, so the tests see what the roll-over has written and
    // not a copy held in memory.
    EXPECT_EQ(dbv_Read(h), DBV_OK);
    std::vector<double> v(7);
    std::memcpy(v.data(), Lock(h) + REQPLAIN_RECORD + offsetof(CLIENT, dClosedCharges), 7 * sizeof(double));
    Unlock(h);
    Free(h);
    return v;
}

/* Deletes the paid invoices paid on or before pTo, as the close does. */
void DeletePaid(const std::vector<LONG>& addresses)
{
    // One scratch block serves all the deletions and is freed after the last one.
    HLOCAL hScratch = NewBlock(0, 188);
    for (LONG a : addresses)
        EXPECT_EQ(dbnDeleteInvoice(a, SLOT_PAID, hScratch), DBV_OK);
    Free(hScratch);
}

/* An office of one client across a close at the end of March: a paid
** invoice with tax and a discount, a paid late fee, a paid invoice with a
** write-off, and an unpaid invoice partly paid. */
std::vector<LONG> WriteCloseOffice()
{
    const double carried[7] = {1000, 10, 800, 0, 50, 40, 150};
    WriteClient(kClient, carried);
    std::vector<LONG> paid;
    // The payment of 10780 and the discount of 220 settle 10000 + 1000 = 11000. The payment is
    // smaller than the total, so the tax received is only its share, 980 of 1000.
    paid.push_back(WriteInvoice(kClient, {TRUE, "00000001", 10000, 1000, 200, "20240301",
                                          {{10780, "20240305"}}, "20240305", 220, "20240310"}));
    paid.push_back(WriteInvoice(kClient, {TRUE, "Late Fee", 1500, 0, 0, "20240302", {{1500, "20240320"}}, "20240320"}));
    // Dated and partly paid in February, then written off in March: 3000 + 1000 = 4000. Its net
    // counts in the year but not in the period, while its write-off counts in both.
    paid.push_back(WriteInvoice(kClient, {TRUE, "00000002", 4000, 0, 0, "20240215",
                                          {{3000, "20240220"}, {1000, "20240321", "Writeoff"}}, "20240321"}));
    // Stays unpaid with 22000 - 11000 = 11000 owed. Its address is not returned, because the close
    // deletes paid invoices only.
    WriteInvoice(kClient, {FALSE, "00000003", 20000, 2000, 0, "20240325", {{11000, "20240328"}}});
    return paid;
}

TEST_F(ClientAnalysis, APeriodCloseFoldsThePaidInvoicesIntoTheClientRecord)
{
    std::vector<LONG> paid = WriteCloseOffice();
    std::vector<double> before = Figures();
    // The same call with bUpdate set also writes the client record. The comparison needs the plain
    // run before it, as the paid invoices are now in the carried-over figures as well as in the
    // store.
    std::vector<double> during = Figures(kClient, "20240229", "20240331", TRUE, FALSE);
    EXPECT_EQ(during, before) << "the figures the close prints are those before the roll-over";
    /* Carried plus the paid figures: net 11000 + 4000 (the late fee apart),
    ** adjustments 200, payments 10780 + 1500 + 3000, discount 220, late fee
    ** 1500, tax 10780 x 1000 / 11000 = 980, write-offs 1000. */
    const std::vector<double> expect = {1000 + 15000, 10 + 200, 800 + 15280, 220, 50 + 1500, 40 + 980, 150 + 1000};
    EXPECT_EQ(CarriedOf(kClient), expect);
    // Has to follow the roll-over at once: until the paid invoices are gone they would count
    // twice, and deleting them first would lose their figures.
    DeletePaid(paid);
    std::vector<double> after = Figures();
    // Runs over the balance and the YTD figures and stops before the PTD ones, which are not
    // carried over and lose the deleted invoices. The loop relies on the balance, YTD and PTD
    // indexes following in that order.
    for (int i = CA_BALANCE; i < CA_PTD; i++)
        EXPECT_DOUBLE_EQ(after[i], before[i]) << "YTD figure " << i << " is the same after the close";
}

TEST_F(ClientAnalysis, AYearEndCloseStartsTheNewYearFromZero)
{
    std::vector<LONG> paid = WriteCloseOffice();
    // The size says little; the call is made for what it does to the record. With bYearEnd set,
    // the carried-over figures must not reach into the new year.
    ASSERT_EQ(Figures(kClient, "20240229", "20240331", TRUE, TRUE).size(), size_t(CA_FIGURES));
    DeletePaid(paid);
    // The next period, April, with March 31 as the day before it. The unpaid invoice of March is
    // still stored but belongs to the closed year, so the YTD figures are zero.
    std::vector<double> after = Figures(kClient, "20240331", "20240430");
    for (int i = CA_YTD; i < CA_PTD; i++)
        EXPECT_DOUBLE_EQ(after[i], 0) << "YTD figure " << i << " after the year end";
    // The balance follows the open invoice and not the fiscal year: 22000 - 11000 = 11000.
    EXPECT_DOUBLE_EQ(after[CA_BALANCE], 11000) << "what is still owed stays owed";
    WriteInvoice(kClient, {FALSE, "00000004", 5000, 0, 0, "20240405", {{1000, "20240406"}}});
    after = Figures(kClient, "20240331", "20240430");
    EXPECT_DOUBLE_EQ(after[CA_YTD + CA_NET], 5000) << "only invoices of the new year count";
    EXPECT_DOUBLE_EQ(after[CA_YTD + CA_PAYMENTS], 1000);
}

/* The run over several clients, computing only. */
CLIENTANALYSISRUN PeriodRun(BYTE bInclusion, BOOL bUpdate = FALSE)
{
    // Zeroed, so the options not set here, such as bYearEnd, are off. Tests that need them set
    // them on the returned copy.
    CLIENTANALYSISRUN run {};
    // The run takes the first day of the period, unlike Figures, which passes the day before it.
    // Both dates are eight characters without a terminator.
    std::memcpy(run.achFrom, "20240301", 8);
    std::memcpy(run.achTo, "20240331", 8);
    run.bInclusion = bInclusion;
    run.bUpdate = bUpdate;
    std::strcpy(run.szClientWord, "Client");
    return run;
}

TEST_F(ClientAnalysis, ActiveItemsLeaveOutClientsWithoutFiguresAndSelectedOnlyTheMarked)
{
    WriteClient("Alder");
    WriteClient("Birch");
    WriteClient("Cedar");
    // Birch gets no invoice, so it is the client that separates active items from all clients.
    WriteInvoice("Alder", {FALSE, "00000001", 1000, 0, 0, "20240301", {}});
    WriteInvoice("Cedar", {FALSE, "00000002", 3000, 0, 0, "20240301", {}});
    CLIENTANALYSISRESULT r;
    CLIENTANALYSISRUN run = PeriodRun(REPORTFLAG_ACTIVE);
    // With 0 in place of a device context the run computes the totals and no pages are asked for,
    // so there is no page array to delete.
    ASSERT_TRUE(RunClientAnalysis(0, &run, &r));
    EXPECT_EQ(r.nClients, 2);
    EXPECT_EQ(r.adTotals[CA_BALANCE], 4000);
    run = PeriodRun(REPORTFLAG_ALL);
    ASSERT_TRUE(RunClientAnalysis(0, &run, &r));
    EXPECT_EQ(r.nClients, 3);

    // The report reads the selection from the open client list, so the list has to stay open until
    // the run is over. Index 2 is the third client by name, Cedar, counting from zero.
    ASSERT_NE(dbv_BeginSimpleList(0, 0, LT_CLIENTS), HGLOBAL(0));
    ASSERT_EQ(dbv_SetSelection(SEL_SELECTONE, 0, 2, LT_CLIENTS), 1);
    run = PeriodRun(REPORTFLAG_SELECTED);
    ASSERT_TRUE(RunClientAnalysis(0, &run, &r));
    EXPECT_EQ(r.nClients, 1);
    EXPECT_EQ(r.adTotals[CA_BALANCE], 3000) << "Cedar alone";
    dbv_EndSimpleList(LT_CLIENTS);
}

TEST_F(ClientAnalysis, TheClosingModeIsOneGroupThatTheCallersTransactionHolds)
{
    WriteClient("Alder");
    WriteClient("Birch");
    WriteInvoice("Alder", {TRUE, "00000001", 1000, 0, 0, "20240301", {{1000, "20240302"}}, "20240302"});
    WriteInvoice("Birch", {TRUE, "00000002", 2000, 0, 0, "20240301", {{2000, "20240302"}}, "20240302"});
    CLIENTANALYSISRUN run = PeriodRun(REPORTFLAG_ACTIVE, TRUE);
    CLIENTANALYSISRESULT r;
    // Opens the group in the caller, as a close would do around several steps. The run inside must
    // not commit on its own, or the rollback below could not undo it.
    ASSERT_EQ(dbv_BeginBulk(0), 1);
    ASSERT_TRUE(RunClientAnalysis(0, &run, &r));
    EXPECT_EQ(CarriedOf("Birch")[CA_NET], 2000) << "visible inside the caller's group";
    // 0 gives the group up and 1, used elsewhere in this file, commits it. Both clients are
    // checked afterwards, so a roll-over that was kept for only one of them would show.
    dbv_EndBulk(0);
    EXPECT_EQ(CarriedOf("Alder")[CA_NET], 0) << "the caller's rollback takes the roll-over back";
    EXPECT_EQ(CarriedOf("Birch")[CA_NET], 0);
    // The same run without a group around it. The invoices are still in the store, as the run
    // itself deletes nothing, so the figure is 2000 again.
    ASSERT_TRUE(RunClientAnalysis(0, &run, &r));
    EXPECT_EQ(CarriedOf("Birch")[CA_NET], 2000) << "on its own it commits its group";
}

TEST_F(ClientAnalysis, TheFromDateMustFollowTheLastClosing)
{
    // The last closing day itself already counts as before: 20240229 against 20240229 gives TRUE,
    // and 20240301 is the first day allowed.
    struct { const char *from, *last; BOOL before; } cases[] = {
        {"20240301", "20240229", FALSE}, {"20240229", "20240229", TRUE},
        {"20240115", "20240229", TRUE},  {"20240101", "\0\0\0\0\0\0\0", FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FromDateBeforeClosing(c.from, c.last), c.before) << c.from;
}

/* Makes the stored record at the address unreadable, as a damaged file
** would be. */
void Damage(const std::string& dir, LONG lAddress)
{
    // Ends the store's run before the file is opened through a second connection, so that the
    // change is made behind a closed store and read afresh afterwards.
    dbnEndRun();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/cardinex.db").c_str(), &db), SQLITE_OK);
    // The record keeps its row and its address but holds a single byte, far too short for an
    // invoice. It can still be found and yet not be read.
    std::string sql = "UPDATE db_fm_rec SET data = x'00' WHERE rid = " + std::to_string(lAddress);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

/* The texts of the pages, in drawing order. */
std::vector<std::string> Texts(const std::vector<DrawnPage>& pages)
{
    std::vector<std::string> v;
    for (const DrawnPage& p : pages)
        for (const DrawnText& t : p.texts)
            v.push_back(t.text);
    return v;
}

// Looks for a whole text, not a part of one, so the spaces around an amount belong to the expected
// string.
bool Has(const std::vector<std::string>& v, const std::string& s)
{
    for (const std::string& t : v)
        if (t == s)
            return true;
    return false;
}

TEST_F(ClientAnalysis, UnreadableRecordsAreLeftOutAndTheReportSaysSo)
{
    WriteClient(kClient);
    LONG lGood = WriteInvoice(kClient, {FALSE, "00000001", 1000, 0, 0, "20240301", {}});
    LONG lBad = WriteInvoice(kClient, {FALSE, "00000002", 7000, 0, 0, "20240301", {{100, "20240302"}}});
    (void)lGood;
    // Comes after the last write through the store, and needs the address that WriteInvoice
    // returned.
    Damage(DataDir(), lBad);
    CLIENTANALYSISRUN run = PeriodRun(REPORTFLAG_ALL);
    CLIENTANALYSISRESULT r;
    // An information context is enough to measure and lay out the pages. It is deleted by the test
    // once the run is over.
    HDC hic = GetCurrentReportIC();
    ASSERT_TRUE(RunClientAnalysis(hic, &run, &r));
    DeleteDC(hic);
    EXPECT_EQ(r.adTotals[CA_BALANCE], 1000) << "the damaged invoice contributes nothing";
    // The invoice counts as one record. Its payment, which is itself intact, adds neither to the
    // figures nor to this count.
    EXPECT_EQ(r.nLeftOut, 1);
    // The texts are copied out of the pages first, because DeletePageArray then releases the pages
    // they came from.
    std::vector<std::string> texts = Texts(ReadPages(r.hPages, r.nPages));
    DeletePageArray(r.hPages, r.nPages);
    EXPECT_TRUE(Has(texts, "1 records that could not be read were left out of this report."));
}

TEST_F(ClientAnalysis, ThePagesCarryTheHeadingsTheClientsAndTheTotals)
{
    WriteClient("Alder");
    // 123456 - 23456 = 100000 cents, which must print as 1000.00. An amount of this size is needed
    // to see that no thousands separator is put in.
    WriteInvoice("Alder", {FALSE, "00000001", 123456, 0, 0, "20240301", {{23456, "20240302"}}});
    ASSERT_EQ(dbv_BeginBulk(0), 1);   /* one commit for the office */
    for (int i = 0; i < 40; i++) {
        // The numbers 100 to 139 have the same length, so the names sort in the order of the
        // numbers, all after Alder, which therefore stands on the first page.
        std::string name = "Client " + std::to_string(100 + i);
        WriteClient(name.c_str());
        WriteInvoice(name.c_str(), {FALSE, "00000002", 1000, 0, 0, "20240201", {}});
    }
    ASSERT_EQ(dbv_EndBulk(1), DBV_OK);
    CLIENTANALYSISRUN run = PeriodRun(REPORTFLAG_ACTIVE);
    // Set without bUpdate, so the pages carry the year-end heading while the client records stay
    // as they are.
    run.bYearEnd = TRUE;
    CLIENTANALYSISRESULT r;
    HDC hic = GetCurrentReportIC();
    PAGEMEASURE m;
    MeasurePage(hic, &m);
    ASSERT_TRUE(RunClientAnalysis(hic, &run, &r));
    DeleteDC(hic);
    std::vector<DrawnPage> pages = ReadPages(r.hPages, r.nPages);
    ASSERT_GE(pages.size(), 2u) << "41 clients of four lines each fill more than a page";
    // The offset between the report's positions and the drawn ones. The expected x values below
    // are corrected by it, as the pages hold the drawn positions.
    int ox = m.ptOffset.x;
    for (size_t i = 0; i < pages.size(); i++) {
        SCOPED_TRACE(i);
        // Page numbers start at 1 and the index at 0. The headings are looked for on each page,
        // since a later page must be readable without the first.
        const DrawnText* pNumber = pages[i].Find(std::to_string(i + 1));
        ASSERT_NE(pNumber, nullptr);
        EXPECT_EQ(pNumber->x, REPORT_RIGHT - ox);
        EXPECT_NE(pages[i].Find("Client Analysis"), nullptr);
        EXPECT_NE(pages[i].Find("Period From 03/01/24 To 03/31/24"), nullptr);
        EXPECT_NE(pages[i].Find("Closing Fiscal Year Ending 03/31/24"), nullptr);
        EXPECT_NE(pages[i].Find("Active Items Only"), nullptr);
        EXPECT_NE(pages[i].Find("Balance Due"), nullptr);
    }
    const DrawnText* pAlder = pages[0].Find("Alder");
    ASSERT_NE(pAlder, nullptr);
    EXPECT_EQ(pAlder->x, REPORT_LEFT - ox);
    const DrawnText* pBalance = pages[0].Find(" 1000.00 ");
    ASSERT_NE(pBalance, nullptr) << "Alder's balance without thousands separators";
    EXPECT_EQ(pBalance->x, 2700 - ox);
    EXPECT_EQ(pBalance->nAlign, UINT(TA_RIGHT));
    std::vector<std::string> last = Texts({pages.back()});
    EXPECT_TRUE(Has(last, "Report Total"));
    // 1234.56 for Alder and 40 x 10.00 for the others make 1634.56. The others are dated in
    // February, so this is the YTD figure.
    EXPECT_TRUE(Has(last, " 1634.56 ")) << "net invoiced over every client";
    EXPECT_TRUE(Has(last, "PTD = Period To Date (03/01/24 to 03/31/24)"));
    EXPECT_TRUE(Has(last, "YTD = Year To Date   (Fiscal year as of 03/31/24)"));
    for (const DrawnPage& p : pages)
        for (const DrawnText& t : p.texts)
            EXPECT_LE(t.y, static_cast<int>(m.lHeight)) << t.text;
    DeletePageArray(r.hPages, r.nPages);
}

void WriteLastClosing(const char* pszStored)
{
    // Writes the settings record that the dialog reads its last closing date from. It has to be
    // stored before the dialog opens.
    HLOCAL h = NewBlock(RQ_CLOSINGSETTINGS, REQPLAIN_RECORD + sizeof(CLOSINGSETTINGS));
    auto* cs = reinterpret_cast<CLOSINGSETTINGS*>(Lock(h) + REQPLAIN_RECORD);
    std::memcpy(cs->achLastClosed, pszStored, 8);
    std::memcpy(cs->achYearEnd, "20241231", 8);
    Unlock(h);
    ASSERT_EQ(WriteAndFree(h), DBV_OK);
}

TEST_F(ClientAnalysis, TheDialogStartsAfterTheLastClosingAndRefusesAnEarlierPeriod)
{
    WriteLastClosing("20240229");
    WriteClient(kClient);
    WriteInvoice(kClient, {FALSE, "00000001", 10000, 800, 0, "20240305", {{5400, "20240310"}}});
    std::string caption, from, to;
    BOOL bFocusFrom = FALSE;
    // The first step records the defaults and tries a date that must be refused, the second
    // corrects it and asks for a preview, and the third closes the preview.
    ArmScript({
        [&](HWND hDlg) {
            char sz[64];
            GetWindowText(hDlg, sz, sizeof sz);
            caption = sz;
            from = ItemText(hDlg, IDC_REPORT_FROM);
            to = ItemText(hDlg, IDC_REPORT_TO);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDlg, IDC_REPORT_SELECTED))) << "no client is selected";
            // Exactly the last closing date, the latest one that is still refused.
            SetDlgItemText(hDlg, IDC_REPORT_FROM, "02/29/24");
            SendMessage(hDlg, WM_COMMAND, IDOK, 0);
        },
        [&](HWND hDlg) {
            bFocusFrom = GetFocus() == GetDlgItem(hDlg, IDC_REPORT_FROM);
            SetDlgItemText(hDlg, IDC_REPORT_FROM, "03/01/24");
            SetDlgItemText(hDlg, IDC_REPORT_TO, "03/31/24");
            CheckRadioButton(hDlg, IDC_REPORT_ALL, IDC_REPORT_ACTIVE, IDC_REPORT_ALL);
            // Posted so that this step returns before the preview runs, which leaves the third
            // step to receive the preview window.
            PostMessage(hDlg, WM_COMMAND, IDC_REPORT_PREVIEW, 0);
        },
        [&](HWND hPreview) {
            SaveWindowImage(hPreview, "client-analysis-preview.png");
            SendMessage(hPreview, WM_COMMAND, IDC_PREVIEWCLOSE, 0);
        },
    });
    RunClientAnalysisDialog(hwndFrame);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(caption, "Client Analysis");
    EXPECT_EQ(from, "03/01/24") << "the day after the last closing";
    EXPECT_EQ(to, "04/02/24") << "today";
    // One box for the one refusal; the corrected period must pass without a message.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Date must be after last closing date of 02/29/24.");
    EXPECT_TRUE(bFocusFrom);
    REPORTOPTIONS ro;
    ASSERT_TRUE(ReadReportOptions(&ro));
    EXPECT_EQ(std::string(ro.achFromDate, 8), "20240301");
    // The flags byte is masked to the three inclusion choices, so other report flags stored with
    // them do not disturb the comparison.
    EXPECT_EQ(ro.bReportFlags & (REPORTFLAG_ALL | REPORTFLAG_ACTIVE | REPORTFLAG_SELECTED), REPORTFLAG_ALL);
}

TEST_F(ClientAnalysis, PrintedToAPdfTheReportCarriesItsFigures)
{
    WriteClient(kClient);
    // With the late fee below: net 110.00, payments 55.00, tax received 5500 x 1000 / 11000 =
    // 5.00, late fees 15.00, and a balance of 55.00 + 15.00 = 70.00. These are the amounts looked
    // for in the PDF.
    WriteInvoice(kClient, {FALSE, "00000001", 10000, 1000, 0, "20240305", {{5500, "20240310"}}});
    // Dated on the last day of the period, which still belongs to it.
    WriteInvoice(kClient, {FALSE, "Late Fee", 1500, 0, 0, "20240331", {}});
    EXPECT_EQ(ReportClientAnalysis(hwndFrame, REPORT_PRINT, TRUE, FALSE, "20240301", "20240331", FALSE), 1);
    EXPECT_TRUE(Boxes().empty());
    std::string pdf = m_dir + "/analysis.pdf";
    std::vector<QImage> printed = RenderPdf(pdf, 100);
    ASSERT_EQ(printed.size(), 1u);
    printed[0].save(QString::fromStdString(m_dir + "/client-analysis-page.png"));
    std::string text = PdfText(pdf);
    for (const char* s : {"Client Analysis", "Period From 03/01/24 To 03/31/24", "Active Items Only", kClient,
                          "70.00", "110.00", "55.00", "15.00", "5.00", "Report Total"})
        EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
}

// The directory of the generated office. It is a global because the store's callback is a plain
// function that is handed only the output buffer, so it has no other way to learn the path.
std::string g_generated;

void GeneratedDirectory(LPSTR out, int cch)
{
    // Writes at most cch characters including the terminator; a longer path would be cut short.
    std::snprintf(out, static_cast<size_t>(cch), "%s", g_generated.c_str());
}

/* The unpaid balances of an office read straight from its file: amount +
** tax - payments - write-offs of every invoice in a client's unpaid folder. */
double UnpaidBalances(const std::string& dir)
{
    sqlite3* db = nullptr;
    // Opened read-only, so this check cannot alter the office that it measures.
    EXPECT_EQ(sqlite3_open_v2((dir + "/cardinex.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT r.data FROM db_fm_rec r JOIN db_fm_member m ON m.rid = r.rid"
                                 " WHERE m.setno = 20010 AND r.type = 10007",
                                 -1, &s, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    double d = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        INVOICE inv;
        // The stored bytes are copied straight into an INVOICE, which is only valid if the record
        // has exactly its size.
        EXPECT_EQ(sqlite3_column_bytes(s, 0), int(sizeof inv));
        std::memcpy(&inv, sqlite3_column_blob(s, 0), sizeof inv);
        // The cast of the first term makes the whole sum run in double, so large amounts cannot
        // overflow a LONG. This adds up the records without any code of the report, which makes it
        // an independent check.
        d += static_cast<double>(inv.lAmount) + inv.lTax - inv.lPayments - inv.lWriteOffs;
    }
    // The statement has to be finalized before the database is closed; SQLite refuses to close a
    // connection that still has one.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return d;
}

TEST_F(ClientAnalysis, TheBalanceDueOfAGeneratedOfficeEqualsItsUnpaidBalances)
{
    namespace fs = std::filesystem;
    /* The access layer takes database paths of at most 47 characters. */
    g_generated = "/tmp/cx-analysis-" + std::to_string(getpid());
    // Removes what an earlier run with the same process number may have left, so that the
    // generator starts with an empty directory.
    fs::remove_all(g_generated);
    fs::create_directories(g_generated);
    // Lets go of the fixture's office and its host before the generator writes an office of its
    // own in another directory.
    dbnEndRun();
    StoreSetHost(nullptr);
    GENERATEOPTIONS g;
    g.nClients = 60;
    g.nProfessionals = 6;
    g.nActivities = 8;
    g.nForms = 1500;
    GENERATECOUNTS counts {};
    ASSERT_EQ(GenerateOffice(g_generated.c_str(), &g, &counts, false), 0);
    // Both kinds must be present. Without unpaid invoices the comparison would be zero against
    // zero, and without paid ones it would not show that they add nothing to the balance.
    ASSERT_GT(counts.nUnpaidInvoices, 0);
    ASSERT_GT(counts.nPaidInvoices, 0);
    STOREHOST host {};
    host.pfnDataBaseDirectory = GeneratedDirectory;
    StoreSetHost(&host);
    // Ends the run once more after the change of host, so that the next access asks the new host
    // for its directory.
    dbnEndRun();

    CLIENTANALYSISRUN run = PeriodRun(REPORTFLAG_ALL);
    // The period ends far in the future because an invoice dated after it counts nowhere, not even
    // in the balance, whereas the direct sum has no date limit.
    std::memcpy(run.achFrom, "20250101", 8);
    std::memcpy(run.achTo, "20791231", 8);
    CLIENTANALYSISRESULT r;
    ASSERT_TRUE(RunClientAnalysis(0, &run, &r));
    EXPECT_EQ(r.nClients, counts.nClients);
    EXPECT_EQ(r.nLeftOut, 0);
    // The store is closed before the file is read directly through a connection of its own.
    dbnEndRun();
    EXPECT_DOUBLE_EQ(r.adTotals[CA_BALANCE], UnpaidBalances(g_generated));
    // After a failure the office is kept, so that its file can be looked into.
    if (!HasFailure())
        fs::remove_all(g_generated);
}

} // namespace
