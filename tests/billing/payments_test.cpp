/*
** Payments, write-offs, credits and reversals on real databases: where the
** invoices end up, the payment records written, the client's credit, the
** folders, and nothing at all written when a check refuses or the disk is
** full.
*/
#include "tests/billing/payments_fixture.h"

#include "store/dbn.h"
#include "store/engine/engine.h"

#include <cstring>

using namespace storetest;

namespace paytest {
namespace {

// Drives the payment, credit and reversal calls on a fresh office and compares the stored
// invoices, payment records, folders and message boxes with worked amounts in cents. A test adds
// invoices, marks the ones meant, makes the call and then reads each invoice back by its address,
// which stays the same when the invoice moves between the drawers. Where nothing may be written, a
// Snapshot from before the call must equal one from after it. Tests that loop over cases run
// TearDown and SetUp between them, so that no invoice or credit carries over.
constexpr char kDiskFull[] = "Insufficent Disk Space.  Free additional disk space and try again.";

// What is still owed, with the discount left out, so a paid invoice can show a balance. Below zero
// the client has money to use: a credit holding payments of 2000 and no amount gives -2000.
LONG BalanceDue(const INVOICE& r) { return r.lAmount + r.lTax - r.lPayments - r.lWriteOffs; }

// 15000 is spread in order: the first invoice takes its full 10000, and the other 5000 goes to the
// second, which owes 7000 + 1000 tax and keeps 3000 due.
TEST_F(PaymentsTest, APaymentPaysTheListedInvoicesInTurn)
{
    LONG a = AddInvoice(kClient, {"00000001", 10000});
    LONG b = AddInvoice(kClient, {"00000002", 7000, 1000});
    Mark(kClient, {a, b});
    EXPECT_EQ(Pay(Request(kClient, 15000)), 1);
    EXPECT_TRUE(TakeBoxes().empty());
    Seen first = Look(a), second = Look(b);
    EXPECT_EQ(first.where, "paid");
    EXPECT_EQ(std::string(first.rec.achPaidDate, 8), "20240310");
    EXPECT_EQ(first.rec.lPayments, 10000);
    EXPECT_EQ(second.where, "unpaid");
    EXPECT_EQ(BalanceDue(second.rec), 3000);
    std::vector<PaymentSeen> p = PaymentsOf(a);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].amount, 10000);
    EXPECT_EQ(p[0].date, "20240310");
    EXPECT_EQ(p[0].method, "Visa");
    EXPECT_EQ(p[0].number, "4111 1111 1111 1111");
    EXPECT_EQ(p[0].expiry, "12/27");
    EXPECT_EQ(p[0].name, "A. Payer");
    ASSERT_EQ(PaymentsOf(b).size(), 1u);
    EXPECT_EQ(PaymentsOf(b)[0].amount, 5000);
    /* The rebuilt list shows the new balance; the paid folder was made in
    ** the client's colour. */
    HGLOBAL hList = dbv_BeginList(0, LT_UNPAIDINVOICES, FolderOf(kClient), SORT_NONE);
    auto* l = static_cast<LEVEL2LIST*>(GlobalLock(hList));
    // The paid invoice has left the folder's list, so the head of the chain is the second one.
    ASSERT_EQ(l->nCount, 1u);
    LONG lShown = static_cast<UNPAIDDATA*>(Level2Data(Level2Entry(l, l->nHead)))->lBalanceDue;
    EXPECT_EQ(lShown, 3000);
    GlobalUnlock(hList);
    EXPECT_EQ(Count("SELECT count(*) FROM db_fm_rec WHERE type = " + std::to_string(RT_PAIDFOLDER)), 1);
}

// The discount date is the last day that counts. On 20240310, 10000 - 200 discount - 9800 leaves
// nothing and the invoice moves; a day later the 200 is owed and it stays. BalanceDue is 200 both
// times, so only the drawer tells the cases apart.
TEST_F(PaymentsTest, TheDiscountIsTakenOnlyWithinItsTerms)
{
    struct Case {
        const char* payday;
        const char* where;
        LONG due;
    } cases[] = {{"20240310", "paid", 200}, {"20240311", "unpaid", 200}};
    for (const Case& c : cases) {
        LONG a = AddInvoice(kClient, {"00000001", 10000, 0, 0, 0, 200, "20240310"});
        Mark(kClient, {a});
        EXPECT_EQ(Pay(Request(kClient, 9800, PAYCMD_PAYMENT, c.payday)), 1) << c.payday;
        Seen s = Look(a);
        EXPECT_EQ(s.where, c.where) << c.payday;
        EXPECT_EQ(BalanceDue(s.rec), c.due) << "no write-off is recorded for the discount, " << c.payday;
        EXPECT_EQ(s.rec.lWriteOffs, 0);
        // The unpaid case ends the loop and leaves its office to the normal teardown, so a case
        // listed after it would not run.
        if (std::string(c.where) == "unpaid")
            break;
        /* The next case starts afresh for the same client. */
        TearDown();
        SetUp();
    }
}

TEST_F(PaymentsTest, AnOverpaymentGoesToTheClientsCreditWhenTheUserAgrees)
{
    LONG a = AddInvoice(kClient, {"00000001", 10000});
    Mark(kClient, {a});
    std::string before = Snapshot();
    // 12000 against 10000 due is 2000 too much, the $20.00 of the question. The scripted Cancel
    // makes Pay return 0.
    g_boxes.answers = {IDCANCEL};
    EXPECT_EQ(Pay(Request(kClient, 12000)), 0);
    std::vector<ShownBox> shown = g_boxes.shown;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "$20.00 over payment.  Add to credit balance?");
    EXPECT_EQ(shown[0].caption, "Credit");
    // The low four bits hold the button set; icon and other flags are not compared.
    EXPECT_EQ(shown[0].flags & 0x0F, static_cast<UINT>(MB_OKCANCEL));
    EXPECT_EQ(Snapshot(), before) << "Cancel writes nothing";
    g_boxes.shown.clear();

    /* OK, twice: the first makes the credit, the second adds to it. */
    g_boxes.answers = {IDOK};
    EXPECT_EQ(Pay(Request(kClient, 12000)), 1);
    EXPECT_EQ(Look(a).where, "paid");
    HGLOBAL hList = dbv_BeginList(0, LT_UNPAIDINVOICES, FolderOf(kClient), SORT_NONE);
    std::vector<LONG> left = ChainAddresses(hList);
    // The credit is itself an unpaid invoice, so it keeps the folder in being after the only real
    // invoice is paid.
    ASSERT_EQ(left.size(), 1u);
    Seen credit = Look(left[0]);
    EXPECT_EQ(std::string(credit.rec.szNumber, 6), "Credit");
    EXPECT_EQ(std::string(credit.rec.achInvoiceDate, 8), "20240310");
    EXPECT_EQ(std::string(credit.rec.achDueDate, 8), "20240310");
    EXPECT_EQ(BalanceDue(credit.rec), -2000);
    ASSERT_EQ(PaymentsOf(left[0]).size(), 1u);
    EXPECT_EQ(PaymentsOf(left[0])[0].method, "Visa");

    LONG b = AddInvoice(kClient, {"00000002", 1000});
    Mark(kClient, {b});
    g_boxes.answers = {IDOK};
    // The 500 left over from 1500 - 1000 joins the 2000 already there, although the credit is not
    // marked.
    EXPECT_EQ(Pay(Request(kClient, 1500)), 1);
    EXPECT_EQ(BalanceDue(Look(left[0]).rec), -2500);
    EXPECT_EQ(Count("SELECT count(*) FROM db_fm_member WHERE setno = " + std::to_string(SET_FM_UNPAID)), 1)
        << "one credit, not a second";
}

TEST_F(PaymentsTest, RefundsAndWriteOffsMoveTheirOwnTotals)
{
    LONG a = AddInvoice(kClient, {"00000001", 10000, 0, 5000});
    Mark(kClient, {a});
    // A refund is a payment with a negative amount: 5000 - 3000 leaves 2000. It is stored as a
    // record of its own, the only one here, since the first 5000 was written straight into the
    // invoice's total.
    EXPECT_EQ(Pay(Request(kClient, -3000)), 1);
    EXPECT_EQ(Look(a).rec.lPayments, 2000);
    ASSERT_EQ(PaymentsOf(a).size(), 1u);
    EXPECT_EQ(PaymentsOf(a)[0].amount, -3000);

    // The payment rebuilt the list, so the invoice is marked again before the next request.
    Mark(kClient, {a});
    EXPECT_EQ(Pay(Request(kClient, 1000, PAYCMD_WRITEOFF)), 1);
    Seen s = Look(a);
    EXPECT_EQ(s.rec.lWriteOffs, 1000);
    EXPECT_EQ(s.rec.lPayments, 2000);
    EXPECT_EQ(BalanceDue(s.rec), 7000);
    std::vector<PaymentSeen> p = PaymentsOf(a);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1].method, "Writeoff");
    EXPECT_EQ(p[1].number, "") << "a write-off keeps none of the payment fields";
    EXPECT_EQ(p[1].amount, 1000);
}

TEST_F(PaymentsTest, EveryRefusalWritesNothing)
{
    struct Case {
        // Besides labelling failures, this text is searched below to find the case whose credit
        // stays unmarked, so rewording that entry changes what is tested.
        const char* what;
        std::vector<InvoiceSpec> invoices;
        UINT command;
        // In cents, past what the rule allows: a write-off of 10501 against 10000 + 500, or -301
        // against write-offs of 300. The credit may reach 999999999, which 999999000 + 1000
        // passes, as does 999999990 plus the 100 left over from 200.
        LONG amount;
        const char* message;
    } cases[] = {
        {"a refund beyond the payments", {{"00000001", 10000, 0, 5000}}, PAYCMD_PAYMENT, -6000,
         "Negative payment must be greater than\nthe sum of existing payments."},
        {"a write-off beyond the invoices", {{"00000001", 10000}, {"00000002", 500}}, PAYCMD_WRITEOFF, 10501,
         "Cannot write-off more than the\ntotal of invoices."},
        {"a reversing write-off beyond the write-offs", {{"00000001", 10000, 0, 0, 300}}, PAYCMD_WRITEOFF, -301,
         "Sum of existing write-offs is less\nthan the reversing payment."},
        {"a refund beyond the memo", {{"M1", -5000}}, PAYCMD_PAYMENT, -5001,
         "Cannot refund more than credit invoice amount."},
        {"a payment onto a memo", {{"M1", -5000}}, PAYCMD_PAYMENT, 100,
         "Cannot add payment to a credit invoice.\nTo refund enter negative payment."},
        {"a credit beyond the limit", {{"Credit", 0, 0, 999999000}}, PAYCMD_PAYMENT, 1000,
         "Credit may not exceed $9999999.99."},
        {"an overpayment onto a credit at its limit", {{"00000001", 100}, {"Credit", 0, 0, 999999990}},
         PAYCMD_PAYMENT, 200, "Credit may not exceed $9999999.99."},
    };
    for (const Case& c : cases) {
        std::vector<LONG> marked;
        for (const InvoiceSpec& spec : c.invoices)
            marked.push_back(AddInvoice(kClient, spec));
        /* The credit at its limit is the client's, but not selected. */
        if (std::string(c.what).find("onto a credit at") != std::string::npos)
            marked.pop_back();
        Mark(kClient, marked);
        std::string before = Snapshot();
        TakeBoxes();
        PAYMENTREQUEST r = Request(kClient, c.amount, c.command);
        // The passes are called one by one, as Pay would stop at the refused check and never reach
        // apply.
        EXPECT_EQ(PaymentStoreRecords(0, &r, PAYPASS_CHECK, nullptr), 0) << c.what;
        EXPECT_EQ(TakeBoxes(), std::vector<std::string>{c.message}) << c.what;
        /* The apply pass refuses on its own as well, without a word. */
        EXPECT_EQ(PaymentStoreRecords(0, &r, PAYPASS_APPLY, nullptr), 0) << c.what;
        EXPECT_TRUE(TakeBoxes().empty()) << c.what;
        EXPECT_EQ(Snapshot(), before) << c.what;
        TearDown();
        SetUp();
    }
}

// A credit of 2000 is used up on the invoice of 5000, which keeps 3000 due, while the credit moves
// to the paid drawer. The invoice of 1500 is paid in full and leaves 500 on the credit, which
// stays unpaid.
TEST_F(PaymentsTest, ACreditPaysTheInvoiceAndLeavesWhatItDoesNotNeed)
{
    struct Case {
        LONG invoice;
        const char* invoiceWhere;
        LONG invoiceDue;
        const char* creditWhere;
        LONG creditDue;
    } cases[] = {{5000, "unpaid", 3000, "paid", 0}, {1500, "paid", 0, "unpaid", -500}};
    for (const Case& c : cases) {
        LONG inv = AddInvoice(kClient, {"00000009", c.invoice});
        LONG credit = AddInvoice(kClient, {"Credit", 0, 0, 2000});
        Mark(kClient, {inv, credit});
        EXPECT_EQ(CreditStoreRecords(0, FolderOf(kClient), "20240310", TRUE, nullptr), 1) << c.invoice;
        Seen i = Look(inv), cr = Look(credit);
        EXPECT_EQ(i.where, c.invoiceWhere) << c.invoice;
        EXPECT_EQ(BalanceDue(i.rec), c.invoiceDue) << c.invoice;
        EXPECT_EQ(cr.where, c.creditWhere) << c.invoice;
        EXPECT_EQ(BalanceDue(cr.rec), c.creditDue) << c.invoice;
        std::vector<PaymentSeen> pi = PaymentsOf(inv), pc = PaymentsOf(credit);
        ASSERT_EQ(pi.size(), 1u);
        ASSERT_EQ(pc.size(), 1u);
        EXPECT_EQ(pi[0].method, "Credit");
        EXPECT_EQ(pi[0].number, "Credit");
        EXPECT_EQ(pc[0].number, "00000009");
        // The two records mirror each other: what the invoice gains the credit loses, 2000 in the
        // first case and 1500 in the second, and each names the other's number.
        EXPECT_EQ(pi[0].amount, -pc[0].amount);
        EXPECT_EQ(pi[0].name, "");
        TearDown();
        SetUp();
    }
}

// The memo gives its whole 3000 first, then the credit the missing 2000 of the 5000, keeping 2000
// of its 4000. The invoice's payment records follow the same order.
TEST_F(PaymentsTest, AMemoIsTakenBeforeTheCredit)
{
    LONG inv = AddInvoice(kClient, {"00000009", 5000});
    LONG memo = AddInvoice(kClient, {"M1", -3000});
    LONG credit = AddInvoice(kClient, {"Credit", 0, 0, 4000});
    Mark(kClient, {inv, memo, credit});
    EXPECT_EQ(CreditStoreRecords(0, FolderOf(kClient), "20240310", TRUE, nullptr), 1);
    EXPECT_EQ(Look(inv).where, "paid");
    EXPECT_EQ(Look(memo).where, "paid");
    EXPECT_EQ(BalanceDue(Look(credit).rec), -2000);
    ASSERT_EQ(PaymentsOf(inv).size(), 2u);
    EXPECT_EQ(PaymentsOf(inv)[0].method, "Cr Memo");
    EXPECT_EQ(PaymentsOf(inv)[0].number, "M1");
    EXPECT_EQ(PaymentsOf(inv)[0].amount, 3000);
    EXPECT_EQ(PaymentsOf(inv)[1].method, "Credit");
    EXPECT_EQ(PaymentsOf(inv)[1].amount, 2000);
}

// The discount of 200 still runs on 20240310 and equals the whole amount, so there is nothing for
// the credit to pay, although BalanceDue would say 200.
TEST_F(PaymentsTest, ACreditOnAnInvoiceItsDiscountCoversWritesNothing)
{
    LONG inv = AddInvoice(kClient, {"00000009", 200, 0, 0, 0, 200, "20240320"});
    LONG credit = AddInvoice(kClient, {"Credit", 0, 0, 2000});
    Mark(kClient, {inv, credit});
    std::string before = Snapshot();
    EXPECT_EQ(CreditStoreRecords(0, FolderOf(kClient), "20240310", TRUE, nullptr), 0);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"The selected invoice has nothing left to pay at this date."});
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PaymentsTest, PayingTheLastInvoiceRemovesTheFolderAndOthersStay)
{
    AddClient("Zenith");
    LONG z = AddInvoice("Zenith", {"00000005", 100});
    LONG a = AddInvoice(kClient, {"00000001", 10000});
    Mark(kClient, {a});
    BOOL removed = FALSE;
    PAYMENTREQUEST r = Request(kClient, 10000);
    ASSERT_EQ(PaymentStoreRecords(0, &r, PAYPASS_CHECK, nullptr), 1);
    // Called directly because Pay passes no place for the flag that reports the folder's removal.
    EXPECT_EQ(PaymentStoreRecords(0, &r, PAYPASS_APPLY, &removed), 1);
    EXPECT_TRUE(removed);
    EXPECT_EQ(FolderOf(kClient), -1);
    EXPECT_EQ(FolderOf("Zenith"), 0);
    EXPECT_EQ(Look(z).where, "unpaid");
    EXPECT_EQ(Count("SELECT count(*) FROM db_fm_rec WHERE type = " + std::to_string(RT_UNPAIDFOLDER)), 1);
}

TEST_F(PaymentsTest, AReversalBringsPaidInvoicesBackWithEverythingDue)
{
    LONG a = AddInvoice(kClient, {"00000001", 10000, 825});
    LONG b = AddInvoice(kClient, {"00000002", 500});
    Mark(kClient, {a, b});
    // 10825 is exactly the first invoice with its tax, 10000 + 825, so the second gets nothing and
    // is left for the write-off. That way the reversal meets both a payment and a write-off.
    ASSERT_EQ(Pay(Request(kClient, 10825)), 1);
    Mark(kClient, {b});
    ASSERT_EQ(Pay(Request(kClient, 500, PAYCMD_WRITEOFF)), 1);
    ASSERT_EQ(Look(a).where, "paid");
    ASSERT_EQ(FolderOf(kClient), -1);
    LONG both[] = {a, b};
    EXPECT_EQ(ReversePaidInvoices(both, 2), DBV_OK);
    for (LONG x : both) {
        Seen s = Look(x);
        EXPECT_EQ(s.where, "unpaid");
        EXPECT_EQ(s.rec.lPayments, 0);
        EXPECT_EQ(s.rec.lWriteOffs, 0);
        EXPECT_EQ(std::string(s.rec.achPaidDate, 8), std::string(8, '\0'));
        EXPECT_TRUE(PaymentsOf(x).empty());
    }
    EXPECT_EQ(BalanceDue(Look(a).rec), 10825);
    // The reversal emptied the paid folder, which goes with its last invoice, and the unpaid
    // folder that was gone is made again.
    EXPECT_EQ(Count("SELECT count(*) FROM db_fm_rec WHERE type = " + std::to_string(RT_PAIDFOLDER)), 0);
    EXPECT_GE(FolderOf(kClient), 0);
}

TEST_F(PaymentsTest, AnInvoiceThatCannotMoveLeavesThePaymentUnwritten)
{
    /* A folder whose client record is gone: its paid folder cannot take
    ** the client's colour, so the paid invoice could not move. */
    LONG a = AddInvoice("Ghost", {"00000002", 1000});
    Mark("Ghost", {a});
    std::string before = Snapshot();
    TakeBoxes();
    // AddInvoice made a folder for this name but no client record, so the move fails and must take
    // the payment with it.
    EXPECT_EQ(Pay(Request("Ghost", 1000)), 0);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"Nothing was recorded: a record this needs could not be found."});
    EXPECT_EQ(Snapshot(), before) << "no payment without its move";
}

TEST_F(PaymentsTest, AFullDiskLeavesEveryInvoiceAsItWas)
{
    /* Enough invoices that their payments need pages the disk does not have. */
    std::vector<LONG> all;
    ASSERT_EQ(dbv_BeginBulk(LN_NOTIFYOFF), 1);
    for (int i = 0; i < 200; ++i) {
        char number[9];
        std::snprintf(number, sizeof number, "%08d", i + 1);
        all.push_back(AddInvoice(kClient, {number, 1000}));
    }
    ASSERT_EQ(dbv_EndBulk(1), DBV_OK);
    Mark(kClient, all);
    std::string before = Snapshot();
    ASSERT_EQ(dbv_Open(SLOT_UNPAID), DBV_OK);
    SHORT db = dbnSlot[SLOT_UNPAID].dbnDataBase;
    // With the limit at the present page count the file cannot grow, so a write that needs a new
    // page fails as on a full disk.
    ASSERT_EQ(EngineSetMaxPageCount(Count("PRAGMA page_count"), &CurrTask, db), 0);
    TakeBoxes();
    // 200 invoices of 1000 come to exactly 200000, so no overpayment question gets in the way.
    EXPECT_EQ(Pay(Request(kClient, 200000)), 0);
    // The limit is set back before dbv_Close, while db still belongs to an open slot.
    ASSERT_EQ(EngineSetMaxPageCount(0, &CurrTask, db), 0);
    dbv_Close(SLOT_UNPAID);
    std::vector<std::string> shown = TakeBoxes();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], kDiskFull);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(FolderOf(kClient), 0);
    EXPECT_EQ(ChainAddresses(dbv_BeginList(0, LT_UNPAIDINVOICES, 0, SORT_NONE)).size(), all.size())
        << "the lists are as the records";
}

} // namespace
} // namespace paytest
