/*
 * Checks the clock, local time and packed DOS stamps. The fixture sets the zone to UTC before each
 * test, and a test may then put in its own clock or zone. Known instants are converted in both
 * directions and compared with fixed numbers.
 */
#include "platform/core/datetime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

int64_t fixedNow() { return 1782000000; } /* 2026-06-21 00:00:00 UTC, a Sunday */

class DateTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // The clock function outlives a test, so the real one is put back.
    void TearDown() override { PlatformSetClockFunction(nullptr); }
};

TEST_F(DateTime, NowComesFromTheReplaceableClock)
{
    PlatformSetClockFunction(fixedNow);
    EXPECT_EQ(PlatformTime(), 1782000000);
    PLATFORMTIME t {};
    PlatformGetLocalTime(&t);
    EXPECT_EQ(t.nYear, 2026);
    EXPECT_EQ(t.nMonth, 6);
    EXPECT_EQ(t.nDay, 21);
    EXPECT_EQ(t.nWeekDay, 0);
    // Days count from 0: 151 days up to the end of May, plus 20.
    EXPECT_EQ(t.nYearDay, 171);
    EXPECT_EQ(t.bDst, 0);
    EXPECT_EQ(PlatformMakeTime(&t), 1782000000);
    PlatformSetClockFunction(nullptr);
    EXPECT_NEAR(static_cast<double>(PlatformTime()), static_cast<double>(std::time(nullptr)), 5.0);
}

TEST_F(DateTime, DaylightSavingFollowsTheTimeZone)
{
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
    PLATFORMTIME t {};
    ASSERT_TRUE(PlatformLocalTime(1782000000, &t));
    EXPECT_EQ(t.bDst, 1);
    // Midnight UTC is 20:00 the evening before at four hours behind.
    EXPECT_EQ(t.nHour, 20);
    ASSERT_TRUE(PlatformLocalTime(1767225600, &t)); /* 2026-01-01 00:00 UTC */
    EXPECT_EQ(t.bDst, 0);
}

TEST_F(DateTime, DosPackedWordsRoundTrip)
{
    // 11 years after 1980, month 6 and day 28 pack as 11 * 512 + 6 * 32 + 28 = 5852, or 0x16DC.
    EXPECT_EQ(PlatformPackDosDate(1991, 6, 28), 0x16DC);
    EXPECT_EQ(PlatformPackDosTime(1, 1, 0), 0x0820);
    EXPECT_EQ(PlatformPackDosDate(1991, 6, 3), 0x16C3);
    EXPECT_EQ(PlatformPackDosDate(1979, 12, 31), 0);
    EXPECT_EQ(PlatformPackDosDate(2026, 13, 1), 0);
    int y, m, d, h, mi, s;
    PlatformUnpackDosDate(0x16C3, &y, &m, &d);
    PlatformUnpackDosTime(0x0800, &h, &mi, &s);
    EXPECT_EQ(y * 10000 + m * 100 + d, 19910603);
    EXPECT_EQ(h * 10000 + mi * 100 + s, 10000);

    int64_t t = PlatformDosDateTimeToTime(0x16DC, 0x0820);
    EXPECT_EQ(t, 678070860);
    WORD date = 0, time = 0;
    // DOS time counts in steps of two seconds, so the extra second is dropped.
    ASSERT_TRUE(PlatformTimeToDosDateTime(t + 1, &date, &time));
    EXPECT_EQ(date, 0x16DC);
    EXPECT_EQ(time, 0x0820);
    EXPECT_EQ(PlatformDosDateTimeToTime(PlatformPackDosDate(2026, 2, 31), 0), -1);
    EXPECT_FALSE(PlatformTimeToDosDateTime(0, &date, &time));
}

} // namespace
