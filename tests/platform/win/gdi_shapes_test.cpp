/*
** Lines, shapes, fills, pixels, flood fill, focus rectangles and clipping,
** checked pixel by pixel on small surfaces.
*/
#include "gdi_test_support.h"

#include "platform/win/gdi_surface.h"

#include <QRegion>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> draw(int w, int h, void (*fn)(HDC))
{
    Surface s(w, h);
    fn(s.hdc);
    return art(s.image);
}

} // namespace

TEST(Shapes, RectanglesExcludeTheirRightAndBottomEdges)
{
    /* Pen outline on left..right-1, white fill inside. */
    EXPECT_EQ(draw(6, 5, [](HDC h) { Rectangle(h, 1, 1, 5, 4); }),
              (std::vector<std::string> { "......", ".####.", ".#..#.", ".####.", "......" }));
    /* With the null pen the fill loses a column and a row. */
    EXPECT_EQ(draw(6, 5,
                   [](HDC h) {
                       SelectObject(h, GetStockObject(NULL_PEN));
                       SelectObject(h, GetStockObject(BLACK_BRUSH));
                       Rectangle(h, 1, 1, 5, 4);
                   }),
              (std::vector<std::string> { "......", ".###..", ".###..", "......", "......" }));
    /* FillRect covers left..right-1 x top..bottom-1 with the brush. */
    EXPECT_EQ(draw(6, 5,
                   [](HDC h) {
                       RECT r { 1, 1, 5, 4 };
                       FillRect(h, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
                   }),
              (std::vector<std::string> { "......", ".####.", ".####.", ".####.", "......" }));
    /* FrameRect is one pixel wide on the same rectangle. */
    EXPECT_EQ(draw(6, 5,
                   [](HDC h) {
                       RECT r { 1, 1, 5, 4 };
                       FrameRect(h, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
                   }),
              (std::vector<std::string> { "......", ".####.", ".#..#.", ".####.", "......" }));
}

TEST(Shapes, LinesLeaveOutTheirLastPointSoXorPolylinesJoinCleanly)
{
    EXPECT_EQ(draw(6, 3,
                   [](HDC h) {
                       MoveTo(h, 1, 1);
                       LineTo(h, 5, 1);
                   }),
              (std::vector<std::string> { "......", ".####.", "......" }));
    /* An XOR square drawn as a closed polyline changes every corner once;
    ** drawing it again restores the surface. */
    Surface s(6, 6);
    SelectObject(s.hdc, GetStockObject(WHITE_PEN));
    SetROP2(s.hdc, R2_XORPEN);
    POINT square[5] = { { 1, 1 }, { 4, 1 }, { 4, 4 }, { 1, 4 }, { 1, 1 } };
    Polyline(s.hdc, square, 5);
    EXPECT_EQ(art(s.image), (std::vector<std::string> { "......", ".####.", ".#..#.", ".#..#.", ".####.", "......" }));
    Polyline(s.hdc, square, 5);
    EXPECT_EQ(inkBox(s.image), QRect());
    /* LineTo moves the current position; Polyline does not. */
    MoveTo(s.hdc, 2, 3);
    LineTo(s.hdc, 4, 3);
    Polyline(s.hdc, square, 5);
    EXPECT_EQ(GetCurrentPosition(s.hdc), static_cast<DWORD>(MAKELONG(4, 3)));
}

TEST(Shapes, PolygonOutlinePassesThroughEveryVertex)
{
    Surface s(7, 7);
    SelectObject(s.hdc, GetStockObject(BLACK_BRUSH));
    POINT tri[3] = { { 1, 1 }, { 5, 1 }, { 1, 5 } };
    Polygon(s.hdc, tri, 3);
    QRect box = inkBox(s.image);
    EXPECT_EQ(box, QRect(1, 1, 5, 5));
    EXPECT_EQ(s.at(5, 1), 0x000000u);
    EXPECT_EQ(s.at(1, 5), 0x000000u);
    /* An inverted triangle (drag feedback) is erased by drawing it again. */
    Surface x(9, 9);
    SelectObject(x.hdc, GetStockObject(BLACK_BRUSH));
    SetROP2(x.hdc, R2_NOT);
    POINT arrow[3] = { { 1, 1 }, { 7, 1 }, { 4, 6 } };
    Polygon(x.hdc, arrow, 3);
    EXPECT_EQ(x.at(4, 2), 0x000000u);
    EXPECT_EQ(x.at(1, 1), 0x000000u);
    Polygon(x.hdc, arrow, 3);
    EXPECT_EQ(inkBox(x.image), QRect()) << joined(art(x.image));
}

TEST(Shapes, CurvesFitTheirBoundingBox)
{
    struct Case {
        const char* name;
        void (*fn)(HDC);
    } cases[] = {
        { "ellipse", [](HDC h) { Ellipse(h, 2, 3, 14, 11); } },
        { "roundrect", [](HDC h) { RoundRect(h, 2, 3, 14, 11, 5, 5); } },
        { "full pie", [](HDC h) { Pie(h, 2, 3, 14, 11, 14, 7, 14, 7); } },
        { "full chord", [](HDC h) { Chord(h, 2, 3, 14, 11, 2, 7, 2, 7); } },
    };
    for (const Case& c : cases) {
        Surface s(16, 14);
        SelectObject(s.hdc, GetStockObject(GRAY_BRUSH));
        c.fn(s.hdc);
        EXPECT_EQ(inkBox(s.image), QRect(2, 3, 12, 8)) << c.name << joined(art(s.image));
    }
    /* Outline and fill are symmetric both ways, for even and odd sizes. */
    for (int w : { 12, 13 }) {
        Surface s(16, 14);
        SelectObject(s.hdc, GetStockObject(GRAY_BRUSH));
        Ellipse(s.hdc, 2, 3, 2 + w, 11);
        for (int y = 3; y < 11; ++y)
            for (int x = 2; x < 2 + w; ++x) {
                EXPECT_EQ(s.at(x, y), s.at(2 + w - 1 - (x - 2), y)) << w << ": " << x << "," << y;
                EXPECT_EQ(s.at(x, y), s.at(x, 13 - y)) << w << ": " << x << "," << y;
            }
    }
    /* Drawn twice in XOR the ellipse vanishes: no pixel belongs to both outline and fill. */
    Surface x(16, 14);
    SetROP2(x.hdc, R2_XORPEN);
    SelectObject(x.hdc, GetStockObject(WHITE_PEN));
    SelectObject(x.hdc, GetStockObject(WHITE_BRUSH));
    Ellipse(x.hdc, 2, 3, 14, 11);
    Ellipse(x.hdc, 2, 3, 14, 11);
    EXPECT_EQ(inkBox(x.image), QRect());
    /* A quarter arc from 3 o'clock to 12 o'clock is the upper right of the
    ** ellipse's own outline, pixel for pixel. */
    Surface a(16, 16), e(16, 16);
    Arc(a.hdc, 0, 0, 16, 16, 16, 8, 8, 0);
    Ellipse(e.hdc, 0, 0, 16, 16);
    QRect ink = inkBox(a.image);
    EXPECT_GE(ink.left(), 7);
    EXPECT_LE(ink.bottom(), 8);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (a.at(x, y) == 0) {
                EXPECT_EQ(e.at(x, y), 0u) << x << "," << y;
            }
            if (x >= 9 && y <= 6) {
                EXPECT_EQ(a.at(x, y), e.at(x, y)) << x << "," << y;
            }
        }
    /* Pies and chords drawn twice in XOR vanish. */
    Surface p(20, 20);
    SetROP2(p.hdc, R2_XORPEN);
    SelectObject(p.hdc, GetStockObject(WHITE_PEN));
    SelectObject(p.hdc, GetStockObject(GRAY_BRUSH));
    for (int i = 0; i < 2; ++i) {
        Pie(p.hdc, 1, 1, 19, 19, 19, 10, 10, 19);
        Chord(p.hdc, 1, 1, 19, 19, 19, 1, 1, 19);
    }
    EXPECT_EQ(inkBox(p.image), QRect()) << joined(art(p.image));
}

TEST(Shapes, FloodFillStopsAtTheBorderOrFollowsTheSurface)
{
    /* A black ring with a gap-free border: the inside fills, the outside not. */
    Surface s(12, 12);
    Rectangle(s.hdc, 2, 2, 10, 10);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(s.hdc, red);
    EXPECT_TRUE(FloodFill(s.hdc, 5, 5, RGB(0, 0, 0)));
    EXPECT_EQ(s.at(3, 3), 0xFF0000u);
    EXPECT_EQ(s.at(8, 8), 0xFF0000u);
    EXPECT_EQ(s.at(2, 2), 0x000000u);
    EXPECT_EQ(s.at(1, 1), 0xFFFFFFu);
    /* Starting on the border colour does nothing. */
    EXPECT_FALSE(FloodFill(s.hdc, 2, 5, RGB(0, 0, 0)));

    /* Surface variant: recolour the red area only. */
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(s.hdc, blue);
    EXPECT_TRUE(ExtFloodFill(s.hdc, 4, 4, RGB(255, 0, 0), FLOODFILLSURFACE));
    EXPECT_EQ(s.at(8, 8), 0x0000FFu);
    EXPECT_EQ(s.at(1, 1), 0xFFFFFFu);
    EXPECT_FALSE(ExtFloodFill(s.hdc, 1, 1, RGB(255, 0, 0), FLOODFILLSURFACE));

    /* A fill never leaves the clip region, and cannot start outside it. */
    Surface c(12, 12);
    SelectObject(c.hdc, GetStockObject(BLACK_BRUSH));
    IntersectClipRect(c.hdc, 0, 0, 6, 12);
    EXPECT_TRUE(FloodFill(c.hdc, 1, 1, RGB(255, 0, 0)));
    EXPECT_EQ(inkBox(c.image), QRect(0, 0, 6, 12));
    EXPECT_FALSE(FloodFill(c.hdc, 8, 1, RGB(255, 0, 0)));

    SelectObject(s.hdc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
    DeleteObject(blue);
}

TEST(Shapes, FocusRectangleIsDottedAndToggles)
{
    Surface s(8, 6);
    RECT r { 1, 1, 7, 5 };
    DrawFocusRect(s.hdc, &r);
    EXPECT_EQ(art(s.image), (std::vector<std::string> { "........", ".#.#.#..", "......#.", ".#......", "..#.#.#.", "........" }));
    DrawFocusRect(s.hdc, &r);
    EXPECT_EQ(inkBox(s.image), QRect());
    /* Inverting twice restores as well, on any colour. */
    Surface c(4, 4, 0xFF336699);
    RECT all { 0, 0, 4, 4 };
    InvertRect(c.hdc, &all);
    EXPECT_EQ(c.at(2, 2), 0xCC9966u);
    InvertRect(c.hdc, &all);
    EXPECT_EQ(c.at(2, 2), 0x336699u);
}

TEST(Shapes, PixelsReadBackAndRespectTheClip)
{
    Surface s(4, 4);
    EXPECT_EQ(SetPixel(s.hdc, 1, 2, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(s.hdc, 1, 2), RGB(10, 20, 30));
    EXPECT_EQ(s.at(1, 2), 0x0A141Eu);
    EXPECT_EQ(GetPixel(s.hdc, 9, 9), CLR_INVALID);
    ExcludeClipRect(s.hdc, 0, 0, 2, 4);
    EXPECT_EQ(GetPixel(s.hdc, 1, 2), CLR_INVALID);
    EXPECT_EQ(SetPixel(s.hdc, 0, 0, RGB(0, 0, 0)), CLR_INVALID);
    EXPECT_EQ(s.at(0, 0), 0xFFFFFFu);
}

TEST(Shapes, ClippingCombinesTheWindowRegionWithTheDcClip)
{
    /* A child window at (4, 2) in its top-level image, visible only left of x = 10. */
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(0xFFFFFFFF);
    QRegion visible(QRect(4, 2, 6, 6));
    HDC hdc = GdiCreateSurfaceDC(&image, 7, POINT { 4, 2 }, &visible);
    ASSERT_NE(hdc, 0);
    EXPECT_EQ(GdiSurfaceWindow(hdc), 7);
    RECT box;
    EXPECT_EQ(GetClipBox(hdc, &box), SIMPLEREGION);
    EXPECT_TRUE(EqualRect(&box, &(const RECT&)RECT { 0, 0, 6, 6 }));

    RECT all { -10, -10, 50, 50 };
    ExcludeClipRect(hdc, 1, 1, 3, 3);
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(inkBox(image), QRect(4, 2, 6, 6));
    EXPECT_EQ(image.pixel(5, 3) & 0xFFFFFF, 0xFFFFFFu);  /* the excluded hole */
    RECT drawn;
    GdiGetSurfaceBounds(hdc, &drawn);
    EXPECT_TRUE(EqualRect(&drawn, &(const RECT&)RECT { 4, 2, 10, 8 }));

    /* A selected region replaces the DC clip; region 0 removes it. */
    HRGN rgn = CreateRectRgn(0, 0, 2, 2);
    EXPECT_EQ(SelectClipRgn(hdc, rgn), SIMPLEREGION);
    DeleteObject(rgn);
    EXPECT_TRUE(PtVisible(hdc, 1, 1));
    EXPECT_FALSE(PtVisible(hdc, 3, 3));
    SelectClipRgn(hdc, 0);
    EXPECT_TRUE(PtVisible(hdc, 3, 3));
    EXPECT_FALSE(PtVisible(hdc, 7, 3));

    /* A detached surface draws nothing and stays a valid handle until released. */
    GdiDetachSurface(&image);
    image.fill(0xFFFFFFFF);
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(inkBox(image), QRect());
    EXPECT_TRUE(GdiReleaseSurfaceDC(hdc));
    EXPECT_FALSE(GdiReleaseSurfaceDC(hdc));
}

TEST(Shapes, SystemColourBrushesAndPatterns)
{
    GdiSetSysColorSource([](int index) -> COLORREF { return index == 5 ? RGB(1, 2, 3) : RGB(9, 9, 9); });
    Surface s(4, 4);
    RECT r { 0, 0, 4, 4 };
    FillRect(s.hdc, &r, static_cast<HBRUSH>(5 + 1));
    EXPECT_EQ(s.at(0, 0), 0x010203u);
    GdiSetSysColorSource(nullptr);

    /* A monochrome pattern brush draws black bits in the text colour and
    ** white bits in the background colour. */
    const BYTE bits[16] = { 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0 };
    HBITMAP checker = CreateBitmap(8, 8, 1, 1, bits);
    HBRUSH pattern = CreatePatternBrush(checker);
    SetTextColor(s.hdc, RGB(255, 0, 0));
    SetBkColor(s.hdc, RGB(0, 0, 255));
    FillRect(s.hdc, &r, pattern);
    EXPECT_EQ(s.at(0, 0), 0xFF0000u);
    EXPECT_EQ(s.at(1, 0), 0x0000FFu);
    EXPECT_EQ(s.at(0, 1), 0x0000FFu);
    DeleteObject(pattern);
    DeleteObject(checker);
}

TEST(Objects, HandlesAreValidatedAndSelectedObjectsAreKept)
{
    Surface s(2, 2);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    ASSERT_GT(pen, 0x40);
    HGDIOBJ old = SelectObject(s.hdc, pen);
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    EXPECT_FALSE(DeleteObject(pen));             /* still selected */
    LOGPEN lp {};
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    SelectObject(s.hdc, old);
    EXPECT_TRUE(DeleteObject(pen));
    /* Stale, forged and wrong-kind handles fail without harm. */
    EXPECT_EQ(SelectObject(s.hdc, pen), 0);
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(SelectObject(s.hdc, 0xFFFF), 0);
    EXPECT_EQ(SelectObject(s.hdc, s.hdc), 0);
    EXPECT_FALSE(DeleteObject(s.hdc));
    EXPECT_FALSE(Rectangle(0x1234, 0, 0, 1, 1));
    EXPECT_EQ(GetPixel(0, 0, 0), CLR_INVALID);
    /* Stock objects survive DeleteObject. */
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), OBJ_BRUSH);
}

TEST(Objects, SaveAndRestoreBringBackTheWholeState)
{
    Surface s(2, 2);
    int level = SaveDC(s.hdc);
    EXPECT_EQ(level, 1);
    SetTextColor(s.hdc, RGB(1, 1, 1));
    SetMapMode(s.hdc, MM_TWIPS);
    SelectObject(s.hdc, GetStockObject(NULL_PEN));
    IntersectClipRect(s.hdc, 0, 0, 1, 1);
    EXPECT_EQ(SaveDC(s.hdc), 2);
    SetBkMode(s.hdc, TRANSPARENT);
    EXPECT_TRUE(RestoreDC(s.hdc, -1));
    EXPECT_EQ(GetBkMode(s.hdc), OPAQUE);
    EXPECT_EQ(GetMapMode(s.hdc), MM_TWIPS);
    EXPECT_TRUE(RestoreDC(s.hdc, level));
    EXPECT_EQ(GetTextColor(s.hdc), RGB(0, 0, 0));
    EXPECT_EQ(GetMapMode(s.hdc), MM_TEXT);
    EXPECT_TRUE(PtVisible(s.hdc, 1, 1));
    EXPECT_FALSE(RestoreDC(s.hdc, 1));
}
