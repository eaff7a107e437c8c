/*
** The cash receipts and the Reverse Payments report: the classification
** of transactions, the period's edges, write-offs and discounts, the
** method breakdown, clients without transactions, the dialog's checks,
** and the payments of the selected paid invoices with the dialog that the
** reversal runs.
*/
#include "tests/reports/receivables_fixture.h"

#include "forms/units.h"
#include "kit/globals.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "reports/preview.h"
#include "resources/app.h"
#include "tests/support/dialog_script.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Adds one small office to the shared receivables fixture. Office() must run first in each test,
// because the base class is not given these invoices otherwise. Amounts are in cents and dates are
// eight digits, year first.
class CashReceipts : public ReceivablesTest {
protected:
    /* Abbott: payments on the day before, the first and the last day of
    ** February and after it, a write-off; a paid invoice that earned its
    ** discount in February and one paid by a credit memo after its discount
    ** date. Baker: a payment outside the period only. */
    void Office()
    {
        // Of these five payments, a February report takes 3000 and 2000 as received and 500 as
        // written off. The 700 and the 1000 lie one day outside either edge, so an edge that is
        // off by one day changes the totals.
        AddInvoice("Abbott", Unpaid("00000001", 10000, 0, "20240101", "20240131"),
                   {Pay(700, "20240131", "Check", "1000"), Pay(3000, "20240201", "Check", "1001", "A. Abbott"),
                    Pay(2000, "20240229", "Cash"), Pay(1000, "20240301", "Visa", "4111", "", "12/26"),
                    Pay(500, "20240215", "Writeoff")});
        // The payment of 4900 and the discount of 100 together settle the 5000, and the payment
        // date lies before the discount date, so the discount is a February transaction of its
        // own.
        m_lPaid2 = AddInvoice("Abbott", Paid("00000002", 5000, "20240105", "20240204", "20240210", "20240212", 100),
                              {Pay(4900, "20240210", "Check", "1010")});
        // Here 1000 + 2000 settle the full 3000 after the discount date has passed, so the 60 must
        // not show up in the report.
        m_lPaid3 = AddInvoice("Abbott", Paid("00000003", 3000, "20240105", "20240204", "20240220", "20240215", 60),
                              {Pay(1000, "20240212", "Check", "1011"), Pay(2000, "20240220", "Cr Memo", "00000009")});
        AddInvoice("Baker", Unpaid("00000004", 8000, 0, "20240101", "20240131"), {Pay(8000, "20240305", "Check")});
    }

    // What AddInvoice returned for the two paid invoices. The Reverse Payments test hands them to
    // SelectPaidInvoices, so they are valid only after Office().
    LONG m_lPaid2 = 0, m_lPaid3 = 0;
};

TEST(ReceiptClasses, EachTransactionCountsInOneColumnAndMethod)
{
    /* The methods are the payment types of the string table. */
    CxRegisterAppResources();
    // One row for each transaction type. The second spelling of the write-off shows that the type
    // is compared without regard to case, and types other than cash and check share METHOD_OTHER.
    struct Case {
        const char* type;        /* nullptr: an early-payment discount */
        RECEIPTKIND eKind;
        RECEIPTMETHOD eMethod;
    } cases[] = {
        {nullptr, RECEIPT_RECOGNIZED, METHOD_NONE},   {"Writeoff", RECEIPT_WRITTENOFF, METHOD_NONE},
        {"WRITEOFF", RECEIPT_WRITTENOFF, METHOD_NONE}, {"Cash", RECEIPT_RECEIVED, METHOD_CASH},
        {"Check", RECEIPT_RECEIVED, METHOD_CHECK},     {"Visa", RECEIPT_RECEIVED, METHOD_OTHER},
        {"Cr Memo", RECEIPT_RECEIVED, METHOD_OTHER},   {"Credit", RECEIPT_RECEIVED, METHOD_OTHER},
        {"Retainer", RECEIPT_RECEIVED, METHOD_OTHER},
    };
    for (const Case& c : cases) {
        // Zeroed, so the copied type stays terminated and the remaining fields have no influence
        // on the result.
        PAYMENT p {};
        if (c.type)
            std::strcpy(p.szType, c.type);
        RECEIPTKIND eKind;
        RECEIPTMETHOD eMethod;
        // A null payment stands for a discount, which has no payment record. Both results are left
        // unset beforehand, so the function has to fill both in each case.
        ClassifyReceipt(c.type ? &p : nullptr, &eKind, &eMethod);
        EXPECT_EQ(eKind, c.eKind) << (c.type ? c.type : "discount");
        EXPECT_EQ(eMethod, c.eMethod) << (c.type ? c.type : "discount");
    }
}

TEST_F(CashReceipts, ThePeriodsTransactionsSplitIntoTheirColumnsAndMethods)
{
    Office();
    ReportOut out = LayCashReceipts(REPORTFLAG_ALL, "20240201", "20240229");
    ASSERT_TRUE(out.bOk);
    // The drawn x positions are the report's column positions less ox, hence the "- ox" wherever a
    // text's x is compared directly.
    int ox = out.ox, h = out.h;
    /* The first and last day of the period are in it, the days around it
    ** not. */
    std::vector<DrawnText> first = out.LineOf("02/01/24");
    EXPECT_EQ(At(first, 1080 + out.a, ox), "00000001");
    EXPECT_EQ(At(first, 3600, ox), "1001");
    EXPECT_EQ(At(first, 7020, ox), "Check");
    EXPECT_EQ(At(first, 9000, ox), " 30.00 ");
    EXPECT_EQ(At(first, 10260, ox), "- 0 - ");
    const DrawnText* payer = out.pages[0].Find("A. Abbott");
    ASSERT_NE(payer, nullptr);
    EXPECT_EQ(payer->x, 3600 - ox);
    // The payer's name has no column of its own: it stands under the check number, one line height
    // below the payment.
    EXPECT_EQ(payer->y, first[0].y + h);
    EXPECT_EQ(At(out.LineOf("02/29/24"), 7020, ox), "Cash");
    // Looks through the texts of the whole report, since a payment outside the period could turn
    // up on another line or page.
    for (const DrawnText& t : out.Texts()) {
        EXPECT_NE(t.text, "01/31/24");
        EXPECT_NE(t.text, "03/01/24");
    }
    /* A write-off shows only under the last column. */
    std::vector<DrawnText> write = out.LastLineOf("Writeoff");
    EXPECT_EQ(At(write, 9000, ox), "- 0 - ");
    EXPECT_EQ(At(write, 10260, ox), "- 0 - ");
    EXPECT_EQ(At(write, 11520, ox), " 5.00 ");
    EXPECT_EQ(At(write, 7020, ox), "") << "no method for a write-off";
    /* Invoice 2 earned its discount; invoice 3 was paid after its discount
    ** date, by a credit memo that counts as received. */
    std::vector<DrawnText> discount = out.LastLineOf("Discount");
    ASSERT_FALSE(discount.empty());
    EXPECT_EQ(At(discount, 1080 + out.a, ox), "00000002");
    EXPECT_EQ(At(discount, 10260, ox), " 1.00 ");
    // Counts the word only at the x of the number column, so the same word drawn elsewhere, as in
    // a heading, does not count.
    int nDiscounts = 0;
    for (const DrawnText& t : out.Texts())
        nDiscounts += t.text == "Discount" && t.x == 3600 - ox;
    EXPECT_EQ(nDiscounts, 1);
    EXPECT_EQ(At(out.LineOf("00000009"), 7020, ox), "Cr Memo");
    /* Totals: received 30 + 20 + 49 + 10 + 20, the method split, and Baker
    ** printed with zeros. */
    std::vector<DrawnText> total = out.LineOf("Report Total");
    // The label and three column totals: received, discounts and write-offs. The size is checked
    // first because the next lines index into the vector.
    ASSERT_EQ(total.size(), 4u);
    EXPECT_EQ(total[1].text, " 129.00 ");
    EXPECT_EQ(total[2].text, " 1.00 ");
    EXPECT_EQ(total[3].text, " 5.00 ");
    EXPECT_EQ(At(out.LastLineOf("Cash"), 9000, ox), "$ 20.00 ");
    EXPECT_EQ(At(out.LastLineOf("Check"), 9000, ox), " 89.00 ");
    EXPECT_EQ(At(out.LastLineOf("Other"), 9000, ox), " 20.00 ");
    // The result keeps cents: checks are 3000 + 4900 + 1000 = 8900, and the credit memo of 2000 is
    // the only other method within the period.
    EXPECT_EQ(out.cr.dCheck, 8900);
    EXPECT_EQ(out.cr.dOther, 2000);
    EXPECT_NE(out.pages.back().Find("$ 129.00 "), nullptr);
    EXPECT_NE(out.pages[0].Find("Baker"), nullptr);
    EXPECT_EQ(out.cr.nClients, 2);
    // Three payments of invoice 1, one payment and one discount of invoice 2, and two payments of
    // invoice 3 make seven. Baker adds a client but no transaction.
    EXPECT_EQ(out.cr.nTransactions, 7);
    EXPECT_NE(out.pages[0].Find("From 02/01/24 To 02/29/24"), nullptr);

    // With active items only, Baker drops out, as its one payment is dated in March, and the
    // client count falls from two to one.
    ReportOut active = LayCashReceipts(REPORTFLAG_ACTIVE, "20240201", "20240229");
    EXPECT_EQ(active.pages[0].Find("Baker"), nullptr);
    EXPECT_NE(active.pages[0].Find("Active Items Only"), nullptr);
    EXPECT_EQ(active.cr.nClients, 1);
}

TEST_F(CashReceipts, AClientWithoutTransactionsPrintsZerosWithAllClients)
{
    Office();
    // April lies after the last payment of both clients, which is Baker's on March 5, so neither
    // has anything to list.
    ReportOut out = LayCashReceipts(REPORTFLAG_ALL, "20240401", "20240430");
    ASSERT_TRUE(out.bOk);
    std::vector<DrawnText> subtotals;
    for (const DrawnText& t : out.Texts())
        if (t.text == "Subtotal")
            subtotals.push_back(t);
    ASSERT_EQ(subtotals.size(), 2u);
    std::vector<DrawnText> line = out.LineOf("Subtotal");
    // The label and the three amount columns. The loop starts at 1 to skip the label, and a zero
    // amount prints as a dash form instead of 0.00.
    ASSERT_EQ(line.size(), 4u);
    for (int i = 1; i < 4; i++)
        EXPECT_EQ(line[i].text, "- 0 - ");
}

TEST_F(CashReceipts, TheDialogRefusesAPeriodBackwardsThenPrintsAndStoresIt)
{
    Office();
    // Each step leaves the dialog in the state that the next one checks. The first two are refused
    // and move the focus to the field at fault; only the third period is accepted and printed.
    ArmScript({
        [&](HWND hDlg) {
            char sz[64];
            GetWindowText(hDlg, sz, sizeof sz);
            EXPECT_STREQ(sz, "Cash Receipts");
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDlg, IDC_REPORT_SELECTED)));
            SetDlgItemText(hDlg, IDC_REPORT_FROM, "03/01/24");
            SetDlgItemText(hDlg, IDC_REPORT_TO, "02/01/24");
            SendMessage(hDlg, WM_COMMAND, IDOK, 0);
        },
        [&](HWND hDlg) {
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_REPORT_FROM));
            // From still holds 03/01/24 here, so the blank To date is the one new fault, and the
            // message must be about the blank field, not the order.
            SetDlgItemText(hDlg, IDC_REPORT_TO, "");
            SendMessage(hDlg, WM_COMMAND, IDOK, 0);
        },
        [&](HWND hDlg) {
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_REPORT_TO));
            SetDlgItemText(hDlg, IDC_REPORT_FROM, "02/01/24");
            SetDlgItemText(hDlg, IDC_REPORT_TO, "02/29/24");
            CheckRadioButton(hDlg, IDC_REPORT_ALL, IDC_REPORT_ACTIVE, IDC_REPORT_ALL);
            SendMessage(hDlg, WM_COMMAND, IDOK, 0);
        },
    });
    RunCashReceiptsDialog(hwndFrame);
    // Without this check, a dialog that closed too early would leave the expectations of the
    // remaining steps unrun and unnoticed.
    EXPECT_EQ(StepsLeft(), 0u);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text, "From date should be before To date.");
    EXPECT_EQ(Boxes()[1].text, "Field cannot be blank.");
    REPORTOPTIONS ro;
    ASSERT_TRUE(ReadReportOptions(&ro));
    // The dates are stored as eight digits, year first. The explicit length compares just those
    // characters and does not depend on a terminator.
    EXPECT_EQ(std::string(ro.achFromDate, 8), "20240201");
    EXPECT_EQ(std::string(ro.achToDate, 8), "20240229");
    std::string text = PdfText(m_dir + "/report.pdf");
    for (const char* s : {"Cash Receipts", "From 02/01/24 To 02/29/24", "Report Total", "129.00", "Baker"})
        EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
}

TEST_F(CashReceipts, ReversePaymentsListsTheSelectedPaidInvoicesPayments)
{
    Office();
    SelectPaidInvoices("Abbott", {m_lPaid2, m_lPaid3});
    ReportOut out = LayPayments();
    ASSERT_TRUE(out.bOk);
    ASSERT_EQ(out.nPages, 1);
    const DrawnPage& p = out.pages[0];
    int ox = out.ox;
    EXPECT_NE(p.Find("Deleted Payments by Reverse Payments"), nullptr);
    const DrawnText* inv3 = p.Find("00000003");
    const DrawnText* inv2 = p.Find("00000002");
    ASSERT_NE(inv3, nullptr);
    ASSERT_NE(inv2, nullptr);
    EXPECT_EQ(inv3->x, 720 - ox);
    // The first payment shares its row with the invoice number, so both are found by looking for
    // the number.
    std::vector<DrawnText> row = out.LineOf("00000003");
    EXPECT_EQ(At(row, 1700, ox), "02/12/24");
    EXPECT_EQ(At(row, 4200, ox), "$ 10.00 ");
    EXPECT_EQ(At(row, 4400, ox), "Check");
    EXPECT_EQ(At(row, 5200, ox), "1011");
    std::vector<DrawnText> second = out.LineOf("Cr Memo");
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second[0].y, inv3->y + out.h) << "the next payment on the next row";
    // Invoice 2 has one payment, so its row and the empty line after it put invoice 3 two line
    // heights lower.
    EXPECT_EQ(inv3->y, inv2->y + 2 * out.h) << "in the drawer's order: one row and an empty line";

    /* The dialog: Cancel refuses the reversal, Preview allows it. */
    std::string count;
    ArmScript({[&](HWND hDlg) {
        count = ItemText(hDlg, IDC_PRINTPAYMENTS_COUNT);
        SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    }});
    EXPECT_FALSE(RunReversePaymentsReport(hwndFrame));
    EXPECT_EQ(count, "2 invoice(s) selected.");
    std::string caption;
    // Posted, not sent: the call returns at once, so this step can end before the preview opens
    // and the second step acts on the preview window.
    ArmScript({[&](HWND hDlg) { PostMessage(hDlg, WM_COMMAND, IDC_REPORT_PREVIEW, 0); },
               [&](HWND hDlg) {
                   char sz[64];
                   GetWindowText(hDlg, sz, sizeof sz);
                   caption = sz;
                   SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
               }});
    // Cancel now closes only the preview. The report has been shown by then, so the result is TRUE
    // and the reversal may go on.
    EXPECT_TRUE(RunReversePaymentsReport(hwndFrame));
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(caption, "Cardinex: Reverse Payments");
}

} // namespace
