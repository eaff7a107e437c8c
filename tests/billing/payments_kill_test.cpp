/*
** Payments and reversals killed at random moments: after every kill the
** office passes the integrity check, every invoice's totals are the sum of
** its payment records, an invoice is paid exactly when nothing is left of
** it, and the client's credit holds the overpayment of every payment that
** was applied, never of one that was not.
*/
#include "tests/billing/payments_fixture.h"

#include "store/dbn.h"
#include "store/engine/integrity.h"
#include "tests/support/kill_timing.h"

#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <thread>

using namespace storetest;

namespace paytest {
namespace {

constexpr int INVOICES_PER_ROUND = 3;
constexpr LONG INVOICE_AMOUNT = 1000;
constexpr LONG OVERPAYMENT = 500;

class PaymentsKill : public PaymentsTest {
public:
    /* The child: round after round, three invoices written and paid with
    ** one payment; in "P" rounds the payment is 5.00 too much (to the
    ** credit), in "R" rounds it is exact and the payments are reversed. */
    [[noreturn]] void WorkForever(int round)
    {
        g_boxes.fallback = AnswerOk;
        for (;; ++round) {
            BOOL bReverse = round % 2 == 1;
            std::vector<LONG> made;
            if (!dbv_BeginBulk(LN_NOTIFYOFF))
                _exit(10);
            for (int i = 0; i < INVOICES_PER_ROUND; ++i) {
                char number[9];
                std::snprintf(number, sizeof number, "%c%07u", bReverse ? 'R' : 'P', static_cast<unsigned>(round * 10 + i) % 10000000u);
                made.push_back(AddInvoice(kClient, {number, INVOICE_AMOUNT}));
            }
            if (dbv_EndBulk(1) != DBV_OK)
                _exit(11);
            Mark(kClient, made);
            LONG amount = INVOICE_AMOUNT * INVOICES_PER_ROUND + (bReverse ? 0 : OVERPAYMENT);
            if (Pay(Request(kClient, amount)) != 1)
                _exit(12);
            if (bReverse && ReversePaidInvoices(made.data(), INVOICES_PER_ROUND) != DBV_OK)
                _exit(13);
        }
    }
};

/* Each invoice of the office with the sums of its payment records. */
struct Book {
    std::string number;
    LONG amount = 0, payments = 0, writeOffs = 0;
    std::string paidDate;
    LONG set = 0;            /* the drawer set holding it */
    LONG recordSum = 0;
    int records = 0;
};

std::vector<std::string> Inspect()
{
    std::vector<std::string> problems;
    EngineCheckDirectory(
        DataDir().c_str(),
        [](void* context, const char* database, const char* problem) {
            static_cast<std::vector<std::string>*>(context)->push_back(std::string(database) + ": " + problem);
        },
        &problems);
    sqlite3* db = nullptr;
    sqlite3_open_v2((DataDir() + "/cardinex.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::map<LONG, Book> books;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       ("SELECT r.rid, r.data, (SELECT m.setno FROM db_fm_member m WHERE m.rid = r.rid) "
                        "FROM db_fm_rec r WHERE r.type = " + std::to_string(RT_INVOICE)).c_str(),
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        INVOICE inv {};
        std::memcpy(&inv, sqlite3_column_blob(s, 1), sizeof inv);
        Book& b = books[static_cast<LONG>(sqlite3_column_int64(s, 0))];
        b.number.assign(inv.szNumber, strnlen(inv.szNumber, 8));
        b.amount = inv.lAmount;
        b.payments = inv.lPayments;
        b.writeOffs = inv.lWriteOffs;
        b.paidDate.assign(inv.achPaidDate, 8);
        b.set = static_cast<LONG>(sqlite3_column_int64(s, 2));
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db,
                       ("SELECT m.owner, r.data FROM db_fm_member m JOIN db_fm_rec r ON r.rid = m.rid "
                        "WHERE m.setno = " + std::to_string(SET_FM_PAYMENTS)).c_str(),
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        PAYMENT p {};
        std::memcpy(&p, sqlite3_column_blob(s, 1), sizeof p);
        Book& b = books[static_cast<LONG>(sqlite3_column_int64(s, 0))];
        b.recordSum += p.lAmount;
        b.records++;
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    int paidP = 0, creditRecords = 0;
    LONG credit = 0;
    for (auto& [rid, b] : books) {
        std::string at = b.number + " (" + std::to_string(rid) + ")";
        if (b.payments != b.recordSum || b.writeOffs != 0)
            problems.push_back(at + ": totals differ from the payment records");
        if (b.number == "Credit") {
            credit = b.payments;
            creditRecords = b.records;
            continue;
        }
        LONG due = b.amount - b.payments - b.writeOffs;
        if (b.set == SET_FM_PAID && (due != 0 || b.paidDate != "20240310"))
            problems.push_back(at + ": paid with something due or no paid date");
        if (b.set == SET_FM_UNPAID && (due != b.amount || b.records != 0 || b.paidDate != std::string(8, '\0')))
            problems.push_back(at + ": unpaid but touched");
        if (b.set == SET_FM_PAID && b.number[0] == 'P')
            ++paidP;
    }
    if (paidP % INVOICES_PER_ROUND != 0 || creditRecords * INVOICES_PER_ROUND != paidP ||
        credit != creditRecords * OVERPAYMENT)
        problems.push_back(std::to_string(paidP) + " paid invoices against " + std::to_string(creditRecords) +
                           " overpayments of " + std::to_string(credit) + " cents");
    return problems;
}

TEST_F(PaymentsKill, KillingTheProgramWhilePaymentsAreAppliedNeverLeavesHalfOfOne)
{
    const char* want = std::getenv("CX_KILLS");
    const int kills = want && std::atoi(want) > 0 ? std::atoi(want) : 25;
    std::mt19937 rng(20261226);
    auto paid = [this] { return Count("SELECT count(*) FROM db_fm_member WHERE setno = " + std::to_string(SET_FM_PAID)) > 0; };
    /* A first child runs until a payment has paid its invoices; three times
    ** that spans the moments of the kills, however busy the machine is. */
    dbnEndRun();
    pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0)
        WorkForever(0);
    auto untilPaid = killtest::TimeUntil(first, paid, std::chrono::seconds(120));
    ASSERT_TRUE(killtest::KillChild(first)) << "the first child stopped by itself";
    ASSERT_GE(untilPaid.count(), 0) << "no round got as far as a payment";
    ASSERT_EQ(Inspect(), std::vector<std::string>{}) << "after the first kill";
    const unsigned span = static_cast<unsigned>(std::max<long long>(untilPaid.count() * 3, 120000));
    for (int k = 0; k < kills; ++k) {
        dbnEndRun();
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            WorkForever((k + 1) * 1000);
        std::this_thread::sleep_for(std::chrono::microseconds(3000 + rng() % span));
        ASSERT_TRUE(killtest::KillChild(pid)) << "the child stopped by itself";
        ASSERT_EQ(Inspect(), std::vector<std::string>{}) << "after kill " << k;
    }
}

} // namespace
} // namespace paytest
