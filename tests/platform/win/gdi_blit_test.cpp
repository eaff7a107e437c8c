/*
** Bitmaps and block transfers: every raster operation the application
** uses, the monochrome/colour conversions, stretching, and the OR-then-AND
** transparent drawing of small pictures.
*/
#include "gdi_test_support.h"

#include <gtest/gtest.h>

namespace {

/* A memory DC holding a w x h bitmap (mono or colour) filled with c. */
struct MemBitmap {
    HDC hdc = 0;
    // The bitmap the DC came with is kept in old, to be put back before bm is deleted.
    HBITMAP bm = 0, old = 0;
    MemBitmap(int w, int h, bool mono, COLORREF c)
    {
        hdc = CreateCompatibleDC(0);
        // Without initial bits the contents are undefined, which is why the whole bitmap is filled
        // below. On a monochrome one the fill colour ends up black or white.
        bm = mono ? CreateBitmap(w, h, 1, 1, nullptr) : CreateBitmap(w, h, 1, 32, nullptr);
        old = static_cast<HBITMAP>(SelectObject(hdc, bm));
        HBRUSH b = CreateSolidBrush(c);
        RECT r { 0, 0, w, h };
        FillRect(hdc, &r, b);
        DeleteObject(b);
    }
    ~MemBitmap()
    {
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(hdc, old);
        DeleteObject(bm);
        DeleteDC(hdc);
    }
};

// Turns a COLORREF, which has red in its low byte, into the 0xRRGGBB order of the image's pixels:
// RGB(0x5A, 0xC3, 0x0F) is 0x0FC35A as a number and comes out as 0x5AC30F.
uint32_t rgb(COLORREF c)
{
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

} // namespace

TEST(Blit, EachRasterOperationCombinesPatternSourceAndDestination)
{
    const COLORREF dst = RGB(0x5A, 0xC3, 0x0F), src = RGB(0x3C, 0x99, 0xF0), pat = RGB(0x81, 0x66, 0x24);
    // M cuts the results of ~ back to 24 bits, since the complement also sets the top eight.
    const uint32_t D = rgb(dst), S = rgb(src), P = rgb(pat), M = 0xFFFFFF;
    struct Case {
        const char* name;
        DWORD rop;
        uint32_t want;
    } cases[] = {
        { "SRCCOPY", SRCCOPY, S },           { "SRCPAINT", SRCPAINT, S | D },
        { "SRCAND", SRCAND, S & D },         { "SRCINVERT", SRCINVERT, S ^ D },
        { "SRCERASE", SRCERASE, S & ~D & M }, { "NOTSRCCOPY", NOTSRCCOPY, ~S & M },
        { "NOTSRCERASE", NOTSRCERASE, ~(S | D) & M }, { "MERGECOPY", MERGECOPY, P & S },
        { "MERGEPAINT", MERGEPAINT, (~S | D) & M }, { "PATCOPY", PATCOPY, P },
        { "PATINVERT", PATINVERT, P ^ D },   { "PATPAINT", PATPAINT, (P | ~S | D) & M },
        { "DSTINVERT", DSTINVERT, ~D & M },  { "BLACKNESS", BLACKNESS, 0 },
        { "WHITENESS", WHITENESS, M },       { "PSDPxax", MAKEROP3(0xB8), ((D ^ P) & S) ^ P },
    };
    MemBitmap source(3, 3, false, src);
    for (const Case& c : cases) {
        // A new surface for each case, because the operation overwrites the destination it started
        // from. For SRCAND, for example, the red byte becomes 0x3C & 0x5A = 0x18.
        Surface s(3, 3, 0xFF000000 | D);
        HBRUSH b = CreateSolidBrush(pat);
        SelectObject(s.hdc, b);
        EXPECT_TRUE(BitBlt(s.hdc, 0, 0, 3, 3, source.hdc, 0, 0, c.rop)) << c.name;
        EXPECT_EQ(s.at(1, 1), c.want) << c.name;
        // Takes the brush out of the DC, as a selected object cannot be deleted.
        SelectObject(s.hdc, GetStockObject(WHITE_BRUSH));
        DeleteObject(b);
    }
    /* PatBlt takes no source; a source operation there fails. */
    Surface s(3, 3, 0xFF000000 | D);
    EXPECT_TRUE(PatBlt(s.hdc, 0, 0, 3, 3, DSTINVERT));
    EXPECT_EQ(s.at(2, 2), ~D & M);
    EXPECT_FALSE(PatBlt(s.hdc, 0, 0, 3, 3, SRCCOPY));
}

TEST(Blit, MonochromeSourcesTakeTheDestinationsTextAndBackgroundColours)
{
    /* Left half black, right half white. */
    MemBitmap mono(4, 1, true, RGB(255, 255, 255));
    SetPixel(mono.hdc, 0, 0, RGB(0, 0, 0));
    SetPixel(mono.hdc, 1, 0, RGB(0, 0, 0));
    Surface s(4, 1);
    SetTextColor(s.hdc, RGB(200, 0, 0));
    SetBkColor(s.hdc, RGB(0, 0, 150));
    BitBlt(s.hdc, 0, 0, 4, 1, mono.hdc, 0, 0, SRCCOPY);
    // Black bits take the text colour, 200 being 0xC8, and white bits the background colour, 150
    // being 0x96.
    EXPECT_EQ(s.at(0, 0), 0xC80000u);
    EXPECT_EQ(s.at(3, 0), 0x000096u);

    /* And back: colour equal to the source's background becomes white. */
    MemBitmap colour(2, 1, false, RGB(10, 20, 30));
    SetPixel(colour.hdc, 1, 0, RGB(1, 2, 3));
    // Set on the source DC, not on the target: the source's background colour decides which pixels
    // turn white. Pixel 0 still has that colour, pixel 1 was changed to another.
    SetBkColor(colour.hdc, RGB(10, 20, 30));
    // Starts out black, so a white pixel 0 can only come from the transfer.
    MemBitmap target(2, 1, true, RGB(0, 0, 0));
    BitBlt(target.hdc, 0, 0, 2, 1, colour.hdc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(target.hdc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(target.hdc, 1, 0), RGB(0, 0, 0));
    /* Colours drawn on a monochrome bitmap become black or white. */
    EXPECT_EQ(SetPixel(target.hdc, 0, 0, RGB(250, 240, 100)), RGB(255, 255, 255));
    // SetPixel returns the colour really stored. This one counts as dark in spite of its strong
    // blue.
    EXPECT_EQ(SetPixel(target.hdc, 0, 0, RGB(20, 40, 200)), RGB(0, 0, 0));
}

TEST(Blit, OrThenAndDrawsAPictureInTheTextColourOverAnyBackground)
{
    /* A 4x1 glyph: black "ink" pixels at 1 and 2 on white paper. */
    MemBitmap glyph(4, 1, true, RGB(255, 255, 255));
    SetPixel(glyph.hdc, 1, 0, RGB(0, 0, 0));
    SetPixel(glyph.hdc, 2, 0, RGB(0, 0, 0));
    /* A selected list entry: highlight background, highlight-text colour. */
    Surface s(4, 1, 0xFF2050A0);
    COLORREF background = RGB(0x20, 0x50, 0xA0);
    SetTextColor(s.hdc, RGB(255, 255, 255));
    SetBkColor(s.hdc, background);
    // White paper becomes the background colour and black ink the text colour before the OR. Paper
    // gives 0x2050A0 | 0x2050A0, which changes nothing; ink gives 0x2050A0 | 0xFFFFFF = 0xFFFFFF.
    BitBlt(s.hdc, 0, 0, 4, 1, glyph.hdc, 0, 0, SRCPAINT);
    // With white as background the paper bits leave the destination alone in the AND, while ink is
    // cut to the text colour: (D | T) & T = T for any D. The earlier colour is kept to be put back
    // afterwards.
    COLORREF old = SetBkColor(s.hdc, RGB(255, 255, 255));
    BitBlt(s.hdc, 0, 0, 4, 1, glyph.hdc, 0, 0, SRCAND);
    SetBkColor(s.hdc, old);
    EXPECT_EQ(s.at(0, 0), 0x2050A0u);
    EXPECT_EQ(s.at(1, 0), 0xFFFFFFu);
    EXPECT_EQ(s.at(2, 0), 0xFFFFFFu);
    EXPECT_EQ(s.at(3, 0), 0x2050A0u);
    EXPECT_EQ(GetBkColor(s.hdc), background);
}

TEST(Blit, StretchingDownWithAndKeepsThinBlackLines)
{
    /* A white page with one black row out of every four. */
    MemBitmap page(8, 16, true, RGB(255, 255, 255));
    // Draws rows 1, 5, 9 and 13. LineTo leaves out its end point, so 8 covers columns 0 to 7.
    for (int y = 1; y < 16; y += 4) {
        MoveTo(page.hdc, 0, y);
        LineTo(page.hdc, 8, y);
    }
    Surface s(4, 4);
    // Four source rows fall on one target row. The DC's default stretch mode combines them with
    // AND, so the one black row among the four makes the result black.
    EXPECT_TRUE(StretchBlt(s.hdc, 0, 0, 4, 4, page.hdc, 0, 0, 8, 16, SRCAND));
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(s.at(1, y), 0x000000u) << y;
    /* Dropping rows instead loses them. */
    Surface d(4, 4);
    SetStretchBltMode(d.hdc, COLORONCOLOR);
    StretchBlt(d.hdc, 0, 0, 4, 4, page.hdc, 0, 0, 8, 16, SRCAND);
    // None of the rows that were kept is a black one, so the AND leaves the surface white.
    EXPECT_EQ(inkBox(d.image), QRect());
    /* A negative width mirrors. */
    MemBitmap strip(3, 1, false, RGB(255, 255, 255));
    SetPixel(strip.hdc, 0, 0, RGB(0, 0, 0));
    Surface m(3, 1);
    // Starting at 3 with width -3 fills columns 2, 1, 0 in that order, which puts the black source
    // column 0 at column 2.
    StretchBlt(m.hdc, 3, 0, -3, 1, strip.hdc, 0, 0, 3, 1, SRCCOPY);
    EXPECT_EQ(art(m.image), (std::vector<std::string> { "..#" }));
}

TEST(Blit, OverlappingCopyWithinOneSurfaceReadsBeforeWriting)
{
    Surface s(6, 1);
    SetPixel(s.hdc, 0, 0, RGB(0, 0, 0));
    SetPixel(s.hdc, 1, 0, RGB(0, 0, 0));
    // Source and target overlap by four pixels. Copying from left to right in place would read
    // pixels already overwritten and smear black over the whole row; read first, only columns 1
    // and 2 are painted black.
    BitBlt(s.hdc, 1, 0, 5, 1, s.hdc, 0, 0, SRCCOPY);
    EXPECT_EQ(art(s.image), (std::vector<std::string> { "###..." }));
}

TEST(Blit, BitmapsKeepTheirBitsAndTheirOneDc)
{
    const BYTE bits[4] = { 0xA0, 0x00, 0x50, 0x00 }; /* 4x2: #.#. / .#.# with 1 = white */
    HBITMAP bm = CreateBitmap(4, 2, 1, 1, bits);
    BITMAP info {};
    ASSERT_EQ(GetObject(bm, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmBitsPixel, 1);
    // Rows are padded to 16 bits, so four pixels still take 2 bytes and the two rows 4.
    EXPECT_EQ(info.bmWidthBytes, 2);
    BYTE back[4] = {};
    EXPECT_EQ(GetBitmapBits(bm, sizeof back, back), 4);
    EXPECT_EQ(std::vector<BYTE>(back, back + 4), std::vector<BYTE>(bits, bits + 4));

    HDC a = CreateCompatibleDC(0), b = CreateCompatibleDC(0);
    HGDIOBJ oldA = SelectObject(a, bm);
    EXPECT_NE(oldA, 0);
    EXPECT_EQ(SelectObject(b, bm), 0);          /* already in a */
    EXPECT_FALSE(DeleteObject(bm));             /* selected */
    EXPECT_EQ(GetPixel(a, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(a, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetDeviceCaps(a, BITSPIXEL), 1);
    // Takes its depth from the bitmap selected in a, which is monochrome.
    HBITMAP compatible = CreateCompatibleBitmap(a, 5, 5);
    BITMAP ci {};
    GetObject(compatible, sizeof ci, &ci);
    EXPECT_EQ(ci.bmBitsPixel, 1);
    // Once bm is out of the DC, the deletion refused above succeeds.
    SelectObject(a, oldA);
    EXPECT_TRUE(DeleteObject(bm));
    EXPECT_TRUE(DeleteObject(compatible));
    DeleteDC(a);
    DeleteDC(b);

    /* Creation failures can be injected and are reported as 0. */
    GdiFailBitmapCreations(1);
    // Uses up the one injected failure, so the same call succeeds right after it.
    EXPECT_EQ(CreateBitmap(10, 10, 1, 1, nullptr), 0);
    HBITMAP ok = CreateBitmap(10, 10, 1, 1, nullptr);
    EXPECT_NE(ok, 0);
    DeleteObject(ok);
    EXPECT_EQ(CreateBitmap(0, 10, 1, 1, nullptr), 0);
    // Even at one bit per pixel this would need 12,500 bytes times 100,000 rows, or 1.25 GB.
    EXPECT_EQ(CreateBitmap(100000, 100000, 1, 1, nullptr), 0);
}

TEST(Blit, SystemIconsDrawThirtyTwoPixelsAtThePoint)
{
    HICON icon = LoadIcon(0, IDI_APPLICATION);
    ASSERT_NE(icon, 0);
    EXPECT_EQ(LoadIcon(0, IDI_APPLICATION), icon);
    EXPECT_TRUE(DestroyIcon(icon));             /* shared: kept */
    Surface s(40, 40);
    EXPECT_TRUE(DrawIcon(s.hdc, 4, 4, icon));
    QRect ink = inkBox(s.image);
    EXPECT_TRUE(QRect(4, 4, 32, 32).contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width();
    // Rules out a blank or much too small picture, which the containment check alone would not.
    EXPECT_GT(ink.width(), 16);
    EXPECT_EQ(LoadIcon(0, "no such icon"), 0);
    EXPECT_EQ(LoadBitmap(0, "no such bitmap"), 0);
}
