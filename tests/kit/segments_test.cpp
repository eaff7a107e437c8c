#include "kit/segments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool Same(const RECT& r, int l, int t, int rr, int b)
{
    return r.left == l && r.top == t && r.right == rr && r.bottom == b;
}

TEST(Segments, RectanglesOfADigitCell)
{
    /* s 10: stroke 2, middle bar at y + 10 - 1 - 0. */
    const int want10[7][4] = {
        { 102, 50, 108, 52 }, { 108, 52, 110, 59 }, { 108, 61, 110, 68 }, { 102, 68, 108, 70 },
        { 100, 61, 102, 68 }, { 100, 52, 102, 59 }, { 102, 59, 108, 61 },
    };
    RECT r[2];
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(SegmentRects(100, 50, 10, i, r), 1);
        EXPECT_TRUE(Same(r[0], want10[i][0], want10[i][1], want10[i][2], want10[i][3])) << "segment " << i;
    }
    ASSERT_EQ(SegmentRects(100, 50, 10, SEGMENT_COLON, r), 2);
    EXPECT_TRUE(Same(r[0], 99, 55, 101, 57));
    EXPECT_TRUE(Same(r[1], 99, 65, 101, 67));
    /* s 7: stroke 1, odd, so the middle bar moves up by one and the colon is 1 wide. */
    SegmentRects(0, 0, 7, 6, r);
    EXPECT_TRUE(Same(r[0], 1, 6, 6, 7));
    SegmentRects(0, 0, 7, SEGMENT_COLON, r);
    EXPECT_TRUE(Same(r[0], 0, 3, 1, 4));
    EXPECT_TRUE(Same(r[1], 0, 10, 1, 11));
    /* Below 5 the stroke stays 1. */
    SegmentRects(0, 0, 3, 0, r);
    EXPECT_TRUE(Same(r[0], 1, 0, 2, 1));
    SegmentRects(0, 0, 0, 1, r);
    EXPECT_TRUE(Same(r[0], -1, 1, 0, 0));
    EXPECT_EQ(SegmentRects(0, 0, 10, 8, r), 0);
    EXPECT_EQ(SegmentRects(0, 0, 10, -1, r), 0);
}

/* Paints the lit rectangles into a small picture, '#' lit, '.' unlit, ' ' none. */
std::vector<std::string> Picture(const SEGMENTRECT* a, int n, int cx, int cy)
{
    std::vector<std::string> rows((size_t)cy, std::string((size_t)cx, ' '));
    for (int i = 0; i < n; ++i)
        for (int y = a[i].rc.top; y < a[i].rc.bottom; ++y)
            for (int x = a[i].rc.left; x < a[i].rc.right; ++x)
                if (x >= 0 && y >= 0 && x < cx && y < cy)
                    rows[(size_t)y][(size_t)x] = a[i].bLit ? '#' : '.';
    return rows;
}

TEST(Segments, DigitsLightTheirSegments)
{
    const char* lit[10] = { "012345", "12", "01346", "01236", "1256", "02356", "023456", "0125", "0123456", "012356" };
    for (int d = 0; d < 10; ++d) {
        SEGMENTRECT a[7];
        ASSERT_EQ(DigitSegments(0, 0, 10, d, a), 7);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(a[i].bLit, std::string(lit[d]).find((char)('0' + i)) != std::string::npos)
                << "digit " << d << " segment " << i;
    }
    SEGMENTRECT a[7];
    ASSERT_EQ(DigitSegments(1, 0, 5, 7, a), 7);
    EXPECT_EQ(Picture(a, 7, 7, 10), (std::vector<std::string> {
        "  ###  ",
        " #   # ",
        " #   # ",
        " #   # ",
        " #...# ",
        " .   # ",
        " .   # ",
        " .   # ",
        " .   # ",
        "  ...  ",
    }));
    EXPECT_EQ(DigitSegments(0, 0, 10, 10, a), 0);
    EXPECT_EQ(DigitSegments(0, 0, 10, -1, a), 0);
    ASSERT_EQ(DigitSegments(0, 0, 10, SEGMENT_COLON_UNLIT, a), 2);
    EXPECT_FALSE(a[0].bLit);
    ASSERT_EQ(DigitSegments(0, 0, 10, SEGMENT_COLON_LIT, a), 2);
    EXPECT_TRUE(a[1].bLit);
}

/* The digits a time shows, read back from its rectangles: each 7-segment
** group by its lit pattern, "." for an unlit colon, ":" for a lit one. */
std::string Digits(const SEGMENTRECT* a, int n)
{
    const int patterns[10] = { 0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x27, 0x7F, 0x6F };
    std::string s;
    int i = 0;
    while (i < n) {
        /* A colon is two squares one above the other; no segment of a
        ** digit of this size is square. */
        const RECT& r = a[i].rc;
        bool bColon = i + 1 < n && r.right - r.left == r.bottom - r.top && a[i + 1].rc.left == r.left;
        if (bColon) {
            s += a[i].bLit ? ':' : '.';
            i += 2;
            continue;
        }
        int bits = 0;
        for (int k = 0; k < 7; ++k)
            bits |= a[i + k].bLit << k;
        for (int d = 0; d < 10; ++d)
            if (patterns[d] == bits)
                s += (char)('0' + d);
        i += 7;
    }
    return s;
}

TEST(TimeLayout, DigitsColonAndSeconds)
{
    RECT rc = { 0, 0, 140, 60 };
    SEGMENTRECT a[TIME_MAX_SEGMENTS];
    struct Case { LONG seconds; WORD flags; const char* digits; } cases[] = {
        { 0, TIME_COLON_LIT | TIME_NO_SECONDS, "00:00" },
        { 0, TIME_COLON_UNLIT | TIME_NO_SECONDS, "00.00" },
        { 35999, TIME_COLON_LIT, "09:5959" },
        { 36000, TIME_COLON_LIT | TIME_NO_SECONDS, "10:00" },
        { 3600 * 23 + 60 * 45 + 7, TIME_COLON_LIT, "23:4507" },
        { 0, 0, "000000" },                                    /* no colon at all */
        { 0, TIME_COLON_LIT | TIME_COLON_UNLIT, "000000" },    /* 48: no colon either */
        { 360000, TIME_COLON_LIT | TIME_NO_SECONDS, "0:00" },  /* 100 hours: the tens cell stays empty */
    };
    for (const auto& c : cases) {
        int n = TimeSegments(&rc, c.seconds, c.flags, a);
        EXPECT_EQ(Digits(a, n), c.digits) << c.seconds << " flags " << c.flags;
    }
}

TEST(TimeLayout, PositionsAndSizes)
{
    SEGMENTRECT a[TIME_MAX_SEGMENTS];
    /* 140 x 60, not wide: s = 20, first x = 0 + 0 + 0 + 10, top = 10. */
    RECT rc = { 0, 0, 140, 60 };
    int n = TimeSegments(&rc, 0, TIME_COLON_LIT, a);
    ASSERT_EQ(n, 7 * 6 + 2);
    const int lefts[] = { 10, 40, 80, 110 };   /* upper left segment of each big digit */
    for (int k = 0; k < 4; ++k) {
        int i = k < 2 ? 7 * k : 7 * k + 2;
        EXPECT_EQ(a[i + 5].rc.left, lefts[k]) << k;
        EXPECT_EQ(a[i + 0].rc.top, 10);
        EXPECT_EQ(a[i + 3].rc.bottom, 50);   /* 2s high */
    }
    EXPECT_EQ(a[14].rc.left, 70 - 2);        /* colon centred on x = 70, stroke 4 */
    EXPECT_EQ(a[14].rc.top, 20);
    EXPECT_EQ(a[30 + 5].rc.left, 140);       /* seconds, size 10 */
    EXPECT_EQ(a[30 + 3].rc.bottom, 30);
    EXPECT_EQ(a[37 + 5].rc.left, 155);

    /* Too low for the width: the size follows the height. */
    RECT rcLow = { 5, 5, 145, 35 };
    TimeSegments(&rcLow, 0, TIME_COLON_LIT | TIME_NO_SECONDS, a);
    EXPECT_EQ(a[3].rc.bottom - a[0].rc.top, 20);                 /* s = 10 */
    EXPECT_EQ(a[5].rc.left, 5 + (140 - 70) / 2 + 0 + 5);
    EXPECT_EQ(a[0].rc.top, 5 + (30 - 20) / 2);

    /* Wide, odd size: s = 99 / 9 = 11, first x = (99 - 99) / 2 + 1 * 3 + 5. */
    RECT rcWide = { 0, 0, 99, 100 };
    TimeSegments(&rcWide, 0, TIME_WIDE | TIME_NO_SECONDS, a);
    EXPECT_EQ(a[5].rc.left, 8);
    EXPECT_EQ(a[7 + 5].rc.left, 8 + 16);

    /* A rectangle with no room paints degenerate cells without trouble. */
    RECT rcNone = { 0, 0, 0, 0 };
    EXPECT_EQ(TimeSegments(&rcNone, 12345, TIME_COLON_LIT, a), 7 * 6 + 2);
}

}  // namespace
