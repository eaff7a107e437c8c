/*
** The work-form reports from records written through the data store: the
** time amount and the labels as tables, and the form analysis, the work in
** process and the input detail read back from their pages as text lines.
*/
#include "forms/units.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/metafile.h"
#include "platform/print.h"
#include "reports/page_text.h"
#include "reports/pages_gdi.h"
#include "reports/report_dialog.h"
#include "reports/work_form_layout.h"
#include "store/engine/integrity.h"
#include "tests/store/store_fixture.h"
#include "tests/support/print_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace storetest;

namespace {

// The amount is minutes times the hourly rate in cents, divided by 60. One minute at 2500 gives
// 41.67 and so 42, and minus one minute gives -42, so the sign does not change the size. The
// results are whole numbers that a double holds exactly, which is why a plain equality is enough.
TEST(WorkFormFigures, TimeAmountRoundsHalfAwayFromZeroToTheCent)
{
    const struct {
        LONG lMinutes, lRate;
        double dCents;
    } cases[] = {
        {90, 10000, 15000}, {1, 2500, 42}, {-1, 2500, -42}, {-90, 10000, -15000}, {0, 10000, 0},
        {59, 6000, 5900},   {1, 3000, 50}, /* exactly half a cent up */ {7, 1, 0}, {-7, 1, 0},
        {6000000, 50000, 5000000000.0},      /* beyond 32 bits of cents: a double */
    };
    for (const auto& c : cases)
        EXPECT_EQ(WipTimeAmount(c.lMinutes, c.lRate), c.dCents) << c.lMinutes << " min at " << c.lRate;
}

// The first table holds the order of the three groupings left once the primary is taken out. The
// kind usually comes first, but under Professional or Activity a kind of Project still puts Client
// ahead of it, which gives the same labels as the kind Client.
TEST(WorkFormFigures, LabelsFollowThePrimaryGroupingAndTheKind)
{
    const int C = GROUP_CLIENT, P = GROUP_PROFESSIONAL, A = GROUP_ACTIVITY, J = GROUP_PROJECT;
    const struct {
        int nPrimary, nKind, a[3];
    } cases[] = {
        {C, J, {J, P, A}}, {C, P, {P, J, A}}, {C, A, {A, J, P}}, {P, C, {C, J, A}}, {P, J, {C, J, A}},
        {P, A, {A, C, J}}, {A, C, {C, J, P}}, {A, J, {C, J, P}}, {A, P, {P, C, J}},
    };
    for (const auto& c : cases) {
        int a[3];
        FormLabelGroupings(c.nPrimary, c.nKind, a);
        EXPECT_EQ(std::vector<int>(a, a + 3), std::vector<int>(c.a, c.a + 3)) << c.nPrimary << "/" << c.nKind;
    }
    // Two functions read the same sort command. InputDetailGrouping gives a primary, a kind and
    // whether to group at all, and an ungrouped sort still yields Client and Project.
    // WorkInProcessKind gives only a kind: 133 yields Project there, while 122, 130 and 131 yield
    // Professional.
    const struct {
        int nSort, nPrimary, nKind;
        BOOL bGrouped;
        int nWipKind;
    } sorts[] = {
        {121, P, C, TRUE, P}, {125, A, C, TRUE, A}, {130, C, J, TRUE, P}, {133, C, J, FALSE, J},
        {122, C, J, FALSE, P}, {131, C, J, FALSE, P},
    };
    for (const auto& s : sorts) {
        // Set to zero for each case, so that values left from the case before cannot pass for an
        // answer.
        int nPrimary = 0, nKind = 0;
        EXPECT_EQ(InputDetailGrouping(s.nSort, &nPrimary, &nKind), s.bGrouped) << s.nSort;
        EXPECT_EQ(nPrimary, s.nPrimary) << s.nSort;
        EXPECT_EQ(nKind, s.nKind) << s.nSort;
        EXPECT_EQ(WorkInProcessKind(s.nSort), s.nWipKind) << s.nSort;
    }
}

/* The office: three activities (Audit, Filing, Tax), two professionals,
** two clients, and forms with and without an activity. */
class WorkFormReport : public StoreTest {
protected:
    // Writes the records the forms refer to before any form is written, each client ahead of its
    // folder. The report starts as itemized, with all items, for January 2024; tests change only
    // what they need. Today, 4 March, is the date printed in the page heading.
    void SetUp() override
    {
        PrintTestSetUp();
        StoreTest::SetUp();
        UnitsSetToday(2024, 3, 4);
        COMPANYPROFILE co {};
        std::strcpy(co.szCompanyName, "Marlow Accounting Group");
        WritePlain(RQ_COMPANYPROFILE, &co, sizeof co);
        for (const char* a : {"Audit", "Filing", "Tax"})
            ASSERT_EQ(WriteAndFree(ActivityBlock(a)), DBV_OK);
        ASSERT_EQ(WriteAndFree(ProfessionalBlock("Lee", "Ann")), DBV_OK);
        ASSERT_EQ(WriteAndFree(ProfessionalBlock("Moss", "Bo")), DBV_OK);
        for (const char* c : {"Harrow", "Quill"}) {
            ASSERT_EQ(WriteAndFree(ClientBlock(c)), DBV_OK);
            ASSERT_EQ(WriteAndFree(FolderBlock(RQ_WIPFOLDER, c)), DBV_OK);
        }
        std::strcpy(report.szClient, "Client");
        std::strcpy(report.szProfessional, "Professional");
        std::strcpy(report.szActivity, "Activity");
        std::strcpy(report.szProject, "Project");
        report.bItemized = TRUE;
        report.bInclusion = REPORTFLAG_ALL;
        // The period's dates are eight digits without a terminator. Both ends count: forms of 1
        // and 31 January are listed, one of 1 February is not.
        std::memcpy(report.achFromDate, "20240101", 8);
        std::memcpy(report.achToDate, "20240131", 8);
    }
    void TearDown() override
    {
        dbnEndRun();
        UnitsSetToday(0, 0, 0);
        StoreTest::TearDown();
    }
    // Writes a record that is not a folder's member, such as the company profile, placed behind
    // the request's header. The block is unlocked before the write. A failed ASSERT leaves only
    // this helper: the test is marked as failed but goes on.
    static void WritePlain(WORD code, const void* record, UINT cb)
    {
        HLOCAL h = NewBlock(code, static_cast<UINT>(REQPLAIN_RECORD + cb));
        std::memcpy(Lock(h) + REQPLAIN_RECORD, record, cb);
        Unlock(h);
        ASSERT_EQ(dbv_Write(h), DBV_OK) << code;
        Free(h);
    }
    /* A form: a time form with minutes and rate, or an expense or fixed
    ** charge with its amount. */
    static void Form(WORD code, const char* client, const char* pro, const char* activity, const char* from,
                     LONG lAmountOrRate, LONG lMinutes = 0, BOOL bTaxable = FALSE, const char* comment = nullptr)
    {
        // The form carries its own copy of the professional's first name, and the reports print
        // that one: Moss is recorded as Bo, yet the lines read "Moss, Ann". A form without a
        // professional has no first name either.
        HLOCAL h = FormBlock(code, client, pro, activity, from, comment, *pro ? "Ann" : "");
        BYTE* rec = Lock(h) + REQMEMBER_RECORD;
        // The last two digits of the request code tell the kind of form: 0 for time, 1 for
        // expense, otherwise fixed charge. This holds for new forms as well as those in process,
        // so one helper serves both.
        if (code % 100 == 0) {
            auto* t = reinterpret_cast<TIMEFORM*>(rec);
            t->lRate = lAmountOrRate;
            // Hours are kept in minutes. Input is ten more than billable, so that a mix-up of the
            // two columns shows: 90 billable minutes print as 01:30 beside an input of 01:40.
            t->lHours = lMinutes + 10;
            t->lBillableHours = lMinutes;
            t->bTaxable = static_cast<BYTE>(bTaxable);
            // Printed as 2, the number of Professional in the list of billing options; the 'A' of
            // a fixed charge is printed as 3, Activity.
            t->cRateSource = 'P';
            // Lies past the end of January, yet these forms are listed, so it is the from date
            // that places a form in the period.
            std::memcpy(t->achToDate, "20240301", 8);
        } else if (code % 100 == 1) {
            auto* e = reinterpret_cast<EXPENSEFORM*>(rec);
            e->lAmount = lAmountOrRate;
            e->bTaxable = static_cast<BYTE>(bTaxable);
        } else {
            auto* f = reinterpret_cast<FIXEDFORM*>(rec);
            f->lAmount = lAmountOrRate;
            f->bTaxable = static_cast<BYTE>(bTaxable);
            f->cRateSource = 'A';
        }
        Unlock(h);
        ASSERT_EQ(WriteAndFree(h), DBV_OK);
    }
    /* The report's pages as text, one string per page. */
    std::vector<std::string> Pages(int (*pfnLayout)(HDC, const FORMREPORT*, HGLOBAL*, int*))
    {
        // Ends the run the records were written in, so that the layout opens the databases anew.
        dbnEndRun();
        // An information context is enough: the layout needs the printer's measures and draws into
        // metafiles, not to the device.
        HDC hic = CreateIC(PDF_PRINTER_DRIVER, PDF_PRINTER_NAME, "x.pdf", nullptr);
        HGLOBAL hPages = 0;
        int nPages = 0;
        EXPECT_EQ(pfnLayout(hic, &report, &hPages, &nPages), FORMLAYOUT_OK);
        DeleteDC(hic);
        std::vector<std::string> pages;
        auto* a = static_cast<HMETAFILE*>(GlobalLock(hPages));
        // The lock gives null when the layout left no pages; the test on a then skips the loop,
        // and the result is empty.
        for (int i = 0; a && i < nPages; i++) {
            // Called twice: without a buffer it returns the length, then it fills a string with
            // one place more for the terminator, which is cut off again. Both calls need the same
            // column argument, or the length would not fit the text.
            int n = MetaFileTextLines(a[i], 86, nullptr, 0);
            std::string s(static_cast<size_t>(n) + 1, '\0');
            MetaFileTextLines(a[i], 86, s.data(), n + 1);
            s.resize(static_cast<size_t>(n));
            pages.push_back(s);
        }
        GlobalUnlock(hPages);
        // The metafiles go only after their text has been copied into the strings.
        DeletePageArray(hPages, nPages);
        return pages;
    }
    /* The lines of all pages, each with its runs of spaces made one, so
    ** that a test names the texts and their order, not the columns. */
    std::vector<std::string> Lines(int (*pfnLayout)(HDC, const FORMREPORT*, HGLOBAL*, int*))
    {
        std::vector<std::string> lines;
        for (const std::string& page : Pages(pfnLayout)) {
            std::istringstream in(page);
            for (std::string line; std::getline(in, line);) {
                std::string s;
                // A space is dropped at the start of a line or after another space. Leading spaces
                // vanish and inner runs shrink to one, but a run at the end would leave a single
                // space behind.
                for (char c : line)
                    if (!(c == ' ' && (s.empty() || s.back() == ' ')))
                        s += c;
                lines.push_back(s);
            }
        }
        return lines;
    }
    FORMREPORT report {};
};

/* The lines from the first that starts with `from` to the one before the
** first after it that starts with `to`. */
std::vector<std::string> Between(const std::vector<std::string>& lines, const std::string& from, const std::string& to)
{
    auto starts = [](const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; };
    auto b = std::find_if(lines.begin(), lines.end(), [&](const std::string& s) { return starts(s, from); });
    // Gives an empty list when `from` is missing, and everything to the end when `to` is missing.
    // Tests use the latter by passing "@", with which no line starts. Both are prefixes, so `from`
    // has to be long enough not to match a heading further up.
    auto e = b == lines.end() ? b : std::find_if(b + 1, lines.end(), [&](const std::string& s) { return starts(s, to); });
    return std::vector<std::string>(b, e);
}

std::string Join(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& l : v)
        s += l + "\n";
    return s;
}

TEST_F(WorkFormReport, FormAnalysisByActivityListsEveryItemInKeyOrderWithTheUnspecifiedGroupLast)
{
    /* Audit: a fixed charge, an expense and a time form of one client and
    ** professional on one day (equal key entries: time, expense, fixed);
    ** a form on the last day of the period, one after it. */
    Form(RQ_WIPFIXEDFORM, "Harrow", "Lee", "Audit", "20240110", 5000);
    Form(RQ_WIPEXPENSEFORM, "Harrow", "Lee", "Audit", "20240110", 1234, 0, TRUE);
    // The last written of the three but the first printed, so the order cannot come from the order
    // of writing. 90 minutes at $100.00 make $150.00.
    Form(RQ_WIPTIMEFORM, "Harrow", "Lee", "Audit", "20240110", 10000, 90, TRUE, "Year end review.");
    // One minute at $25.00 is 41.67 cents, printed as $ 0.42.
    Form(RQ_WIPTIMEFORM, "Quill", "Moss", "Audit", "20240131", 2500, 1);
    // Ten hours, which would stand out in every total if the period's end were not kept.
    Form(RQ_WIPTIMEFORM, "Quill", "Moss", "Audit", "20240201", 2500, 600);
    /* Tax: only a form before the period. Filing: none. No activity: one. */
    Form(RQ_WIPEXPENSEFORM, "Harrow", "Lee", "Tax", "20231231", 777);
    Form(RQ_WIPFIXEDFORM, "Quill", "Moss", "", "20240101", 300);
    report.nPrimary = GROUP_ACTIVITY;
    report.nSecondary = GROUP_CLIENT;
    std::vector<std::string> lines = Lines(LayoutFormAnalysis);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "03/04/24 Marlow Accounting Group 1");
    EXPECT_EQ(lines[1], "Itemized Form Analysis by Activity");
    EXPECT_EQ(lines[2], "From 01/01/24 To 01/31/24");
    EXPECT_EQ(lines[3], "Activity");
    EXPECT_EQ(lines[4], "From Client TX Hours Rate Time Fixed Expense");
    EXPECT_EQ(lines[5], "To Project BO Input Charge");
    EXPECT_EQ(lines[6], "Professional Billable");
    // An entry takes three lines, or four with a comment: from date, client, tax mark and input;
    // to date, project and figures; then the professional. The group's input is 100 + 11 minutes,
    // 01:51, and its billable time 90 + 1, 01:31. A figure of zero prints as "- 0 -".
    EXPECT_EQ(Join(Between(lines, "Audit", "Filing")),
              "Audit\n"
              "01/10/24 Harrow TX 01:40\n"
              "03/01/24 N/A 2 01:30 $ 100.00 $ 150.00 - 0 - - 0 -\n"
              "Lee, Ann\n"
              "Year end review.\n"
              "01/10/24 Harrow TX\n"
              "N/A - 0 - - 0 - - 0 - - 0 - $ 12.34\n"
              "Lee, Ann\n"
              "01/10/24 Harrow\n"
              "N/A 3 - 0 - - 0 - - 0 - $ 50.00 - 0 -\n"
              "Lee, Ann\n"
              "01/31/24 Quill 00:11\n"
              "03/01/24 N/A 2 00:01 $ 25.00 $ 0.42 - 0 - - 0 -\n"
              "Moss, Ann\n"
              "Subtotal 01:51\n"
              "Audit 01:31 $ 150.42 $ 50.00 $ 12.34\n")
        << Join(lines);
    /* Filing and Tax have no form in the period; the forms without an
    ** activity come last. */
    EXPECT_EQ(Join(Between(lines, "Filing", "Tax")),
              "Filing\nSubtotal - 0 -\nFiling - 0 - - 0 - - 0 - - 0 -\n")
        << Join(lines);
    EXPECT_EQ(Join(Between(lines, "Unspecified Activity", "Report Total")),
              "Unspecified Activity\n"
              "01/01/24 Quill\n"
              "N/A 3 - 0 - - 0 - - 0 - $ 3.00 - 0 -\n"
              "Moss, Ann\n"
              "Subtotal - 0 -\n"
              "Unspecified Activity - 0 - - 0 - $ 3.00 - 0 -\n")
        << Join(lines);
    // The totals take in the unspecified group: $50.00 + $3.00 fixed. The taxable line counts only
    // the forms marked TX, so the $0.42 of Quill's time is missing from its $150.00.
    EXPECT_EQ(Join(Between(lines, "Report Total", "Billing Options")),
              "Report Total Hours Input 01:51\n"
              "Billable Hours 01:31 $ 150.42 $ 53.00 $ 12.34\n"
              "Total Taxable Charges $ 150.00 - 0 - $ 12.34\n")
        << Join(lines);
    EXPECT_EQ(Join(Between(lines, "Billing Options", "@")),
              "Billing Options\n1 = Client\n2 = Professional\n3 = Activity\n4 = None\n");

    /* The analysis keys are empty again and the office is sound. */
    ASSERT_EQ(dbv_Open(SLOT_WIP), DBV_OK);
    SHORT dbn = -1;
    // The engine's key calls need the task and database number of the open slot. There is one
    // analysis key for each kind of form, and not finding a first entry means that the layout has
    // emptied it.
    TASK* pTask = dbv_EngineTask(SLOT_WIP, &dbn);
    for (LONG lField : {KEY_TIME_ACT_CLIENT, KEY_EXPENSE_ACT_CLIENT, KEY_FIXED_ACT_CLIENT})
        EXPECT_EQ(EngineFirstKey(lField, pTask, dbn), ENGINE_S_NOTFOUND) << lField;
    // The run is ended first, so that the check reads the databases closed.
    dbnEndRun();
    EXPECT_EQ(EngineCheckDirectory(DataDir().c_str(), nullptr, nullptr), 0);
}

TEST_F(WorkFormReport, ActiveAndSelectedItemsLeaveOutWhatTheyExclude)
{
    // 60 billable minutes at $60.00 make $60.00, with 01:10 of input.
    Form(RQ_WIPTIMEFORM, "Harrow", "Lee", "Audit", "20240110", 6000, 60);
    Form(RQ_WIPFIXEDFORM, "Quill", "Moss", "Tax", "20240112", 4000);
    report.nPrimary = GROUP_ACTIVITY;
    report.nSecondary = GROUP_PROFESSIONAL;
    report.bItemized = FALSE;
    report.bInclusion = REPORTFLAG_ACTIVE;
    std::vector<std::string> lines = Lines(LayoutFormAnalysis);
    // The inclusion line stands where an analysis of all items has its first column heading, so
    // the headings move down by one.
    EXPECT_EQ(lines[3], "Active Items Only") << Join(lines);
    /* One line per group, no Filing, no Unspecified group (none lacks it). */
    EXPECT_EQ(Join(Between(lines, "Activity Hours", "Report Total")),
              "Activity Hours Hours Time Fixed Expense\n"
              "Input Billable Charge\n"
              "Audit 01:10 01:00 $ 60.00 - 0 - - 0 -\n"
              "Tax - 0 - - 0 - - 0 - $ 40.00 - 0 -\n")
        << Join(lines);
    EXPECT_EQ(Join(Between(lines, "Report Total", "@")),
              "Report Total 01:10 01:00 $ 60.00 $ 40.00 - 0 -\n"
              "Total Taxable Charges - 0 - - 0 - - 0 -\n")
        << Join(lines);

    /* Selected items: Tax only, marked in the activities' list. */
    dbnEndRun();
    ASSERT_NE(dbv_BeginSimpleList(0, 0, LT_ACTIVITIES), HGLOBAL(0));
    // Positions count from 0 in name order: Audit, Filing, Tax. The result is the number of items
    // now selected.
    ASSERT_EQ(dbv_SetSelection(SEL_SELECTONE, 0, 2, LT_ACTIVITIES), 1);
    report.bInclusion = REPORTFLAG_SELECTED;
    HDC hic = CreateIC(PDF_PRINTER_DRIVER, PDF_PRINTER_NAME, "x.pdf", nullptr);
    HGLOBAL hPages = 0;
    int nPages = 0;
    // The layout is called directly here, because Pages() would first end the database run in
    // which the list was marked.
    ASSERT_EQ(LayoutFormAnalysis(hic, &report, &hPages, &nPages), FORMLAYOUT_OK);
    DeleteDC(hic);
    auto* a = static_cast<HMETAFILE*>(GlobalLock(hPages));
    char sz[8192];
    MetaFileTextLines(a[0], 86, sz, sizeof sz);
    GlobalUnlock(hPages);
    DeletePageArray(hPages, nPages);
    std::string text = sz;
    EXPECT_NE(text.find("Selected Items Only"), std::string::npos) << text;
    EXPECT_NE(text.find("Tax"), std::string::npos) << text;
    EXPECT_EQ(text.find("Audit"), std::string::npos) << text;
}

TEST_F(WorkFormReport, FormAnalysisFindsTheFormsOfNamesThatSortBeforeLettersOrAfterThem)
{
    /* A name with a digit first sorts before the letters, one with a
    ** letter over 127 (É) before the empty name: each still gets its forms. */
    for (const char* c : {"4 Corners", "\xC9mile"}) {
        // The hex escape ends at the m, which is no hex digit, so the first byte of the name is
        // 0xC9.
        ASSERT_EQ(WriteAndFree(ClientBlock(c)), DBV_OK);
        ASSERT_EQ(WriteAndFree(FolderBlock(RQ_WIPFOLDER, c)), DBV_OK);
    }
    // Each client has an amount of its own, so a form counted under the wrong name would show in
    // the figures below.
    Form(RQ_WIPFIXEDFORM, "\xC9mile", "Lee", "Audit", "20240110", 700);
    Form(RQ_WIPFIXEDFORM, "4 Corners", "Lee", "Audit", "20240110", 400);
    Form(RQ_WIPFIXEDFORM, "Quill", "Lee", "Audit", "20240110", 100);
    report.nPrimary = GROUP_CLIENT;
    report.nSecondary = GROUP_PROFESSIONAL;
    report.bItemized = FALSE;
    report.bInclusion = REPORTFLAG_ACTIVE;
    std::vector<std::string> lines = Lines(LayoutFormAnalysis);
    // The groups follow the store's own order of names, not that of the bytes, in which 0xC9 would
    // come last. Harrow has no form and drops out, as only active items are asked for.
    EXPECT_EQ(Join(Between(lines, "Client Hours", "Report Total")),
              "Client Hours Hours Time Fixed Expense\n"
              "Input Billable Charge\n"
              "\xC9mile - 0 - - 0 - - 0 - $ 7.00 - 0 -\n"
              "4 Corners - 0 - - 0 - - 0 - $ 4.00 - 0 -\n"
              "Quill - 0 - - 0 - - 0 - $ 1.00 - 0 -\n")
        << Join(lines);
}

TEST_F(WorkFormReport, WorkInProcessShowsAClientWithAnInvoiceInProcessOnlyByName)
{
    Form(RQ_WIPTIMEFORM, "Harrow", "Lee", "Audit", "20240110", 6000, 30);
    Form(RQ_WIPEXPENSEFORM, "Harrow", "Moss", "Tax", "20240111", 999);
    // Ten hours that have to stay out of the report's totals as well as out of Quill's own lines.
    Form(RQ_WIPTIMEFORM, "Quill", "Lee", "Filing", "20240110", 6000, 600);
    /* Quill has an invoice in process. */
    HLOCAL h = NewBlock(RQ_WIPFOLDERFLAGS, REQFIELDKEY_VALUE + 1);
    PutText(Lock(h) + REQFIELDKEY_KEY, "Quill", 36);
    Lock(h)[REQFIELDKEY_VALUE] = 1;
    // Lock was called twice above, once for the name and once for the flag, so it takes two
    // unlocks to release the block before the update.
    Unlock(h);
    Unlock(h);
    // An update of the folder's flags only; the folder itself has to exist already, and SetUp has
    // written it.
    ASSERT_EQ(dbv_Update(h), DBV_OK);
    Free(h);
    report.nSortCmd = SORTCMD_ACTIVITY;
    std::vector<std::string> lines = Lines(LayoutWorkInProcess);
    EXPECT_EQ(lines[1], "Itemized Work In Process");
    // The client heading follows the title directly: this report prints no line with a period.
    EXPECT_EQ(lines[2], "Client") << Join(lines);
    EXPECT_EQ(lines[3], "From Activity TX Hours Rate Time Fixed Expense") << Join(lines);
    EXPECT_EQ(Join(Between(lines, "Harrow", "Quill")),
              "Harrow\n"
              "01/10/24 Audit 00:40\n"
              "03/01/24 N/A 2 00:30 $ 60.00 $ 30.00 - 0 - - 0 -\n"
              "Lee, Ann\n"
              "01/11/24 Tax\n"
              "N/A - 0 - - 0 - - 0 - - 0 - $ 9.99\n"
              "Moss, Ann\n"
              "Subtotal 00:40\n"
              "Harrow 00:30 $ 30.00 - 0 - $ 9.99\n")
        << Join(lines);
    EXPECT_EQ(Join(Between(lines, "Quill", "Report Total")), "Quill Invoice In Process\n") << Join(lines);
    // Only Harrow's figures: 30 billable minutes at $60.00 make $30.00, and the $9.99 is Moss's
    // expense.
    EXPECT_EQ(Join(Between(lines, "Report Total", "Total Taxable")),
              "Report Total Hours Input 00:40\nBillable Hours 00:30 $ 30.00 - 0 - $ 9.99\n")
        << Join(lines);
}

TEST_F(WorkFormReport, InputDetailGroupsAsTheWindowSortsOrPrintsEachFormUnderItsClient)
{
    // Written out of date order, so the sorting below has to come from the report.
    Form(RQ_NEWTIMEFORM, "Quill", "Moss", "Audit", "20240105", 6000, 60);
    Form(RQ_NEWFIXEDFORM, "Harrow", "", "Tax", "20240102", 2500);
    Form(RQ_NEWEXPENSEFORM, "Harrow", "Lee", "Audit", "20240103", 100);

    /* By from date: every form under its own client, no subtotals. */
    report.nSortCmd = 122;
    std::vector<std::string> lines = Lines(LayoutInputDetail);
    // Harrow is printed twice because each form brings its client's name along, even when the form
    // before it had the same one. Project, professional and activity follow in the order of the
    // labels for Client and Project, and a missing professional prints as N/A.
    EXPECT_EQ(Join(Between(lines, "Harrow", "Report Total")),
              "Harrow\n"
              "01/02/24 N/A\n"
              "N/A 3 - 0 - - 0 - - 0 - $ 25.00 - 0 -\n"
              "Tax\n"
              "Harrow\n"
              "01/03/24 N/A\n"
              "Lee, Ann - 0 - - 0 - - 0 - - 0 - $ 1.00\n"
              "Audit\n"
              "Quill\n"
              "01/05/24 N/A 01:10\n"
              "03/01/24 Moss, Ann 2 01:00 $ 60.00 $ 60.00 - 0 - - 0 -\n"
              "Audit\n")
        << Join(lines);
    report.bItemized = FALSE;
    lines = Lines(LayoutInputDetail);
    // Without groups a summary has no rows of its own: the total follows the headings at once.
    EXPECT_EQ(Join(Between(lines, "Client Hours", "Total Taxable")),
              "Client Hours Hours Time Fixed Expense\n"
              "Input Billable Charge\n"
              "Report Total 01:10 01:00 $ 60.00 $ 25.00 $ 1.00\n")
        << Join(lines);

    /* By professional: the form without one in its own group, first (the
    ** empty name sorts first). */
    report.bItemized = FALSE;
    report.nSortCmd = SORTCMD_PROFESSIONAL;
    lines = Lines(LayoutInputDetail);
    // Unlike the form analysis by activity, where the unspecified group comes last, the group
    // without a name leads here. The forms are the same three as above, now gathered by
    // professional.
    EXPECT_EQ(Join(Between(lines, "Professional Hours", "Report Total")),
              "Professional Hours Hours Time Fixed Expense\n"
              "Input Billable Charge\n"
              "Unspecified Professional - 0 - - 0 - - 0 - $ 25.00 - 0 -\n"
              "Lee, Ann - 0 - - 0 - - 0 - - 0 - $ 1.00\n"
              "Moss, Ann 01:10 01:00 $ 60.00 - 0 - - 0 -\n")
        << Join(lines);
}

} // namespace
