/*
** What a time form is worth, and the texts it shows, without a window:
** the billable amount at, inside and beyond the limits of rate and hours,
** the sign of a correction, the overflow reset, and the hours a timer gives.
*/
#include "forms/billable.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/units.h"

namespace {

struct AmountCase {
    const char* rate;      /* as typed into the rate field */
    LONG hours;
    LONG minimum;
    int method;
    LONG rateCents;        /* the figures after the computation */
    LONG hoursAfter;
    LONG billable;
    LONG amount;
};

double TypedRate(const char* text)
{
    char normal[UNITS_NUMBER_TEXT];
    return ParseRateText(text, normal, sizeof normal);
}

TEST(BillableAmount, FollowsRateRoundingMinimumAndSign)
{
    const AmountCase cases[] = {
        {"75.00", 67, 0, ROUND_UP_QUARTER, 7500, 67, 75, 9375},
        {"60.00", 20, 30, ROUND_NONE, 6000, 20, 30, 3000},
        {"60.00", -20, 30, ROUND_NONE, 6000, -20, -30, -3000},        /* a correction */
        {"-50.00", 120, 0, ROUND_NONE, 5000, -120, -120, -10000},     /* the sign moves to the hours */
        {"33.33", 10, 0, ROUND_NONE, 3333, 10, 10, 556},              /* 555.5 cents round away from zero */
        {"33.33", -10, 0, ROUND_NONE, 3333, -10, -10, -556},
        {"0", 0, 15, ROUND_NONE, 0, 0, 15, 0},                        /* no rate: nothing to bill */
        {"12.29", 60, 0, ROUND_NONE, 1229, 60, 60, 1229},             /* 12.29 is not stored as 1228 */
        /* The limits: the largest rate over the largest three-digit hours
        ** still fits in 32 bits. */
        {"9999.99", 59999, 0, ROUND_NONE, 999999, 59999, 59999, 999982333},
        {"-9999.99", 59999, 0, ROUND_NONE, 999999, -59999, -59999, -999982333},
        {"9999.99", 5999, 5999, ROUND_UP_HOUR, 999999, 5999, 6000, 99999900},
    };
    for (const AmountCase& c : cases) {
        BILLABLE b {};
        ASSERT_EQ(ComputeBillableAmount(TypedRate(c.rate), c.hours, c.minimum, c.method, &b), BILLABLE_OK) << c.rate;
        EXPECT_EQ(b.nRate, c.rateCents) << c.rate << " " << c.hours;
        EXPECT_EQ(b.nHours, c.hoursAfter) << c.rate << " " << c.hours;
        EXPECT_EQ(b.nBillable, c.billable) << c.rate << " " << c.hours;
        EXPECT_EQ(b.nAmount, c.amount) << c.rate << " " << c.hours;
        EXPECT_EQ(b.bSignMoved, c.rate[0] == '-') << c.rate;
    }
}

TEST(BillableAmount, ARateBeyondItsLimitRecomputesNothing)
{
    for (const char* rate : {"10000", "-10000", "9999.995", "99999999"}) {
        BILLABLE b {};
        b.nAmount = 12345;
        EXPECT_EQ(ComputeBillableAmount(TypedRate(rate), 60, 0, ROUND_NONE, &b), BILLABLE_RATELIMIT) << rate;
        EXPECT_EQ(b.nAmount, 12345) << rate;
    }
}

TEST(BillableAmount, AnAmountBeyondThirtyTwoBitsResetsTheFigures)
{
    /* 5000 hours at the largest rate are 4,999,995,000 cents. */
    for (LONG hours : {LONG(300000), LONG(-300000), LONG(INT32_MAX), LONG(INT32_MIN)}) {
        BILLABLE b {};
        EXPECT_EQ(ComputeBillableAmount(TypedRate("9999.99"), hours, 15, ROUND_NONE, &b), BILLABLE_OVERFLOW) << hours;
        EXPECT_EQ(b.nRate, 0);
        EXPECT_EQ(b.nHours, 0);
        EXPECT_EQ(b.nBillable, 15) << "the minimum still bills";
        EXPECT_EQ(b.nAmount, 0);
    }
    LONG n = 1;
    EXPECT_FALSE(BillableCents(999999, INT32_MAX, &n));
    EXPECT_EQ(n, 0);
}

TEST(BillableTexts, HoursTimerAndMoney)
{
    struct HoursCase {
        LONG minutes;
        BOOL three;
        const char* text;
        LONG read;
    };
    const HoursCase hours[] = {
        {67, TRUE, "01:07", 67},        {-20, TRUE, "-00:20", -20},      {0, TRUE, "00:00", 0},
        {1, TRUE, "00:01", 1},          {59, TRUE, "00:59", 59},         {59999, TRUE, "999:59", 59999},
        {6000, TRUE, "100:00", 6000},   {60000, TRUE, "00:00", 0},      /* 1000 hours wrap */
        {9000, FALSE, "50:00", 3000},   {5999, FALSE, "99:59", 5999},
    };
    for (const HoursCase& c : hours) {
        char sz[UNITS_DURATION_TEXT];
        EXPECT_EQ(FormatHoursField(c.minutes, c.three, sz, sizeof sz), c.read) << c.minutes;
        EXPECT_STREQ(sz, c.text) << c.minutes;
    }

    /* A timer gives its whole minutes; past 99:59 the hours take three digits. */
    const struct { LONG seconds; const char* text; } timer[] = {
        {3599, "00:59"}, {90, "00:01"}, {59, "00:00"}, {0, "00:00"}, {359999, "99:59"}, {360000, "100:00"},
    };
    for (const auto& c : timer) {
        char sz[UNITS_DURATION_TEXT];
        TimerHoursField(c.seconds, sz, sizeof sz);
        EXPECT_STREQ(sz, c.text) << c.seconds;
    }

    char sz[UNITS_NUMBER_TEXT + 2];
    FormatBillableAmount(-556, sz, sizeof sz);
    EXPECT_STREQ(sz, "$-5.56");
    FormatBillableAmount(9375, sz, sizeof sz);
    EXPECT_STREQ(sz, "$93.75");
    FormatCentsField(1250, sz, sizeof sz);
    EXPECT_STREQ(sz, "12.50");
    FormatCentsField(-5, sz, sizeof sz);
    EXPECT_STREQ(sz, "-0.05");
}

}  // namespace
