/*
 * Checks date entry, conversion and arithmetic against tables of expected results and against the
 * standard library's calendar. A date has two forms: the display text MM/DD/YY, and a stored
 * YYYYMMDD of eight bytes without a terminator, which is why the tests copy and compare with
 * explicit lengths. Two-digit years cover 1980 to 2079, and moving a date past either end comes
 * round to the other. Today's date is shared state set through UnitsSetToday; a test that pins it
 * must put it back with three zeros.
 */
#include "forms/units.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;

// The length is given because a stored date has no terminator to stop at.
std::string Stored(const char* p) { return std::string(p, 8); }

// Pins today to June 15, 2024, so that dates typed without a year have a known answer, and hands
// the clock back to the system afterwards.
struct TodayFixture : ::testing::Test {
    void SetUp() override { UnitsSetToday(2024, 6, 15); }
    void TearDown() override { UnitsSetToday(0, 0, 0); }
};

using DateEntry = TodayFixture;

TEST_F(DateEntry, ParsesAndNormalisesOrRejectsTypedDates)
{
    // Each row holds the typed text, the return value and what the buffer must hold. An accepted
    // date comes back normalised; a refused one comes back as typed, cut to eight characters. That
    // cut decides the long rows: 12/31/1999 is read as 12/31/19 and accepted, while 2/29/2000
    // becomes 2/29/200 and is refused.
    struct Case { const char* typed; int ok; const char* buf; } cases[] = {
        { "3/7/95", 1, "03/07/95" },
        { "  3/7/95 ", 1, "03/07/95" },
        { "2/29/00", 1, "02/29/00" },      /* 00 is a leap year */
        { "2/29/96", 1, "02/29/96" },
        { "2/29/01", 0, "2/29/01" },
        { "2/30/00", 0, "2/30/00" },
        { "4/31/95", 0, "4/31/95" },
        { "4/30/95", 1, "04/30/95" },
        { "4/0/95", 0, "4/0/95" },
        { "0/1/95", 0, "0/1/95" },
        { "13/1/95", 0, "13/1/95" },
        { "12/31/79", 1, "12/31/79" },
        { "7/4", 1, "07/04/24" },           /* completed with the current year */
        { "2/29", 1, "02/29/24" },          /* 2024 is a leap year */
        { "7/4/", 0, "7/4/" },
        { "/7/4", 0, "/7/4" },
        { "7-4-95", 0, "7-4-95" },
        { "1/2/3/4", 0, "1/2/3/4" },
        { "a/1/95", 0, "a/1/95" },
        { "1/a/95", 0, "1/a/95" },
        { "1/1/9x", 0, "1/1/9x" },
        { "1/ 1/95", 0, "1/ 1/95" },
        { "", 0, "" },
        { "        ", 0, "" },
        { "12/31/1999", 1, "12/31/19" },     /* only "12/31/19" is read */
        { "1/1/2024", 1, "01/01/24" },       /* four digits fit the field */
        { "1/1/1980", 1, "01/01/80" },
        { "1/1/2079", 1, "01/01/79" },
        { "1/1/1979", 0, "1/1/1979" },
        { "1/1/2080", 0, "1/1/2080" },
        { "1/1/024", 0, "1/1/024" },
        { "1/1/0024", 0, "1/1/0024" },
        { "2/29/2000", 0, "2/29/200" },      /* cut at 8 characters: a three-digit year */
        { "01/05/9", 1, "01/05/09" },
        { "001/5/95", 1, "01/05/95" },
        { "12345678", 0, "12345678" },
    };
    for (const auto& c : cases) {
        char buf[UNITS_DATE_TEXT];
        // With the buffer full of x, the comparison can match only if the parser wrote both the
        // text and its terminator.
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(ParseDateText(c.typed, buf), c.ok) << '"' << c.typed << '"';
        EXPECT_STREQ(buf, c.buf) << '"' << c.typed << '"';
    }
}

TEST(DateConversion, StoredAndDisplayFormsFollowTheCenturyPivot)
{
    // Years 80 to 99 belong to the 1900s and 00 to 79 to the 2000s, so 12/31/79 is the last day of
    // the range and 01/01/80 the first.
    struct Case { const char* display; const char* stored; } cases[] = {
        { "12/31/79", "20791231" }, { "01/01/80", "19800101" }, { "02/29/00", "20000229" },
        { "07/04/99", "19990704" }, { "06/15/24", "20240615" },
    };
    for (const auto& c : cases) {
        char stored[8], display[9] = "zzzzzzzz";
        ConvertDate(stored, c.display, CONVERT_DISPLAY_TO_STORED);
        EXPECT_EQ(Stored(stored), c.stored);
        ConvertDate(display, c.stored, CONVERT_STORED_TO_DISPLAY);
        EXPECT_STREQ(display, c.display);   /* no terminator written: the 9th byte stays */
    }
    char untouched[9] = "abcdefgh";
    // A conversion code of 15 must leave the destination alone.
    ConvertDate(untouched, "01/01/80", 15);
    EXPECT_STREQ(untouched, "abcdefgh");
}

TEST_F(DateEntry, TodayComesFromTheSettableClock)
{
    char buf[UNITS_DATE_TEXT];
    EXPECT_EQ(GetTodaysDate(buf), 8);
    EXPECT_STREQ(buf, "06/15/24");
    // Three zeros switch back to the system clock, so the second half compares with the local
    // date.
    UnitsSetToday(0, 0, 0);
    GetTodaysDate(buf);
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char expect[64];
    // tm_mon counts from 0 and tm_year from 1900, hence the added 1 and the remainder: 2024 is
    // held as 124, which gives 24.
    std::snprintf(expect, sizeof expect, "%02d/%02d/%02d", local.tm_mon + 1, local.tm_mday, local.tm_year % 100);
    EXPECT_STREQ(buf, expect);
}

TEST(MonthEnd, ReplacesTheDayByTheLastOfTheMonth)
{
    // Year 00 stands for 2000, a leap year, so February 2000 ends on the 29th, but February 2001
    // on the 28th.
    struct Case { const char* in; const char* out; } cases[] = {
        { "02/03/00", "02/29/00" }, { "02/03/01", "02/28/01" }, { "02/01/96", "02/29/96" },
        { "04/10/95", "04/30/95" }, { "12/01/99", "12/31/99" }, { "09/30/79", "09/30/79" },
        { "13/01/95", "13/01/95" },   /* no such month: unchanged */
    };
    for (const auto& c : cases) {
        char buf[UNITS_DATE_TEXT];
        std::strcpy(buf, c.in);
        MakeEndOfMonth(buf);
        EXPECT_STREQ(buf, c.out) << c.in;
    }
}

TEST(MovingDates, StepsThroughMonthsYearsAndTheTwoDigitCycle)
{
    // The cycle is 36525 days: 100 years of 365 plus 25 leap days. Moving by exactly that many
    // days returns to the same date, and 36526 moves one day on. An empty target means that the
    // loop works out the expected date itself.
    struct Case { const char* from; LONG days; const char* to; } cases[] = {
        { "19991231", 1, "20000101" },  { "20000101", -1, "19991231" },
        { "19960228", 1, "19960229" },  { "19970228", 1, "19970301" },
        { "20240131", 30, "20240301" }, { "20240301", -30, "20240131" },
        { "20240615", 0, "20240615" },
        { "20791231", 1, "19800101" },  { "19800101", -1, "20791231" },
        { "20240615", 36525, "20240615" }, { "20240615", -36525, "20240615" },
        { "20240615", 36526, "20240616" }, { "20240615", -36526, "20240614" },
        { "20240615", 2147483647, "" }, { "20240615", INT32_MIN, "" },
        { "19800101", 36524, "20791231" },
    };
    for (const auto& c : cases) {
        char date[8];
        std::memcpy(date, c.from, 8);
        AddDaysToDate(date, c.days);
        if (*c.to) {
            EXPECT_EQ(Stored(date), c.to) << c.from << " + " << c.days;
        } else {
            /* Huge moves end on the date that the day count modulo the cycle gives. */
            char expect[8];
            std::memcpy(expect, c.from, 8);
            // The remainder keeps the sign of the move: 2147483647 leaves 32797 and INT32_MIN
            // leaves -32798, both less than one cycle.
            LONG r = (LONG)((long long)c.days % 36525);
            AddDaysToDate(expect, r);
            EXPECT_EQ(Stored(date), Stored(expect)) << c.days;
        }
    }
}

TEST(MovingDates, LeavesDatesItCannotReadUnchanged)
{
    // These have month 13, month 00, letters for the month and all zero bytes. The zero bytes are
    // why memcmp is used: a string comparison would stop at the first one.
    const char* bad[] = { "20241315", "20240015", "2024ab15", "\0\0\0\0\0\0\0\0" };
    char zeros[8] = {};
    for (const char* b : bad) {
        char date[8];
        std::memcpy(date, b, 8);
        AddDaysToDate(date, 10);
        EXPECT_EQ(std::memcmp(date, b, 8), 0);
    }
    AddDaysToDate(zeros, -5);
    EXPECT_TRUE(IsEmptyDate(zeros));
}

TEST(DaysBetweenDates, CountsCalendarDays)
{
    // The result is the first date minus the second, so a later second date gives a negative
    // count. The difference does not wrap as moving does: 19800101 less 20791231 is -36524, not 1.
    struct Case { const char* a; const char* b; LONG days; } cases[] = {
        { "20250201", "20240301", 337 }, { "20240301", "20240201", 29 },
        { "20240301", "20240301", 0 },   { "20240201", "20240301", -29 },
        { "20000101", "19991231", 1 },   { "19800101", "20791231", -36524 },
        { "20000301", "19990301", 366 }, { "20010301", "20000301", 365 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateDifference(c.a, c.b), c.days) << c.a << " - " << c.b;
    char zeros[8] = {};
    // An unreadable date on either side gives 0, the same answer as two equal dates.
    EXPECT_EQ(DateDifference(zeros, "20240301"), 0);
    EXPECT_EQ(DateDifference("20241301", "20240301"), 0);
}

/* Every date of the cycle, as a stored date and as a calendar day. */
struct CycleDay { char stored[8]; sys_days day; };

// Builds the reference list from std::chrono, independently of the code under test, in date order,
// so that an index is also the number of days since January 1, 1980.
std::vector<CycleDay> AllDays()
{
    std::vector<CycleDay> v;
    for (sys_days d = sys_days(1980y / 1 / 1); d <= sys_days(2079y / 12 / 31); d += days(1)) {
        year_month_day ymd(d);
        char sz[16];
        std::snprintf(sz, sizeof sz, "%04d%02u%02u", (int)ymd.year(), (unsigned)ymd.month(), (unsigned)ymd.day());
        CycleDay c;
        std::memcpy(c.stored, sz, 8);
        c.day = d;
        v.push_back(c);
    }
    return v;
}

TEST(DaysBetweenDates, AgreeWithTheCalendarForEveryDayAndEverySamplePair)
{
    std::vector<CycleDay> all = AllDays();
    ASSERT_EQ(all.size(), 36525u);

    /* Every day against a fixed date, both ways, and one step forward and back. */
    const CycleDay& fixed = all[7364];   /* 2000-02-29 */
    ASSERT_EQ(Stored(fixed.stored), "20000229");
    for (size_t i = 0; i < all.size(); ++i) {
        LONG expect = (LONG)(all[i].day - fixed.day).count();
        ASSERT_EQ(DateDifference(all[i].stored, fixed.stored), expect) << Stored(all[i].stored);
        ASSERT_EQ(DateDifference(fixed.stored, all[i].stored), -expect) << Stored(all[i].stored);
        char next[8];
        std::memcpy(next, all[i].stored, 8);
        AddDaysToDate(next, 1);
        // The index wraps with the dates: the day after December 31, 2079 is entry 0, January 1,
        // 1980.
        ASSERT_EQ(Stored(next), Stored(all[(i + 1) % all.size()].stored));
        AddDaysToDate(next, -1);
        ASSERT_EQ(Stored(next), Stored(all[i].stored));
    }

    /* A sample: every 97th day plus each month's first and last days of a
    ** few years around the pivot and the leap days. */
    std::vector<const CycleDay*> sample;
    // The sample holds pointers into all, which must not grow or be changed from here on.
    for (size_t i = 0; i < all.size(); i += 97)
        sample.push_back(&all[i]);
    // The loop variable has to be a reference, because its address goes into the sample; a copy
    // would be gone after each pass.
    for (const CycleDay& c : all) {
        year_month_day ymd(c.day);
        int y = (int)ymd.year();
        bool edge = ymd.day() == day(1) || ymd == year_month_day(ymd.year() / ymd.month() / last);
        if (edge && (y == 1980 || y == 1999 || y == 2000 || y == 2001 || y == 2078 || y == 2079))
            sample.push_back(&c);
    }
    for (const CycleDay* a : sample) {
        for (const CycleDay* b : sample) {
            // Each pair is tested both ways round: the difference must match the calendar, and
            // adding it to b must lead back to a.
            LONG expect = (LONG)(a->day - b->day).count();
            ASSERT_EQ(DateDifference(a->stored, b->stored), expect)
                << Stored(a->stored) << " - " << Stored(b->stored);
            char moved[8];
            std::memcpy(moved, b->stored, 8);
            AddDaysToDate(moved, expect);
            ASSERT_EQ(Stored(moved), Stored(a->stored)) << Stored(b->stored) << " + " << expect;
        }
    }
}

TEST(ClosingDate, FollowsTheLastCloseOrToday)
{
    UnitsSetToday(2024, 3, 15);
    char buf[UNITS_DATE_TEXT];
    char zeros[8] = {};
    // With no first date, whether null or all zeros, the answer is -1, even if a last close is
    // given.
    EXPECT_EQ(ComputeClosingDate(nullptr, nullptr, buf), -1);
    EXPECT_EQ(ComputeClosingDate(zeros, "20240131", buf), -1);

    // With no last close the date is the end of the month before today: March 15 gives February
    // 29. The result is 0 while that date is short of the first argument and 1 in the rows where
    // it equals it.
    EXPECT_EQ(ComputeClosingDate("20241231", zeros, buf), 0);   /* before any close: last month */
    EXPECT_STREQ(buf, "02/29/24");
    UnitsSetToday(2024, 1, 10);
    EXPECT_EQ(ComputeClosingDate("20231231", nullptr, buf), 1);
    EXPECT_STREQ(buf, "12/31/23");

    // With a last close given, today no longer matters: it is still January 10, yet the answer is
    // the end of the month after the close.
    EXPECT_EQ(ComputeClosingDate("20241231", "20240131", buf), 0);
    EXPECT_STREQ(buf, "02/29/24");
    EXPECT_EQ(ComputeClosingDate("20241231", "20241130", buf), 1);
    EXPECT_STREQ(buf, "12/31/24");
    EXPECT_EQ(ComputeClosingDate("20001231", "19991231", buf), 0);   /* December rolls into January */
    EXPECT_STREQ(buf, "01/31/00");
    UnitsSetToday(0, 0, 0);
}

}  // namespace
