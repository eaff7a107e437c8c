/* Any text in any field: the parsers answer with a value and a normal form
** that reads back to itself, and never touch memory they do not own. */
#include "forms/units.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Hand-picked awkward texts come first, then 20000 random ones. The seed is fixed and the standard
// lays down the generator's sequence, so a text that fails turns up again on the next run.
std::vector<std::string> NastyTexts()
{
    // The \xA0 stands in a literal of its own before 1/1/95 because a hex escape takes in each hex
    // digit that follows: joined up, the 1 would become part of the escape.
    std::vector<std::string> v = {
        "", " ", "        ", "////////", "/", "//", "1//", "::::::::", ":", "....", ".",
        "-", "--1", "+-1", "1-", "-:", "-.", "1:-30", "12/-3/95", "+1/+1/+1",
        std::string(100, '9'), std::string(100, '0'), std::string(100, '/'), std::string(300, ' ') + "1",
        "\xff\xfe\x80\x81", "1\xB2/3", "\xA0" "1/1/95", "1/1/95\xA0", "\t1/1/95",
        "99999999999999999999", "1e308", "1e309", "-1e309", "1e-309", "0.000000000001",
        "2147483647", "-2147483648", "4294967296", "9:99999999", "999999999:99", ".99999999",
    };
    std::mt19937 rng(12345);
    const char alphabet[] = "0123456789/:.-+ eEax\xB2\xFF";
    for (int i = 0; i < 20000; ++i) {
        std::string s;
        int n = (int)(rng() % 24);
        // Every 50th text, 400 in all, has 100 to 199 characters; the others have 0 to 23.
        if (i % 50 == 0)
            n = 100 + (int)(rng() % 100);
        for (int j = 0; j < n; ++j)
            s += alphabet[rng() % (sizeof alphabet - 1)];
        v.push_back(s);
    }
    return v;
}

bool IsDisplayDate(const char* p)
{
    // The length is tested first because the tests after it index up to p[7].
    if (std::strlen(p) != 8 || p[2] != '/' || p[5] != '/')
        return false;
    for (int i : { 0, 1, 3, 4, 6, 7 })
        if (p[i] < '0' || p[i] > '9')
            return false;
    int m = std::atoi(p), d = std::atoi(p + 3), y = std::atoi(p + 6);
    // The month is known to be 1 to 12 before DaysInMonth is called with it. The year is passed as
    // two digits, so 02/29/00 asks for month 2 of year 0.
    return m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(m, y);
}

TEST(BadInput, EveryTextGivesAResultThatReadsBackToItself)
{
    // A text with no year, such as 7/4, is completed from today's date, so today is pinned to keep
    // the results the same on each run.
    UnitsSetToday(2024, 6, 15);
    for (const std::string& text : NastyTexts()) {
        const char* t = text.c_str();

        char date[UNITS_DATE_TEXT];
        BOOL ok = ParseDateText(t, date);
        ASSERT_LE(std::strlen(date), 8u) << text;
        UINT id;
        if (ok) {
            ASSERT_TRUE(IsDisplayDate(date)) << text;
            char again[UNITS_DATE_TEXT];
            ASSERT_TRUE(ParseDateText(date, again));
            ASSERT_STREQ(again, date);
            // A stored date is eight bytes with no terminator. The conversion back writes none
            // either, so the ninth byte of back must already be zero for the string comparison.
            char stored[8], back[9] = {};
            ConvertDate(stored, date, CONVERT_DISPLAY_TO_STORED);
            ConvertDate(back, stored, CONVERT_STORED_TO_DISPLAY);
            ASSERT_STREQ(back, date);
            ASSERT_EQ(CheckDateText(t, &id), 0);
            ASSERT_EQ(CheckRequiredDateText(t, &id), 0);
        } else {
            ASSERT_EQ(CheckRequiredDateText(t, &id), 1) << text;
            // A blank text leaves date empty: the optional check lets it pass with 0, while the
            // required check above refuses it with 1.
            ASSERT_EQ(CheckDateText(t, &id), date[0] ? 1 : 0) << text;
        }
        CheckFromToDateTexts(t, "6/15/24", &id);

        char shown[UNITS_NUMBER_TEXT], again[UNITS_NUMBER_TEXT];
        ParseRateText(t, shown, sizeof shown);
        /* A tiny negative value shows "-0.00", which reads back as a zero. */
        if (std::strlen(shown) <= (size_t)UNITS_NUMBER_FIELD_CHARS && std::strcmp(shown, "-0.00") != 0) {
            ParseRateText(shown, again, sizeof again);
            ASSERT_STREQ(again, shown) << text;
        }
        double p = ParsePercentageText(t, shown, sizeof shown);
        ASSERT_TRUE(p >= -100.001 && p <= 100.001) << text;
        if (std::strcmp(shown, "-0.000") != 0) {
            ParsePercentageText(shown, again, sizeof again);
            ASSERT_STREQ(again, shown) << text;
        }
        CheckAmountText(t, AMOUNT_LIMIT_9999999, IDS_MAX_9999999, &id);
        CheckPercentageText(t, &id);
        CheckCopiesText(t, &id);

        // The longest duration is 99:59, or 5999 minutes, with two hour digits and 999:59, or
        // 59999, with three; the sign may go either way.
        for (BOOL three : { FALSE, TRUE }) {
            char duration[UNITS_DURATION_TEXT], dAgain[UNITS_DURATION_TEXT];
            LONG m = ParseTimeText(t, three, duration, sizeof duration);
            ASSERT_LE(std::labs(m), three ? 999 * 60 + 59 : 99 * 60 + 59) << text;
            ASSERT_EQ(ParseTimeText(duration, three, dAgain, sizeof dAgain), m) << text;
            ASSERT_STREQ(dAgain, duration);
        }

        char trimmed[512];
        std::snprintf(trimmed, sizeof trimmed, "%s", t);
        TrimSpaces(trimmed);
        ASSERT_TRUE(trimmed[0] != ' ' && (trimmed[0] == 0 || trimmed[std::strlen(trimmed) - 1] != ' '));
    }
    UnitsSetToday(0, 0, 0);
}

int TwoDigitsOrNone(const char* p)
{
    if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9')
        return -1;
    return (p[0] - '0') * 10 + p[1] - '0';
}

TEST(BadInput, DamagedStoredDatesDoNotBreakDateArithmetic)
{
    std::mt19937 rng(777);
    // The digits 0 to 5 appear twice, so 16 of the 19 bytes are digits and many dates stay
    // readable. The count comes from sizeof because strlen would stop at the embedded zero byte.
    const char alphabet[] = "0123456789012345\0x\xFF";
    for (int i = 0; i < 50000; ++i) {
        char a[8], b[8];
        for (int j = 0; j < 8; ++j) {
            a[j] = alphabet[rng() % (sizeof alphabet - 1)];
            b[j] = j < 2 ? "20"[j] : (char)('0' + rng() % 10);
        }
        LONG d = DateDifference(a, b);
        ASSERT_LT(std::labs(d), 40000) << std::string(a, 8);
        /* Unreadable dates stay as they are, valid ones stay valid. */
        char before[8], display[9] = {};
        // AddDaysToDate works in place, so the original bytes are kept for the comparison and the
        // message.
        std::memcpy(before, a, 8);
        ConvertDate(display, a, CONVERT_STORED_TO_DISPLAY);
        bool bValid = IsDisplayDate(display);
        LONG n = (LONG)rng();
        AddDaysToDate(a, n);
        ConvertDate(display, a, CONVERT_STORED_TO_DISPLAY);
        if (bValid) {
            ASSERT_TRUE(IsDisplayDate(display)) << std::string(before, 8) << " + " << n;
        } else if (TwoDigitsOrNone(before + 2) < 0 || TwoDigitsOrNone(before + 6) < 0
                   || TwoDigitsOrNone(before + 4) < 1 || TwoDigitsOrNone(before + 4) > 12) {
            // The first two bytes, the century, play no part in this choice. A date with readable
            // digits and a good month but an impossible day, such as February 31, falls through
            // both branches and is not checked.
            ASSERT_EQ(std::memcmp(before, a, 8), 0);
        }
    }
}

}  // namespace
