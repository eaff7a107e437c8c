/*
** The seven-segment painter, the arrow buttons, the monochrome picture
** copy and the text fitting, checked pixel by pixel on memory bitmaps.
*/
#include <gtest/gtest.h>

#include "platform/gdi.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "resources/app.h"
#include "kit/drawing.h"
#include "kit/globals.h"
#include "kit/column_layout.h"
#include "kit/timepaint.h"
#include "shell/winmain.h"
#include "tests/support/screen.h"

#include <cstring>

namespace {

constexpr COLORREF kGrey = RGB(128, 128, 128);

/* A colour memory bitmap of cx x cy filled with a colour. */
class Surface {
public:
    HDC hdc = 0;
    HBITMAP hbm = 0;
    HGDIOBJ hOld = 0;

    Surface(int cx, int cy, COLORREF fill)
    {
        hdc = CreateCompatibleDC(0);
        hbm = CreateBitmap(cx, cy, 1, 32, nullptr);
        hOld = SelectObject(hdc, hbm);
        HBRUSH hbr = CreateSolidBrush(fill);
        RECT rc = {0, 0, cx, cy};
        FillRect(hdc, &rc, hbr);
        DeleteObject(hbr);
    }
    ~Surface()
    {
        SelectObject(hdc, hOld);
        DeleteObject(hbm);
        DeleteDC(hdc);
    }
    COLORREF At(int x, int y) const { return GetPixel(hdc, x, y); }
};

class Drawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartOffscreenWindowSystem());
        CxRegisterAppResources();
        ManageSystemColorObjects(SYSCOLOR_CREATE);
        text = GetSysColor(COLOR_WINDOWTEXT);
        window = GetSysColor(COLOR_WINDOW);
        face = GetSysColor(COLOR_BTNFACE);
        shadow = GetSysColor(COLOR_BTNSHADOW);
    }
    void TearDown() override { ManageSystemColorObjects(SYSCOLOR_DELETE); }
    COLORREF text = 0, window = 0, face = 0, shadow = 0;
};

TEST_F(Drawing, TheTimeIsPaintedLitAndUnlit)
{
    /* 70 x 40: s = 10, t = 2; the first digit at x 5, the digits' top at 10;
    ** the colon 3s/2 + 3s/2 further at x 35. */
    Surface s(70, 40, kGrey);
    RECT rc = {0, 0, 70, 40};
    TimePaint(s.hdc, &rc, 0, TIME_COLON_LIT | TIME_NO_SECONDS);
    EXPECT_EQ(s.At(0, 0), text);                 /* the frame */
    EXPECT_EQ(s.At(69, 39), text);
    EXPECT_EQ(s.At(9, 10), text);                /* 0: top segment lit */
    EXPECT_EQ(s.At(9, 19), window);              /* 0: middle unlit, painted over the grey */
    EXPECT_EQ(s.At(34, 15), text);               /* the colon's upper square */
    EXPECT_EQ(s.At(3, 20), kGrey);               /* between the cells nothing is painted */

    TimePaint(s.hdc, &rc, 0, TIME_COLON_UNLIT | TIME_NO_SECONDS);
    EXPECT_EQ(s.At(34, 15), window);

    /* 35999 s: 0 9 : 5 9; 36000 s: the tens of hours are 1. */
    TimePaint(s.hdc, &rc, 35999, TIME_COLON_LIT | TIME_NO_SECONDS);
    EXPECT_EQ(s.At(20 + 5, 19), text);          /* 9 at x 20: middle lit */
    EXPECT_EQ(s.At(20 + 0, 25), window);         /* 9: lower left unlit */
    TimePaint(s.hdc, &rc, 36000, TIME_COLON_LIT | TIME_NO_SECONDS);
    EXPECT_EQ(s.At(9, 10), window);              /* 1: top unlit */
    EXPECT_EQ(s.At(14, 13), text);               /* 1: upper right lit */
}

TEST_F(Drawing, DigitsAndSegmentsFillTheirCells)
{
    Surface s(40, 60, kGrey);
    Draw7Segment(s.hdc, 5, 5, 20, 8, hbrushWindowText, hbrushWindow);   /* t = 4 */
    EXPECT_EQ(s.At(15, 5), text);                /* top */
    EXPECT_EQ(s.At(15, 24), text);               /* middle: m = 5 + 20 - 2 - 0 */
    EXPECT_EQ(s.At(15, 44), text);               /* bottom */
    Draw7Segment(s.hdc, 5, 5, 20, 1, hbrushWindowText, hbrushWindow);
    EXPECT_EQ(s.At(15, 5), window);
    EXPECT_EQ(s.At(23, 10), text);               /* upper right */
    Draw7Segment(s.hdc, 5, 5, 20, 12, hbrushWindowText, hbrushWindow); /* no such digit */
    EXPECT_EQ(s.At(23, 10), text);
    DrawSegment(s.hdc, 5, 5, 20, 0, hbrushWindowText);
    EXPECT_EQ(s.At(15, 5), text);
}

DRAWITEMSTRUCT Item(HDC hdc, UINT id, int cx, int cy, UINT state, UINT action = ODA_DRAWENTIRE)
{
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = id;
    dis.itemAction = action;
    dis.itemState = state;
    dis.hDC = hdc;
    dis.rcItem = {0, 0, cx, cy};
    return dis;
}

TEST_F(Drawing, AButtonHasAFrameABevelAndItsArrow)
{
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    Surface s(30, 30, kGrey);
    DRAWITEMSTRUCT dis = Item(s.hdc, 7, 30, 30, 0);
    DrawButton(0, &dis);
    EXPECT_EQ(s.At(0, 0), black);
    EXPECT_EQ(s.At(29, 29), black);
    EXPECT_EQ(s.At(5, 1), white);                /* raised: light above and left ... */
    EXPECT_EQ(s.At(2, 5), white);
    EXPECT_EQ(s.At(5, 28), shadow);              /* ... shadow below and right */
    EXPECT_EQ(s.At(27, 5), shadow);
    EXPECT_EQ(s.At(5, 5), face);
    /* u = 3, centre (15, 15): the head from (9, 15) up to (15, 9), the stem
    ** from x 12 to 18 down to y 21. */
    EXPECT_EQ(s.At(15, 11), black);
    EXPECT_EQ(s.At(15, 18), black);
    EXPECT_EQ(s.At(15, 24), face);
    EXPECT_EQ(s.At(10, 18), face);               /* beside the stem */

    /* Pressed: shadow above and left only, the arrow moved by the bevel. */
    dis.itemState = ODS_SELECTED;
    DrawButton(0, &dis);
    EXPECT_EQ(s.At(5, 1), shadow);
    EXPECT_EQ(s.At(1, 5), shadow);
    EXPECT_EQ(s.At(5, 28), face);
    EXPECT_EQ(s.At(27, 5), face);
    EXPECT_EQ(s.At(17, 22), black);              /* the stem's foot moved to y 23 */

    /* The down arrow points the other way. */
    dis = Item(s.hdc, 8, 30, 30, 0);
    DrawButton(0, &dis);
    EXPECT_EQ(s.At(15, 19), black);
    EXPECT_EQ(s.At(10, 12), face);

    /* A focus-only change draws nothing. */
    Surface t(30, 30, kGrey);
    dis = Item(t.hdc, 7, 30, 30, ODS_FOCUS, ODA_FOCUS);
    DrawButton(0, &dis);
    EXPECT_EQ(t.At(0, 0), kGrey);
    EXPECT_EQ(t.At(15, 15), kGrey);
}

TEST_F(Drawing, SmallButtonsHaveAThinBevelAndTrianglesPoint)
{
    const COLORREF white = RGB(255, 255, 255);
    Surface s(20, 24, kGrey);
    DRAWITEMSTRUCT dis = Item(s.hdc, 5, 20, 24, 0);   /* 20 wide: bevel 1 */
    DrawButton(0, &dis);
    EXPECT_EQ(s.At(5, 1), white);
    EXPECT_EQ(s.At(5, 2), face);
    /* u = 2, centre (10, 12): apex (10, 10), base at y 14 from 6 to 14. */
    EXPECT_EQ(s.At(10, 13), RGB(0, 0, 0));
    EXPECT_EQ(s.At(10, 8), face);
    dis.CtlID = 6;                               /* apex (10, 14), base at y 10 */
    DrawButton(0, &dis);
    EXPECT_EQ(s.At(10, 11), RGB(0, 0, 0));
    EXPECT_EQ(s.At(10, 16), face);
    dis.CtlID = 3;                               /* other ids: only the button */
    DrawButton(0, &dis);
    EXPECT_EQ(s.At(10, 11), face);
}

TEST_F(Drawing, APictureTakesTheTextColourAndKeepsTheBackground)
{
    /* A monochrome picture: black, white, black, white. */
    const BYTE bits[2] = {0x50, 0x00};           /* 1 = white */
    HBITMAP hbmMono = CreateBitmap(4, 1, 1, 1, bits);
    HDC hdcSrc = CreateCompatibleDC(0);
    HGDIOBJ hOld = SelectObject(hdcSrc, hbmMono);

    const COLORREF highlight = RGB(0, 0, 200), hitext = RGB(255, 255, 0);
    Surface s(4, 1, highlight);
    SetTextColor(s.hdc, hitext);
    SetBkColor(s.hdc, highlight);
    MerBitBlt(s.hdc, 0, 0, 4, 1, hdcSrc, 0, 0);
    EXPECT_EQ(s.At(0, 0), hitext);
    EXPECT_EQ(s.At(1, 0), highlight);
    EXPECT_EQ(s.At(2, 0), hitext);
    EXPECT_EQ(s.At(3, 0), highlight);
    EXPECT_EQ(GetBkColor(s.hdc), highlight);     /* restored */

    SelectObject(hdcSrc, hOld);
    DeleteDC(hdcSrc);
    DeleteObject(hbmMono);
}

TEST_F(Drawing, TextsAreCutAtTheLastCharacterThatFits)
{
    Surface s(10, 10, kGrey);
    SelectObject(s.hdc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(s.hdc, &tm));
    struct Case {
        const char* text;
        int width;
    };
    const Case cases[] = {
        {"WWWWWWWWWW", 3}, {"iiiiiiiiiiiiiiiiiiii", 3}, {"Smith, John", 35}, {"Smith, John", 5},
        {"W", 1},          {"ii", 1},                   {"", 10},            {"abc", 0},
    };
    for (const Case& c : cases) {
        int n = CalcStringLength(s.hdc, c.text, c.width);
        int len = static_cast<int>(std::strlen(c.text));
        int avail = c.width == 1 ? tm.tmMaxCharWidth : c.width * tm.tmAveCharWidth;
        ASSERT_GE(n, 0);
        ASSERT_LE(n, len);
        SIZE size = {0, 0};
        if (n > 0)
            GetTextExtentPoint(s.hdc, c.text, n, &size);
        EXPECT_LE(size.cx, avail) << c.text << " " << c.width;
        if (n < len && c.width > 0) {
            GetTextExtentPoint(s.hdc, c.text, n + 1, &size);
            EXPECT_GT(size.cx, avail) << c.text << " " << c.width;
        }
    }
    EXPECT_LT(CalcStringLength(s.hdc, "WWWWWWWWWW", 3), CalcStringLength(s.hdc, "iiiiiiiiiiiiiiiiiiii", 3));
}

TEST_F(Drawing, AListIsAsWideAsItsShownColumns)
{
    nSystemFontWidth = 8;
    COLLAYOUT layout;
    BuiltInColLayout(&layout, COLLAYOUT_NEWWIPS);
    /* professional 35+2, two dates 12 each, activity 35+2, project 35+2, client 35+2 */
    EXPECT_EQ(CalculateListWidth(&layout), (37 + 24 + 37 + 37 + 37) * 8 + 16);
    layout.nProCol = -1;
    layout.nCliCol = -1;
    EXPECT_EQ(CalculateListWidth(&layout), (24 + 37 + 37) * 8 + 16);

    BuiltInColLayout(&layout, COLLAYOUT_WIPS);   /* the taxable column instead of the client */
    EXPECT_EQ(CalculateListWidth(&layout), (37 + 24 + 37 + 37 + 17) * 8 + 16);

    BuiltInColLayout(&layout, COLLAYOUT_UNPAID);
    EXPECT_EQ(CalculateListWidth(&layout), (12 + 12 + 15) * 8 + 16);
    layout.nAmountCol = -1;
    EXPECT_EQ(CalculateListWidth(&layout), (12 + 12) * 8 + 16);

    layout.nType = 9;
    EXPECT_EQ(CalculateListWidth(&layout), 16);
    nSystemFontWidth = 0;
}

} // namespace
