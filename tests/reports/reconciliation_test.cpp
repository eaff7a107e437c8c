/*
** The receivables reports reconcile with the databases: on a generated
** office, the aged trial balance's total equals the unpaid balances summed
** straight from the office file (and the paid invoices net to zero in the
** itemized form), and the cash receipts' received, recognized and written
** off money equals the payments and earned discounts of the period summed
** straight from the file.
*/
#include "tests/reports/receivables_fixture.h"

#include "reports/receivables_walk.h"
#include "store/dbn.h"
#include "store/host.h"
#include "tests/store/store_fixture.h"
#include "tools/cardinex-db/generate.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

/* The office, generated once for the run, outside the scratch root (which
** each test's start empties); a plain array, since the exit handler that
** removes it runs after static strings are gone. */
char g_szOffice[64];

const char* GeneratedOffice()
{
    if (g_szOffice[0])
        return g_szOffice;
    std::snprintf(g_szOffice, sizeof g_szOffice, "/tmp/cx-receivables-XXXXXX");
    if (!mkdtemp(g_szOffice))
        return g_szOffice;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_szOffice, ec);
    });
    GENERATEOPTIONS g;
    g.nClients = 120;
    g.nProfessionals = 6;
    g.nActivities = 10;
    g.nForms = 4000;
    g.nYears = 2;
    GENERATECOUNTS counts {};
    dbnEndRun();
    StoreSetHost(nullptr);
    EXPECT_EQ(GenerateOffice(g_szOffice, &g, &counts, false), 0);
    dbnEndRun();
    EXPECT_GT(counts.nPayments, 100);
    EXPECT_GT(counts.nPaidInvoices, 50);
    return g_szOffice;
}

/* Sums taken straight from the office file. */
struct Sums {
    double dUnpaidBalances = 0;      /* unpaid invoices' totals less all their payments */
    double dUnpaidBalanceDue = 0;    /* the same from the invoices' own payment fields */
    double dPeriod = 0;              /* payments dated in the period, and earned discounts */
    double dPaidNet = 0;             /* paid invoices' totals less payments and earned discounts */
};

Sums FromTheFile(const std::string& file, const char* pFrom, const char* pTo)
{
    Sums sums;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::unordered_map<sqlite3_int64, double> paid;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT m.owner, r.data FROM db_fm_member m JOIN db_fm_rec r ON r.rid = m.rid"
                       " WHERE m.setno = 20012",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        PAYMENT p;
        std::memcpy(&p, sqlite3_column_blob(s, 1), sizeof p);
        paid[sqlite3_column_int64(s, 0)] += p.lAmount;
        if (std::memcmp(p.szDate, pFrom, 8) >= 0 && std::memcmp(p.szDate, pTo, 8) <= 0)
            sums.dPeriod += p.lAmount;
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db,
                       "SELECT m.setno, m.rid, r.data FROM db_fm_member m JOIN db_fm_rec r ON r.rid = m.rid"
                       " WHERE m.setno IN (20010, 20011)",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        INVOICE inv;
        std::memcpy(&inv, sqlite3_column_blob(s, 2), sizeof inv);
        if (sqlite3_column_int(s, 0) == 20010) {
            sums.dUnpaidBalances += static_cast<double>(inv.lAmount) + inv.lTax - paid[sqlite3_column_int64(s, 1)];
            sums.dUnpaidBalanceDue +=
                static_cast<double>(inv.lAmount) + inv.lTax - inv.lPayments - static_cast<double>(inv.lWriteOffs);
            continue;
        }
        BOOL bEarned = inv.lDiscountAmount != 0 && std::memcmp(inv.achPaidDate, inv.achDiscountDate, 8) <= 0;
        sums.dPaidNet += static_cast<double>(inv.lAmount) + inv.lTax - paid[sqlite3_column_int64(s, 1)] -
                         (bEarned ? inv.lDiscountAmount : 0);
        if (bEarned && std::memcmp(inv.achPaidDate, pFrom, 8) >= 0 && std::memcmp(inv.achPaidDate, pTo, 8) <= 0)
            sums.dPeriod += inv.lDiscountAmount;
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return sums;
}

class Reconciliation : public ReceivablesTest {
protected:
    void SetUp() override
    {
        std::string office = GeneratedOffice();
        ReceivablesTest::SetUp();
        dbnEndRun();
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(storetest::DataDir() + "/cardinex.db" + suffix);
        fs::copy_file(office + "/cardinex.db", storetest::DataDir() + "/cardinex.db");
    }
};

TEST_F(Reconciliation, TheAgedTrialBalanceIsWhatTheUnpaidDrawerHolds)
{
    Sums sums = FromTheFile(storetest::DataDir() + "/cardinex.db", "20250101", "20251231");
    ReportOut summary = LayAgedTrialBalance(REPORTFLAG_ALL, FALSE, "20260101");
    ASSERT_TRUE(summary.bOk);
    EXPECT_EQ(summary.atb.nLeftOut, 0);
    EXPECT_NE(sums.dUnpaidBalances, 0);
    EXPECT_DOUBLE_EQ(summary.atb.adTotal[0], sums.dUnpaidBalances);
    EXPECT_DOUBLE_EQ(summary.atb.adTotal[0], sums.dUnpaidBalanceDue);
    double dColumns = 0;
    for (int i = 1; i < 6; i++)
        dColumns += summary.atb.adTotal[i];
    EXPECT_DOUBLE_EQ(dColumns, summary.atb.adTotal[0]) << "the age columns add up to the balance";
    /* Itemized, the paid invoices come in too, each with its payments and
    ** the discount it earned. (A paid invoice nets to zero when it was paid
    ** through the payment dialog, which applies the discount; the generated
    ** office also has invoices paid in full inside their discount terms.) */
    ReportOut itemized = LayAgedTrialBalance(REPORTFLAG_ALL, TRUE, "20260101");
    ASSERT_TRUE(itemized.bOk);
    EXPECT_DOUBLE_EQ(itemized.atb.adTotal[0], summary.atb.adTotal[0] + sums.dPaidNet);
    EXPECT_GT(itemized.nPages, summary.nPages);
}

TEST_F(Reconciliation, TheCashReceiptsAreThePaymentsOfThePeriod)
{
    Sums sums = FromTheFile(storetest::DataDir() + "/cardinex.db", "20250101", "20250630");
    ReportOut out = LayCashReceipts(REPORTFLAG_ALL, "20250101", "20250630");
    ASSERT_TRUE(out.bOk);
    EXPECT_EQ(out.cr.nLeftOut, 0);
    EXPECT_GT(out.cr.nTransactions, 10);
    EXPECT_DOUBLE_EQ(out.cr.dReceived + out.cr.dRecognized + out.cr.dWrittenOff, sums.dPeriod);
    EXPECT_DOUBLE_EQ(out.cr.dCash + out.cr.dCheck + out.cr.dOther, out.cr.dReceived);
}

} // namespace
