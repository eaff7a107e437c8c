/*
** Closing a period: the date steps (month and year ends, leap years, any
** fiscal year end, the 2079 edge), the roll-over of the client figures, the
** deletion of the paid invoices of the period with everything attached and
** of the folders that empty, the
** closing statistics and the orphan clean-up, the recording of the close,
** the dialogs with real keys (no year end, Cancel at the backup and at the
** verification, no printer, late fees assessed this month), and the close
** killed at random moments or stopped by a full disk.
*/
#include "tests/billing/close_fixture.h"

#include "billing/billing_profile.h"
#include "billing/close_pages.h"
#include "billing/close_period.h"
#include "billing/late_fees.h"
#include "forms/units.h"
#include "kit/globals.h"
#include "platform/controls.h"
#include "platform/core/profile.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "reports/pages_gdi.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/engine/engine.h"
#include "tests/store/store_fixture.h"
#include "tests/support/dialog_script.h"
#include "tests/support/input.h"
#include "tests/support/print_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

namespace {

using closetest::ClickControl;
using closetest::CloseTest;

/* ---- Dates ---------------------------------------------------------------- */

TEST(CloseDates, MonthAndYearSteps)
{
    // Step 1 gives the first day of the next month, with December passing into January of the next
    // year. Steps 0 and 2 give the first day of the same month a year later: 1996-02-29 with step
    // 2 becomes 1997-02-01. The year may pass 2079 here; refusing such a close is left to the
    // dialog.
    struct Case {
        const char* stored;
        int step;
        const char* expected;
    };
    const Case cases[] = {
        {"19950131", 1, "19950201"}, {"19951231", 1, "19960101"}, {"19950131", 0, "19960101"},
        {"19960229", 2, "19970201"}, {"20791215", 1, "20800101"}, {"20790630", 0, "20800601"},
    };
    for (const Case& c : cases) {
        // Nine bytes, because IncrementDate's result is compared as a terminated string.
        // NextYearEnd below fills exactly 8 bytes with no terminator, hence the std::string with a
        // length.
        char sz[9];
        IncrementDate(sz, c.stored, c.step);
        EXPECT_STREQ(sz, c.expected) << c.stored << " step " << c.step;
    }
    /* The next year end is the same month's end a year later, for a fiscal
    ** year ending in any month, leap and non-leap Februaries alike. */
    const char* ends[][2] = {{"19951231", "19961231"}, {"19960229", "19970228"}, {"19950228", "19960229"},
                             {"20260131", "20270131"}, {"20260430", "20270430"}, {"20260630", "20270630"},
                             {"20260930", "20270930"}, {"20261130", "20271130"}};
    for (auto& e : ends) {
        char out[8];
        NextYearEnd(out, e[0]);
        EXPECT_EQ(std::string(out, 8), e[1]) << e[0];
    }
    // Runs through all twelve month ends, taking each length from DaysInMonth: 2025-04-30 has to
    // give 2026-04-30. Neither year is a leap year, so the February changes are covered by the
    // table above alone.
    for (int month = 1; month <= 12; month++) {
        char stored[9], out[8];
        std::snprintf(stored, sizeof stored, "2025%02d%02d", month, DaysInMonth(month, 2025));
        NextYearEnd(out, stored);
        char expected[9];
        std::snprintf(expected, sizeof expected, "2026%02d%02d", month, DaysInMonth(month, 2026));
        EXPECT_EQ(std::string(out, 8), expected);
    }
}

TEST(CloseDates, TheClosingDateAndItsRecording)
{
    /* Last closed 1995-01-31, year end 1995-12-31: a month closing on
    ** 1995-02-28 that becomes the last period closed. */
    char sz[UNITS_DATE_TEXT];
    // The closing date is the end of the month after the last one closed. The return value is 0
    // for a month closing and 1 when that date is the year end, as with 1995-12-31 further down.
    EXPECT_EQ(ComputeClosingDate("19951231", "19950131", sz), 0);
    EXPECT_STREQ(sz, "02/28/95");
    CLOSINGSETTINGS c {};
    std::memcpy(c.achYearEnd, "19951231", 8);
    // The closing date becomes the last closed date in any case, but the year end moves only if
    // the two are equal. February 28 is not the year end, so 1995-12-31 stays.
    ApplyClosingDate(&c, "19950228");
    EXPECT_EQ(std::string(c.achLastClosed, 8), "19950228");
    EXPECT_EQ(std::string(c.achYearEnd, 8), "19951231");
    /* December into January; the year closing moves the year end. */
    EXPECT_EQ(ComputeClosingDate("19951231", "19951130", sz), 1);
    EXPECT_STREQ(sz, "12/31/95");
    ApplyClosingDate(&c, "19951231");
    EXPECT_EQ(std::string(c.achYearEnd, 8), "19961231");
    // With 1995 closed and the year end moved to 1996, January 1996 is an ordinary month closing
    // again.
    EXPECT_EQ(ComputeClosingDate("19961231", "19951231", sz), 0);
    EXPECT_STREQ(sz, "01/31/96");
    // A fiscal year that ends on a leap day moves to the last day of February, not to a 29th that
    // 1997 lacks.
    std::memcpy(c.achYearEnd, "19960229", 8);
    ApplyClosingDate(&c, "19960229");
    EXPECT_EQ(std::string(c.achYearEnd, 8), "19970228");
    char first[8];
    FirstOfMonth(first, "19960229");
    EXPECT_EQ(std::string(first, 8), "19960201");
}

/* ---- The deletion of the paid invoices ----------------------------------------- */

class ClosePeriod : public CloseTest {
protected:
    // With February 2026 as the last period closed, the next closing date is 2026-03-31. The four
    // paid invoices lie around it: on the day, the day after, and two earlier ones that make up
    // all of Baker's. A close of March therefore deletes three of them and leaves 0102. Crane's
    // unpaid invoice is there to be assessed a late fee and otherwise left alone. The base SetUp
    // has to run first, because it creates the databases that these builders write to.
    void SetUp() override
    {
        CloseTest::SetUp();
        Company("Marlow Accounting Group");
        InvoiceSettings(10, 18000);
        Closing("20261231", "20260228", nullptr);
        Client("Abbot Mills");
        Client("Baker & Sons");
        aOnTheDay = Paid("Abbot Mills", "0101", "20260331", 2);
        aDayAfter = Paid("Abbot Mills", "0102", "20260401", 1);
        Paid("Baker & Sons", "0201", "20260115", 1);
        Paid("Baker & Sons", "0202", "20260302");
        Client("Crane Hotels");
        Unpaid("Crane Hotels", "0301", "20260101", 100000);
    }
    // Record addresses as returned by Paid. The deletion test looks up aDayAfter by its rid to
    // prove that the right invoice survived, not merely that one did.
    LONG aOnTheDay = 0, aDayAfter = 0;

    int PaidFolders() { return CountOfType(RT_PAIDFOLDER); }
    // Counts members of the paid set instead of records of a type, so invoices held in other sets,
    // such as Crane's, don't enter the figure.
    int PaidInvoices() { return Count("SELECT count(*) FROM db_fm_member WHERE setno = " + std::to_string(SET_FM_PAID)); }
};

// Calls the deletion stage directly inside a bulk group of its own, without the late fees and the
// recording of the date that RunClosePeriod adds. The four invoices hold 2, 1, 1 and 0 forms;
// deleting 0101, 0201 and 0202 takes 3 of the 4 forms and 3 of the 4 payments.
TEST_F(ClosePeriod, PaidOnOrBeforeTheClosingDateGoesWithEverythingAttached)
{
    ASSERT_EQ(PaidInvoices(), 4);
    int nFormsBefore = CountOfType(RT_TIMEFORM);
    ASSERT_EQ(nFormsBefore, 4);
    LONG nDeleted = 0;
    ASSERT_TRUE(dbv_BeginBulk(0));
    EXPECT_EQ(ReportClosePeriod(0, CLOSE_NOOUTPUT, "20260331", &nDeleted), 1);
    EXPECT_EQ(dbv_EndBulk(1), DBV_OK);
    EXPECT_EQ(nDeleted, 3);
    EXPECT_EQ(PaidInvoices(), 1) << "the invoice paid the day after stays";
    EXPECT_EQ(Count("SELECT count(*) FROM db_fm_member WHERE setno = " + std::to_string(SET_FM_PAID) +
                    " AND rid = " + std::to_string(aDayAfter)),
              1);
    EXPECT_EQ(CountOfType(RT_TIMEFORM), 1) << "the forms of the deleted invoices went";
    EXPECT_EQ(CountOfType(RT_PAYMENT), 1);
    EXPECT_EQ(PaidFolders(), 1) << "Baker lost its last paid invoice and its folder";
    EXPECT_EQ(CountOfType(RT_UNPAIDFOLDER), 1) << "unpaid invoices are not touched";
    EXPECT_EQ(Problems(), std::vector<std::string> {});
}

TEST_F(ClosePeriod, TheStatisticsListTheDeletionsAndOnlyThenTheOrphansGo)
{
    /* An orphan: a payment that belongs to no invoice (the two Work Forms
    ** folders that the paid invoices left empty are orphans too). */
    SHORT dbn = -1;
    // The engine is called directly because a payment built through the request block names its
    // invoice. Created this way, the record is connected to nothing.
    ASSERT_EQ(dbv_Open(SLOT_UNPAID), DBV_OK);
    TASK* task = dbv_EngineTask(SLOT_UNPAID, &dbn);
    PAYMENT orphan {};
    orphan.lAmount = 100;
    ASSERT_EQ(EngineCreateRecord(RT_PAYMENT, &orphan, task, dbn), ENGINE_S_OKAY);
    dbv_Close(SLOT_UNPAID);
    int nPayments = CountOfType(RT_PAYMENT);

    // The first run produces no output and closes February, so only Baker's invoice of January 15
    // is deleted. Payments go from 5, the orphan included, to 4, which shows that a run without
    // statistics leaves orphans in place.
    ASSERT_TRUE(dbv_BeginBulk(0));
    EXPECT_EQ(ReportClosePeriod(0, CLOSE_NOOUTPUT, "20260228", nullptr), 1);
    EXPECT_EQ(dbv_EndBulk(1), DBV_OK);
    EXPECT_EQ(CountOfType(RT_PAYMENT), nPayments - 1) << "only Baker's January invoice went; the orphan stays";

    // The second run lays out the report and closes March. It deletes 0101 and 0202 and then the
    // orphans: the payment and the two folders make the 3 in the report's text. Of the 4 payments
    // left, just the one of 0102 remains.
    CLOSEREPORT r;
    ASSERT_TRUE(CloseReportBegin(&r, nullptr, nullptr));
    ASSERT_TRUE(dbv_BeginBulk(0));
    LONG nDeleted = 0;
    EXPECT_EQ(LayoutClosePeriod(&r, "20260331", &nDeleted), 1);
    EXPECT_EQ(dbv_EndBulk(1), DBV_OK);
    EXPECT_EQ(nDeleted, 2);
    HGLOBAL hPages = 0;
    int nPages = 0;
    ASSERT_TRUE(LayoutFinish(&r.pages, &hPages, &nPages));
    // The texts are collected before DeletePageArray, since they are read out of the metafiles
    // themselves.
    std::vector<std::string> texts = PageTexts(hPages, nPages);
    DeletePageArray(hPages, nPages);
    CloseReportAbort(&r);
    // Each string has to match a drawn text as a whole, so a changed date format or a merged
    // column would fail here.
    for (const char* s : {"Abbot Mills", "0101", "03/31/26", "Baker & Sons", "0202", "03/02/26",
                          "3 orphan records deleted."})
        EXPECT_NE(std::find(texts.begin(), texts.end(), s), texts.end()) << s;
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "0102"), texts.end());
    EXPECT_EQ(CountOfType(RT_PAYMENT), 1) << "the orphan went with the statistics";
}

TEST_F(ClosePeriod, ACloseAssessesRollsBackOnAFullDiskAndRecordsTheDate)
{
    /* A full disk half way: nothing of the close is stored. */
    ManyOverdue(300);
    // Capping the file at its present page count makes the first request for a new page fail. The
    // close then returns 0, and the checks below look at each part of it: deletions, roll-over,
    // fees and closing date. A maximum of 0 lifts the cap again, without which the second close
    // would fail as well.
    int nPages = Count("PRAGMA page_count");
    ASSERT_EQ(dbv_Open(SLOT_PAID), DBV_OK);
    SHORT dbn = -1;
    TASK* task = dbv_EngineTask(SLOT_PAID, &dbn);
    EngineSetMaxPageCount(nPages, task, dbn);
    EXPECT_EQ(RunClosePeriod(0, "03/31/26", CLOSE_LATEFEES), 0);
    EngineSetMaxPageCount(0, task, dbn);
    dbv_Close(SLOT_PAID);
    EXPECT_EQ(PaidInvoices(), 4);
    EXPECT_EQ(ClosedCharges("Abbot Mills"), 0.0) << "no roll-over without the deletions";
    EXPECT_TRUE(LateFeeInvoices().empty());
    EXPECT_EQ(std::string(ReadClosing().achLastClosed, 8), "20260228");
    EXPECT_EQ(Problems(), std::vector<std::string> {});
    // Drops the messages of the failed close so that the next check sees only those of the
    // successful one.
    boxes.shown.clear();


    /* The close itself: late fees at the closing date without the
    ** question, the deletions, the closing date; the last-assessed date
    ** stays. */
    EXPECT_EQ(RunClosePeriod(0, "03/31/26", CLOSE_LATEFEES | CLOSE_STATISTICS), 1);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string> {});
    // One fee for each of the 300 overdue clients and one for Crane. Crane's 1500 is a twelfth of
    // 18 percent of 100000, or 15.00 on 1000.00, and is dated with the closing date.
    std::vector<FeeSeen> fees = LateFeeInvoices();
    ASSERT_EQ(fees.size(), 301u);
    EXPECT_EQ(fees[0].client, "Crane Hotels");
    EXPECT_EQ(fees[0].amount, 1500);
    EXPECT_EQ(fees[0].date, "20260331");
    EXPECT_EQ(PaidInvoices(), 1);
    /* The roll-over carries the deleted invoices' charges in the clients'
    ** records. */
    EXPECT_EQ(ClosedCharges("Abbot Mills"), 500.0);
    // Abbot lost one invoice of 500, Baker two, so 500 and 1000 are carried.
    EXPECT_EQ(ClosedCharges("Baker & Sons"), 1000.0);
    CLOSINGSETTINGS c = ReadClosing();
    EXPECT_EQ(std::string(c.achLastClosed, 8), "20260331");
    EXPECT_EQ(std::string(c.achYearEnd, 8), "20261231");
    EXPECT_TRUE(IsEmptyDate(c.achLateFeesAssessed));
    /* The late-fee report and the statistics were printed. */
    std::vector<QImage> pages = RenderPdf(dir + "/report.pdf", 100);
    ASSERT_FALSE(pages.empty());
    // Kept as a picture in the test directory for looking at; nothing is compared with it.
    pages.back().save(QString::fromStdString(dir + "/closing-statistics.png"));
    EXPECT_EQ(Problems(), std::vector<std::string> {});

    /* A year closing moves the year end. */
    Closing("20261231", "20261130", nullptr);
    // With November as the last period closed, December 31 equals the year end. No options are
    // set, so nothing is printed or assessed. Invoice 0102, paid on April 1, now falls within the
    // period, and no paid invoice is left.
    EXPECT_EQ(RunClosePeriod(0, "12/31/26", 0), 1);
    c = ReadClosing();
    EXPECT_EQ(std::string(c.achLastClosed, 8), "20261231");
    EXPECT_EQ(std::string(c.achYearEnd, 8), "20271231");
    EXPECT_EQ(PaidInvoices(), 0);
}

/* ---- The dialogs ------------------------------------------------------------ */

/* The backup offer of the tests: the shell's question, answered from the
** recorder. */
void OfferBackup()
{
    char sz[160];
    LoadString(0, IDS_BACKUPQUESTION, sz, sizeof sz);
    // Cancel is passed back by clearing bShutdown; after Yes or No it keeps the value the caller
    // gave it.
    if (MessageBox(0, sz, "Cardinex - Warning", MB_ICONQUESTION | MB_YESNOCANCEL) == IDCANCEL)
        bShutdown = 0;
}

TEST_F(ClosePeriod, WithoutAYearEndNothingCloses)
{
    Closing(nullptr, "20260228", nullptr);
    // The armed step runs only if a dialog opens, and then it fails the test.
    ArmScript({[](HWND) { ADD_FAILURE() << "no dialog without a year end"; }});
    EXPECT_EQ(ClosePeriodDialog(0, OfferBackup), 0);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string> {"Your year ending date has not yet been set.\nSelect Closing info."});
    EXPECT_EQ(PaidInvoices(), 4);
}

// Follows one dialog through two refusals. The first OK is met with Cancel at the backup question
// and the Close dialog returns; the second gets No and leads to the verification, where Return
// cancels; Escape then leaves the Close dialog. The script needs one step for each time a dialog
// is shown, four in all, and the two answers are used up in order.
TEST_F(ClosePeriod, CancelAtTheBackupOrTheVerificationKeepsTheDialogAndChangesNothing)
{
    Closing("20261231", "20260228", "20260305");   /* assessed in the closing month */
    boxes.answers = {IDCANCEL, IDNO};
    std::string caption;
    ArmScript({
        [&caption](HWND hDlg) {
            char sz[64];
            GetWindowText(hDlg, sz, sizeof sz);
            caption = sz;
            EXPECT_EQ(ItemText(hDlg, IDC_CLOSE_LINE), "Closing the month ending:");
            EXPECT_EQ(ItemText(hDlg, IDC_CLOSE_DATE), "03/31/26");
            EXPECT_EQ(ItemText(hDlg, IDC_CLOSE_ANALYSIS), "Cl&ient analysis");
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDCANCEL));
            // The four reports start out checked. Late fees can't be chosen, because March 5 lies
            // in the month being closed and the fees would be assessed twice.
            for (int id : {IDC_CLOSE_AGED, IDC_CLOSE_CASH, IDC_CLOSE_ANALYSIS, IDC_CLOSE_STATS}) {
                EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hDlg, id))) << id;
                EXPECT_EQ(IsDlgButtonChecked(hDlg, id), 1u) << id;
            }
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDlg, IDC_CLOSE_LATEFEES))) << "assessed on the 5th";
            EXPECT_EQ(IsDlgButtonChecked(hDlg, IDC_CLOSE_LATEFEES), 0u);
            SaveWindowImage(hDlg, "close-month.png");
            ClickControl(hDlg, IDOK);    /* Cancel at the backup question */
        },
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_CLOSE_DATE), "03/31/26") << "the Close dialog stays";
            ClickControl(hDlg, IDOK);    /* No at the backup question: the verification */
        },
        [&caption](HWND hVerify) {
            char sz[64];
            GetWindowText(hVerify, sz, sizeof sz);
            EXPECT_EQ(caption, "Close Month");
            EXPECT_EQ(std::string(sz), caption);
            char szText[1100];
            GetDlgItemText(hVerify, IDC_CLOSEVERIFY_TEXT, szText, sizeof szText);
            std::string text = szText;
            EXPECT_EQ(text.rfind("Please verify that you want to close the period.", 0), 0u) << text;
            EXPECT_NE(text.find("improved performance."), std::string::npos);
            // Focus on Cancel makes a careless Return harmless, which the key press below relies
            // on.
            EXPECT_EQ(GetFocus(), GetDlgItem(hVerify, IDCANCEL));
            SaveWindowImage(hVerify, "close-verify.png");
            PressKey(hVerify, VK_RETURN);    /* Cancel is the default */
        },
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_CLOSE_DATE), "03/31/26");
            PressKey(hDlg, VK_ESCAPE);
        },
    });
    // SetUp cleared this flag. Setting it brings up the backup offer, and the two recorded boxes
    // below are its two appearances.
    bBackupFlag = 1;
    EXPECT_EQ(ClosePeriodDialog(0, OfferBackup), 0);
    // Proves that all four steps ran; a dialog that closed too early would leave some of them
    // unused.
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(PaidInvoices(), 4);
    EXPECT_EQ(std::string(ReadClosing().achLastClosed, 8), "20260228");
    EXPECT_EQ(bShutdown, 0);
}

TEST_F(ClosePeriod, WithoutAPrinterTheBoxesAreOffAndTheCloseStillDeletes)
{
    // A device entry of empty fields names no printer.
    WriteProfileString("windows", "device", ",,,");
    boxes.answers = {IDNO};
    ArmScript({
        [](HWND hDlg) {
            // Late fees are off too, although none were assessed this month: here the missing
            // printer is what disables the box.
            for (int id : {IDC_CLOSE_AGED, IDC_CLOSE_CASH, IDC_CLOSE_ANALYSIS, IDC_CLOSE_STATS, IDC_CLOSE_LATEFEES}) {
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDlg, id))) << id;
                EXPECT_EQ(IsDlgButtonChecked(hDlg, id), 0u) << id;
            }
            ClickControl(hDlg, IDOK);
        },
        [](HWND hVerify) { ClickControl(hVerify, IDOK); },
    });
    bBackupFlag = 1;
    EXPECT_EQ(ClosePeriodDialog(0, OfferBackup), 1);
    EXPECT_EQ(PaidInvoices(), 1);
    EXPECT_EQ(std::string(ReadClosing().achLastClosed, 8), "20260331");
    // The mask 0x1F covers five bits, one for each of the five check boxes.
    EXPECT_EQ(GetClosePeriodBits() & 0x1F, 0) << "the options are stored as all clear";
    // Crane's invoice is overdue, so a fee would appear here if the disabled option had been
    // carried out.
    EXPECT_TRUE(LateFeeInvoices().empty());
}

TEST_F(ClosePeriod, AYearCloseFromTheDialogAndTheEdgeOf2079)
{
    // November closed and a year end of December 31 turn the next close into a year close, which
    // changes the caption, the line of text and the verification.
    Closing("20261231", "20261130", nullptr);
    ArmScript({
        [](HWND hDlg) {
            char sz[64];
            GetWindowText(hDlg, sz, sizeof sz);
            EXPECT_STREQ(sz, "Close Year");
            EXPECT_EQ(ItemText(hDlg, IDC_CLOSE_LINE), "Closing the year ending:");
            // The box starts out checked because no assessment date is stored, so one click clears
            // it.
            ClickControl(hDlg, IDC_CLOSE_LATEFEES);   /* off */
            ClickControl(hDlg, IDOK);
        },
        [](HWND hVerify) {
            EXPECT_EQ(ItemText(hVerify, IDC_CLOSEVERIFY_TEXT).rfind("Please verify that you want to close the year.", 0),
                      0u);
            ClickControl(hVerify, IDOK);
        },
    });
    EXPECT_EQ(ClosePeriodDialog(0, OfferBackup), 1);
    EXPECT_EQ(std::string(ReadClosing().achYearEnd, 8), "20271231");
    // Four of the five option bits are set. The one left clear, 0x10, belongs to the late fees
    // switched off above.
    EXPECT_EQ(GetClosePeriodBits() & 0x1F, 0x0F);

    /* After December 2079 no month can be stored: no close. */
    boxes.shown.clear();
    // The month after 2079-12 would be January 2080. The dialog must be refused with one message,
    // which is expected to mention 2079.
    Closing("20801231", "20791231", nullptr);
    ArmScript({[](HWND) { ADD_FAILURE() << "no close past 2079"; }});
    EXPECT_EQ(ClosePeriodDialog(0, OfferBackup), 0);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find("2079"), std::string::npos);
}

/* ---- Killed in the middle ------------------------------------------------------ */

TEST_F(ClosePeriod, KilledAtAnyMomentTheOfficeIsBeforeOrAfterTheClose)
{
    /* Enough paid invoices that a close takes a while. */
    ASSERT_TRUE(dbv_BeginBulk(LN_NOTIFYOFF));
    // Each client gets two invoices paid in March and one paid in April. With the 4 from SetUp
    // that is 184 paid invoices; a close of March deletes 120 + 3 of them and leaves 61, the value
    // of nAfter.
    for (int i = 0; i < 60; i++) {
        char client[32], number[8];
        std::snprintf(client, sizeof client, "Kill client %02d", i);
        Client(client);
        for (int k = 0; k < 3; k++) {
            std::snprintf(number, sizeof number, "K%02d%d", i, k);
            Paid(client, number, k == 2 ? "20260415" : "20260310", 1);
        }
    }
    ASSERT_EQ(dbv_EndBulk(1), DBV_OK);
    // The run is ended before the files are copied, so the copy is taken from a store that is not
    // in use.
    dbnEndRun();
    namespace fs = std::filesystem;
    std::string data = storetest::DataDir();
    std::string keep = dir + "/office-before";
    fs::create_directories(keep);
    for (auto& f : fs::directory_iterator(data))
        fs::copy_file(f.path(), keep + "/" + f.path().filename().string(), fs::copy_options::overwrite_existing);
    int nBefore = PaidInvoices();
    const int nAfter = 1 + 60;   /* Abbot's April invoice and one April invoice of each */
    const char* want = std::getenv("CX_KILLS");
    // CX_KILLS sets the number of kills; if it is missing, zero or not a number, 12 is used. At
    // least 2 are needed for both outcomes to be seen at the end.
    const int kills = want && std::atoi(want) > 0 ? std::atoi(want) : 12;
    // The fixed seed repeats the same random numbers, but the delays still depend on the measured
    // span.
    std::mt19937 rng(20261225);
    // Empties the directory before copying back, so that a file left behind by a killed close
    // can't be taken for part of the restored office.
    auto restore = [&] {
        for (auto& f : fs::directory_iterator(data))
            fs::remove(f.path());
        for (auto& f : fs::directory_iterator(keep))
            fs::copy_file(f.path(), data + "/" + f.path().filename().string());
    };
    // The close runs in a forked process that can be killed without ending the test. _exit leaves
    // at once, so the child runs none of the parent's exit handlers or test clean-up. Status 0
    // means that the close returned 1, and 3 stands for any other result. The parent gets the pid,
    // or a negative value if fork failed.
    auto closeInChild = [] {
        pid_t pid = fork();
        if (pid == 0) {
            int n = RunClosePeriod(0, "03/31/26", 0);
            _exit(n == 1 ? 0 : 3);
        }
        return pid;
    };
    /* A first close runs to its end: the kills spread over twice its time,
    ** so that about half of them land inside it however fast the machine. */
    auto started = std::chrono::steady_clock::now();
    pid_t whole = closeInChild();
    ASSERT_GE(whole, 0);
    int wholeStatus = 0;
    waitpid(whole, &wholeStatus, 0);
    auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    ASSERT_TRUE(WIFEXITED(wholeStatus) && WEXITSTATUS(wholeStatus) == 0) << "the close failed by itself";
    dbnEndRun();
    restore();
    // Twice the measured time, with a floor of 1000 microseconds that keeps the modulo below from
    // dividing by zero.
    const unsigned span = static_cast<unsigned>(std::max<long long>(2 * took.count(), 1000));
    int nSeenAfter = 0, nSeenBefore = 0;
    for (int k = 0; k < kills; ++k) {
        pid_t pid = closeInChild();
        ASSERT_GE(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % span));
        // If the child has finished already, its pid is still reserved until waitpid collects it,
        // so the signal can't reach another process.
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // Killed or finished successfully are both fine. An exit with 3 means that the close
        // failed by itself and not through the kill.
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "kill " << k;
        // The integrity check comes first, ahead of the reads that follow, so it sees the files as
        // the kill left them.
        ASSERT_EQ(Problems(), std::vector<std::string> {}) << "after kill " << k;
        int nPaid = PaidInvoices();
        std::string closed(ReadClosing().achLastClosed, 8);
        double carried = ClosedCharges("Kill client 07");
        // Ends the parent's run before restore replaces the files and before the next fork, so the
        // child doesn't inherit a run in progress.
        dbnEndRun();
        // The number of paid invoices decides which side of the close this is, and the closing
        // date and the carried charges must agree with it. A count between 184 and 61, or a new
        // date with the old charges, would mean that the close was stored in part.
        if (nPaid == nBefore) {
            EXPECT_EQ(closed, "20260228") << "kill " << k;
            EXPECT_EQ(carried, 0.0) << "kill " << k;
            nSeenBefore++;
        } else {
            EXPECT_EQ(nPaid, nAfter) << "kill " << k;
            EXPECT_EQ(closed, "20260331") << "kill " << k;
            EXPECT_EQ(carried, 1000.0) << "kill " << k << ": the two March invoices rolled over";
            nSeenAfter++;
        }
        restore();
    }
    // Both outcomes must have occurred; if every kill fell on the same side, the test would have
    // shown nothing about the other.
    EXPECT_GT(nSeenBefore, 0);
    EXPECT_GT(nSeenAfter, 0);
}

} // namespace
