/*
** The rules of payments, write-offs and credits over listed entries,
** without a window or a database: what each entry takes, what is left, the
** refusal that follows, the selection rules and the credit plan.
*/
#include "billing/payment_rules.h"

#include "resources/app.h"
#include "resources/ids/app.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The payment day handed to each rule that takes a date, as yyyymmdd without separators. The
// tables set discount dates around it: 20240310 still earns the discount, 20240320 does too,
// 20240309 has lapsed. Moving this day changes the expected amounts in those rows.
constexpr char kDay[] = "20240310";

/* An entry: number, balance due, T, discount and its date. */
PAYENTRY Entry(const char* number, LONG balance, LONG total = 0, LONG discount = 0, const char* discountDate = nullptr)
{
    // Starts zeroed, so an entry built without a discount date has eight zero bytes there, and
    // lApplied is 0 before a plan is made.
    PAYENTRY e {};
    std::strncpy(e.szNumber, number, 8);
    e.lBalanceDue = balance;
    e.lTotal = total;
    e.lDiscount = discount;
    // The field takes exactly eight characters and no terminator, so a date passed in must be at
    // least that long.
    if (discountDate)
        std::memcpy(e.achDiscountDate, discountDate, 8);
    return e;
}

// Each row runs PlanPayment and then asks PaymentRefusal about the same outcome. Amounts are in
// cents: 15000 on 10000 and 8000 gives the first entry 10000 and the second the remaining 5000,
// with nothing left.
TEST(PaymentRules, AmountsGoToTheEntriesInListOrder)
{
    struct Case {
        const char* what;
        BOOL writeOff;
        LONG amount;
        std::vector<PAYENTRY> entries;
        // One value per entry, in list order. The total expected is the entry's starting lTotal
        // plus what was applied: 5000 with -3000 applied ends at 2000.
        std::vector<LONG> applied, totals;
        // What no entry could take, with the sign of the amount: -6000 against payments of 5000
        // leaves -1000.
        LONG left;
        // 0 when nothing stands in the way. It doesn't depend on a remainder alone: 2 more on a
        // credit of 999999998 leaves 0, yet the new total of 1000000000 passes the limit.
        UINT refusal;
    } cases[] = {
        {"150 on 100 and 80 pays the first in full", FALSE, 15000, {Entry("1", 10000), Entry("2", 8000)},
         {10000, 5000}, {10000, 5000}, 0, 0},
        {"98 on its discount date pays 100 less 2", FALSE, 9800, {Entry("1", 10000, 0, 200, "20240310")},
         {9800}, {9800}, 0, 0},
        {"98 the day after leaves 2 due", FALSE, 9800, {Entry("1", 10000, 0, 200, "20240309")}, {9800}, {9800}, 0, 0},
        {"120 on 100 leaves 20 for the credit", FALSE, 12000, {Entry("1", 10000)}, {10000}, {10000}, 2000,
         IDS_PAY_OVERPAYMENT},
        {"-30 on 50 of payments lowers them to 20", FALSE, -3000, {Entry("1", 5000, 5000)}, {-3000}, {2000}, 0, 0},
        {"-60 on 50 of payments is refused", FALSE, -6000, {Entry("1", 5000, 5000)}, {-5000}, {0}, -1000,
         IDS_PAY_REFUNDTOOMUCH},
        {"a write-off of 10 on 100", TRUE, 1000, {Entry("1", 10000)}, {1000}, {1000}, 0, 0},
        {"a write-off beyond the invoices", TRUE, 20000, {Entry("1", 10000)}, {10000}, {10000}, 10000,
         IDS_PAY_WRITEOFFTOOMUCH},
        {"a reversing write-off beyond the write-offs", TRUE, -2000, {Entry("1", 9000, 1000)}, {-1000}, {0}, -1000,
         IDS_PAY_REVERSEWRITEOFF},
        {"a payment onto a credit alone adds to it", FALSE, 2500, {Entry("Credit", -1000, 1000)}, {2500}, {3500}, 0, 0},
        {"a refund from a credit", FALSE, -400, {Entry("CREDIT", -1000, 1000)}, {-400}, {600}, 0, 0},
        {"a refund larger than the credit", FALSE, -1500, {Entry("Credit", -1000, 1000)}, {-1000}, {0}, -500,
         IDS_PAY_REFUNDTOOMUCH},
        {"a refund of a credit memo", FALSE, -3000, {Entry("M1", -10000)}, {-3000}, {-3000}, 0, 0},
        {"a refund larger than the memo", FALSE, -15000, {Entry("M1", -10000)}, {-10000}, {-10000}, -5000,
         IDS_PAY_REFUNDMEMO},
        {"a payment on a memo used for 30 takes that back", FALSE, 5000, {Entry("M1", -7000, -3000)}, {3000}, {0},
         2000, IDS_PAY_NOPAYMENTTOMEMO},
        {"a payment on an unused memo takes nothing", FALSE, 5000, {Entry("M1", -10000)}, {0}, {0}, 5000,
         IDS_PAY_NOPAYMENTTOMEMO},
        {"an invoice its discount covers takes nothing and is no memo", FALSE, 500,
         {Entry("1", 200, 9800, 200, "20240320"), Entry("2", 1000)}, {0, 500}, {9800, 500}, 0, 0},
        {"a payment at the limit", FALSE, 999999999, {Entry("1", 999999999)}, {999999999}, {999999999}, 0, 0},
        {"a credit would pass 999,999,999", FALSE, 2, {Entry("Credit", -999999998, 999999998)}, {2}, {1000000000}, 0,
         IDS_PAY_CREDITLIMIT},
        {"nothing selected: all of it is left", FALSE, 100, {}, {}, {}, 100, IDS_PAY_OVERPAYMENT},
    };
    // Taken by non-const reference because PlanPayment writes its results, lApplied and lTotal,
    // into the entries themselves.
    for (Case& c : cases) {
        PAYOUTCOME out {};
        PlanPayment(c.writeOff, c.amount, c.entries.data(), static_cast<int>(c.entries.size()), kDay, &out);
        std::vector<LONG> applied, totals;
        for (const PAYENTRY& e : c.entries) {
            applied.push_back(e.lApplied);
            totals.push_back(e.lTotal);
        }
        EXPECT_EQ(applied, c.applied) << c.what;
        EXPECT_EQ(totals, c.totals) << c.what;
        EXPECT_EQ(out.lLeft, c.left) << c.what;
        // Must follow PlanPayment, whose outcome it reads.
        EXPECT_EQ(PaymentRefusal(c.writeOff, &out), c.refusal) << c.what;
    }
}

TEST(PaymentRules, SelectionsFollowTheCommandsRules)
{
    // A credit is known by its number, in upper or lower case, and a memo by a negative balance
    // under another number. The vectors below hold copies, so the rows can't affect each other.
    PAYENTRY inv = Entry("1", 5000), zero = Entry("2", 0), credit = Entry("credit", -100), memo = Entry("M", -100),
             memo2 = Entry("N", -50), creditZero = Entry("Credit", 0);
    struct Case {
        UINT command;
        std::vector<PAYENTRY> entries;
        // 0 allows the selection. PAYCMD_CREDIT wants exactly one invoice: none gives
        // IDS_PAY_SINGLEINVOICE just as two do, and an invoice with balance 0 counts as one.
        UINT rule;
    } cases[] = {
        {PAYCMD_PAYMENT, {inv, zero}, 0},
        {PAYCMD_PAYMENT, {inv, credit}, IDS_PAY_INVOICESANDCREDITS},
        {PAYCMD_PAYMENT, {memo, inv}, IDS_PAY_INVOICESANDCREDITS},
        {PAYCMD_PAYMENT, {credit, memo}, IDS_PAY_CREDITANDMEMO},
        {PAYCMD_PAYMENT, {memo, memo2}, IDS_PAY_TWOMEMOS},
        {PAYCMD_PAYMENT, {credit}, 0},
        {PAYCMD_PAYMENT, {inv, creditZero}, 0},  /* a credit of balance 0 counts as an invoice */
        {PAYCMD_WRITEOFF, {inv, zero}, 0},
        {PAYCMD_WRITEOFF, {inv, memo}, IDS_PAY_WRITEOFFCREDITS},
        {PAYCMD_CREDIT, {inv, zero, credit}, IDS_PAY_SINGLEINVOICE},
        {PAYCMD_CREDIT, {credit}, IDS_PAY_SINGLEINVOICE},
        {PAYCMD_CREDIT, {inv, memo, memo2}, IDS_PAY_TWOMEMOS},
        {PAYCMD_CREDIT, {inv}, IDS_PAY_NEEDCREDIT},
        {PAYCMD_CREDIT, {inv, credit, memo}, 0},
    };
    // The rows carry no text, so the index is what identifies a failing one.
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(PaymentSelectionRule(cases[i].command, cases[i].entries.data(),
                                       static_cast<int>(cases[i].entries.size())),
                  cases[i].rule)
            << "case " << i;
}

TEST(PaymentRules, SumsAreBalancesAtTheDateAndZeroAfterAnOverflow)
{
    // On kDay the first entry's discount still counts and the second's has lapsed, so they give
    // 9800 and 8000; the credit takes 500 off, for 17300.
    std::vector<PAYENTRY> e = {Entry("1", 10000, 0, 200, "20240310"), Entry("2", 8000, 0, 100, "20240301"),
                               Entry("credit", -500)};
    LONG sum = -1;
    EXPECT_TRUE(SumBalances(e.data(), 3, kDay, &sum));
    EXPECT_EQ(sum, 9800 + 8000 - 500);
    // One more than INT_MAX can't be held in the sum.
    std::vector<PAYENTRY> big = {Entry("1", INT_MAX), Entry("2", 1)};
    // The sum still holds 17300 from the call before, so the 0 below shows that the failing call
    // clears it.
    EXPECT_FALSE(SumBalances(big.data(), 2, kDay, &sum));
    EXPECT_EQ(sum, 0);
}

TEST(PaymentRules, ACreditPaysTheInvoiceAsFarAsItReaches)
{
    // Positions are indexes into the entries, with -1 for a kind that isn't found. The memo is
    // drawn on before the credit: an invoice of 5000 takes 3000 from the memo and 2000 of the
    // credit's 4000.
    struct Case {
        const char* what;
        std::vector<PAYENTRY> entries;
        BOOL ok;
        int invoice, credit, memo;
        LONG fromMemo, fromCredit;
    } cases[] = {
        {"20 of credit on 50", {Entry("1", 5000), Entry("Credit", -2000)}, TRUE, 0, 1, -1, 0, 2000},
        {"20 of credit on 15", {Entry("Credit", -2000), Entry("1", 1500)}, TRUE, 1, 0, -1, 0, 1500},
        {"the memo first, the credit for the rest", {Entry("1", 5000), Entry("M", -3000), Entry("Credit", -4000)},
         TRUE, 0, 2, 1, 3000, 2000},
        {"a memo that covers the invoice leaves the credit", {Entry("1", 2000), Entry("M", -3000),
         Entry("Credit", -4000)}, TRUE, 0, 2, 1, 2000, 0},
        {"an invoice its discount covers", {Entry("1", 200, 0, 200, "20240320"), Entry("Credit", -2000)}, FALSE, -1, 1,
         -1, 0, 0},
    };
    for (Case& c : cases) {
        CREDITPLAN plan {};
        // The plan is compared after a FALSE result as well. An invoice of 200 with a live
        // discount of 200 has nothing to pay, so iInvoice stays -1 while the credit is still found
        // at 1.
        EXPECT_EQ(PlanCredit(c.entries.data(), static_cast<int>(c.entries.size()), kDay, &plan), c.ok) << c.what;
        EXPECT_EQ(plan.iInvoice, c.invoice) << c.what;
        EXPECT_EQ(plan.iCredit, c.credit) << c.what;
        EXPECT_EQ(plan.iMemo, c.memo) << c.what;
        EXPECT_EQ(plan.lFromMemo, c.fromMemo) << c.what;
        // Can be 0 with a valid iCredit: a memo of 3000 covers an invoice of 2000 alone.
        EXPECT_EQ(plan.lFromCredit, c.fromCredit) << c.what;
    }
}

} // namespace
