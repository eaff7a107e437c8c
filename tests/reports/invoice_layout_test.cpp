/*
** The invoice on paper, laid out from records written through the store:
** the blocks and their positions, the line items and totals, an invoice
** without tax or company block, page breaks with the continuation heading
** for texts at their longest, nothing outside the printable area, the
** detail report numbered from 1, records that cannot be read, allocations
** that fail, and the whole invoice printed to a PDF whose text reads back.
*/
#include "tests/reports/invoice_fixture.h"

#include "kit/globals.h"
#include "platform/core/memory.h"
#include "platform/core/profile.h"
#include "platform/print.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "platform/core/message_box.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "reports/formats.h"
#include "reports/preview.h"
#include "reports/report_dialog.h"
#include "tests/support/dialog_script.h"
#include "tests/support/print_fixture.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// The layout tests take a TestInvoice, usually Standard(), change the fields they are about and
// hand it to Lay(), which writes the invoice and keeps its handle and drawn pages in the fixture.
// The assertions then look texts and rules up by content and compare their positions with one
// another or with m_L, m_R and m_first. The print, preview and options tests call the report
// functions directly and judge them by message boxes, stored options and the text of the PDF.
// Where a dialog is involved, its script must be armed before the call that opens it.
class InvoiceLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = InvoiceTestStart("invoice.pdf");
        ReportFrameStart();
    }
    // The handle is freed only when it is not 0, so a test that frees the invoice itself must also
    // zero m_hInvoice or it would be freed twice. FreeLaidOut runs after every test, also when
    // m_out was never filled or was emptied by the test. The frame and the test setup end in the
    // reverse order of SetUp.
    void TearDown() override
    {
        if (m_hInvoice)
            FreeInvoice(m_hInvoice);
        FreeLaidOut(&m_out);
        ReportFrameEnd();
        InvoiceTestEnd();
    }

    /* Two billable groups (one taxable) and a non-billable one. */
    static TestInvoice Standard()
    {
        TestInvoice t;
        // The amount is the sum of the two billable groups, 100000 + 23456; the 5000 of the
        // courtesy review is not in it. With the tax it gives 124481, the "$ 1,244.81" expected on
        // the invoice.
        t.lAmount = 123456;
        t.lTax = 1025;
        // The records behind a group need not add up to its billed amount. The audit does: 400
        // minutes at 15000 cents an hour are 100000. The filing fees are billed at 23456 against
        // an expense of 20000, and that difference is what makes the detail report show
        // adjustments.
        t.groups = {
            {"Audit of the 2023 accounts", 100000, 100000, FALSE, TRUE, 1025,
             {{RT_TIMEFORM, 15000, 400, "Lee", "Fieldwork at the client's office"}}},
            {"Courtesy review", 5000, 5000, TRUE, FALSE, 0, {{RT_FIXEDFORM, 5000, 0, "Lee", "No charge"}}},
            {"Filing fees", 23456, 20000, FALSE, FALSE, 0, {{RT_EXPENSEFORM, 20000, 0, "Ray", ""}}},
        };
        return t;
    }

    // The three margins are in hundredths of an inch. pszClient replaces the client name given to
    // the layout without changing the stored invoice, so a test can ask for a client that does not
    // exist. Lay overwrites m_hInvoice and m_out, so both must be freed before a second call in
    // the same test.
    void Lay(const TestInvoice& t, BOOL bDetail = FALSE, LONG lFirstTop = 150, LONG lTop = 100, LONG lBottom = 100,
             const char* pszClient = nullptr)
    {
        m_hInvoice = WriteTestInvoice(t);
        m_out = LayOut(m_hInvoice, pszClient ? pszClient : t.client.c_str(), lFirstTop, lTop, lBottom, bDetail);
        ASSERT_TRUE(m_out.bOk);
        // Drawn positions count from the corner of the printable area, in 1440ths of an inch, so a
        // one-inch margin loses the part the printer cannot reach. With an offset of 360 and a
        // width of 11520, m_L is 1080 and m_R is 11520 - 1440 + 360 = 10440.
        m_L = 1440 - m_out.m.ptOffset.x;
        m_R = static_cast<int>(m_out.m.lWidth) - 1440 + m_out.m.ptOffset.x;
        // One hundredth of an inch is 14.4 units, multiplied before dividing to stay in whole
        // numbers: 150 gives 2160, less an offset of 360 is 1800.
        m_first = lFirstTop * 144 / 10 - m_out.m.ptOffset.y;
    }

    std::string m_dir;
    HLOCAL m_hInvoice = 0;
    LaidOut m_out;
    int m_L = 0, m_R = 0, m_first = 0;
};

TEST_F(InvoiceLayout, TheBlocksStandWhereTheGeometrySaysOnTheFirstPage)
{
    Lay(Standard());
    ASSERT_EQ(m_out.nPages, 1);
    const DrawnPage& p = m_out.pages[0];
    int h = m_out.h;
    /* Company block at the left margin: name, address, city, telephone. */
    const DrawnText* name = p.Find("Marlow Accounting Group");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x, m_L);
    EXPECT_EQ(name->y, m_first);
    ASSERT_NE(p.Find("Portland, OR  97201"), nullptr);
    const DrawnText* phone = p.Find("503-555-0100 Fax 503-555-0101");
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(phone->y, m_first + 3 * h);
    /* Two lines down: the date, and the heading block on the same line. */
    const DrawnText* date = p.Find("January 5, 2024");
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->x, m_L);
    EXPECT_EQ(date->y, m_first + 6 * h);
    const DrawnText* label = p.Find("Invoice Number");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->y, date->y);
    /* W is the due date's long form ("February 4, 2024", 16) since the terms
    ** ("2%/10 Net 30") are shorter. */
    EXPECT_EQ(label->x, m_R - (16 + 15) * m_out.A);
    const DrawnText* number = p.Find("00001042");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->x, m_R);
    EXPECT_EQ(number->nAlign, TA_RIGHT);
    ASSERT_NE(p.Find("February 4, 2024"), nullptr);
    EXPECT_EQ(p.Find("2%/10 Net 30")->y, date->y + 2 * h);
    /* The client block four lines below, the contact first, the country in
    ** capitals, then an empty line and the greeting. */
    const DrawnText* contact = p.Find("Ada Finch");
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->y, date->y + 4 * h);
    EXPECT_EQ(p.Find("Harrow & Finch")->y, contact->y + h);
    EXPECT_EQ(p.Find("USA")->y, contact->y + 4 * h);
    const DrawnText* greeting = p.Find("Dear Ms. Finch,");
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->y, contact->y + 6 * h);
    EXPECT_EQ(p.Find("Thank you for your business.")->y, greeting->y + 2 * h);
    /* The items: the first with a dollar sign, the non-billable left out. */
    const DrawnText* item1 = p.Find("Audit of the 2023 accounts");
    ASSERT_NE(item1, nullptr);
    EXPECT_EQ(item1->x, m_L + 288);
    const DrawnText* amount1 = p.Find("$ 1,000.00 ");
    ASSERT_NE(amount1, nullptr);
    EXPECT_EQ(amount1->y, item1->y);
    EXPECT_EQ(amount1->x, m_R);
    EXPECT_EQ(p.Find("Courtesy review"), nullptr);
    const DrawnText* item2 = p.Find("Filing fees");
    ASSERT_NE(item2, nullptr);
    // Two lines are one for the audit's description and one empty. The courtesy review stands
    // between these groups in the record, so this also shows that a skipped group leaves no gap.
    EXPECT_EQ(item2->y, item1->y + 2 * h);
    EXPECT_NE(p.Find(" 234.56 "), nullptr) << "later items carry no dollar sign";
    /* Subtotal, tax and the total with its double rule. */
    const DrawnText* subtotal = p.Find("Subtotal");
    ASSERT_NE(subtotal, nullptr);
    /* The rule on the line after the item's empty line, the figure below. */
    EXPECT_EQ(subtotal->y, item2->y + 3 * h);
    EXPECT_EQ(p.Find("Sales Tax")->y, subtotal->y + 2 * h);
    const DrawnText* total = p.Find("Invoice Total");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->x, m_L + 576);
    EXPECT_EQ(total->y, subtotal->y + 4 * h);
    EXPECT_NE(p.Find("$ 1,244.81 "), nullptr);
    // Each comparison adds 0 or 1, so nDouble counts the rules lying at either of the two heights,
    // 40 units apart. Other rules on the page are ignored.
    int nDouble = 0;
    for (const DrawnRule& r : p.rules)
        nDouble += r.y == total->y + m_out.nHeight || r.y == total->y + m_out.nHeight + 40;
    EXPECT_EQ(nDouble, 2);
}

TEST_F(InvoiceLayout, WithoutCompanyBlockTaxOrFlagsTheBlocksStillKeepTheirLines)
{
    // The company block, the heading and the tax are switched off together, so this test shows
    // their joint effect. The total then comes three lines below the last item, the place the
    // subtotal has on the taxed invoice.
    TestInvoice t = Standard();
    t.cPlace = 'N';
    t.bFlags = 0;
    t.lTax = 0;
    Lay(t);
    const DrawnPage& p = m_out.pages[0];
    EXPECT_EQ(p.Find("Marlow Accounting Group"), nullptr);
    const DrawnText* date = p.Find("January 5, 2024");
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->y, m_first + 2 * m_out.h);
    EXPECT_EQ(p.Find("Invoice Number"), nullptr);
    EXPECT_EQ(p.Find("Ada Finch")->y, date->y + 4 * m_out.h) << "the empty heading takes 4 lines";
    EXPECT_EQ(p.Find("Subtotal"), nullptr);
    EXPECT_EQ(p.Find("Sales Tax"), nullptr);
    EXPECT_EQ(p.Find("Invoice Total")->y, p.Find("Filing fees")->y + 3 * m_out.h);
}

TEST_F(InvoiceLayout, RightAndCentredCompanyBlocksAlignOnTheirEdge)
{
    // The trace adds the placement letter to any failure, since both rounds run the same
    // assertions.
    for (char cPlace : {'R', 'C'}) {
        SCOPED_TRACE(cPlace);
        TestInvoice t = Standard();
        t.cPlace = cPlace;
        Lay(t);
        const DrawnText* name = m_out.pages[0].Find("Marlow Accounting Group");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->nAlign, cPlace == 'R' ? TA_RIGHT : TA_CENTER);
        EXPECT_EQ(name->x, cPlace == 'R' ? m_R : 6120 - m_out.m.ptOffset.x / 2);
        // The second round needs a fresh store and empty members. The handle is zeroed after it is
        // freed because TearDown looks at it, and the final InvoiceTestStart gives TearDown's
        // InvoiceTestEnd its counterpart.
        FreeInvoice(m_hInvoice);
        m_hInvoice = 0;
        FreeLaidOut(&m_out);
        InvoiceTestEnd();
        InvoiceTestStart("invoice.pdf");
    }
}

/* Texts at their longest: every text stays on the page it is drawn on. */
void ExpectInsidePrintableArea(const LaidOut& out)
{
    for (size_t i = 0; i < out.pages.size(); i++) {
        for (const DrawnText& t : out.pages[i].texts) {
            // The width is taken as the number of characters times out.A, and x is the anchor the
            // text was drawn from. A right-aligned text of 10 characters therefore begins 10 *
            // out.A left of x, and a centred one half of that.
            int w = static_cast<int>(t.text.size()) * out.A;
            int left = t.nAlign == TA_RIGHT ? t.x - w : t.nAlign == TA_CENTER ? t.x - w / 2 : t.x;
            EXPECT_GE(left, 0) << "page " << i + 1 << ": " << t.text;
            EXPECT_LE(left + w, out.m.lWidth) << "page " << i + 1 << ": " << t.text;
            EXPECT_GE(t.y, 0) << t.text;
            EXPECT_LE(t.y + out.h, out.m.lHeight) << "page " << i + 1 << ": " << t.text;
        }
    }
}

TEST_F(InvoiceLayout, LongTextsWrapBreakPagesAndStayInsideThePrintableArea)
{
    TestInvoice t;
    t.client = std::string(35, 'W');
    t.greeting = std::string(49, 'G');
    t.intro.clear();
    // Forty numbered words make 10 * 14 + 30 * 15 = 590 characters, so the cut to 580 leaves the
    // last one as "intro". The numbers keep the words distinct.
    for (int i = 0; t.intro.size() < 580; i++)
        t.intro += "introduction" + std::to_string(i) + " ";
    t.intro.resize(580);
    t.lAmount = 999999999;
    t.lTax = 0;
    std::string comment;
    // Sixty repeats of the 8-character word make 480, and cutting to 479 drops just the last
    // space, so the text ends on a whole word.
    while (comment.size() < 479)
        comment += "charges ";
    comment.resize(479);
    // Twelve groups with long descriptions, each with a time and an expense record of its own,
    // push both the invoice and its detail report over several pages. 59999 minutes are 999 hours
    // and 59 minutes.
    for (int i = 0; i < 12; i++)
        t.groups.push_back({comment, 999999999, 999999999, FALSE, FALSE, 0,
                            {{RT_TIMEFORM, 999999999, 59999, std::string(20, 'P'), comment},
                             {RT_EXPENSEFORM, 999999999, 0, std::string(20, 'Q'), comment}}});
    Lay(t, TRUE, 150, 100, 100);
    ASSERT_GE(m_out.nPages, 2);
    ExpectInsidePrintableArea(m_out);
    // The limits repeat the one-inch top and bottom margins passed to Lay. For a printable height
    // of 15120 and an offset of 360 the text may run from 1080 to 14040; other margins in the call
    // would need other limits here.
    int nBottom = static_cast<int>(m_out.m.lHeight) - (1440 - m_out.m.ptOffset.y);
    int nTop = 1440 - m_out.m.ptOffset.y;
    int nInvoicePages = 0;
    // The first page that carries the detail heading ends the invoice proper. The two assertions
    // below keep the loops that follow from passing without having looked at a continuation page
    // or a detail page.
    while (nInvoicePages < m_out.nPages && !m_out.pages[nInvoicePages].Find("Invoice Detail"))
        nInvoicePages++;
    ASSERT_GE(nInvoicePages, 2);
    ASSERT_LT(nInvoicePages, m_out.nPages) << "the detail report follows";
    for (int i = 1; i < nInvoicePages; i++) {
        const DrawnPage& p = m_out.pages[i];
        ASSERT_FALSE(p.texts.empty());
        // The indexes rely on the order of drawing: the client first, then the date with the page
        // number, then the first line of content. Anything drawn ahead of the heading would shift
        // them.
        EXPECT_EQ(p.texts[0].text, t.client);
        EXPECT_EQ(p.texts[0].x, m_L);
        EXPECT_EQ(p.texts[0].y, nTop);
        EXPECT_EQ(p.texts[1].text, "January 5, 2024  Page " + std::to_string(i + 1));
        EXPECT_EQ(p.texts[2].y, nTop + 4 * m_out.h) << "content 4 lines below the top";
    }
    /* Each description stays whole on one page: every line ends at the
    ** last usable y or above. */
    for (int i = 0; i < nInvoicePages; i++)
        for (const DrawnText& text : m_out.pages[i].texts)
            EXPECT_LE(text.y + m_out.h, nBottom) << text.text;
    /* The detail pages are numbered 1, 2, ... again. */
    for (int i = nInvoicePages; i < m_out.nPages; i++)
        EXPECT_EQ(m_out.pages[i].texts[1].text, std::to_string(i - nInvoicePages + 1));
    EXPECT_NE(m_out.pages[0].Find("$ 9,999,999.99 "), nullptr);
    /* A description is wrapped at 4 + (K - L - 288) / a characters. */
    const DrawnText* first = m_out.pages[0].Find("charges", true);
    ASSERT_NE(first, nullptr);
    char sz[48];
    FormatAmount(999999999, FMT_DOLLAR | FMT_ZERO_NC, sz, sizeof sz);
    int n = static_cast<int>(std::strlen(sz));
    // K is where a description has to stop: the right margin less n + 1 characters for the longest
    // amount, so the text cannot run into the figure at its right.
    int K = m_R - (n + 1) * m_out.A;
    EXPECT_LE(static_cast<int>(first->text.size()), (K - m_L - 288) / m_out.a);
}

TEST_F(InvoiceLayout, ADescriptionThatDoesNotFitStartsPageTwoAfterItsHeading)
{
    // The 700 given for the first page becomes 700 * 144 / 10 = 10080 units, 7 inches, and the
    // bottom margin takes 3 more. On a sheet 11 inches high that leaves one inch, so the items
    // have to continue on the next page.
    TestInvoice t = Standard();
    /* First page top at 6.5 inches leaves room for the blocks and little else. */
    Lay(t, FALSE, 700, 100, 300);
    ASSERT_GE(m_out.nPages, 2);
    const DrawnPage& p2 = m_out.pages[1];
    EXPECT_NE(p2.Find("January 5, 2024  Page 2"), nullptr);
}

TEST_F(InvoiceLayout, TheDetailReportFollowsNumberedFromOneAndListsEveryGroup)
{
    Lay(Standard(), TRUE);
    ASSERT_EQ(m_out.nPages, 2);
    const DrawnPage& d = m_out.pages[1];
    EXPECT_NE(d.Find("Invoice Detail"), nullptr);
    const DrawnText* page = d.Find("1");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->x, 11520 - m_out.m.ptOffset.x);
    EXPECT_EQ(page->nAlign, TA_RIGHT);
    EXPECT_NE(d.Find("No charge"), nullptr) << "the non-billable group is in the detail";
    EXPECT_NE(d.Find("Fieldwork at the client's office"), nullptr);
    EXPECT_NE(d.Find("Lee, Lee"), nullptr);
    EXPECT_NE(d.Find("06:40 "), nullptr) << "400 billable minutes";
    // The detail report writes 1000.00 without the thousands separator that the invoice page uses
    // for the same amount. The two strings must not be unified here unless the formatting itself
    // changes.
    EXPECT_NE(d.Find("$ 1000.00 "), nullptr) << "400 minutes at $150.00 an hour";
    EXPECT_NE(d.Find("Summary of Invoice Number 00001042"), nullptr);
    EXPECT_NE(d.Find("Sales Tax (@ 8.25%)"), nullptr);
    EXPECT_NE(d.Find("Adjustments"), nullptr) << "filing fees were adjusted";
    EXPECT_EQ(m_out.pages[0].Find("Invoice Detail"), nullptr);
}

TEST_F(InvoiceLayout, UnreadableCompanyAndClientLeaveTheirBlocksOut)
{
    TestInvoice t = Standard();
    t.bCompany = FALSE;
    // The greeting is part of the invoice and is still printed. With no client block it moves up
    // to the line where the contact would have stood, four below the date.
    Lay(t, FALSE, 150, 100, 100, "Nobody Known");
    const DrawnPage& p = m_out.pages[0];
    EXPECT_EQ(p.Find("Marlow Accounting Group"), nullptr);
    EXPECT_EQ(p.Find("Ada Finch"), nullptr);
    const DrawnText* date = p.Find("January 5, 2024");
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->y, m_first + 2 * m_out.h);
    EXPECT_EQ(p.Find("Dear Ms. Finch,")->y, date->y + 4 * m_out.h);
    EXPECT_NE(p.Find("Invoice Total"), nullptr);
}

TEST_F(InvoiceLayout, FailedAllocationsGiveTheReducedReportOrNoneButNeverACrash)
{
    m_hInvoice = WriteTestInvoice(Standard());
    // This undisturbed layout gives the page count against which the others are judged. The
    // invoice is written and measured before the first failure is armed, so only the layout itself
    // is exposed to it.
    LaidOut full = LayOut(m_hInvoice, "Harrow & Finch", 150, 100, 100, TRUE);
    ASSERT_TRUE(full.bOk);
    int nFull = full.nPages;
    FreeLaidOut(&full);
    bool bReduced = false, bRefused = false;
    for (int n = 1; n < 400; n++) {
        PlatformFailAllocations(n);
        LaidOut out = LayOut(m_hInvoice, "Harrow & Finch", 150, 100, 100, TRUE);
        // The failures are switched off at once, before the result is examined and freed, so that
        // the test's own work does not run into them.
        PlatformFailAllocations(0, 0);
        if (!out.bOk)
            bRefused = true;
        else if (out.nPages < nFull && out.pages[0].Find("Invoice Total"))
            bReduced = true;
        // A full result ends the search only after n has passed 50, because a layout can come out
        // whole although an early allocation failed. The bound of 400 stops the loop if no round
        // past 50 does.
        bool bDone = out.bOk && out.nPages == nFull;
        FreeLaidOut(&out);
        if (bDone && n > 50)
            break;
    }
    EXPECT_TRUE(bRefused);
    EXPECT_TRUE(bReduced) << "the invoice without its detail report";
}

TEST_F(InvoiceLayout, PrintedToAPdfTheInvoiceCarriesItsTextAndMatchesItsPages)
{
    m_hInvoice = WriteTestInvoice(Standard());
    auto* req = reinterpret_cast<REQINVOICE*>(LocalLock(m_hInvoice));
    EXPECT_EQ(ReportInvoice(hwndFrame, req, REPORT_PRINT, "Harrow & Finch", TRUE), 1);
    LocalUnlock(m_hInvoice);
    EXPECT_TRUE(Boxes().empty());
    std::string pdf = m_dir + "/invoice.pdf";
    std::string text = PdfText(pdf);
    for (const char* s : {"Marlow Accounting Group", "Invoice Number", "00001042", "Audit of the 2023 accounts",
                          "$ 1,000.00", "Invoice Total", "$ 1,244.81", "January 5, 2024"})
        EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
    // LayOut is called directly because Lay would write a second invoice and lose the handle. No
    // options have been stored, so printing used one-inch margins and no detail report; the same
    // values are needed here for the pictures to coincide.
    m_out = LayOut(m_hInvoice, "Harrow & Finch", 100, 100, 100, FALSE);
    std::vector<QImage> printed = RenderPdf(pdf, 300);
    ASSERT_EQ(printed.size(), 1u);
    auto* a = static_cast<HMETAFILE*>(GlobalLock(m_out.hPages));
    // The picture covers the printable area alone, 8 by 10.5 inches at 300 dots. The rendered PDF
    // shows the whole sheet, so the comparison is shifted by 75 dots each way, a quarter of an
    // inch.
    QImage expected = RenderPicture(a[0], 300, 2400, 3150);
    GlobalUnlock(m_out.hPages);
    expected.save(QString::fromStdString(m_dir + "/invoice-expected.png"));
    EXPECT_LT(InkMismatch(printed[0], expected, 75, 75), 0.02);
}

TEST_F(InvoiceLayout, PrintFailuresAreToldAndLeaveNoPdf)
{
    m_hInvoice = WriteTestInvoice(Standard());
    auto* req = reinterpret_cast<REQINVOICE*>(LocalLock(m_hInvoice));
    /* A disk that fills up mid-job. */
    PrinterLimitOutput(2000);
    // The recorded boxes are cleared before each attempt so that the count of one belongs to that
    // attempt alone.
    ClearBoxes();
    ReportInvoice(hwndFrame, req, REPORT_PRINT, "Harrow & Finch", TRUE);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Not enough disk space to complete request.");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_dir + "/invoice.pdf")));
    EXPECT_TRUE(HiddenFiles(m_dir).empty());
    PrinterLimitOutput(-1);
    /* No printer at all: the layout still measures, printing says why not. */
    ClearBoxes();
    WriteProfileString("windows", "device", ",,,");
    // The call returns 1 although nothing could be printed, so the message box is what shows the
    // failure, not the return value.
    EXPECT_EQ(ReportInvoice(hwndFrame, req, REPORT_PRINT, "Harrow & Finch", TRUE), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Not enough resources to complete request.");
    LocalUnlock(m_hInvoice);
}

} // namespace

namespace {

/* The print options dialog: its checks and what it stores. */
TEST_F(InvoiceLayout, PrintOptionsRefuseMarginsOverSixInchesAndStoreTheRest)
{
    HWND hwndFocus = 0;
    std::string firstTop;
    // The steps run in order while PrintInvoiceOptions is open, and they capture by reference, so
    // the locals they write to must live until it returns. The first step enters 3.50 and 3.00,
    // which make 6.50 and are refused; the first-page top of 2.00 makes only 5.00.
    ArmScript({
        [&](HWND hDlg) {
            firstTop = ItemText(hDlg, IDC_INVPRINT_FIRSTTOP);
            EXPECT_EQ(ItemText(hDlg, IDC_INVPRINT_COPIES), "1");
            SetDlgItemText(hDlg, IDC_INVPRINT_TOP, "3.50");
            SetDlgItemText(hDlg, IDC_INVPRINT_BOTTOM, "3.00");
            SetDlgItemText(hDlg, IDC_INVPRINT_FIRSTTOP, "2.00");
            SendMessage(hDlg, WM_COMMAND, IDOK, 0);
        },
        [&](HWND hDlg) {
            hwndFocus = GetFocus();
            EXPECT_EQ(hwndFocus, GetDlgItem(hDlg, IDC_INVPRINT_TOP));
            // The margins are still too large at this point, yet the second box speaks of the
            // copies. The number of copies is thus checked before the margins, and swapping those
            // checks would break the expected order of messages.
            SetDlgItemText(hDlg, IDC_INVPRINT_COPIES, "26");
            SendMessage(hDlg, WM_COMMAND, IDOK, 0);
        },
        [&](HWND hDlg) {
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_INVPRINT_COPIES));
            SetDlgItemText(hDlg, IDC_INVPRINT_COPIES, "2");
            // 3.00 and 3.00 make exactly 6 inches, the largest sum accepted.
            SetDlgItemText(hDlg, IDC_INVPRINT_TOP, "3.00");
            CheckDlgButton(hDlg, IDC_INVPRINT_DETAIL, 1);
            SendMessage(hDlg, WM_COMMAND, IDC_REPORT_PREVIEW, 0);
        },
    });
    EXPECT_EQ(PrintInvoiceOptions(hwndFrame), IDC_REPORT_PREVIEW);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(firstTop, "1.00") << "no options yet: one inch";
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text, "Top and bottom margins must not exceed 6 inches.");
    EXPECT_EQ(Boxes()[1].text, "The number of copies must be between 1 and 25.");
    REPORTOPTIONS ro;
    ASSERT_TRUE(ReadReportOptions(&ro));
    EXPECT_EQ(ro.lTopMargin, 300);
    EXPECT_EQ(ro.lBottomMargin, 300);
    EXPECT_EQ(ro.lFirstTopMargin, 200);
    EXPECT_EQ(ro.nInvoiceCopies, 2);
    EXPECT_EQ(ro.bDetailReport, 1);
}

TEST_F(InvoiceLayout, TheFirstPageTopOverTheLimitTakesTheFocus)
{
    // The ordinary pages need 1.00 + 2.00 inches and pass; the first page needs 4.50 + 2.00 = 6.50
    // and does not. The focus must therefore go to the first-page field and not to the ordinary
    // top margin.
    ArmScript({
        [&](HWND hDlg) {
            SetDlgItemText(hDlg, IDC_INVPRINT_TOP, "1.00");
            SetDlgItemText(hDlg, IDC_INVPRINT_BOTTOM, "2.00");
            SetDlgItemText(hDlg, IDC_INVPRINT_FIRSTTOP, "4.50");
            SendMessage(hDlg, WM_COMMAND, IDOK, 0);
        },
        [&](HWND hDlg) {
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_INVPRINT_FIRSTTOP));
            SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        },
    });
    EXPECT_EQ(PrintInvoiceOptions(hwndFrame), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    REPORTOPTIONS ro;
    EXPECT_FALSE(ReadReportOptions(&ro)) << "Cancel stores nothing";
}

/* The preview of a two-page invoice: paging, zoom with scroll bars, the
** keys, and printing from the preview twice. */
TEST_F(InvoiceLayout, ThePreviewPagesZoomsScrollsAndPrintsItsPages)
{
    TestInvoice t = Standard();
    m_hInvoice = WriteTestInvoice(t);
    // The preview takes its settings from the stored options. The detail report has to be switched
    // on here, since it supplies the second page that the paging steps need.
    REPORTOPTIONS ro {};
    ro.nInvoiceCopies = 1;
    ro.bDetailReport = 1;
    ASSERT_TRUE(WriteReportOptions(&ro, FALSE));
    auto* req = reinterpret_cast<REQINVOICE*>(LocalLock(m_hInvoice));
    ArmScript({
        [&](HWND hDlg) {
            char szCaption[64];
            GetWindowText(hDlg, szCaption, sizeof szCaption);
            EXPECT_STREQ(szCaption, "Cardinex: Invoice # 00001042");
            EXPECT_EQ(ItemText(hDlg, IDC_PREVIEWPAGE), "Page 1 of 2");
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hDlg, IDC_PREVIEWNEXT)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDlg, IDC_PREVIEWPREVIOUS)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDlg, IDC_PREVIEWVIEWPAGE)));
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_PREVIEWNEXT));
            SaveWindowImage(hDlg, "preview-whole.png");
            SendMessage(hDlg, WM_COMMAND, IDC_PREVIEWNEXT, 0);
        },
        [&](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_PREVIEWPAGE), "Page 2 of 2");
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDlg, IDC_PREVIEWNEXT)));
            // Next has just been disabled and a disabled button cannot take keys, so the focus
            // passes to Previous.
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_PREVIEWPREVIOUS));
            HWND hwndArea = GetDlgItem(hDlg, IDC_PREVIEWAREA);
            SetFocus(hwndArea);
            PressKey(hwndArea, VK_NEXT);
        },
        [&](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_PREVIEWPAGE), "Page 2 of 2") << "Page Down on the last page";
            PressKey(GetDlgItem(hDlg, IDC_PREVIEWAREA), VK_PRIOR);
        },
        [&](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_PREVIEWPAGE), "Page 1 of 2");
            HWND hwndArea = GetDlgItem(hDlg, IDC_PREVIEWAREA);
            EXPECT_EQ(GetFocus(), hwndArea) << "the page area keeps the focus it has";
            SendMessage(hDlg, WM_COMMAND, IDC_PREVIEWZOOM, 0);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDlg, IDC_PREVIEWZOOM)));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hDlg, IDC_PREVIEWVIEWPAGE)));
            HWND hwndV = GetDlgItem(hwndArea, 2);
            ASSERT_NE(hwndV, 0) << "a letter page is higher than the screen";
            EXPECT_TRUE(IsWindowVisible(hwndV));
            int nMin = -1, nMax = -1;
            GetScrollRange(hwndV, SB_CTL, &nMin, &nMax);
            EXPECT_EQ(nMin, 0);
            // The scroll range counts whole inches and is rounded up, so that the last half inch
            // can be reached. The later steps follow from it: End goes to 11, Up to 10, Home to 0.
            EXPECT_EQ(nMax, 11) << "10.5 printable inches";
            SetFocus(hwndArea);
            PressKey(hwndArea, VK_END);
        },
        [&](HWND hDlg) {
            HWND hwndV = GetDlgItem(GetDlgItem(hDlg, IDC_PREVIEWAREA), 2);
            EXPECT_EQ(GetScrollPos(hwndV, SB_CTL), 11);
            SaveWindowImage(hDlg, "preview-actual.png");
            PressKey(GetDlgItem(hDlg, IDC_PREVIEWAREA), VK_UP);
        },
        [&](HWND hDlg) {
            HWND hwndV = GetDlgItem(GetDlgItem(hDlg, IDC_PREVIEWAREA), 2);
            EXPECT_EQ(GetScrollPos(hwndV, SB_CTL), 10);
            PressKey(GetDlgItem(hDlg, IDC_PREVIEWAREA), VK_HOME);
        },
        [&](HWND hDlg) {
            HWND hwndV = GetDlgItem(GetDlgItem(hDlg, IDC_PREVIEWAREA), 2);
            EXPECT_EQ(GetScrollPos(hwndV, SB_CTL), 0);
            SendMessage(hDlg, WM_COMMAND, IDC_PREVIEWVIEWPAGE, 0);
            EXPECT_FALSE(IsWindowVisible(hwndV));
            SendMessage(hDlg, WM_COMMAND, IDC_PREVIEWPRINT, 0);
            // Both jobs write to invoice.pdf. Moving the first result away keeps the second from
            // replacing it, so that the two can be read separately afterwards.
            std::rename((m_dir + "/invoice.pdf").c_str(), (m_dir + "/first.pdf").c_str());
            SendMessage(hDlg, WM_COMMAND, IDC_PREVIEWPRINT, 0);
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_PREVIEWPRINT));
            /* Printing ran the abort dialog's loop: close by the button. */
            SendMessage(hDlg, WM_COMMAND, IDC_PREVIEWCLOSE, 0);
        },
    });
    EXPECT_EQ(ReportInvoice(hwndFrame, req, REPORT_PREVIEW, "Harrow & Finch", FALSE), 1);
    LocalUnlock(m_hInvoice);
    EXPECT_EQ(StepsLeft(), 0u);
    // The message after << is evaluated only when the expectation fails, so Boxes()[0] is not read
    // from an empty list.
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;
    /* Printed twice from the preview: the same two pages each time. */
    for (const char* name : {"first.pdf", "invoice.pdf"}) {
        std::string text = PdfText(m_dir + "/" + name);
        EXPECT_NE(text.find("Invoice Detail"), std::string::npos) << name;
        EXPECT_NE(text.find("Invoice Total"), std::string::npos) << name;
    }
}

} // namespace
