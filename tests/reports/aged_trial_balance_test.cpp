/*
** The aged trial balance: the age columns at their boundaries, an office
** of a few clients laid out itemized and summary (invoices after the
** report date, payments after it, the paid folder's discount, credit
** memos and late fees, clients without invoices), the aging periods of the
** closing settings, selected clients, records that cannot be read, page
** breaks, and the dialog's checks through to the preview.
*/
#include "tests/reports/receivables_fixture.h"

#include "forms/units.h"
#include "kit/globals.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "reports/preview.h"
#include "reports/receivables_walk.h"
#include "store/dbn.h"
#include "tests/store/store_fixture.h"
#include "tests/support/dialog_script.h"
#include "tests/support/print_fixture.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstring>

namespace {

// Fills the store with clients whose balances the tests know. Amounts are in cents and dates are
// written as year, month and day. The results quoted in the tests are for a report date of
// 20240315.
class AgedTrialBalance : public ReceivablesTest {
protected:
    /* Abbott: an invoice over 30 days with a payment, a write-off and a
    ** payment after the report date; a current one due on the report date;
    ** one dated after the report date; a paid invoice that earned its
    ** discount. Baker: a credit memo and a late fee. Carter: no invoices.
    ** Dunn: only a paid invoice. */
    void Office()
    {
        // 10000 and 800 make 108.00. The check of 30.00 and the write-off of 5.00 leave 73.00,
        // while the 10.00 paid on March 16 is a day too late to count. Due on January 31, the
        // invoice is 44 days late and falls into the over-30 column.
        AddInvoice("Abbott", Unpaid("00000001", 10000, 800, "20240101", "20240131"),
                   {Pay(3000, "20240201", "Check", "1001", "A. Abbott"), Pay(500, "20240210", "Writeoff"),
                    Pay(1000, "20240316", "Check", "1002")});
        // Zero days past due, which still counts as current.
        AddInvoice("Abbott", Unpaid("00000002", 5000, 0, "20240301", "20240315"));
        // Dated one day after the report date, so neither the invoice nor its 70.00 may appear.
        AddInvoice("Abbott", Unpaid("00000003", 7000, 0, "20240316", "20240415"));
        // 200.00 less the discount of 4.00 is the 196.00 paid, so the lines add up to zero. Due on
        // December 31, it is 75 days late and belongs to the over-60 column.
        AddInvoice("Abbott", Paid("00000000", 20000, "20231201", "20231231", "20231210", "20231211", 400),
                   {Pay(19600, "20231210", "Check", "999")});
        // A negative amount makes this a credit memo. With the late fee of 1.50 it brings Baker to
        // -23.50, all of it current because both are 30 days late or less.
        AddInvoice("Baker", Unpaid("00000010", -2500, 0, "20240201", "20240301"));
        AddInvoice("Baker", Unpaid("Late Fee", 150, 0, "20240229", "20240229"));
        AddClient("Carter");
        // Paid in full without a discount, so Dunn's lines cancel out and leave the totals
        // unchanged.
        AddInvoice("Dunn", Paid("00000020", 9000, "20240101", "20240131", "20240201"), {Pay(9000, "20240201", "Cash")});
    }

};

/* The text at x (the offset taken off) on a line, or "". */
TEST(AgeColumns, DaysPastDueFallIntoTheirColumnsAtTheBoundaries)
{
    // Each number is the last day of its column: 30 days late is still column 0 and 31 is column
    // 1. Anything past the fourth number goes to column 4, and a negative count, for an invoice
    // not yet due, to column 0.
    const int standard[4] = {30, 60, 90, 120};
    // Uneven steps, so that a calculation with fixed columns of 30 days would fail.
    const int custom[4] = {10, 20, 45, 365};
    struct Case {
        const int* periods;
        LONG nDays;
        int nColumn;
    } cases[] = {
        {standard, -40, 0}, {standard, 0, 0},    {standard, 30, 0},  {standard, 31, 1},  {standard, 60, 1},
        {standard, 61, 2},  {standard, 90, 2},   {standard, 91, 3},  {standard, 120, 3}, {standard, 121, 4},
        {standard, 5000, 4}, {custom, 10, 0},    {custom, 11, 1},    {custom, 20, 1},    {custom, 21, 2},
        {custom, 45, 2},    {custom, 46, 3},     {custom, 365, 3},   {custom, 366, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgeColumn(c.nDays, c.periods), c.nColumn) << c.nDays << " days, P1 " << c.periods[0];
}

TEST_F(AgedTrialBalance, ItemizedRowsAgeEachInvoiceWithItsTransactions)
{
    Office();
    ReportOut out = LayAgedTrialBalance(REPORTFLAG_ALL, TRUE, "20240315");
    ASSERT_TRUE(out.bOk);
    // The report's horizontal offset. At takes it off, so the positions below can be written as
    // the layout's own x values.
    int ox = out.ox;
    /* The paid invoice comes first (its number is lowest) and nets to zero
    ** with its payment and its discount, all in the over-60 column. */
    std::vector<DrawnText> paid = out.LineOf("Invoice 00000000");
    EXPECT_EQ(At(paid, 720, ox), "12/01/23");
    EXPECT_EQ(At(paid, 1620, ox), "12/31/23");
    // The x value picks the column: 5220 is the total, 6480 current, and 7740, 9000, 10260 and
    // 11520 are the four overdue ranges.
    EXPECT_EQ(At(paid, 5220, ox), " 200.00 ");
    EXPECT_EQ(At(paid, 9000, ox), " 200.00 ");
    std::vector<DrawnText> discount = out.LineOf("Discount");
    EXPECT_EQ(At(discount, 720, ox), "12/10/23");
    // Reductions print in parentheses, while positive amounts end in a space where the closing one
    // would stand.
    EXPECT_EQ(At(discount, 5220, ox), " (4.00)");
    EXPECT_EQ(At(discount, 9000, ox), " (4.00)");
    /* The older invoice is over 30 days; its check and write-off come off
    ** in that column; the payment after the report date is not there. */
    std::vector<DrawnText> first = out.LineOf("Invoice 00000001");
    EXPECT_EQ(At(first, 5220, ox), " 108.00 ");
    EXPECT_EQ(At(first, 7740, ox), " 108.00 ");
    std::vector<DrawnText> write = out.LineOf("Writeoff");
    EXPECT_EQ(At(write, 720, ox), "02/10/24");
    EXPECT_EQ(At(write, 7740, ox), " (5.00)");
    // Looks through every text of the report, since a late transaction could turn up in a line
    // that the checks above don't read.
    for (const DrawnText& t : out.Texts()) {
        EXPECT_NE(t.text, "03/16/24") << "nothing dated after the report date";
        EXPECT_NE(t.text, "Invoice 00000003");
    }
    /* Due on the report date: current. */
    EXPECT_EQ(At(out.LineOf("Invoice 00000002"), 6480, ox), " 50.00 ");
    /* A credit memo and a late fee (no due date shown for the late fee). */
    EXPECT_EQ(At(out.LineOf("Cr Memo 00000010"), 6480, ox), " (25.00)");
    std::vector<DrawnText> fee = out.LineOf("Late Fee");
    EXPECT_EQ(At(fee, 1620, ox), "");
    EXPECT_EQ(At(fee, 6480, ox), " 1.50 ");
    /* Abbott's subtotal: 123.00 = 50.00 current + 73.00 over 30. */
    std::vector<DrawnText> subtotal = out.LineOf("Subtotal");
    // The label, the total and five age columns. The first subtotal in the report is Abbott's, the
    // first client.
    ASSERT_EQ(subtotal.size(), 7u);
    EXPECT_EQ(subtotal[1].text, " 123.00 ");
    EXPECT_EQ(subtotal[2].text, " 50.00 ");
    EXPECT_EQ(subtotal[3].text, " 73.00 ");
    for (int i = 4; i < 7; i++)
        EXPECT_EQ(subtotal[i].text, "- 0 - ");
    std::vector<DrawnText> total = out.LineOf("Report Total");
    ASSERT_EQ(total.size(), 7u);
    // Abbott's 123.00 less Baker's 23.50 is 99.50. Of that, current is 50.00 - 25.00 + 1.50 =
    // 26.50 and over 30 is Abbott's 73.00; Dunn and Carter add nothing.
    EXPECT_EQ(total[1].text, " 99.50 ");
    EXPECT_EQ(total[2].text, " 26.50 ");
    EXPECT_EQ(total[3].text, " 73.00 ");
    // The running totals are kept in cents, unlike the printed text.
    EXPECT_DOUBLE_EQ(out.atb.adTotal[0], 9950);
    EXPECT_EQ(out.atb.nClients, 4) << "Carter too, with all clients";
    EXPECT_EQ(out.atb.nLeftOut, 0);
}

TEST_F(AgedTrialBalance, SummaryAgesUnpaidInvoicesOnlyAndActiveLeavesEmptyClientsOut)
{
    Office();
    ReportOut all = LayAgedTrialBalance(REPORTFLAG_ALL, FALSE, "20240315");
    ASSERT_TRUE(all.bOk);
    // In a summary the client's name and all the figures share one line, again seven texts.
    std::vector<DrawnText> abbott = all.LineOf("Abbott");
    ASSERT_EQ(abbott.size(), 7u);
    EXPECT_EQ(abbott[1].text, " 123.00 ");
    std::vector<DrawnText> dunn = all.LineOf("Dunn");
    ASSERT_EQ(dunn.size(), 7u) << "a fully paid client prints zeros";
    for (int i = 1; i < 7; i++)
        EXPECT_EQ(dunn[i].text, "- 0 - ");
    EXPECT_NE(all.pages[0].Find("Carter"), nullptr);
    EXPECT_EQ(all.pages[0].Find("Discount"), nullptr) << "the paid folder is not read";
    EXPECT_EQ(all.pages[0].Find("Summary Aged Trial Balance")->nAlign, static_cast<UINT>(TA_CENTER));

    ReportOut active = LayAgedTrialBalance(REPORTFLAG_ACTIVE, FALSE, "20240315");
    EXPECT_EQ(active.pages[0].Find("Dunn"), nullptr);
    EXPECT_EQ(active.pages[0].Find("Carter"), nullptr);
    EXPECT_NE(active.pages[0].Find("Active Items Only"), nullptr);
    // Abbott and Baker remain. Dunn has no unpaid invoice and Carter has none at all.
    EXPECT_EQ(active.atb.nClients, 2);
    // The clients left out had zero balances, so dropping them must not change the total.
    EXPECT_DOUBLE_EQ(active.atb.adTotal[0], all.atb.adTotal[0]);

    /* Itemized, Dunn's paid invoice counts, so it stays even with active
    ** clients; Carter has none and goes. */
    ReportOut itemized = LayAgedTrialBalance(REPORTFLAG_ACTIVE, TRUE, "20240315");
    EXPECT_NE(itemized.pages[0].Find("Dunn"), nullptr);
    EXPECT_EQ(itemized.pages[0].Find("Carter"), nullptr);
}

TEST_F(AgedTrialBalance, TheClosingSettingsGiveTheColumnsAndTheirHeadings)
{
    // Replaces the usual 30, 60, 90 and 120 days. Both the headings and the choice of column have
    // to follow these values.
    SetClosing(15, 45, 75, 100);
    // At 20 days late this would be current under a first period of 30; with 15 it moves to the
    // first overdue column.
    AddInvoice("Abbott", Unpaid("00000001", 10000, 0, "20240101", "20240224"));   /* 20 days past due */
    // Past the last period of 100 days, so it lands in the last column.
    AddInvoice("Abbott", Unpaid("00000002", 2000, 0, "20230101", "20231101"));    /* 135 days */
    ReportOut out = LayAgedTrialBalance(REPORTFLAG_ALL, TRUE, "20240315");
    ASSERT_TRUE(out.bOk);
    const DrawnPage& p = out.pages[0];
    int ox = out.ox;
    for (auto [text, x] : {std::pair<const char*, int>{"Over 15", 7740}, {"Over 45", 9000}, {"Over 75", 10260},
                           {"Over 100", 11520}}) {
        const DrawnText* t = p.Find(text);
        ASSERT_NE(t, nullptr) << text;
        // The headings are drawn to the right of nothing but their own column edge: they share the
        // x value and the right alignment of the figures below them.
        EXPECT_EQ(t->x, x - ox);
        EXPECT_EQ(t->nAlign, static_cast<UINT>(TA_RIGHT));
    }
    EXPECT_EQ(At(out.LineOf("Invoice 00000001"), 7740, ox), " 100.00 ");
    EXPECT_EQ(At(out.LineOf("Invoice 00000002"), 11520, ox), " 20.00 ");
    EXPECT_NE(p.Find("Aged Balance (as of 03/15/24)"), nullptr);
}

TEST_F(AgedTrialBalance, SelectedClientsAreTheMarkedOnes)
{
    Office();
    SelectClients({"Baker", "Dunn"});
    EXPECT_TRUE(AnyClientSelected());
    ReportOut out = LayAgedTrialBalance(REPORTFLAG_SELECTED, FALSE, "20240315");
    ASSERT_TRUE(out.bOk);
    EXPECT_NE(out.pages[0].Find("Selected Items Only"), nullptr);
    EXPECT_EQ(out.pages[0].Find("Abbott"), nullptr);
    EXPECT_NE(out.pages[0].Find("Baker"), nullptr);
    EXPECT_NE(out.pages[0].Find("Dunn"), nullptr);
    // Baker's -23.50 alone, as Dunn's paid invoice adds nothing to a summary.
    EXPECT_DOUBLE_EQ(out.atb.adTotal[0], -2350);
}

TEST_F(AgedTrialBalance, RecordsThatCannotBeReadAreLeftOutAndSaidToBe)
{
    Office();
    // The record's number is kept so that exactly this row can be damaged. Had it been read, its
    // 44.00 would have changed the total.
    LONG lBad = AddInvoice("Baker", Unpaid("00000011", 4400, 0, "20240201", "20240301"));
    /* Damage the record in the file, outside the program. */
    dbnEndRun();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((storetest::DataDir() + "/cardinex.db").c_str(), &db), SQLITE_OK);
    // Two bytes are too few to hold an invoice, so the row still exists but can't be read as one.
    std::string sql = "UPDATE db_fm_rec SET data = x'0102' WHERE rid = " + std::to_string(lBad);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the report is laid out, so that this second connection holds nothing open on
    // the file.
    sqlite3_close(db);
    ReportOut out = LayAgedTrialBalance(REPORTFLAG_ALL, TRUE, "20240315");
    ASSERT_TRUE(out.bOk);
    EXPECT_EQ(out.atb.nLeftOut, 1);
    // The same total as for the undamaged office: the bad record is counted in nLeftOut and
    // otherwise ignored.
    EXPECT_DOUBLE_EQ(out.atb.adTotal[0], 9950) << "the damaged invoice is not counted";
    std::vector<DrawnText> texts = out.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text,
              "1 records that could not be read were left out of this report.");
    // The notice stands below the report total, as the last text drawn.
    EXPECT_GT(texts.back().y, out.LineOf("Report Total")[0].y);
}

TEST_F(AgedTrialBalance, EveryPageStartsWithItsHeadingAndABrokenClientRepeatsItsName)
{
    std::vector<TestPayment> payments;
    // Eighty payments of 0.10 each give the single invoice more lines than one page can hold, so
    // the page break falls inside the client.
    for (int i = 0; i < 80; i++)
        payments.push_back(Pay(10, "20240201", "Check", std::to_string(i).c_str()));
    AddInvoice("Abbott", Unpaid("00000001", 100000, 0, "20240101", "20240131"), payments);
    ReportOut out = LayAgedTrialBalance(REPORTFLAG_ALL, TRUE, "20240315");
    ASSERT_TRUE(out.bOk);
    ASSERT_GE(out.nPages, 2);
    for (int i = 0; i < out.nPages; i++) {
        const DrawnPage& p = out.pages[i];
        EXPECT_NE(p.Find("Itemized Aged Trial Balance"), nullptr) << "page " << i + 1;
        // Finds the page number as a text of its own; it counts from 1 while the pages are indexed
        // from 0.
        const DrawnText* number = p.Find(std::to_string(i + 1));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->nAlign, static_cast<UINT>(TA_RIGHT));
        EXPECT_NE(p.Find("Abbott"), nullptr) << "the client's name on page " << i + 1;
    }
    std::vector<DrawnText> total = out.LineOf("Report Total");
    ASSERT_EQ(total.size(), 7u);
    // 1000.00 less 80 times 0.10 is 992.00, so no payment was lost or counted twice at the page
    // break.
    EXPECT_EQ(total[1].text, " 992.00 ");
}

TEST_F(AgedTrialBalance, TheDialogChecksDateCopiesAndClosingThenPreviews)
{
    Office();
    // The last closing date is February 29. The script below tries that very day and then the day
    // after.
    SetClosing(30, 60, 90, 120, "20240229");
    std::string caption;
    bool bSelectedEnabled = true;
    // Each step finds the dialog as the previous one left it. The first three enter one wrong
    // value each and the fourth corrects the last of them, so the order of the steps is also the
    // order of the expected message boxes.
    ArmScript({
        [&](HWND hDlg) {
            bSelectedEnabled = IsWindowEnabled(GetDlgItem(hDlg, IDC_REPORT_SELECTED));
            EXPECT_EQ(ItemText(hDlg, IDC_ATB_REPORTDATE), "03/20/24");
            // Neither month 13 nor day 45 exists.
            SetDlgItemText(hDlg, IDC_ATB_REPORTDATE, "13/45/24");
            SendMessage(hDlg, WM_COMMAND, IDOK, 0);
        },
        [&](HWND hDlg) {
            // After a refusal the focus is back in the field that caused it, ready to be
            // corrected.
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_ATB_REPORTDATE));
            SetDlgItemText(hDlg, IDC_ATB_REPORTDATE, "03/15/24");
            // One more than the limit of 25. The date is now valid, so the check of the copies is
            // reached.
            SetDlgItemText(hDlg, IDC_REPORT_COPIES, "26");
            SendMessage(hDlg, WM_COMMAND, IDOK, 0);
        },
        [&](HWND hDlg) {
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_REPORT_COPIES));
            SetDlgItemText(hDlg, IDC_REPORT_COPIES, "2");
            // The closing date itself is refused: the report date must be later, not equal.
            SetDlgItemText(hDlg, IDC_ATB_REPORTDATE, "02/29/24");
            SendMessage(hDlg, WM_COMMAND, IDOK, 0);
        },
        [&](HWND hDlg) {
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_ATB_REPORTDATE));
            SetDlgItemText(hDlg, IDC_ATB_REPORTDATE, "03/01/24");
            // Chosen explicitly, so that the stored flags checked at the end don't depend on the
            // dialog's defaults.
            CheckRadioButton(hDlg, IDC_REPORT_SUMMARY, IDC_REPORT_ITEMIZED, IDC_REPORT_ITEMIZED);
            CheckRadioButton(hDlg, IDC_REPORT_ALL, IDC_REPORT_ACTIVE, IDC_REPORT_ALL);
            /* Posted: the preview's own loop runs the next step. */
            PostMessage(hDlg, WM_COMMAND, IDC_REPORT_PREVIEW, 0);
        },
        [&](HWND hDlg) {
            // This step gets the preview's window and not the dialog, which its caption confirms.
            // Cancelling it lets the dialog call return.
            char sz[64];
            GetWindowText(hDlg, sz, sizeof sz);
            caption = sz;
            SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        },
    });
    RunAgedTrialBalanceDialog(hwndFrame);
    // No step may be left over; otherwise the dialog ended early and some checks in the script
    // never ran.
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_FALSE(bSelectedEnabled) << "no client is selected";
    EXPECT_EQ(caption, "Cardinex: Aged Trial Balance");
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[0].text, "Invalid date.");
    EXPECT_EQ(Boxes()[1].text, "The number of copies must be between 1 and 25.");
    EXPECT_EQ(Boxes()[2].text, "Date must be after last closing date of 02/29/24.");
    // Read back from the store after the dialog has closed, to show that the copies and the
    // choices were kept.
    REPORTOPTIONS ro;
    ASSERT_TRUE(ReadReportOptions(&ro));
    EXPECT_EQ(ro.nReportCopies, 2);
    EXPECT_EQ(ro.bReportFlags, REPORTFLAG_ALL | REPORTFLAG_ITEMIZED);
    EXPECT_TRUE(IsEmptyDate(ro.achFromDate)) << "the report date is not stored";
}

TEST_F(AgedTrialBalance, PrintedToPdfTheReportReadsBackWithItsFigures)
{
    Office();
    // The date is given here as the user would type it, not in the year-first form that
    // LayAgedTrialBalance takes.
    ASSERT_EQ(ReportAgedTrialBalance(hwndFrame, REPORT_PRINT, TRUE, "03/15/24"), 1);
    EXPECT_TRUE(Boxes().empty());
    std::vector<QImage> pages = RenderPdf(m_dir + "/report.pdf", 100);
    ASSERT_EQ(pages.size(), 1u);
    pages[0].save(QString::fromStdString(m_dir + "/atb-page1.png"));
    // The text is extracted from the finished PDF, so the figures are checked after printing and
    // not just in the layout.
    std::string text = PdfText(m_dir + "/report.pdf");
    for (const char* s : {"Itemized Aged Trial Balance", "Active Items Only", "Aged Balance (as of 03/15/24)",
                          "Invoice 00000001", "Report Total", "99.50", "Cr Memo 00000010"})
        EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
}

} // namespace
