/*
** Fonts, metrics and text: the face mapping, the one metric rule across
** devices, TextOut alignment and backgrounds, and DrawText's formatting.
*/
#include "gdi_test_support.h"

#include "platform/win/gdi_device.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A negative height asks for the character height without internal leading, a positive one for the
// whole cell. The tests pass negative heights, which lets them work out the expected leading from
// the request.
HFONT helv(int height, int weight = FW_NORMAL)
{
    return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Helv");
}

HDC infoContext(int dpi)
{
    // The sizes grow with the resolution, so 300 dpi gives 2400 by 3000, and contexts of different
    // dpi describe the same physical area.
    GdiDeviceInfo info { dpi, dpi, 8 * dpi, 10 * dpi, 1, DT_RASPRINTER };
    return GdiCreateInfoContext(&info);
}

/* The report mapping: twips, y down. */
void twips(HDC hdc)
{
    SetMapMode(hdc, MM_ANISOTROPIC);
    // The extents take effect only in a mode that allows scaling, so the mode is set first. 1440
    // units then span one inch: a pixel is 15 units at 96 dpi and 4.8 at 300.
    SetWindowExt(hdc, 1440, 1440);
    SetViewportExt(hdc, GetDeviceCaps(hdc, LOGPIXELSX), GetDeviceCaps(hdc, LOGPIXELSY));
}

bool sameMetrics(const TEXTMETRIC& a, const TEXTMETRIC& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// Names match whatever their case. An empty or unknown name falls back on the pitch and family:
// fixed pitch gives Courier, FF_ROMAN gives Tms Rmn, and no hint at all gives Helv.
TEST(Text, FacesMapByNameAndPitch)
{
    HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(ic, 0);
    struct Case {
        const char* face;
        BYTE pitchFamily;
        const char* mapped;
        bool fixed;
    } cases[] = {
        { "Helv", VARIABLE_PITCH | FF_SWISS, "Helv", false },
        { "helv", 0, "Helv", false },
        { "Courier", 0, "Courier", true },
        { "Courier 10cpi", FIXED_PITCH | FF_MODERN, "Courier 10cpi", true },
        { "", FIXED_PITCH | FF_MODERN, "Courier", true },
        { "No Such Face", FF_ROMAN, "Tms Rmn", false },
        { "No Such Face", 0, "Helv", false },
    };
    for (const Case& c : cases) {
        HFONT f = CreateFont(-12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, c.pitchFamily, c.face);
        HGDIOBJ old = SelectObject(ic, f);
        char face[LF_FACESIZE] = {};
        GetTextFace(ic, sizeof face, face);
        EXPECT_STREQ(face, c.mapped) << c.face;
        TEXTMETRIC tm {};
        ASSERT_TRUE(GetTextMetrics(ic, &tm));
        /* Despite its name, the bit is set for variable pitch. */
        EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, c.fixed) << c.face;
        // The range is inclusive, so 'i' to 'k' fills three entries. The narrow 'i' and the wider
        // 'k' can only be equal in a fixed pitch face.
        int w[3] = {};
        GetCharWidth(ic, 'i', 'k', w);
        if (c.fixed) {
            EXPECT_EQ(w[0], w[2]) << c.face;
        }
        // The font has to leave the DC before it is deleted, and the next case starts from the
        // original one.
        SelectObject(ic, old);
        DeleteObject(f);
    }
    DeleteDC(ic);
}

TEST(Text, OneMetricRuleForEveryDevice)
{
    /* Same resolution, three kinds of DC: identical metrics and extents. */
    Surface s(10, 10);
    HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    HDC mem = CreateCompatibleDC(0);
    HFONT f = helv(-11);
    TEXTMETRIC tm[3];
    DWORD ext[3];
    HDC dcs[3] = { s.hdc, ic, mem };
    for (int i = 0; i < 3; ++i) {
        SelectObject(dcs[i], f);
        GetTextMetrics(dcs[i], &tm[i]);
        // 15 is the length of the string. The result packs the width in the low word and the
        // height in the high word.
        ext[i] = GetTextExtent(dcs[i], "Invoice 1992-04", 15);
    }
    EXPECT_TRUE(sameMetrics(tm[0], tm[1]));
    EXPECT_TRUE(sameMetrics(tm[0], tm[2]));
    EXPECT_EQ(ext[0], ext[1]);
    EXPECT_EQ(ext[0], ext[2]);
    EXPECT_EQ(tm[0].tmHeight, tm[0].tmAscent + tm[0].tmDescent);
    // The font was asked for at -11, so whatever the cell has beyond 11 pixels is internal
    // leading.
    EXPECT_EQ(tm[0].tmInternalLeading, tm[0].tmHeight - 11);
    EXPECT_EQ(static_cast<int>(HIWORD(ext[0])), tm[0].tmHeight);

    /* Twice the resolution: twice the sizes, within rounding. */
    HDC hi = infoContext(192);
    HFONT f2 = helv(-22);
    SelectObject(hi, f2);
    TEXTMETRIC t2 {};
    GetTextMetrics(hi, &t2);
    EXPECT_NEAR(t2.tmHeight, 2 * tm[0].tmHeight, 1);
    EXPECT_NEAR(t2.tmAveCharWidth, 2 * tm[0].tmAveCharWidth, 1);
    // Each character's width is rounded to whole pixels on its own, so the tolerance is one pixel
    // for each of the 15 characters.
    EXPECT_NEAR(LOWORD(GetTextExtent(hi, "Invoice 1992-04", 15)), 2 * LOWORD(ext[0]), 15);

    /* The same request in twips on a 96 and a 300 dpi device agrees to the device pixel. */
    HDC lo = infoContext(96), pr = infoContext(300);
    // The width alone picks the size here: 144 twips is a tenth of an inch, ten characters to the
    // inch.
    HFONT report = CreateFont(0, 144, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH | FF_MODERN, "Courier 10cpi");
    int widths[2];
    HDC pair[2] = { lo, pr };
    for (int i = 0; i < 2; ++i) {
        twips(pair[i]);
        SelectObject(pair[i], report);
        TEXTMETRIC t {};
        GetTextMetrics(pair[i], &t);
        widths[i] = t.tmAveCharWidth;
    }
    // At 300 dpi 144 twips are exactly 30 pixels and convert back without loss. At 96 dpi they are
    // 9.6 pixels; rounding to 10 would give 150 twips, hence the tolerance of one pixel, 15 twips.
    EXPECT_EQ(widths[1], 144);
    EXPECT_NEAR(widths[0], 144, 1440 / 96);

    for (HDC h : { ic, mem, hi, lo, pr })
        DeleteDC(h);
    DeleteObject(f);
    DeleteObject(f2);
    DeleteObject(report);
}

TEST(Text, AlignmentPlacesTheTextAroundThePoint)
{
    struct Case {
        UINT align;
        int x;
    } cases[] = { { TA_LEFT, 10 }, { TA_RIGHT, 90 }, { TA_CENTER, 50 } };
    for (const Case& c : cases) {
        // A new surface for each case, so that the ink box holds only the text of this alignment.
        Surface s(100, 40);
        SetBkMode(s.hdc, TRANSPARENT);
        SetTextAlign(s.hdc, c.align | TA_BASELINE);
        TextOut(s.hdc, c.x, 30, "HHHH", 4);
        SIZE sz;
        GetTextExtentPoint(s.hdc, "HHHH", 4, &sz);
        QRect ink = inkBox(s.image);
        // Where the text cell should begin. For an extent of 40, right alignment at 90 starts at
        // 50 and centring at 50 starts at 30.
        int left = c.align == TA_LEFT ? c.x : c.align == TA_RIGHT ? c.x - sz.cx : c.x - sz.cx / 2;
        EXPECT_GE(ink.left(), left - 1) << c.align;
        EXPECT_LE(ink.right(), left + sz.cx) << c.align;
        // Text that was not drawn leaves an empty box of width 0, which fails here.
        EXPECT_GT(ink.width(), sz.cx / 2) << c.align;
        /* "H" stands on the baseline: its lowest ink is the row above y. */
        EXPECT_EQ(ink.bottom(), 29) << c.align;
    }
    /* With TA_UPDATECP the second piece continues where the first ended. */
    Surface s(100, 20);
    // In this mode TextOut ignores the point it is given, here 0, 0, and starts at the current
    // position, which it then moves to the end of the text.
    SetTextAlign(s.hdc, TA_UPDATECP);
    MoveTo(s.hdc, 5, 0);
    TextOut(s.hdc, 0, 0, "ab", 2);
    SIZE ab;
    GetTextExtentPoint(s.hdc, "ab", 2, &ab);
    EXPECT_EQ(LOWORD(GetCurrentPosition(s.hdc)), 5 + ab.cx);
}

TEST(Text, OpaqueBackgroundCoversTheTextCellExactly)
{
    Surface s(80, 30);
    SetBkColor(s.hdc, RGB(0, 0, 255));
    SetTextColor(s.hdc, RGB(255, 255, 0));
    TextOut(s.hdc, 5, 4, "Net 30", 6);
    SIZE sz;
    GetTextExtentPoint(s.hdc, "Net 30", 6, &sz);
    // The surface is white, so every pixel of the blue cell counts as ink and the box is the
    // filled cell itself, not just the letters.
    EXPECT_EQ(inkBox(s.image), QRect(5, 4, sz.cx, sz.cy));
    // RGB() keeps red in the low byte while QRgb keeps blue there, so RGB(0, 0, 255) reads back
    // from the image as 0x0000FF.
    EXPECT_EQ(s.at(5, 4), 0x0000FFu);
    EXPECT_EQ(s.at(5 + sz.cx - 1, 4 + sz.cy - 1), 0x0000FFu);
    Surface t(80, 30);
    SetBkMode(t.hdc, TRANSPARENT);
    TextOut(t.hdc, 5, 4, "Net 30", 6);
    EXPECT_NE(t.at(5, 4), 0x0000FFu);
    /* Antialiased on colour surfaces, pure black and white on monochrome bitmaps. */
    bool grey = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x)
            grey |= t.at(x, y) != 0 && t.at(x, y) != 0xFFFFFF;
    EXPECT_TRUE(grey);
    HDC mem = CreateCompatibleDC(0);
    HBITMAP bm = CreateBitmap(80, 30, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(mem, bm);
    // A bitmap made without initial bits has undefined contents, so it is cleared before the text
    // is drawn and counted.
    PatBlt(mem, 0, 0, 80, 30, WHITENESS);
    TextOut(mem, 5, 4, "Net 30", 6);
    int black = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) {
            COLORREF c = GetPixel(mem, x, y);
            EXPECT_TRUE(c == RGB(0, 0, 0) || c == RGB(255, 255, 255));
            black += c == RGB(0, 0, 0);
        }
    // A bitmap left white would pass the colour check on each pixel; this proves that text was
    // drawn.
    EXPECT_GT(black, 20);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
}

// The measuring calls all carry DT_CALCRECT, which changes the rectangle but draws nothing. The
// surface therefore stays white until the centred "Work", whose ink box depends on that.
TEST(Text, DrawTextMeasuresWrapsAndAligns)
{
    Surface s(120, 80);
    TEXTMETRIC tm;
    GetTextMetrics(s.hdc, &tm);
    SIZE one;
    GetTextExtentPoint(s.hdc, "Work", 4, &one);

    /* One line: the rectangle becomes the text's extent. */
    RECT r { 10, 10, 10, 10 };
    EXPECT_EQ(DrawText(s.hdc, "Work", -1, &r, DT_SINGLELINE | DT_CALCRECT), tm.tmHeight);
    EXPECT_EQ(r.right - r.left, one.cx);
    EXPECT_EQ(r.bottom - r.top, tm.tmHeight);
    /* "&&" shows one "&", "&x" none, so all three measure alike. */
    RECT a { 0, 0, 0, 0 }, b { 0, 0, 0, 0 }, c { 0, 0, 0, 0 };
    DrawText(s.hdc, "A&&B", -1, &a, DT_CALCRECT | DT_SINGLELINE);
    DrawText(s.hdc, "A&B", -1, &b, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    DrawText(s.hdc, "&A&B", -1, &c, DT_CALCRECT | DT_SINGLELINE);
    // "A&&B" measures as "A&B", the same as the unprefixed string. "&A&B" measures as "AB" and is
    // narrower by the missing "&".
    EXPECT_EQ(a.right, b.right);
    EXPECT_LT(c.right, b.right);

    /* Word wrap: "Work Forms" in a box narrower than both words is two lines. */
    RECT w { 0, 0, one.cx + 4, 0 };
    EXPECT_EQ(DrawText(s.hdc, "Work Forms", -1, &w, DT_WORDBREAK | DT_CALCRECT | DT_CENTER), 2 * tm.tmHeight);
    RECT nl { 0, 0, 200, 0 };
    // Without DT_WORDBREAK only the newline can break the text, and the box width of 200 plays no
    // part.
    EXPECT_EQ(DrawText(s.hdc, "Unpaid\nInvoices", -1, &nl, DT_CALCRECT), 2 * tm.tmHeight);

    /* Tabs jump to stops every eight average character widths. */
    RECT tab { 0, 0, 0, 0 };
    SIZE bee;
    GetTextExtentPoint(s.hdc, "b", 1, &bee);
    DrawText(s.hdc, "a\tb", -1, &tab, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
    // "a" ends before the first stop, so "b" starts exactly on it. With an average width of 6 and
    // a "b" 6 wide, the right edge is 8 * 6 + 6 = 54.
    EXPECT_EQ(tab.right, 8 * tm.tmAveCharWidth + bee.cx);

    /* Centred both ways on one line. */
    RECT box { 0, 0, 120, 80 };
    SetBkMode(s.hdc, TRANSPARENT);
    int h = DrawText(s.hdc, "Work", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    QRect ink = inkBox(s.image);
    EXPECT_NEAR(ink.center().x(), 60, 2);
    EXPECT_NEAR(ink.center().y(), 40, tm.tmHeight / 2);
    // With DT_VCENTER the result is the distance from the top of the rectangle to the bottom of
    // the text, not the line height: for a height of 16 it is 32 + 16 = 48.
    EXPECT_EQ(h, (80 - tm.tmHeight) / 2 + tm.tmHeight);

    /* Clipped to the rectangle unless DT_NOCLIP. */
    Surface clip(60, 20);
    RECT tiny { 0, 0, 8, 20 };
    DrawText(clip.hdc, "Professional", -1, &tiny, DT_SINGLELINE);
    // The right edge of a RECT is exclusive, so 8 makes column 7 the last that may hold ink.
    EXPECT_LE(inkBox(clip.image).right(), 7);
}

// Draws the same word with and without the prefix into equal surfaces and boxes the pixels that
// differ. If the "&" were drawn or took up room, the letters would shift and the box would outgrow
// the "F" and the two rows allowed for a line.
TEST(Text, PrefixUnderlinesTheMnemonicLetter)
{
    Surface plain(60, 24), prefixed(60, 24);
    RECT r { 2, 2, 60, 24 };
    DrawText(plain.hdc, "File", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
    DrawText(prefixed.hdc, "&File", -1, &r, DT_SINGLELINE);
    /* The only difference is a line under the "F". */
    SIZE f;
    GetTextExtentPoint(plain.hdc, "F", 1, &f);
    QRect diff;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 60; ++x)
            if (plain.at(x, y) != prefixed.at(x, y))
                diff |= QRect(x, y, 1, 1);
    ASSERT_FALSE(diff.isEmpty());
    EXPECT_GE(diff.left(), 2);
    EXPECT_LE(diff.right(), 2 + f.cx);
    EXPECT_LE(diff.height(), 2);
}

TEST(Text, WindowsCharactersHaveTheirOwnGlyphs)
{
    HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    int w[2] = {};
    GetCharWidth(ic, 0x80, 0x80, w);           /* euro sign */
    GetCharWidth(ic, 0xE9, 0xE9, w + 1);       /* e acute */
    int space = 0;
    GetCharWidth(ic, ' ', ' ', &space);
    // Being wider than a space rules out a blank standing in for the character.
    EXPECT_GT(w[0], space);
    EXPECT_GT(w[1], 0);
    /* Devices nobody provides cannot be opened. */
    EXPECT_EQ(CreateIC("NOSUCHDRIVER", nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(CreateDC("NOSUCHDRIVER", nullptr, nullptr, nullptr), 0);
    DeleteDC(ic);
}

TEST(Text, FontListOffersFixedPitchFacesWithWidthsInTwips)
{
    HDC pr = infoContext(300);
    // Set before the fonts are listed, because the widths handed to the callback are in the
    // logical units of this DC.
    twips(pr);
    struct Found {
        int fixedFaces = 0;
        int cpi10Width = 0;
    } found;
    // The callback must convert to a plain function pointer, so it captures nothing and gets its
    // counters through the LPARAM. Returning 1 keeps the walk going.
    EnumFonts(
        pr, nullptr,
        [](const LOGFONT* lf, const TEXTMETRIC* tm, int, LPARAM l) -> int {
            auto* f = reinterpret_cast<Found*>(l);
            // The bit is clear for fixed pitch, so the test is negated.
            if (!(tm->tmPitchAndFamily & TMPF_FIXED_PITCH))
                ++f->fixedFaces;
            if (std::strcmp(lf->lfFaceName, "Courier 10cpi") == 0)
                f->cpi10Width = tm->tmAveCharWidth;
            return 1;
        },
        reinterpret_cast<LPARAM>(&found));
    EXPECT_GE(found.fixedFaces, 3);
    EXPECT_EQ(found.cpi10Width, 144);
    /* A stop from the callback ends the walk with 0. */
    EXPECT_EQ(EnumFonts(pr, "Helv", [](const LOGFONT*, const TEXTMETRIC*, int, LPARAM) -> int { return 0; }, 0), 0);
    DeleteDC(pr);
}
