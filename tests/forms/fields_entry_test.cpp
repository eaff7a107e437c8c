/*
** Entry fields typed into real edits and read back, normalisation when a
** field loses the focus, the field checks and their warnings, the error
** latch with PM_FOCUSFIELD, the rounding and payment lists, SetDlgDate,
** the comments field and centring.
*/
#include <cmath>
#include <cstring>

#include "fields_fixture.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "platform/metrics.h"

namespace {

// Each getter does two jobs in one call: it returns the number and rewrites the field in its
// normal form. The text is therefore compared only after the getter has run.
TEST_F(FieldsTest, TypedEntriesAreReadAndTheFieldsNormalised)
{
    struct Case {
        int id;
        const char* typed;
        const char* shown;
        double value;
    };
    // The expected values sit slightly further from zero than the entry: by 0.0001 for a rate, by
    // 0.000001 for a percentage. So 12.345 reads as 12.3451 and shows as 12.35, and text without a
    // number reads as 0.0001. A percentage of 150 is cut to 100, but -5 stays negative, so that
    // DlgCheckPercentage can still reject it.
    const Case cases[] = {
        {kRate, "12.345", "12.35", 12.3451},
        {kRate, "abc", "0.00", 0.0001},
        {kRate, "-0.5", "-0.50", -0.5001},
        {kPercent, "150", "100.000", 100.000001},
        {kPercent, "-5", "-5.000", -5.000001},
    };
    for (const Case& c : cases) {
        TypeInto(c.id, c.typed);
        double v = c.id == kRate ? EditGetRate(Item(c.id)) : EditGetPercentage(Item(c.id));
        EXPECT_NEAR(v, c.value, 1e-9) << c.typed;
        EXPECT_EQ(ItemText(c.id), c.shown) << c.typed;
    }

    struct TimeCase {
        const char* typed;
        BOOL bThree;
        LONG minutes;
        const char* shown;
    };
    // An entry with a point is decimal hours (1.5 is 90 minutes), one with a colon is hours and
    // minutes. Without bThree the hours keep two digits: 150:00 drops to 50:00, and the returned
    // 3000 minutes match the shown text rather than the typed one.
    const TimeCase times[] = {
        {"1.5", FALSE, 90, "01:30"},   {"-1:30", FALSE, -90, "-01:30"},
        {"150:00", TRUE, 9000, "150:00"}, {"150:00", FALSE, 3000, "50:00"},
    };
    for (const TimeCase& t : times) {
        TypeInto(kHours, t.typed);
        EXPECT_EQ(EditGetTime(Item(kHours), t.bThree), t.minutes) << t.typed;
        EXPECT_EQ(ItemText(kHours), t.shown) << t.typed;
    }

    char buf[36];
    TypeInto(kName, "   Baker & Sons  ");
    // The size 8 includes the terminator, and the three leading blanks count towards the seven
    // characters read: "   Bake" is cut first and trimmed to "Bake" afterwards.
    EditGetStrings(buf, 8, Item(kName));
    EXPECT_STREQ(buf, "Bake");   /* seven characters read, then trimmed */
    EXPECT_EQ(ItemText(kName), "Bake");
}

TEST_F(FieldsTest, DatesAreNormalisedOnlyWhenTheyParse)
{
    char buf[UNITS_DATE_TEXT];
    // The missing year comes from the day the fixture sets, 15 March 2024, so the result does not
    // depend on the real clock.
    TypeInto(kFrom, "3/7");
    EXPECT_TRUE(EditGetDate(buf, Item(kFrom)));
    EXPECT_STREQ(buf, "03/07/24");
    EXPECT_EQ(ItemText(kFrom), "03/07/24");

    TypeInto(kFrom, " 7/4/ ");
    EXPECT_FALSE(EditGetDate(buf, Item(kFrom)));
    EXPECT_EQ(ItemText(kFrom), " 7/4/ ");   /* left as typed */

    /* Losing the focus normalises. */
    TypeInto(kTo, "12/31/79");
    // TypeInto has left the focus in this field, which the Tab below needs in order to take it
    // away. The text is then replaced directly; 2/29/00 is a valid date because 00 means 2000, a
    // leap year.
    SetDlgItemText(hDlg, kTo, "2/29/00");
    Key(hDlg, VK_TAB);
    Drain(hDlg);
    EXPECT_EQ(ItemText(kTo), "02/29/00");
    EXPECT_NE(GetFocus(), Item(kTo));
}

TEST_F(FieldsTest, SetDlgDateShowsStoredDatesAndSkipsEmptyOnes)
{
    SetDlgDate(hDlg, kFrom, "20240105");
    EXPECT_EQ(ItemText(kFrom), "01/05/24");
    // A stored date is eight characters, yyyymmdd, and one of zero bytes counts as empty.
    // SetDlgDate then leaves the field alone instead of blanking it, so the earlier date must
    // still show.
    const char empty[8] = {};
    SetDlgDate(hDlg, kFrom, empty);
    EXPECT_EQ(ItemText(kFrom), "01/05/24");
}

TEST_F(FieldsTest, OneFailedCheckShowsOneWarningAndTheFocusReturns)
{
    SetDlgItemText(hDlg, kFrom, "");
    SetDlgItemText(hDlg, kTo, "4/31/95");
    SetDlgItemText(hDlg, kRate, "10000");
    // The focus starts in a field that is not checked, so finding it in the from field later
    // proves that the queued message moved it.
    SetFocus(Item(kName));
    // The from field fails first, which sets the latch, queues PM_FOCUSFIELD and ends the date
    // loop before the bad to date is looked at. The rate check still runs, but with reporting off,
    // hence one box for three bad fields.
    SendMessage(hDlg, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Field cannot be blank.");
    EXPECT_EQ(boxes.shown[0].flags, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_TRUE(bErrorReported);
    /* The rate was still normalised although its check stayed silent. */
    EXPECT_EQ(ItemText(kRate), "10000.00");

    Drain(hDlg);   /* PM_FOCUSFIELD */
    EXPECT_EQ(GetFocus(), Item(kFrom));
    // The latch drops only when the queued message is handled. Without the Drain above it would
    // still be set at the next OK, and the first failing check would stay silent.
    EXPECT_FALSE(bErrorReported);

    /* The next try reports the next problem, once. */
    SetDlgItemText(hDlg, kFrom, "1/1/95");
    SendMessage(hDlg, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, "Invalid date.");
    Drain(hDlg);
    EXPECT_EQ(GetFocus(), Item(kTo));
    // EM_GETSEL packs the start of the selection in the low word and the end in the high word;
    // "4/31/95" has seven characters.
    LONG sel = static_cast<LONG>(SendMessage(Item(kTo), EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(sel), 0);
    EXPECT_EQ(HIWORD(sel), 7);   /* the whole text selected */

    // With both dates valid the loop leaves the latch clear, so the rate check may report at last.
    SetDlgItemText(hDlg, kTo, "1/2/95");
    SendMessage(hDlg, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[2].text, "Maximum value is 9999.99");
}

TEST_F(FieldsTest, ChecksReportOnlyWhenAskedAndDlgCheckDateStaysSilentlyValid)
{
    struct Case {
        const char* text;
        int (*check)(HWND, int, BOOL);
        int failed;
        const char* warning;
    };
    // The lambdas capture nothing and so convert to the plain function pointer in Case; the one
    // for amounts also fixes the limit and its warning text.
    auto date = [](HWND h, int id, BOOL r) { return DlgCheckDate(h, id, r); };
    auto required = [](HWND h, int id, BOOL r) { return DlgCheckRequiredDate(h, id, r); };
    auto percent = [](HWND h, int id, BOOL r) { return DlgCheckPercentage(h, id, r); };
    auto copies = [](HWND h, int id, BOOL r) { return DlgCheckCopies(h, id, r); };
    auto amount = [](HWND h, int id, BOOL r) { return DlgCheckAmount(h, id, AMOUNT_LIMIT_9999, IDS_MAX_9999, r); };
    const Case cases[] = {
        {"", date, 0, ""},
        {"a/1/95", date, 1, "Invalid date."},
        {"", required, 1, "Field cannot be blank."},
        {"2/29/01", required, 1, "Invalid date."},
        {"12/31/79", required, 0, ""},
        {"-5", percent, 1, "Percentage cannot be negative."},
        {"0", copies, 1, "The number of copies must be between 1 and 25."},
        {"26", copies, 1, "The number of copies must be between 1 and 25."},
        {"25", copies, 0, ""},
        {"9999.99", amount, 0, ""},
        {"-9999.99", amount, 0, ""},
        {"10000", amount, 1, "Maximum value is 9999.99"},
    };
    for (const Case& c : cases) {
        for (BOOL bReport : {TRUE, FALSE}) {
            boxes.shown.clear();
            // A silent date check can raise the latch, so it is cleared before every call;
            // otherwise a value left from the previous round could satisfy the expectation below.
            bErrorReported = FALSE;
            SetDlgItemText(hDlg, kFrom, c.text);
            int r = c.check(hDlg, kFrom, bReport);
            // DlgCheckDate is the exception: asked not to report, it returns 0 even for a bad date
            // and signals the failure only through bErrorReported. The unary plus turns the lambda
            // into a function pointer that can be compared.
            if (c.check == +date && c.failed && !bReport) {
                EXPECT_EQ(r, 0) << c.text;
                EXPECT_TRUE(bErrorReported) << c.text;
            } else {
                EXPECT_EQ(r, c.failed) << c.text << " report " << bReport;
            }
            ASSERT_EQ(boxes.shown.size(), c.failed && bReport ? 1u : 0u) << c.text;
            if (!boxes.shown.empty()) {
                EXPECT_EQ(boxes.shown[0].text, c.warning);
            }
        }
    }
    // Even a silent, failing check rewrites the field in its normal form.
    SetDlgItemText(hDlg, kFrom, "-5");
    DlgCheckPercentage(hDlg, kFrom, FALSE);
    EXPECT_EQ(ItemText(kFrom), "-5.000");
}

TEST_F(FieldsTest, FromToOrderIsCheckedOnlyBetweenTwoDates)
{
    struct Case {
        const char* from;
        const char* to;
        int failed;
    };
    // Years 80 to 99 belong to the 1900s and 00 to 79 to the 2000s, so 1/1/80 (1980) comes before
    // 12/31/79 (2079). Equal dates pass, and so does a pair with either side empty.
    const Case cases[] = {
        {"3/2/24", "3/1/24", 1}, {"3/1/24", "3/1/24", 0}, {"12/31/99", "1/1/00", 0},
        {"1/1/80", "12/31/79", 0}, {"", "3/1/24", 0}, {"3/2/24", "", 0},
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        SetDlgItemText(hDlg, kFrom, c.from);
        SetDlgItemText(hDlg, kTo, c.to);
        EXPECT_EQ(DlgCheckFromToDates(hDlg, kFrom, kTo, TRUE), c.failed) << c.from << " " << c.to;
        EXPECT_EQ(boxes.shown.size(), c.failed ? 1u : 0u);
    }
    // The last case has no to date, yet its from date was still normalised.
    EXPECT_EQ(ItemText(kFrom), "03/02/24");
}

TEST_F(FieldsTest, TheListsHoldTheRoundingAndPaymentTextsInCodeOrder)
{
    InitRoundingCombo(hDlg, kRounding);
    InitPaymentCombo(hDlg, kPayment);
    auto text = [&](int id, int i) {
        char sz[64] = {};
        SendDlgItemMessage(hDlg, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(sz));
        return std::string(sz);
    };
    // Positions matter as well as texts: an entry added or dropped would shift those after it,
    // which the count and the samples at 1, 8 and 12 would show.
    ASSERT_EQ(SendDlgItemMessage(hDlg, kRounding, CB_GETCOUNT, 0, 0), 13);
    EXPECT_EQ(text(kRounding, 0), "None");
    EXPECT_EQ(text(kRounding, 1), "Up to 1/10 hr");
    EXPECT_EQ(text(kRounding, 8), "Down to hr");
    EXPECT_EQ(text(kRounding, 12), "To nearest hr");
    ASSERT_EQ(SendDlgItemMessage(hDlg, kPayment, CB_GETCOUNT, 0, 0), 7);
    const char* payments[] = {"Check", "Cash", "AMEX", "Visa", "MC", "Discover", "Other"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(text(kPayment, i), payments[i]);
}

/* A comments block holding text (0 for none). */
HLOCAL Comments(const char* text)
{
    if (!text)
        return 0;
    // LHND gives a movable, zeroed block, so it has to be locked to be written. The text and its
    // terminator must fit in COMMENT_BLOCK.
    HLOCAL h = LocalAlloc(LHND, COMMENT_BLOCK);
    std::strcpy(static_cast<char*>(LocalLock(h)), text);
    LocalUnlock(h);
    return h;
}

std::string BlockText(HLOCAL h)
{
    // The text is copied while the block is locked, as the pointer must not be used after the
    // unlock. h must not be 0.
    std::string s = static_cast<const char*>(LocalLock(h));
    LocalUnlock(h);
    return s;
}

TEST_F(FieldsTest, CommentsKeepTheOldBlockUnlessTheTextChanged)
{
    struct Case {
        const char* old;
        const char* field;
        bool keepsOld;
        bool none;
        bool modified;
    };
    const Case cases[] = {
        {nullptr, "", false, true, false},
        {nullptr, "Called the client", false, false, true},
        {"Called the client", "Called the client", true, false, false},
        {"Called the client", "Wrote to the client", false, false, true},
        {"Called the client", "", false, true, true},
    };
    // This baseline is how the test sees ownership: DlgCommentsStore takes over the old block and
    // either returns it or frees it. After the returned block is freed, the count must be back
    // here in every case.
    UINT blocksBefore = PlatformLocalBlocksInUse();
    for (const Case& c : cases) {
        SetDlgItemText(hDlg, IDC_COMMENTS, c.field);
        HLOCAL hOld = Comments(c.old);
        BOOL bModified = FALSE;
        HLOCAL h = DlgCommentsStore(hDlg, hOld, &bModified);
        EXPECT_EQ(bModified, c.modified) << c.field;
        EXPECT_EQ(h == 0, c.none) << c.field;
        // Only the kept block is compared by handle. After a change a different handle is not
        // demanded, since an allocator may hand out a freed one again.
        if (c.keepsOld) {
            EXPECT_EQ(h, hOld);
        }
        if (h) {
            EXPECT_EQ(BlockText(h), c.field);
            LocalFree(h);
        }
        EXPECT_EQ(PlatformLocalBlocksInUse(), blocksBefore) << c.field;
    }
    /* At most 479 characters are kept. */
    std::string longText(600, 'x');
    SetDlgItemText(hDlg, IDC_COMMENTS, longText.c_str());
    BOOL bModified = FALSE;
    HLOCAL h = DlgCommentsStore(hDlg, 0, &bModified);
    EXPECT_EQ(BlockText(h).size(), 479u);
    LocalFree(h);
}

TEST_F(FieldsTest, CenterDialogBoxCentresOnTheScreen)
{
    // A known size and an off-centre position make the result predictable: on a screen 640 wide,
    // left would be (640 - 300) / 2 = 170. The width must come through unchanged.
    MoveWindow(hDlg, 5, 5, 300, 200, TRUE);
    CenterDialogBox(hDlg);
    RECT rc;
    GetWindowRect(hDlg, &rc);
    EXPECT_EQ(rc.left, (GetSystemMetrics(SM_CXSCREEN) - 300) / 2);
    EXPECT_EQ(rc.top, (GetSystemMetrics(SM_CYSCREEN) - 200) / 2);
    EXPECT_EQ(rc.right - rc.left, 300);
}

} // namespace
