/*
** The page arithmetic of reports without a device: top and bottom for the
** printer offsets, the page-break decision at its edge, the font choice's
** comparison, the invoice's geometry and margins, the preview's scaling
** and scroll ranges.
*/
#include "reports/pages.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportPages, TopAndBottomFollowThePrintersTopOffset)
{
    struct Case { int nOffset; int nTop; int nBottom; };
    const Case cases[] = {
        {0, 720, 15840 - 720},     /* no offset: half an inch at both ends */
        {75, 645, 15840 + 75 - 720},
        {720, 0, 15840},            /* exactly half an inch */
        {721, 0, 15840},            /* more: the whole printable area */
        {1000, 0, 15840},
    };
    for (const Case& c : cases) {
        int nTop = -1, nBottom = -1;
        SetTopBottom(15840, c.nOffset, &nTop, &nBottom);
        EXPECT_EQ(nTop, c.nTop) << c.nOffset;
        EXPECT_EQ(nBottom, c.nBottom) << c.nOffset;
    }
}

TEST(ReportPages, AnItemThatExactlyFillsThePageStaysOneTwipMoreMoves)
{
    EXPECT_TRUE(PageHasRoom(14000, 1120, 15120));
    EXPECT_FALSE(PageHasRoom(14000, 1121, 15120));
    EXPECT_TRUE(PageHasRoom(0, 0, 0));
    EXPECT_FALSE(PageHasRoom(2000000000, 2000000000, 15120)) << "no overflow";
}

TEST(ReportPages, TwipsFromPixelsTruncatesAndSurvivesNoResolution)
{
    EXPECT_EQ(TwipsFromPixels(2550, 300), 12240);
    EXPECT_EQ(TwipsFromPixels(75, 300), 360);
    EXPECT_EQ(TwipsFromPixels(1, 300), 4);
    EXPECT_EQ(TwipsFromPixels(100, 0), 0);
}

TEST(ReportPages, TheFontChoicePrefersExactThenNarrowerThenCloser)
{
    struct Case { BOOL bHave; WORD wBest; WORD wCandidate; BOOL bBetter; };
    const Case cases[] = {
        {FALSE, 0, 300, TRUE},     /* the first font seen */
        {TRUE, 144, 144, TRUE},    /* an exact width, the last one wins */
        {TRUE, 144, 140, FALSE},   /* nothing replaces an exact width but another */
        {TRUE, 200, 100, TRUE},    /* narrower beats wider, however far */
        {TRUE, 100, 130, TRUE},    /* narrower and closer */
        {TRUE, 130, 100, FALSE},   /* narrower but farther */
        {TRUE, 130, 150, FALSE},   /* wider never beats narrower */
        {TRUE, 200, 160, TRUE},    /* wider and closer than a wider best */
        {TRUE, 160, 200, FALSE},
        {TRUE, 200, 0xFFFF, FALSE},/* widths compare unsigned */
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontIsBetter(c.bHave, c.wBest, c.wCandidate, 144), c.bBetter)
            << c.wBest << " vs " << c.wCandidate;
}

TEST(ReportPages, TheInvoiceGeometryOfALetterPageWithAQuarterInchOffset)
{
    /* The "PDF file" printer: 8 by 10.5 inches printable, 75 pixels of
    ** 300 per inch (360 twips) from the paper's edges. */
    PAGEMEASURE m {11520, 15120, 300, 300, {360, 360}};
    INVOICEGEOMETRY g;
    InvoiceGeometry(&m, 150, 100, 125, &g);
    EXPECT_EQ(g.nLeft, 1440 - 360);
    EXPECT_EQ(g.nRight, 11520 - 1440 + 360);
    EXPECT_EQ(g.nFirstTop, 2160 - 360);
    EXPECT_EQ(g.nTop, 1440 - 360);
    EXPECT_EQ(g.nBottom, 15120 - (1800 - 360));
}

TEST(ReportPages, MarginsReadAsHundredthsOfAnInchWithOneInchForNone)
{
    EXPECT_EQ(InvoiceMarginValue(0), 100);
    EXPECT_EQ(InvoiceMarginValue(-5), 100);
    EXPECT_EQ(InvoiceMarginValue(350), 350);
    EXPECT_EQ(MarginTwips(100), 1440);
    EXPECT_EQ(MarginTwips(333), 4795) << "14.4 per hundredth, truncated";
    EXPECT_EQ(MarginTwips(1), 14);
}

TEST(ReportPages, TheWholePageFillsTheNarrowerSideOfThePageArea)
{
    int x = 0, y = 0;
    PreviewPagePixels(11520, 15120, 96, 96, &x, &y);
    EXPECT_EQ(x, 768);
    EXPECT_EQ(y, 1008);
    RECT rc;
    /* A wide area: the page fills the height and stands in the middle. */
    PreviewWholePageRect(1000, 504, 768, 1008, &rc);
    EXPECT_EQ(rc.top, 2);
    EXPECT_EQ(rc.bottom, 502);
    EXPECT_EQ(rc.left, 308);
    EXPECT_EQ(rc.right, 1000 - 308);
    /* A tall area: the page fills the width. */
    PreviewWholePageRect(384, 2000, 768, 1008, &rc);
    EXPECT_EQ(rc.left, 2);
    EXPECT_EQ(rc.right, 382);
    EXPECT_EQ(rc.top, 748);
    EXPECT_EQ(rc.bottom, 2000 - 748);
}

TEST(ReportPages, ScrollRangesCountWholeInchesAndARemainder)
{
    EXPECT_EQ(PreviewScrollRange(15840), 11) << "a page 11 inches high";
    EXPECT_EQ(PreviewScrollRange(15841), 12);
    EXPECT_EQ(PreviewScrollRange(12240), 9);
    EXPECT_EQ(PreviewScrollRange(0), 0);
}

} // namespace
