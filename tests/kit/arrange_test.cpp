#include "kit/arrange.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ArrangeWeights, EachKindAnswersForEachNewcomer)
{
    struct Case { int own; BOOL minimized; int asking; int weight; } cases[] = {
        { PLACE_DIALOG_1, FALSE, PLACE_DIALOG_1, 6 }, { PLACE_DIALOG_1, FALSE, PLACE_CLIENT, 6 },
        { PLACE_DIALOG_1, FALSE, PLACE_PROFESSIONAL, 2 }, { PLACE_DIALOG_1, TRUE, PLACE_CLIENT, 50 },
        { PLACE_DIALOG_2, FALSE, PLACE_PROFESSIONAL, 6 }, { PLACE_DIALOG_2, FALSE, PLACE_DIALOG_1, 2 },
        { PLACE_DIALOG_3, FALSE, PLACE_ACTIVITY, 6 }, { PLACE_DIALOG_3, FALSE, PLACE_DIALOG_3, 6 },
        { PLACE_DIALOG_OTHER, FALSE, PLACE_DRAWER_0, 6 }, { PLACE_DIALOG_OTHER, FALSE, PLACE_DIALOG_OTHER, 2 },
        { PLACE_DIALOG_OTHER, TRUE, 0, 8 },
        { PLACE_DRAWER_0, FALSE, PLACE_INVOICE, 6 }, { PLACE_DRAWER_OTHER, FALSE, PLACE_DRAWER_0, 2 },
        { PLACE_DRAWER_2, TRUE, PLACE_CLIENT, 50 },
        { PLACE_INVOICE, FALSE, PLACE_INVOICE, 6 }, { PLACE_INVOICE, TRUE, 0, 50 },
        { PLACE_TIMER, FALSE, PLACE_TIMER, 2 }, { PLACE_TIMER, TRUE, PLACE_TIMER, 8 },
        { PLACE_CLIENT, FALSE, PLACE_DIALOG_1, 6 }, { PLACE_CLIENT, FALSE, PLACE_CLIENT, 2 },
        { PLACE_PROFESSIONAL, FALSE, PLACE_DIALOG_2, 6 }, { PLACE_ACTIVITY, FALSE, PLACE_DIALOG_3, 6 },
        { PLACE_ACTIVITY, TRUE, PLACE_DIALOG_3, 8 },
        { PLACE_BILLING, FALSE, PLACE_DRAWER_0, 12 }, { PLACE_BILLING, FALSE, PLACE_DRAWER_OTHER, 12 },
        { PLACE_BILLING, FALSE, PLACE_INVOICE, 2 }, { PLACE_BILLING, TRUE, PLACE_DRAWER_2, 8 },
        { PLACE_CLIENT, FALSE, 0, 2 },       /* the cascade asks with 0 */
        { 0, FALSE, PLACE_CLIENT, 0 }, { 14, FALSE, PLACE_CLIENT, 0 },   /* not a document window */
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArrangeWeight(c.own, c.minimized, c.asking), c.weight)
            << c.own << " minimized " << c.minimized << " asked by " << c.asking;
}

TEST(ArrangeGrid, CellsAreHalfAnIconAndAtMostTwentyFourAcross)
{
    struct Case { int cx, cy, icon; int columns, rows, cxCell, cyCell; BOOL ok; } cases[] = {
        { 640, 480, 32, 24, 24, 26, 20, TRUE },
        { 100, 100, 32, 7, 7, 16, 16, TRUE },     /* 200 / 32 = 6, one more for the rest */
        { 10, 48, 32, 1, 3, 10, 16, TRUE },       /* no whole cell: one of the full width */
        { 2000, 40, 32, 24, 3, 83, 20, TRUE },    /* 4000 / 32 = 125, at most 24 */
        { 2010, 40, 32, 25, 3, 83, 20, TRUE },    /* 24 and the odd one */
        { 0, 480, 32, 0, 0, 0, 0, FALSE },
        { 640, 0, 32, 0, 0, 0, 0, FALSE },
        { 640, 480, 0, 0, 0, 0, 0, FALSE },
    };
    for (const auto& c : cases) {
        ARRANGEGRID g;
        EXPECT_EQ(ArrangeGridSize(c.cx, c.cy, c.icon, c.icon, &g), c.ok) << c.cx << "x" << c.cy;
        if (c.ok) {
            EXPECT_EQ(g.nColumns, c.columns) << c.cx;
            EXPECT_EQ(g.nRows, c.rows) << c.cy;
            EXPECT_EQ(g.cxCell, c.cxCell) << c.cx;
            EXPECT_EQ(g.cyCell, c.cyCell) << c.cy;
        }
    }
}

struct Grid {
    ARRANGEGRID g {};
    std::vector<SHORT> cells;
    Grid(int columns, int rows, int cx, int cy) : cells((size_t)(columns * rows))
    {
        g = ARRANGEGRID { columns, rows, cx, cy, cells.data() };
    }
    SHORT at(int c, int r) const { return cells[(size_t)(r * g.nColumns + c)]; }
};

TEST(ArrangeGrid, WindowsWeighTheCellsTheyOverlap)
{
    Grid grid(4, 3, 10, 10);
    RECT rc = { 5, 0, 20, 10 };   /* right and bottom edges are outside */
    ArrangeAddWindow(&grid.g, &rc, 6);
    RECT rcOff = { 100, 100, 200, 200 };
    ArrangeAddWindow(&grid.g, &rcOff, 50);
    RECT rcNone = { 0, 0, 40, 30 };
    ArrangeAddWindow(&grid.g, &rcNone, 0);
    RECT rcEmpty = { 15, 15, 15, 25 };
    ArrangeAddWindow(&grid.g, &rcEmpty, 50);
    EXPECT_EQ(grid.at(0, 0), 6);
    EXPECT_EQ(grid.at(1, 0), 6);
    EXPECT_EQ(grid.at(2, 0), 0);
    EXPECT_EQ(grid.at(0, 1), 0);
    RECT rcAll = { -50, -50, 500, 500 };
    for (int i = 0; i < 700; ++i)
        ArrangeAddWindow(&grid.g, &rcAll, 50);
    EXPECT_EQ(grid.at(3, 2), 32767);   /* stops at the 16-bit limit */

    Grid small(3, 2, 10, 10);
    for (size_t i = 0; i < small.cells.size(); ++i)
        small.cells[i] = (SHORT)(i + 1);   /* 1 2 3 / 4 5 6 */
    EXPECT_EQ(CalculateRectWeight(small.cells.data(), 3, 2, 0, 0, 2, 2), 1 + 2 + 4 + 5);
    EXPECT_EQ(CalculateRectWeight(small.cells.data(), 3, 2, 2, 1, 5, 5), 6);   /* beyond the grid: 0 */
    EXPECT_EQ(CalculateRectWeight(small.cells.data(), 3, 2, 3, 0, 1, 1), 0);
    EXPECT_EQ(CalculateRectWeight(small.cells.data(), 3, 2, 0, 0, 0, 0), 0);
    /* Sums are not cut to 16 bits: a heavy block never looks light. */
    Grid heavy(24, 24, 10, 10);
    for (SHORT& s : heavy.cells)
        s = 100;
    EXPECT_EQ(CalculateRectWeight(heavy.cells.data(), 24, 24, 0, 0, 24, 24), 57600);
}

bool Same(const RECT& r, int l, int t, int rr, int b)
{
    return r.left == l && r.top == t && r.right == rr && r.bottom == b;
}

const RECT kClient = { 0, 0, 640, 480 };   /* 24 x 24 cells of 26 x 20 with 32-pixel icons */

RECT Place(std::vector<ARRANGEWINDOW> windows, RECT preferred, const RECT* second = nullptr)
{
    RECT out = { -1, -1, -1, -1 };
    EXPECT_TRUE(ArrangeBestRect(&kClient, 32, 32, windows.data(), (int)windows.size(), &preferred, second, &out));
    return out;
}

TEST(Placement, NewWindowsAvoidHeavyPlacesOnlyWhenClearlyBetter)
{
    /* Empty work area: all weights 0, the origin. */
    EXPECT_TRUE(Same(Place({}, { 0, 0, 260, 200 }), 0, 0, 260, 200));

    /* A window at the origin weighing 2 on 10 x 10 cells: 200 against 0 at
    ** column 10 of row 0, the first zero found. */
    std::vector<ARRANGEWINDOW> one = { { { 0, 0, 260, 200 }, 2 } };
    EXPECT_TRUE(Same(Place(one, { 0, 0, 260, 200 }), 260, 0, 520, 200));

    /* Lighter by no more than 20: it stays. 3 x 3 cells of 2 = 18. */
    std::vector<ARRANGEWINDOW> small = { { { 0, 0, 78, 60 }, 2 } };
    EXPECT_TRUE(Same(Place(small, { 0, 0, 78, 60 }), 0, 0, 78, 60));
    std::vector<ARRANGEWINDOW> justOver = { { { 0, 0, 78, 60 }, 3 } };   /* 27 > 20 */
    EXPECT_TRUE(Same(Place(justOver, { 0, 0, 78, 60 }), 78, 0, 156, 60));

    /* Near the right edge the place is pulled back into the work area:
    ** 7 x 7 cells of 16 over 100 x 100, the light column 4 starts at 64. */
    RECT client = { 0, 0, 100, 100 }, pref = { 0, 0, 40, 40 }, out;
    ARRANGEWINDOW left = { { 0, 0, 64, 112 }, 10 };
    ASSERT_TRUE(ArrangeBestRect(&client, 32, 32, &left, 1, &pref, nullptr, &out));
    EXPECT_TRUE(Same(out, 60, 0, 100, 40));

    /* A window bigger than the work area stays at the origin side. */
    EXPECT_TRUE(Same(Place(one, { 0, 0, 900, 700 }), 0, 0, 900, 700));
}

TEST(Placement, SecondChoiceWinsOnlyWhenLighterByMoreThanTwenty)
{
    /* Only a 4 x 5 hole at the origin is free; the lightest preferred
    ** block (in the corner, 20 cells inside the grid) weighs 40. */
    std::vector<ARRANGEWINDOW> hole = {
        { { 104, 0, 640, 480 }, 2 },
        { { 0, 100, 104, 480 }, 2 },
    };
    RECT second = { 0, 0, 104, 100 };
    EXPECT_TRUE(Same(Place(hole, { 0, 0, 520, 400 }, &second), 0, 0, 104, 100));
    hole[0].nWeight = hole[1].nWeight = 1;   /* 0 + 20 is not below 20 */
    EXPECT_TRUE(Same(Place(hole, { 0, 0, 520, 400 }, &second), 120, 80, 640, 480));

    /* Without a light spot the preferred size wins. The scan steps by the
    ** second choice's size, so the preferred block is also weighed where it
    ** reaches past the grid, which counts 0 there: it goes to the corner. */
    std::vector<ARRANGEWINDOW> full = { { { 0, 0, 640, 480 }, 2 } };
    RECT pref = { 0, 0, 520, 400 };
    EXPECT_TRUE(Same(Place(full, pref, &second), 120, 80, 640, 480));

    /* Second choice lighter than the origin, but not by more than 20 than the
    ** best preferred place: the preferred size moves there. */
    std::vector<ARRANGEWINDOW> corner = { { { 0, 0, 260, 200 }, 4 } };
    RECT prefSmall = { 0, 0, 260, 200 };
    RECT secondSmall = { 0, 0, 130, 100 };
    EXPECT_TRUE(Same(Place(corner, prefSmall, &secondSmall), 260, 0, 520, 200));

    /* A work area smaller than the second choice both ways. */
    RECT tiny = { 0, 0, 100, 80 };
    RECT big = { 0, 0, 150, 90 };
    RECT out;
    ASSERT_TRUE(ArrangeBestRect(&tiny, 32, 32, nullptr, 0, &pref, &big, &out));
    EXPECT_TRUE(Same(out, 0, 0, 150, 90));
}

TEST(Placement, NoCellsNoPlace)
{
    RECT empty = { 0, 0, 0, 300 };
    RECT pref = { 0, 0, 100, 100 }, out = { 7, 7, 7, 7 };
    EXPECT_FALSE(ArrangeBestRect(&empty, 32, 32, nullptr, 0, &pref, nullptr, &out));
    EXPECT_TRUE(Same(out, 7, 7, 7, 7));
}

TEST(Placement, EqualWeightsTakeTheFirstPlaceInRowOrder)
{
    /* Two light columns, 0-weight both: the scan stops at the first. */
    Grid grid(6, 2, 10, 10);
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 2; ++r)
            grid.cells[(size_t)(r * 6 + c)] = (SHORT)(c == 2 || c == 4 ? 1 : 30);
    RECT client = { 0, 0, 60, 20 }, pref = { 0, 0, 10, 20 }, out;
    FindBestRect(grid.cells.data(), 6, 2, 10, 10, &client, &pref, nullptr, &out);
    EXPECT_TRUE(Same(out, 20, 0, 30, 20));
}

TEST(Cascade, WrapsEachAxisOnItsOwn)
{
    const int n = 30, g = 20;
    std::vector<SIZE> sizes((size_t)n, SIZE { 200, 150 });
    sizes[0] = SIZE { 300, 100 };
    std::vector<RECT> out((size_t)n);
    CascadeRects(n, sizes.data(), 500, 300, g, out.data());
    /* Column limit 500 - 160 = 340, row limit 300 - 40 = 260. */
    EXPECT_TRUE(Same(out[29], 0, 0, 200, 150));      /* the bottom window first, at the origin */
    EXPECT_TRUE(Same(out[28], 20, 20, 220, 170));
    EXPECT_EQ(out[29 - 13].top, 260);
    EXPECT_EQ(out[29 - 14].top, 0);                   /* y passed 260 */
    EXPECT_EQ(out[29 - 17].left, 340);
    EXPECT_EQ(out[29 - 18].left, 0);                  /* x passed 340 */
    EXPECT_EQ(out[29 - 18].top, 80);
    EXPECT_TRUE(Same(out[0], 220, 20, 520, 120));     /* the topmost, with its own size */
    CascadeRects(0, nullptr, 500, 300, g, nullptr);
}

}  // namespace
