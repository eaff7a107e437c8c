/*
 * Runs the entry parsers, duration formatting, rounding, money arithmetic and field checks mostly
 * through tables of input and expected outcome. The parsers return a value and write the tidied
 * text into the caller's buffer, so both are compared. The checks return 1 when a field is refused
 * and pass a message id back through a pointer, 0 when it is accepted. The current date is shared
 * state: the date test fixes it first and replaces it at its end.
 */
#include "forms/units.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

namespace {

TEST(Text, NumbersAndTrimSpaces)
{
    EXPECT_TRUE(Numbers("0123456789"));
    EXPECT_FALSE(Numbers(""));
    EXPECT_FALSE(Numbers("12 "));
    EXPECT_FALSE(Numbers("-1"));
    EXPECT_FALSE(Numbers("\xB2"));   /* a superscript two is no digit */
    struct Case { const char* in; const char* out; } cases[] = {
        { "  a b  ", "a b" }, { "", "" }, { "    ", "" }, { "x", "x" }, { "\ty ", "\ty" },
    };
    // TrimSpaces edits in place, so each literal is first copied into a writable buffer. Only
    // spaces go: the leading tab of the last case stays while its trailing space is cut.
    for (const auto& c : cases) {
        char buf[32];
        std::strcpy(buf, c.in);
        TrimSpaces(buf);
        EXPECT_STREQ(buf, c.out);
    }
}

TEST(RateEntry, MovesAwayFromZeroAndShowsTwoDecimals)
{
    // The shown text is rounded but the cents are truncated, so the two can differ: 12.345 shows
    // as 12.35 yet gives 1234 cents. Unreadable text counts as zero, and an amount beyond the LONG
    // range stops at INT32_MAX.
    struct Case { const char* typed; const char* shown; LONG cents; } cases[] = {
        { "12.29", "12.29", 1229 },     /* not 1228: the 0.0001 allowance */
        { "12.345", "12.35", 1234 },
        { "-0.5", "-0.50", -50 },
        { "abc", "0.00", 0 },
        { "", "0.00", 0 },
        { "  7", "7.00", 700 },
        { "+3.1", "3.10", 310 },
        { "1e3", "1000.00", 100000 },
        { "12abc", "12.00", 1200 },
        { ".5", "0.50", 50 },
        { "-.", "0.00", 0 },
        { "inf", "0.00", 0 },
        { "nan", "0.00", 0 },
        { "0x10", "0.00", 0 },          /* a decimal "0" followed by text */
        { "9999.99", "9999.99", 999999 },
        { "1234567890123456", "123456789012.00", INT32_MAX },   /* 12 characters read */
        { "-1e-400", "0.00", 0 },        /* too small: a zero, moved up */
    };
    for (const auto& c : cases) {
        char shown[UNITS_NUMBER_TEXT];
        double v = ParseRateText(c.typed, shown, sizeof shown);
        EXPECT_STREQ(shown, c.shown) << '"' << c.typed << '"';
        EXPECT_EQ(MoneyToCents(v), c.cents) << '"' << c.typed << '"';
    }
    char shown[UNITS_NUMBER_TEXT];
    // The added 0.0001 is far below the spacing of doubles at this size, so the sum is still
    // DBL_MAX.
    EXPECT_EQ(ParseRateText("1e999", shown, sizeof shown), DBL_MAX + 0.0001);
    // DBL_MAX has 309 digits before the point; the point and two decimals make 312.
    // UNITS_NUMBER_TEXT therefore needs at least 313 bytes with the closing null.
    EXPECT_EQ(std::strlen(shown), 312u);
    EXPECT_EQ(ParseRateText("-1e999", shown, sizeof shown), -DBL_MAX);
    // Five bytes hold four characters and the null, so "123.40" has to be cut to "123." instead of
    // running past the buffer.
    char small[5];
    ParseRateText("123.4", small, sizeof small);
    EXPECT_STREQ(small, "123.");
}

TEST(PercentageEntry, ClampsAndShowsThreeDecimals)
{
    // Values beyond 100 either way are clamped in both the text and the result. The text rounds
    // while the conversion drops the rest: 2.0005 shows as 2.001 but counts as 2000 thousandths.
    struct Case { const char* typed; const char* shown; LONG thousandths; } cases[] = {
        { "150", "100.000", 100000 }, { "-150", "-100.000", -100000 },
        { "8.25", "8.250", 8250 },    { "-5", "-5.000", -5000 },
        { "0", "0.000", 0 },          { "x", "0.000", 0 },
        { "2.0005", "2.001", 2000 },
    };
    for (const auto& c : cases) {
        char shown[UNITS_NUMBER_TEXT];
        double v = ParsePercentageText(c.typed, shown, sizeof shown);
        EXPECT_STREQ(shown, c.shown) << c.typed;
        EXPECT_EQ(PercentageToThousandths(v), c.thousandths) << c.typed;
    }
}

TEST(DurationEntry, ReadsHoursMinutesAndDecimalHours)
{
    // After a colon the digits are minutes and may carry, so 1:75 is 60 + 75 = 135. After a point
    // they are a fraction of an hour, so .25 is 15 minutes. The flag keeps three hour digits
    // instead of two, and higher digits drop off: 150:00 becomes 50:00 without it, and 999:60
    // reaches 1000 hours and wraps to zero.
    struct Case { const char* typed; BOOL three; LONG minutes; const char* shown; } cases[] = {
        { "1.5", FALSE, 90, "01:30" },   { "1:30", FALSE, 90, "01:30" },
        { "90", FALSE, 5400, "90:00" },  { ".25", FALSE, 15, "00:15" },
        { "1:75", FALSE, 135, "02:15" }, { "123", FALSE, 1380, "23:00" },
        { "-1:30", FALSE, -90, "-01:30" },
        { "150:00", TRUE, 9000, "150:00" }, { "150:00", FALSE, 3000, "50:00" },
        { "999:59", TRUE, 59999, "999:59" }, { "999:60", TRUE, 0, "00:00" },
        { "99:99", FALSE, 39, "00:39" },    /* 100:39 kept modulo 100 hours */
        { "1:234", FALSE, 83, "01:23" },  /* a third minute digit is skipped */
        { ".999", FALSE, 59, "00:59" },   /* 99 hundredths are 59.4 minutes */
        { ".01", FALSE, 1, "00:01" },     /* 0.6 + 0.5 */
        { "1:30:45", FALSE, 90, "01:30" },   /* a second separator ends the scan */
        { "1.5.9", FALSE, 90, "01:30" },
        { "1:.5", FALSE, 60, "01:00" },
        { "-0", FALSE, 0, "00:00" },
        { "1-2", FALSE, 720, "12:00" },   /* a "-" inside counts for nothing */
        { "2-", FALSE, 120, "02:00" },
        { "", FALSE, 0, "00:00" },
        { "abc", FALSE, 0, "00:00" },
        { "123456789999", TRUE, 789 * 60, "789:00" },  /* 9 characters read */
        { "  2:05  ", FALSE, 125, "02:05" },
    };
    for (const auto& c : cases) {
        char shown[UNITS_DURATION_TEXT];
        EXPECT_EQ(ParseTimeText(c.typed, c.three, shown, sizeof shown), c.minutes) << '"' << c.typed << '"';
        EXPECT_STREQ(shown, c.shown) << '"' << c.typed << '"';
    }
}

TEST(DurationText, UsesThreeDigitsFromOneHundredHours)
{
    // 5999 and 6000 sit on either side of the change to three hour digits. INT32_MIN has no
    // positive counterpart in 32 bits, so its magnitude needs a wider or unsigned type: 2147483648
    // is 35791394 hours and 8 minutes.
    struct Case { LONG minutes; const char* text; } cases[] = {
        { 0, "00:00" }, { 59, "00:59" }, { 5999, "99:59" }, { 6000, "100:00" },
        { -6000, "-100:00" }, { -1, "-00:01" }, { INT32_MIN, "-35791394:08" },
        { INT32_MAX, "35791394:07" },
    };
    for (const auto& c : cases) {
        char buf[UNITS_DURATION_TEXT];
        FormatDuration(c.minutes, buf, sizeof buf);
        EXPECT_STREQ(buf, c.text);
    }
}

TEST(BillableMinutes, EveryRoundingMethodSignAndMinimum)
{
    /* minutes 0, 7, 8, 29, 30, 61, 90 by each method */
    const LONG in[] = { 0, 7, 8, 29, 30, 61, 90 };
    // The row index is the method number passed to ComputeBillableHours, so the order of the rows
    // matters. A method added to ROUNDING_METHODS without a row here would be compared with zeros,
    // because C++ zero-fills missing rows.
    const LONG expect[ROUNDING_METHODS][7] = {
        { 0, 7, 8, 29, 30, 61, 90 },       /* none */
        { 0, 12, 12, 30, 30, 66, 90 },     /* up 6 */
        { 0, 15, 15, 30, 30, 75, 90 },     /* up 15 */
        { 0, 30, 30, 30, 30, 90, 90 },     /* up 30 */
        { 0, 60, 60, 60, 60, 120, 120 },   /* up 60 */
        { 0, 6, 6, 24, 30, 60, 90 },       /* down 6 */
        { 0, 0, 0, 15, 30, 60, 90 },       /* down 15 */
        { 0, 0, 0, 0, 30, 60, 90 },        /* down 30 */
        { 0, 0, 0, 0, 0, 60, 60 },         /* down 60 */
        { 0, 6, 6, 30, 30, 60, 90 },       /* nearest 6: 7 -> r 1 down, 8 -> r 2 down, 29 -> r 5 up */
        { 0, 0, 15, 30, 30, 60, 90 },      /* nearest 15: 7 down, 8 up */
        { 0, 0, 0, 30, 30, 60, 90 },       /* nearest 30: 29 -> r 29 up */
        { 0, 0, 0, 0, 60, 60, 120 },       /* nearest 60: 30 up, 90 -> r 30 up */
    };
    for (int m = 0; m < ROUNDING_METHODS; ++m)
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(ComputeBillableHours(in[i], 0, m), expect[m][i]) << "method " << m << " minutes " << in[i];
            // Rounding works on the magnitude and then restores the sign, so "up" means away from
            // zero: -61 up to 6 minutes is -66, not -60.
            EXPECT_EQ(ComputeBillableHours(-in[i], 0, m), -expect[m][i]) << "method " << m << " minutes " << -in[i];
        }
    // The minimum also applies to the magnitude: -5 with a minimum of 15 gives -15, while 0 gives
    // +15 and 20 is left alone. Rounding up at either end of the LONG range must stop at the limit
    // rather than wrap. Exactly half rounds up, as 3 becomes 6 by method 9.
    struct Case { LONG minutes, minimum; int method; LONG billable; } cases[] = {
        { 7, 0, 10, 0 }, { 8, 0, 10, 15 }, { 61, 0, 1, 66 }, { -61, 0, 1, -66 },
        { 5, 15, 0, 15 }, { -5, 15, 0, -15 }, { 0, 15, 0, 15 }, { 20, 15, 0, 20 },
        { 3, 0, 9, 6 }, { 2, 0, 9, 0 },
        { 61, 0, 13, 61 }, { 61, 0, -1, 61 }, { 61, 0, 255, 61 },   /* unknown methods round nothing */
        { INT32_MIN, 0, 0, INT32_MIN }, { INT32_MAX, 0, 4, INT32_MAX }, { INT32_MIN, 0, 4, INT32_MIN },
        { 10, INT32_MAX, 0, INT32_MAX },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputeBillableHours(c.minutes, c.minimum, c.method), c.billable)
            << c.minutes << " " << c.minimum << " " << c.method;
}

TEST(Money, OverflowCheckedAdditionAndCents)
{
    // A start value other than zero proves that an overflow writes 0 to the sum and does not just
    // leave it untouched.
    LONG sum = 77;
    EXPECT_TRUE(AddLongsOverflows(INT32_MAX, 1, &sum));
    EXPECT_EQ(sum, 0);
    EXPECT_TRUE(AddLongsOverflows(INT32_MIN, -1, &sum));
    EXPECT_FALSE(AddLongsOverflows(INT32_MAX, -1, &sum));
    EXPECT_EQ(sum, INT32_MAX - 1);
    EXPECT_FALSE(AddLongsOverflows(INT32_MIN, INT32_MAX, &sum));
    EXPECT_EQ(sum, -1);

    LONG n;
    // The rate is in thousandths of a percent: 8250 on 1001 cents is 82.5825, and adding 0.5001
    // before truncating gives 83.
    EXPECT_TRUE(RoundCents(PercentOfCents(8250, 1001), &n));   /* tax on $10.01 at 8.25 % */
    EXPECT_EQ(n, 83);
    EXPECT_TRUE(RoundCents(PercentOfCents(8250, 6), &n));      /* 0.495 + 0.5001 truncates */
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(RoundCents(PercentOfCents(2500, 3), &n));
    EXPECT_EQ(n, 0);
    // Negative amounts move down by the same 0.5001, so -0.4999 reaches -1, while 0.4998 only
    // comes to 0.9999 and truncates to 0.
    EXPECT_TRUE(RoundCents(-0.4999, &n));
    EXPECT_EQ(n, -1);
    EXPECT_TRUE(RoundCents(0.4998, &n));
    EXPECT_EQ(n, 0);
    // Out of range, the result is FALSE but the output is still set, to the nearer limit. NaN has
    // no nearer limit and gives 0.
    EXPECT_FALSE(RoundCents(3e9, &n));
    EXPECT_EQ(n, INT32_MAX);
    EXPECT_FALSE(RoundCents(-3e9, &n));
    EXPECT_EQ(n, INT32_MIN);
    EXPECT_FALSE(TruncToLong(std::nan(""), &n));
    EXPECT_EQ(n, 0);
    // The fraction is dropped before the range matters, so a value slightly below INT32_MIN still
    // fits.
    EXPECT_TRUE(TruncToLong(-2147483648.9, &n));
    EXPECT_EQ(n, INT32_MIN);
    EXPECT_EQ(MoneyToCents(1e300), INT32_MAX);
}

TEST(Checks, DatesGiveTheirWarnings)
{
    // Dates typed without a year, such as 7/4 and 6/16, depend on the current date, so it is fixed
    // to keep the results the same on any day.
    UnitsSetToday(2024, 6, 15);
    // Blank fields pass the plain check and fail only the required one. 2/29 is valid in 2000, a
    // leap year, and not in 2001.
    struct Case { const char* field; int date; UINT dateId; int required; UINT requiredId; } cases[] = {
        { "", 0, 0, 1, IDS_FIELD_BLANK },
        { "   ", 0, 0, 1, IDS_FIELD_BLANK },
        { "2/29/01", 1, IDS_INVALID_DATE, 1, IDS_INVALID_DATE },
        { "/5/95", 1, IDS_INVALID_DATE, 1, IDS_INVALID_DATE },   /* cut to nothing, still not empty */
        { "/", 1, IDS_INVALID_DATE, 1, IDS_INVALID_DATE },
        { "2/29/00", 0, 0, 0, 0 },
        { "7/4", 0, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        // The odd start value shows that an accepted field sets the id to 0.
        UINT id = 99;
        EXPECT_EQ(CheckDateText(c.field, &id), c.date) << '"' << c.field << '"';
        EXPECT_EQ(id, c.dateId) << '"' << c.field << '"';
        EXPECT_EQ(CheckRequiredDateText(c.field, &id), c.required) << '"' << c.field << '"';
        EXPECT_EQ(id, c.requiredId) << '"' << c.field << '"';
    }

    // Equal dates pass, and an end that is blank or unreadable leaves nothing to compare.
    // Two-digit years are split between 79 and 80: 1/1/80 is 1980 and comes before 12/31/79, which
    // is 2079.
    struct Order { const char* from; const char* to; int fails; } orders[] = {
        { "1/1/24", "1/2/24", 0 }, { "1/2/24", "1/2/24", 0 }, { "1/3/24", "1/2/24", 1 },
        { "12/31/99", "1/1/00", 0 }, { "1/1/00", "12/31/99", 1 }, { "1/1/80", "12/31/79", 0 },
        { "", "1/1/24", 0 }, { "1/1/24", "", 0 }, { "bad", "1/1/24", 0 }, { "6/16", "6/15/24", 1 },
    };
    for (const auto& o : orders) {
        UINT id = 99;
        EXPECT_EQ(CheckFromToDateTexts(o.from, o.to, &id), o.fails) << o.from << " .. " << o.to;
        EXPECT_EQ(id, o.fails ? IDS_FROM_AFTER_TO : 0u);
    }
    // The fixed date would otherwise stay in force for tests that run later in the same process.
    UnitsSetToday(0, 0, 0);
}

TEST(Checks, AmountsAgainstTheirSinglePrecisionLimits)
{
    struct Case { const char* field; float limit; int fails; } cases[] = {
        { "9999.99", AMOUNT_LIMIT_9999, 0 },     { "-9999.99", AMOUNT_LIMIT_9999, 0 },
        { "10000", AMOUNT_LIMIT_9999, 1 },       { "-10000", AMOUNT_LIMIT_9999, 1 },
        { "9999.991", AMOUNT_LIMIT_9999, 1 },    { "0", AMOUNT_LIMIT_9999, 0 },
        { "999999.99", AMOUNT_LIMIT_999999, 0 }, { "1000000", AMOUNT_LIMIT_999999, 1 },
        { "-999999.99", AMOUNT_LIMIT_999999, 0 },
        { "9999999.99", AMOUNT_LIMIT_9999999, 0 }, { "10000000", AMOUNT_LIMIT_9999999, 1 },
        { "1e999", AMOUNT_LIMIT_9999999, 1 },    { "-1e999", AMOUNT_LIMIT_9999999, 1 },
        { "abc", AMOUNT_LIMIT_9999, 0 },
    };
    // The nearest float to 9999.99 lies slightly above it, so 9999.99 passes and 9999.991 does
    // not. The two larger limits round up to whole numbers, yet 1000000 and 10000000 themselves
    // must still be refused.
    EXPECT_EQ((double)AMOUNT_LIMIT_9999, 9999.990234375);
    EXPECT_EQ((double)AMOUNT_LIMIT_999999, 1000000.0);
    EXPECT_EQ((double)AMOUNT_LIMIT_9999999, 10000000.0);
    for (const auto& c : cases) {
        UINT id = 99;
        EXPECT_EQ(CheckAmountText(c.field, c.limit, IDS_MAX_9999, &id), c.fails) << c.field;
        EXPECT_EQ(id, c.fails ? IDS_MAX_9999 : 0u);
    }
}

TEST(Checks, PercentagesAndCopies)
{
    UINT id = 99;
    EXPECT_EQ(CheckPercentageText("-5", &id), 1);
    EXPECT_EQ(id, IDS_NEGATIVE_PERCENT);
    EXPECT_EQ(CheckPercentageText("0", &id), 0);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(CheckPercentageText("-0", &id), 0);
    // Only negative percentages are refused here; too large a value is left to the clamping in
    // ParsePercentageText.
    EXPECT_EQ(CheckPercentageText("150", &id), 0);

    // Copies run from 1 to 25, in digits only, with surrounding spaces and leading zeros ignored.
    // The 32-digit cases make sure that a huge number does not wrap into the range and that length
    // alone is no reason to refuse.
    struct Case { const char* field; int fails; } cases[] = {
        { "1", 0 }, { "25", 0 }, { " 3 ", 0 }, { "025", 0 }, { "0", 1 }, { "26", 1 },
        { "", 1 }, { "-1", 1 }, { "2x", 1 }, { "+2", 1 },
        { "99999999999999999999999999999999", 1 }, { "00000000000000000000000000000001", 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckCopiesText(c.field, &id), c.fails) << c.field;
        EXPECT_EQ(id, c.fails ? IDS_COPIES_RANGE : 0u);
    }
}

}  // namespace
