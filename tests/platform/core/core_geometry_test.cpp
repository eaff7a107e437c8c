/*
 * Checks rectangle arithmetic and rounded scaling with small fixed numbers. Rectangles are
 * half-open, which is why those that share an edge have no common area. A result with no area
 * makes the call return false.
 */
#include "platform/core/geometry.h"

#include <gtest/gtest.h>

TEST(Geometry, RectanglesExcludeTheirRightAndBottomEdges)
{
    RECT r;
    SetRect(&r, 10, 20, 30, 40);
    EXPECT_TRUE(PtInRect(&r, POINT { 10, 20 }));
    EXPECT_TRUE(PtInRect(&r, POINT { 29, 39 }));
    EXPECT_FALSE(PtInRect(&r, POINT { 30, 39 }));
    EXPECT_FALSE(PtInRect(&r, POINT { 29, 40 }));
    // Zero width is enough to be empty, whatever the height.
    RECT e { 5, 5, 5, 9 };
    EXPECT_TRUE(IsRectEmpty(&e));
    EXPECT_TRUE(IsRectEmpty(nullptr));
}

TEST(Geometry, IntersectUnionAndSubtract)
{
    RECT a { 0, 0, 10, 10 }, b { 5, 5, 20, 20 }, c { 10, 0, 20, 10 }, out;
    EXPECT_TRUE(IntersectRect(&out, &a, &b));
    // The cast to a const reference lets the address of a temporary be taken; it lives until the
    // end of the statement.
    EXPECT_TRUE(EqualRect(&out, &(const RECT&)RECT { 5, 5, 10, 10 }));
    /* Touching edges do not overlap. */
    EXPECT_FALSE(IntersectRect(&out, &a, &c));
    EXPECT_TRUE(IsRectEmpty(&out));
    EXPECT_EQ(out.left, 0);

    // An empty rectangle adds nothing to a union, wherever it lies.
    RECT empty { 3, 3, 3, 3 };
    EXPECT_TRUE(UnionRect(&out, &a, &empty));
    EXPECT_TRUE(EqualRect(&out, &a));
    EXPECT_TRUE(UnionRect(&out, &a, &b));
    EXPECT_TRUE(EqualRect(&out, &(const RECT&)RECT { 0, 0, 20, 20 }));

    /* Subtracting a band that covers a whole side shrinks; a hole does not. */
    RECT band { -5, 0, 15, 4 }, hole { 2, 2, 4, 4 };
    EXPECT_TRUE(SubtractRect(&out, &a, &band));
    EXPECT_TRUE(EqualRect(&out, &(const RECT&)RECT { 0, 4, 10, 10 }));
    EXPECT_TRUE(SubtractRect(&out, &a, &hole));
    EXPECT_TRUE(EqualRect(&out, &a));
    EXPECT_FALSE(SubtractRect(&out, &a, &a));
}

TEST(Geometry, MulDivRoundsToNearestAndRejectsBadInput)
{
    // A zero divisor or a result too large for int gives -1. The last row's product is far beyond
    // 32 bits but its quotient fits, so the product has to be kept wider.
    struct Case { int n, num, den, want; } cases[] = {
        { 8, 96, 72, 11 },        /* 10.67 */
        { 7, 1, 2, 4 },           /* 3.5 rounds away from zero */
        { -7, 1, 2, -4 },
        { 720, 300, 1440, 150 },
        { 1, 1, 0, -1 },
        { 0x7FFFFFFF, 4, 1, -1 },
        { 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.n, c.num, c.den), c.want) << c.n << "*" << c.num << "/" << c.den;
}
