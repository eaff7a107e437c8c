/*
 * Compares the report formatters and the line wrapper with literal expected results. The expected
 * strings keep their leading and trailing blanks, so spacing counts as part of the result. Amount
 * and Lines turn the buffer and offset interfaces into values that can be compared whole. The
 * tests share no data; their one common step is the resource registration, done before the first
 * of them runs.
 */
#include "reports/formats.h"

#include "resources/app.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// gtest calls SetUpTestSuite once for the suite, so the registration is also in place when a
// filter runs a single test.
struct Formats : ::testing::Test {
    static void SetUpTestSuite() { CxRegisterAppResources(); }
};

// The text is copied into the returned string before buf goes out of scope. The longest text
// expected here, "$ (21,474,836.48)", has 17 characters, well within 64.
std::string Amount(LONG cents, WORD flags)
{
    char buf[64];
    FormatAmount(cents, flags, buf, sizeof buf);
    return buf;
}

TEST_F(Formats, MoneyGroupsDigitsAndFramesNegatives)
{
    // A positive amount ends in a blank where a negative one has its closing parenthesis, which
    // keeps the cents aligned in a right-aligned column. For zero, FMT_ZERO_DIGITS wins over
    // FMT_ZERO_NC, and no dollar sign appears even with FMT_DOLLAR. INT32_MIN is there because its
    // magnitude, 2147483648, does not fit a signed 32-bit value.
    struct Case { LONG cents; WORD flags; const char* text; } cases[] = {
        { 123456789, 0, " 1,234,567.89 " },
        { -12345, 0, " (123.45)" },
        { 500, FMT_DOLLAR, "$ 5.00 " },
        { 0, 0, "- 0 - " },
        { 0, FMT_ZERO_NC, "N/C " },
        { 0, FMT_ZERO_DIGITS | FMT_ZERO_NC | FMT_DOLLAR, "0.00 " },
        { -100000, FMT_NO_COMMAS, " (1000.00)" },
        { 100000, FMT_DOLLAR, "$ 1,000.00 " },
        { -100000, FMT_DOLLAR, "$ (1,000.00)" },
        { 1, 0, " 0.01 " },
        { -1, 0, " (0.01)" },
        { 99999, 0, " 999.99 " },
        { 12345678, 0, " 123,456.78 " },      /* a full first group takes no comma */
        { -12345678, 0, " (123,456.78)" },
        { INT32_MAX, 0, " 21,474,836.47 " },
        { INT32_MIN, FMT_DOLLAR, "$ (21,474,836.48)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Amount(c.cents, c.flags), c.text) << c.cents << " flags " << c.flags;
}

TEST_F(Formats, DoubleMoneyHoldsSumsBeyondThirtyTwoBits)
{
    char buf[64];
    // The double is in cents as well: 1e13 cents are 100,000,000,000.00, far above the
    // 2,147,483,647 a 32-bit value can hold.
    FormatDoubleAmount(1e13, 0, buf, sizeof buf);
    EXPECT_STREQ(buf, " 100,000,000,000.00 ");
    FormatDoubleAmount(-123456.0, FMT_DOLLAR, buf, sizeof buf);
    EXPECT_STREQ(buf, "$ (1,234.56)");
    FormatDoubleAmount(0.0, FMT_ZERO_NC, buf, sizeof buf);
    EXPECT_STREQ(buf, "N/C ");
    /* The buffer is cleared and the text cut to fit. */
    char small[8];
    // The fill makes a missing terminator visible. Eight bytes leave room for seven characters, so
    // " 1,234,567.89 " is cut to " 1,234,".
    std::memset(small, 'x', sizeof small);
    FormatDoubleAmount(123456789.0, 0, small, sizeof small);
    EXPECT_STREQ(small, " 1,234,");
    // 1e300 has about 300 digits. The result must stop at exactly 63 characters, leaving the last
    // byte for the terminator.
    FormatDoubleAmount(1e300, 0, buf, sizeof buf);
    EXPECT_EQ(std::strlen(buf), sizeof buf - 1);
}

TEST_F(Formats, DurationsWithTheirTrailingSpace)
{
    // Minutes are split into hours and minutes: 5999 is 99 * 60 + 59, and 6000 widens the hours to
    // three digits. Fractions are dropped toward zero, so 0.9 counts as zero and -90.7 gives
    // "-01:30 ". The fractional cases run through FormatDoubleTime alone.
    struct Case { double minutes; const char* text; } cases[] = {
        { 0, "- 0 - " }, { 90, "01:30 " }, { 59, "00:59 " }, { 5999, "99:59 " },
        { 6000, "100:00 " }, { -6000, "-100:00 " }, { -1, "-00:01 " },
        { 0.9, "- 0 - " }, { 90.7, "01:30 " }, { -90.7, "-01:30 " },
        { 6e9, "100000000:00 " },
    };
    for (const auto& c : cases) {
        char buf[32];
        FormatDoubleTime(c.minutes, buf, sizeof buf);
        EXPECT_STREQ(buf, c.text) << c.minutes;
        if (c.minutes == (LONG)c.minutes) {
            FormatTime((LONG)c.minutes, buf, sizeof buf);
            EXPECT_STREQ(buf, c.text) << c.minutes;
        }
    }
}

TEST_F(Formats, DatesWithMonthNames)
{
    // Stored dates are eight characters, year, month, day; the day loses its leading zero in the
    // text. A month of 00 or 13, letters, or eight NULs must give an empty string rather than a
    // partial date.
    struct Case { const char* stored; const char* text; } cases[] = {
        { "19920105", "January 5, 1992" }, { "20001231", "December 31, 2000" },
        { "20240229", "February 29, 2024" },
        { "20241301", "" }, { "20240001", "" }, { "2024ab01", "" }, { "\0\0\0\0\0\0\0\0", "" },
    };
    for (const auto& c : cases) {
        char buf[32];
        FormatDate(c.stored, buf, sizeof buf);
        EXPECT_STREQ(buf, c.text);
    }
}

TEST_F(Formats, CityLinesAndBillingDigits)
{
    // Separators belong to the part they introduce: the comma appears only with a state, the two
    // blanks only with a zip.
    struct Case { const char* city; const char* state; const char* zip; const char* text; } cases[] = {
        { "Springfield", "IL", "62701", "Springfield, IL  62701" },
        { "Springfield", "", "62701", "Springfield  62701" },
        { "Springfield", "IL", "", "Springfield, IL" },
        { "", "", "", "" },
    };
    for (const auto& c : cases) {
        char buf[64];
        FormatCity(c.city, c.state, c.zip, buf, sizeof buf);
        EXPECT_STREQ(buf, c.text);
    }
    // Both strings are read with one index, so they must stay the same length and order. C, P and
    // A match in either case; other characters, including one above 127, fall to 4.
    const char* letters = "CcPpAaNx\xC7";
    const char* digits = "11223344" "4";
    for (int i = 0; letters[i]; ++i) {
        char buf[4];
        GetBillingOptions(letters[i], buf, sizeof buf);
        EXPECT_EQ(buf[0], digits[i]) << letters[i];
        EXPECT_EQ(buf[1], '\0');
    }
}

TEST_F(Formats, PaymentTerms)
{
    // Eight NULs stand for a date that is not set.
    char zeros[8] = {};
    // Days count from the invoice date, 20240101: 20240131 is 30 days later, and 20240301 is 60
    // because February 2024 has 29. The percent is in thousandths, so 1234 reads 1.234%. The
    // discount part needs a percent above zero and a discount date after the invoice date. A due
    // date that is unset or equal to the invoice date gives "Due Upon Receipt" whatever the
    // discount says.
    struct Case { const char* due; const char* discount; LONG percent; const char* text; } cases[] = {
        { "20240131", "20240111", 2000, "2%/10 Net 30" },
        { "20240131", "20240111", 2500, "2.5%/10 Net 30" },
        { "20240131", "20240111", 1234, "1.234%/10 Net 30" },
        { "20240131", "20240111", 0, "Net 30" },
        { "20240131", "20240101", 2000, "Net 30" },     /* discount date = invoice date */
        { "20240101", "20240101", 2000, "Due Upon Receipt" },
        { "20240101", zeros, 2000, "Due Upon Receipt" },
        { zeros, zeros, 0, "Due Upon Receipt" },
        { "20231231", zeros, 0, "Net -1" },
        { "20240301", "20240215", 500, "0.5%/45 Net 60" },
    };
    for (const auto& c : cases) {
        char buf[64];
        FormatTerms("20240101", c.due, c.discount, c.percent, buf, sizeof buf);
        EXPECT_STREQ(buf, c.text) << c.due;
    }
}

std::vector<std::string> Lines(const char* text, int perLine, int skip)
{
    // The first call has no array and only counts; the second fills an array of exactly that size
    // and must return the same count.
    int n = WrapText(text, perLine, skip, nullptr, 0);
    std::vector<TEXTLINE> lines((size_t)n);
    EXPECT_EQ(WrapText(text, perLine, skip, lines.data(), n), n);
    std::vector<std::string> out;
    // Each line is an offset and a length into the original text, not a copy.
    for (const TEXTLINE& l : lines)
        out.emplace_back(text + l.iStart, (size_t)l.nLength);
    return out;
}

using V = std::vector<std::string>;

TEST_F(Formats, WrappingBreaksAtSpacesAndCutsLongWords)
{
    EXPECT_EQ(Lines("", 10, WRAP_SKIP_ALL_SPACES), V {});
    EXPECT_EQ(Lines("short", 10, WRAP_SKIP_ALL_SPACES), V { "short" });
    EXPECT_EQ(Lines("exactly10c", 10, WRAP_SKIP_ALL_SPACES), V { "exactly10c" });
    EXPECT_EQ(Lines("the quick brown fox jumps", 10, WRAP_SKIP_ALL_SPACES),
              (V { "the quick", "brown fox", "jumps" }));
    EXPECT_EQ(Lines("abcdefghij klm", 10, WRAP_SKIP_ALL_SPACES), (V { "abcdefghij", "klm" }));
    EXPECT_EQ(Lines("abcdefghijklmnopqrstuvwxy", 10, WRAP_SKIP_ALL_SPACES),
              (V { "abcdefghij", "klmnopqrst", "uvwxy" }));
    EXPECT_EQ(Lines("ab abcdefghijklmnop", 10, WRAP_SKIP_ALL_SPACES), (V { "ab", "abcdefghij", "klmnop" }));
    // The only space is the first character; breaking there would give an empty line, so the word
    // is cut at ten characters, blank included.
    EXPECT_EQ(Lines(" abcdefghijklm", 10, WRAP_SKIP_ALL_SPACES), (V { " abcdefghi", "jklm" }));
    /* Drawing skips every space after a break, measuring only one. */
    EXPECT_EQ(Lines("ab    cd", 3, WRAP_SKIP_ALL_SPACES), (V { "ab ", "cd" }));
    // The break falls on the space at index 3. Skipping only that one starts the next line at
    // index 4, which leaves a line of a single blank before "cd".
    EXPECT_EQ(Lines("ab    cd", 3, WRAP_SKIP_ONE_SPACE), (V { "ab ", " ", "cd" }));
    EXPECT_EQ(Lines("one   two three", 5, WRAP_SKIP_ALL_SPACES), (V { "one  ", "two", "three" }));
    EXPECT_EQ(Lines("abc      ", 3, WRAP_SKIP_ALL_SPACES), V { "abc" });
    EXPECT_EQ(Lines("abc      ", 3, WRAP_SKIP_ONE_SPACE), (V { "abc", "   ", " " }));
    /* A line of one character still progresses. */
    EXPECT_EQ(Lines("ab c", 0, WRAP_SKIP_ALL_SPACES), (V { "a", "b", "c" }));
    /* Only the first nMax lines are written. */
    TEXTLINE one[1];
    // The return value is still the full count, 3, although the array takes one line.
    EXPECT_EQ(WrapText("aaa bbb ccc", 3, WRAP_SKIP_ALL_SPACES, one, 1), 3);
    EXPECT_EQ(one[0].iStart, 0);
    EXPECT_EQ(one[0].nLength, 3);
}

TEST_F(Formats, TextHeightCountsMeasuredLines)
{
    // (11520 - 720) / 144 is 75 characters. A column that is empty or reversed, or a character
    // width of zero, gives 1, so wrapping can still advance.
    EXPECT_EQ(WrapLineWidth(720, 11520, 144), 75);
    EXPECT_EQ(WrapLineWidth(720, 720, 144), 1);
    EXPECT_EQ(WrapLineWidth(720, 0, 144), 1);
    EXPECT_EQ(WrapLineWidth(0, 1000, 0), 1);
    EXPECT_EQ(GetFormattedTextHeight("", 0, 1440, 144, 200), 0);
    EXPECT_EQ(GetFormattedTextHeight("the quick brown fox jumps", 0, 1440, 144, 200), 600);
    // 432 / 144 gives three characters a line. Measuring skips one space per break and counts
    // three lines, where drawing the same text would give two.
    EXPECT_EQ(GetFormattedTextHeight("ab    cd", 0, 432, 144, 100), 300);
    // 479 letters at ten a line make 47 full lines and one of nine: 48 lines of height 10.
    std::string word(479, 'w');
    EXPECT_EQ(GetFormattedTextHeight(word.c_str(), 0, 1440, 144, 10), 480);
}

}  // namespace
