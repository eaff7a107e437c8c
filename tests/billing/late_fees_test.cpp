/*
** Late fees: the figures of a client from its unpaid entries (grace
** period, credits, earlier fees, rounding), the report's rows and marks on
** a real office, the fee invoices with their comment, a client whose
** invoice cannot be written, a full disk, and the dialog and the drawer's
** command with real keys.
*/
#include "tests/billing/close_fixture.h"

#include "billing/close_pages.h"
#include "billing/late_fees.h"
#include "forms/units.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "reports/preview.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "platform/window.h"
#include "reports/pages_gdi.h"
#include "reports/report_dialog.h"
#include "resources/app.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/engine/engine.h"
#include "store/keylist.h"
#include "tests/store/store_fixture.h"
#include "tests/support/dialog_script.h"
#include "tests/support/input.h"
#include "tests/support/print_fixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

using closetest::ClickControl;
using closetest::CloseTest;

/* ---- The figures, without a database -------------------------------------- */

struct Entry {
    // Either an ordinary number or one of the reserved names that decide how the entry is counted.
    const char* number;
    const char* due;
    // In cents; a negative balance counts as a credit.
    LONG balance;
};

struct FigureCase {
    const char* what;
    std::vector<Entry> entries;
    // The expected figures after netting, also in cents. The total includes credits and earlier
    // late fees; the overdue part is the base of the fee.
    double total, credits, lateFees, overdue, exempt;
    LONG fee;                  /* at 18 % a year */
};

// An entry due exactly 10 days before the assessment is still exempt. Credits reduce the overdue
// part first and then the exempt one: 300.00 clears 200.00 overdue and takes 100.00 from 150.00,
// leaving 50.00. The fee rounds to whole cents, so 1.5 % of 7500 is 112.5 and becomes 113, while
// 0.495 becomes 0.
TEST(LateFeeFigures, GracePeriodCreditsEarlierFeesAndRounding)
{
    CxRegisterAppResources();   /* the comment's text */
    /* Assessed on 2026-03-31 with 10 days' grace. */
    const FigureCase cases[] = {
        {"due 10 days before is exempt, 11 days before overdue",
         {{"0001", "20260321", 10000}, {"0002", "20260320", 20000}}, 30000, 0, 0, 20000, 10000, 300},
        {"1,000.00 overdue at 1.5 % a month", {{"0003", "20260101", 100000}}, 100000, 0, 0, 100000, 0, 1500},
        {"0.33 overdue earns no fee", {{"0004", "20260101", 33}}, 33, 0, 0, 33, 0, 0},
        {"a credit of 50.00 is netted against 200.00 overdue",
         {{"0005", "20260101", 20000}, {"Credit", "20260101", -5000}}, 15000, -5000, 0, 15000, 0, 225},
        {"a credit of 300.00 empties the overdue and takes 100.00 of the exempt",
         {{"0006", "20260101", 20000}, {"0007", "20260330", 15000}, {"Credit", "20260101", -30000}}, 5000, -10000,
         0, 0, 5000, 0},
        {"a negative balance counts as a credit",
         {{"0008", "20260101", 10000}, {"Cr Memo", "20260101", -2500}}, 7500, -2500, 0, 7500, 0, 113},
        {"earlier late fees never earn a fee",
         {{"Late Fee", "20251231", 4000}}, 4000, 0, 4000, 0, 0, 0},
    };
    for (const FigureCase& c : cases) {
        // The entries add up in this structure, so it has to start at zero for each case.
        LATEFEEFIGURES f {};
        for (const Entry& e : c.entries) {
            // A stored number has eight characters and no end mark when full: "Late Fee" takes all
            // eight, shorter ones are padded with zeros.
            char number[8] = {};
            std::memcpy(number, e.number, strnlen(e.number, 8));
            LateFeeAddEntry(number, e.due, e.balance, "Credit", "Late Fee", "20260331", 10, &f);
        }
        // Netting comes after the last entry, because a credit may follow the balances it is set
        // against.
        LateFeeNetCredits(&f);
        EXPECT_DOUBLE_EQ(f.dTotal, c.total) << c.what;
        EXPECT_DOUBLE_EQ(f.dCredits, c.credits) << c.what;
        EXPECT_DOUBLE_EQ(f.dUnpaidLateFees, c.lateFees) << c.what;
        EXPECT_DOUBLE_EQ(f.dOverdue, c.overdue) << c.what;
        EXPECT_DOUBLE_EQ(f.dExempt, c.exempt) << c.what;
        // 18000 thousandths of a percent a year, divided by 12 months and by 1000, is 1.5 % a
        // month. The divisor is a double because whole-number division would give 1.
        EXPECT_EQ(LateFeeOnOverdue(f.dOverdue, 18000 / 12000.0), c.fee) << c.what;
    }
    char sz[COMMENT_BUFFER];
    LateFeeComment(1.5, 100000, sz, sizeof sz);
    EXPECT_STREQ(sz, "Late fee of 1.500% on an overdue balance of $1000.00.");
    // A negative base gives no fee rather than a negative one.
    EXPECT_EQ(LateFeeOnOverdue(-100, 1.5), 0);
}

/* ---- The report and the fee invoices on an office ---------------------------- */

class LateFees : public CloseTest {
protected:
    // One client for each outcome, at 18 % a year with 10 days' grace. Abbot owes 15.00 on 1000.00
    // and Ellis 2.25 on 200.00 less 50.00. Baker's 0.33 is too little for a fee, Crane is excluded
    // by its flag, and Dover's entry was due just 6 days before the assessment.
    void SetUp() override
    {
        CloseTest::SetUp();
        Company("Marlow Accounting Group");
        InvoiceSettings(10, 18000);
        // The second date is the last closing and the third the last assessment of late fees; null
        // means there has been none.
        Closing("20261231", "20260228", nullptr);
        Client("Abbot Mills");        /* 1,000.00 overdue */
        Unpaid("Abbot Mills", "1001", "20260101", 100000);
        Client("Baker & Sons");       /* 0.33 overdue: no fee */
        // The second figure is what has been paid: 1033 less 1000 leaves 33 cents.
        Unpaid("Baker & Sons", "1002", "20260101", 1033, 1000);
        Client("Crane Hotels", TRUE); /* not subject to late fees */
        Unpaid("Crane Hotels", "1003", "20260101", 50000);
        Client("Dover Studio");       /* only an exempt balance */
        Unpaid("Dover Studio", "1004", "20260325", 7000);
        Client("Ellis Farms");        /* 200.00 overdue, a 50.00 credit */
        Unpaid("Ellis Farms", "1005", "20260110", 20000);
        Unpaid("Ellis Farms", "Credit", "20260110", -5000);
    }

    /* The report laid out on the printer's measures: its texts. */
    std::vector<std::string> Layout(BOOL bPrintAll)
    {
        // Lays the report out without a dialog. Doing so also leaves the marks on the folder list
        // that Marks() reads, so the tests run it before they create fee invoices.
        CLOSEREPORT r;
        EXPECT_TRUE(CloseReportBegin(&r, nullptr, nullptr));
        EXPECT_TRUE(LayoutLateFees(&r, "20260331", bPrintAll));
        HGLOBAL hPages = 0;
        int nPages = 0;
        EXPECT_TRUE(LayoutFinish(&r.pages, &hPages, &nPages));
        // The texts are copied out as strings, so the pages can be deleted before the function
        // returns.
        std::vector<std::string> texts = PageTexts(hPages, nPages);
        DeletePageArray(hPages, nPages);
        CloseReportAbort(&r);
        return texts;
    }

    /* The marks of list 512, by folder. */
    std::vector<int> Marks()
    {
        // One value per folder, in the order of the list; the other flags are masked off so that
        // they cannot disturb the comparison.
        std::vector<int> out;
        HGLOBAL h1 = dbv_BeginList(0, LT_UNPAIDFOLDERS, 0, SORT_NONE);
        auto* l1 = static_cast<LEVEL1LIST*>(GlobalLock(h1));
        for (DWORD i = 0; i < l1->nCount; i++)
            out.push_back(Level1Entries(l1)[i].bFlags & LATEFEE_MARK);
        GlobalUnlock(h1);
        return out;
    }

    // A text has to match as a whole, which is why the amounts are looked up with their
    // surrounding blanks.
    static bool Has(const std::vector<std::string>& texts, const std::string& s)
    {
        return std::find(texts.begin(), texts.end(), s) != texts.end();
    }
};

TEST_F(LateFees, TheReportPrintsAndMarksTheClientsToBeCharged)
{
    std::vector<std::string> all = Layout(TRUE);
    EXPECT_TRUE(Has(all, "Late Fees"));
    EXPECT_TRUE(Has(all, "Marlow Accounting Group"));
    EXPECT_TRUE(Has(all, "Assessment date -- March 31, 2026"));
    EXPECT_TRUE(Has(all, "Assessed for balances due over 10 days"));
    EXPECT_TRUE(Has(all, "Periodic interest rate of 1.500%"));
    EXPECT_TRUE(Has(all, "Abbot Mills"));
    EXPECT_TRUE(Has(all, "Dover Studio")) << "every client with the box unchecked";
    EXPECT_FALSE(Has(all, "Crane Hotels")) << "not subject to late fees";
    EXPECT_TRUE(Has(all, " 15.00 ")) << "Abbot's fee";
    EXPECT_TRUE(Has(all, " 2.25 ")) << "Ellis's fee on 150.00";
    EXPECT_TRUE(Has(all, " 150.00 "));
    EXPECT_TRUE(Has(all, "Report Total"));
    /* Folders in name order: Abbot, Baker, Crane, Dover, Ellis. */
    EXPECT_EQ(Marks(), (std::vector<int> {1, 0, 0, 0, 1}));

    std::vector<std::string> overdue = Layout(FALSE);
    EXPECT_FALSE(Has(overdue, "Dover Studio")) << "no overdue balance";
    EXPECT_TRUE(Has(overdue, "Baker & Sons")) << "0.33 is overdue";
    EXPECT_EQ(Marks(), (std::vector<int> {1, 0, 0, 0, 1})) << "the charge does not depend on the box";

    EXPECT_EQ(CreateLateFees("20260331"), 2);
    std::vector<FeeSeen> fees = LateFeeInvoices();
    ASSERT_EQ(fees.size(), 2u);
    EXPECT_EQ(fees[0].client, "Abbot Mills");
    EXPECT_EQ(fees[0].amount, 1500);
    EXPECT_EQ(fees[0].comment, "Late fee of 1.500% on an overdue balance of $1000.00.");
    EXPECT_EQ(fees[0].date, "20260331");
    EXPECT_EQ(fees[1].client, "Ellis Farms");
    EXPECT_EQ(fees[1].amount, 225);

    /* The fee invoices themselves never earn a fee later. */
    Layout(TRUE);
    // A month later Abbot's fee of 1500 stands apart from the overdue figure, which is still the
    // original 100000; no fee is charged on a fee.
    LATEFEEFIGURES f {};
    ASSERT_TRUE(ComputeLateFeeAmount(0, "Credit", "Late Fee", "20260430", 10, &f));
    EXPECT_DOUBLE_EQ(f.dUnpaidLateFees, 1500);
    EXPECT_DOUBLE_EQ(f.dOverdue, 100000);
}

// Two failures with different results. A refused client is passed over and the rest are still
// charged, so the count is 1. A full disk ends the whole run with -1, and the invoices already
// written in it must be gone too.
TEST_F(LateFees, AClientWhoseInvoiceCannotBeWrittenIsSkippedAndAFullDiskStoresNothing)
{
    Layout(TRUE);
    /* Abbot's folder entry names a client that the store no longer finds,
    ** so its write is refused: Ellis is still charged. */
    HGLOBAL h1 = dbv_BeginList(0, LT_UNPAIDFOLDERS, 0, SORT_NONE);
    dbv_BeginList(0, LT_UNPAIDINVOICES, 0, SORT_NONE);   /* its figures stay readable */
    auto* l1 = static_cast<LEVEL1LIST*>(GlobalLock(h1));
    // Both names are 11 characters long, so the end mark already in the entry stays valid.
    std::memcpy(Level1Entries(l1)[0].szName, "Abbot Millz", 11);
    GlobalUnlock(h1);
    ASSERT_TRUE(dbv_BeginBulk(0));
    EXPECT_EQ(CreateLateFees("20260331"), 1);
    // 1 keeps what the bulk wrote; the failed run further down ends with 0 instead.
    EXPECT_EQ(dbv_EndBulk(1), DBV_OK);
    dbnEndRun();
    std::vector<FeeSeen> fees = LateFeeInvoices();
    ASSERT_EQ(fees.size(), 1u);
    EXPECT_EQ(fees[0].client, "Ellis Farms");

    /* A disk that fills while the invoices are written stores none. */
    ManyOverdue(300);
    Layout(TRUE);
    // Ellis's invoice from the first half is already counted, so the full disk is judged against
    // this number and not against zero.
    int nBefore = CountOfType(RT_INVOICE);
    SHORT dbn = -1;
    ASSERT_EQ(dbv_Open(SLOT_UNPAID), DBV_OK);
    TASK* task = dbv_EngineTask(SLOT_UNPAID, &dbn);
    ASSERT_NE(task, nullptr);
    // The present size of the database in pages. Used as the upper limit it forbids growth, which
    // imitates a full disk as soon as the invoices need a new page.
    int nPages = Count("PRAGMA page_count");
    ASSERT_GT(nPages, 0);
    ASSERT_TRUE(dbv_BeginBulk(0));
    EngineSetMaxPageCount(nPages, task, dbn);
    EXPECT_EQ(CreateLateFees("20260331"), -1);
    dbv_EndBulk(0);
    // The limit is changed back while the database is still open, since task and dbn refer to it.
    EngineSetMaxPageCount(0, task, dbn);
    dbv_Close(SLOT_UNPAID);
    // Even the invoices that found room before the limit was reached must have been undone.
    EXPECT_EQ(CountOfType(RT_INVOICE), nBefore);
    EXPECT_EQ(Problems(), std::vector<std::string> {});
}

/* ---- The dialog and the drawer's command ----------------------------------------- */

TEST_F(LateFees, AlreadyAssessedAndADateNotAfterTheLastClosingAreRefused)
{
    // Last assessed on March 5, after the closing of February 28, so a second assessment in the
    // same period is refused before the dialog is used.
    Closing("20261231", "20260228", "20260305");
    ArmScript({[](HWND) { ADD_FAILURE() << "the dialog should not stay"; }});
    AssessLateFeesCommand(0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string> {
        "Late fees have already been assessed since last closing.  Late fees were last assessed on 03/05/26."});
    EXPECT_TRUE(LateFeeInvoices().empty());

    boxes.shown.clear();
    // An assessment on January 31 lies before the last closing, so the dialog is now allowed to
    // open.
    Closing("20261231", "20260228", "20260131");
    bool bFocus = false;
    ArmScript({
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_LATEFEE_DATE), "03/31/26");
            // The closing date itself is refused: the assessment has to be later, not the same
            // day.
            SetDlgItemText(hDlg, IDC_LATEFEE_DATE, "02/28/26");
            PressKey(hDlg, VK_RETURN);
        },
        [&bFocus](HWND hDlg) {
            // After the refusal the dialog is still there with the cursor in the date, so the user
            // can correct it; the second step runs on it and leaves with Escape.
            bFocus = GetFocus() == GetDlgItem(hDlg, IDC_LATEFEE_DATE);
            PressKey(hDlg, VK_ESCAPE);
        },
    });
    AssessLateFeesCommand(0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string> {"Date must be after last closing date of 02/28/26."});
    EXPECT_TRUE(bFocus);
    EXPECT_TRUE(LateFeeInvoices().empty());
}

// The question comes after the report has been seen. No leaves both the invoices and the
// last-assessed date alone; Yes writes the invoices and records the assessment date. Both fees are
// made although just the overdue balances were printed.
TEST_F(LateFees, NoAfterAPreviewLeavesNothingAndYesAfterPrintingAssesses)
{
    /* Preview, then No: no invoice, the last-assessed date as it was. */
    boxes.answers = {IDNO};
    ArmScript({
        [](HWND hDlg) { ClickControl(hDlg, IDC_REPORT_PREVIEW); },
        [](HWND hPreview) {
            SaveWindowImage(hPreview, "late-fees-preview.png");
            SendMessage(hPreview, WM_COMMAND, IDC_PREVIEWCLOSE, 0);
        },
    });
    AssessLateFeesCommand(0);
    ASSERT_EQ(boxes.Texts(),
              std::vector<std::string> {"Late Fees will be assessed for clients with overdue balances.  Are you sure?"});
    EXPECT_EQ(boxes.shown[0].caption, "Warning");
    EXPECT_TRUE(LateFeeInvoices().empty());
    EXPECT_TRUE(IsEmptyDate(ReadClosing().achLateFeesAssessed));

    /* Print with only the overdue balances, then Yes. */
    boxes.shown.clear();
    boxes.answers = {IDYES};
    ArmScript({
        [](HWND hDlg) {
            // The dialog answers this message by setting dwHelpContext, which is how the next line
            // learns its help topic.
            SendMessage(hDlg, PM_HELPCONTEXT, 0, 0);
            EXPECT_EQ(dwHelpContext, HELP_LATEFEES);
            // The box is clicked in one step and Enter pressed in the next, so the checked state
            // can be confirmed in between.
            ClickControl(hDlg, IDC_LATEFEE_OVERDUEONLY);
        },
        [](HWND hDlg) {
            EXPECT_EQ(IsDlgButtonChecked(hDlg, IDC_LATEFEE_OVERDUEONLY), 1u);
            SaveWindowImage(hDlg, "late-fee-report-dialog.png");
            PressKey(hDlg, VK_RETURN);
        },
    });
    AssessLateFeesCommand(0);
    EXPECT_EQ(boxes.Texts().size(), 1u);
    std::vector<FeeSeen> fees = LateFeeInvoices();
    EXPECT_EQ(fees.size(), 2u);
    // The date field has eight digits without an end mark, hence the explicit length.
    EXPECT_EQ(std::string(ReadClosing().achLateFeesAssessed, 8), "20260331");
    std::vector<QImage> pages = RenderPdf(dir + "/report.pdf", 100);
    ASSERT_EQ(pages.size(), 1u);
    pages[0].save(QString::fromStdString(dir + "/late-fees-report.png"));
    // A page without content would pass the page count, so the amount of ink is checked as well.
    EXPECT_GT(InkCount(pages[0]), 1000);
}

} // namespace
