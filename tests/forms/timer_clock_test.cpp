/*
** The timer's clock arithmetic: the running time on a clock that may be
** read late, jump forward (a sleep) or, from a faulty source, backwards;
** the wrap at 100 hours; the amount; the adjustments; the layout and the
** font fitting steps.
*/
#include "forms/timer_clock.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr LONG kLongMax = std::numeric_limits<LONG>::max();

TEST(ClockRun, CountsWholeSecondsOfEachRunAndKeepsThemWhenStopped)
{
    CLOCKRUN run{};
    ClockRunStart(&run, 1000);
    EXPECT_EQ(ClockRunSeconds(&run, 1999), 0);
    EXPECT_EQ(ClockRunSeconds(&run, 91500), 90);
    ClockRunStop(&run, 91500);
    EXPECT_EQ(run.lAccumulated, 90);
    EXPECT_EQ(ClockRunSeconds(&run, 500000), 90);   /* stopped: time stands */
    /* A second run adds its own whole seconds; fractions of a run are dropped. */
    ClockRunStart(&run, 600000);
    ClockRunStop(&run, 610999);
    EXPECT_EQ(run.lAccumulated, 100);
}

TEST(ClockRun, ASleepCountsOnceAndABackwardReadingNeverTakesTimeBack)
{
    CLOCKRUN run{};
    ClockRunStart(&run, 0);
    EXPECT_EQ(ClockRunSeconds(&run, 5000), 5);
    /* Two hours asleep, then several late looks: the sleep counts once. */
    EXPECT_EQ(ClockRunSeconds(&run, 7205000), 7205);
    EXPECT_EQ(ClockRunSeconds(&run, 7205000), 7205);
    EXPECT_EQ(ClockRunSeconds(&run, 7206000), 7206);
    /* A source that goes back an hour: the time stands still, then runs on. */
    EXPECT_EQ(ClockRunSeconds(&run, 3606000), 7206);
    EXPECT_EQ(ClockRunSeconds(&run, 3610000), 7210);
    ClockRunStop(&run, 3610000);
    EXPECT_EQ(run.lAccumulated, 7210);
}

TEST(ClockRun, TheDisplayWrapsAtOneHundredHoursWhileTheSecondsKeepCounting)
{
    CLOCKRUN run{};
    run.lAccumulated = 359990;
    ClockRunStart(&run, 0);
    EXPECT_EQ(ClockRunSeconds(&run, 9000), 359999);
    EXPECT_EQ(ClockRunSeconds(&run, 10000), 0);
    EXPECT_EQ(ClockRunSeconds(&run, 70000), 60);
    ClockRunStop(&run, 70000);
    EXPECT_EQ(run.lAccumulated, 360060);
    /* Nothing overflows, however long it runs. */
    run.lAccumulated = kLongMax - 1;
    ClockRunStart(&run, 0);
    ClockRunStop(&run, 10000);
    EXPECT_EQ(run.lAccumulated, kLongMax);
}

TEST(ClockRun, ResetStartsARunningClockAgainFromZero)
{
    CLOCKRUN run{};
    ClockRunStart(&run, 0);
    ClockRunReset(&run, 50000);
    EXPECT_TRUE(run.bRunning);
    EXPECT_EQ(ClockRunSeconds(&run, 53000), 3);
}

TEST(ClockAmount, IsTheSecondsAtTheRate)
{
    EXPECT_DOUBLE_EQ(ClockAmount(1800, 6000), 30.0);   /* 30 minutes at 60.00 */
    EXPECT_DOUBLE_EQ(ClockAmount(1800, 0), 0.0);
    EXPECT_NEAR(ClockAmount(359999, 999999), 999996.2222, 0.001);
}

TEST(AdjustTimer, AddsDeductsAndSets)
{
    struct Case {
        LONG lBefore;
        LONG nMinutes;
        ADJUSTMODE eMode;
        LONG lAfter;
    };
    const Case aCases[] = {
        {3680, 120, ADJUST_DEDUCT, 20},     /* 61:20 less 02:00 leaves the 20 seconds */
        {3680, 1, ADJUST_DEDUCT, 3620},
        {0, 30, ADJUST_DEDUCT, 0},
        {3680, 90, ADJUST_SET, 5400},       /* 01:30, whatever it held */
        {0, 90, ADJUST_SET, 5400},
        {20, 90, ADJUST_ADD, 5420},
        {20, -30, ADJUST_ADD, 20},          /* a negative adjustment counts as 0 */
        {20, -30, ADJUST_SET, 0},
        {360060, 2, ADJUST_DEDUCT, 359940}, /* past 100 hours the seconds are all there */
        {kLongMax - 60, 99 * 60 + 59, ADJUST_ADD, kLongMax},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(AdjustTimerSeconds(c.lBefore, c.nMinutes, c.eMode), c.lAfter)
            << c.lBefore << " " << c.nMinutes << " mode " << c.eMode;
}

TEST(ClockLayout, PlacesTheButtonsInUnitsOfAnEighthOfTheHeight)
{
    CLOCKLAYOUT layout;
    ClockLayout(205, 205, 30, 50, 12, &layout);   /* u = 25, margin (205 mod 8) / 2 = 2 */
    EXPECT_EQ(layout.nUnit, 25);
    const int aLeft[3] = {27, 77, 127};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(layout.aButtons[i].left, aLeft[i]);
        EXPECT_EQ(layout.aButtons[i].top, 2 + 125 - 12);
        EXPECT_EQ(layout.aButtons[i].right - layout.aButtons[i].left, 50);
        EXPECT_EQ(layout.aButtons[i].bottom - layout.aButtons[i].top, 25);
    }
    EXPECT_EQ(layout.rcRate.left, 205 / 3 + 30);
    EXPECT_EQ(layout.rcRate.top, 115 + 37 - 2);
    EXPECT_EQ(layout.rcRate.right - layout.rcRate.left, 50);
    EXPECT_EQ(layout.rcRate.bottom - layout.rcRate.top, 16);
}

TEST(SelectFontHeight, KeepsShrinksOrGrowsByHowTheSampleFits)
{
    struct Case {
        int cxSample, cyText, cxTarget;
        int nHeight;
    };
    const int cxSys = 10;
    const Case aCases[] = {
        {75, 16, 100, 0},       /* three quarters: kept */
        {99, 16, 100, 0},
        {100, 16, 100, 15},     /* the target or wider: one smaller */
        {150, 1, 100, 0},       /* nothing smaller left: kept */
        {74, 16, 100, 21},      /* below three quarters: + c/2 */
        {49, 16, 100, 26},      /* below half: + c/2 more */
        {33, 16, 100, 30},      /* below a third: + 2c/5 more */
    };
    for (const Case& c : aCases)
        EXPECT_EQ(SelectFontHeight(c.cxSample, c.cyText, c.cxTarget, cxSys), c.nHeight) << c.cxSample;
}

} // namespace
