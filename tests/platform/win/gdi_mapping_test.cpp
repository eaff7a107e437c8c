/*
** Mapping modes: twips with y down (the reports' mapping) on printers and
** on the screen with a scroll origin, the fixed modes, and conversions.
*/
#include "gdi_test_support.h"

#include "platform/win/gdi_device.h"

#include <gtest/gtest.h>

namespace {

// Checks how logical coordinates become pixels and back, on a printer, a screen surface and an
// information context. The helper here sets a scale at which 1440 units are one inch with y
// pointing down, by pairing a window extent of 1440 with the device's pixels per inch. It has to
// choose the mode before the extents, because the fixed modes ignore them.
void twips(HDC hdc)
{
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetWindowExt(hdc, 1440, 1440);
    SetViewportExt(hdc, GetDeviceCaps(hdc, LOGPIXELSX), GetDeviceCaps(hdc, LOGPIXELSY));
}

} // namespace

TEST(Mapping, TwipsMapOneInchToTheDevicesPixelsPerInch)
{
    // 2400 by 3150 pixels at 300 per inch is 8 by 10.5 inches, so 11520 twips, 8 inches, reach the
    // right edge.
    GdiDeviceInfo info { 300, 300, 2400, 3150, 1, DT_RASPRINTER };
    HDC pr = GdiCreateInfoContext(&info);
    twips(pr);
    POINT p[3] = { { 1440, 720 }, { 11520, 0 }, { 1, 1 } };
    LPtoDP(pr, p, 3);
    EXPECT_EQ(p[0].x, 300);
    EXPECT_EQ(p[0].y, 150);
    EXPECT_EQ(p[1].x, 2400);
    EXPECT_EQ(p[2].x, 0);                       /* 0.21 pixel rounds down */
    POINT d { 150, 300 };
    DPtoLP(pr, &d, 1);
    EXPECT_EQ(d.x, 720);
    EXPECT_EQ(d.y, 1440);
    EXPECT_EQ(GetDeviceCaps(pr, HORZRES), 2400);
    EXPECT_EQ(GetDeviceCaps(pr, LOGPIXELSY), 300);
    DeleteDC(pr);
}

TEST(Mapping, ScreenTwipsWithAViewportOriginScrollTheDrawing)
{
    Surface s(96, 96);
    twips(s.hdc);
    SetViewportOrg(s.hdc, -48, 0);              /* scrolled half an inch right */
    SelectObject(s.hdc, GetStockObject(BLACK_BRUSH));
    SelectObject(s.hdc, GetStockObject(NULL_PEN));
    RECT r { 720, 0, 1440, 720 };
    FillRect(s.hdc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(inkBox(s.image), QRect(0, 0, 48, 48));
    RECT clip;
    GetClipBox(s.hdc, &clip);
    // One pixel is 15 twips here and the origin is 48 pixels to the left: pixel 0 is 48 * 15 = 720
    // and the right edge (96 + 48) * 15 = 2160.
    EXPECT_EQ(clip.left, 720);
    EXPECT_EQ(clip.right, 2160);
}

TEST(Mapping, FixedModesPointYUpAndIsotropicKeepsUnitsSquare)
{
    HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    SetMapMode(ic, MM_TWIPS);
    POINT p { 1440, 1440 };
    LPtoDP(ic, &p, 1);
    EXPECT_EQ(p.x, 96);
    EXPECT_EQ(p.y, -96);
    SetMapMode(ic, MM_LOENGLISH);
    p = POINT { 100, -50 };
    LPtoDP(ic, &p, 1);
    // The unit is a hundredth of an inch: 100 gives 96 pixels, and -50 gives 48 downwards because
    // y points up.
    EXPECT_EQ(p.x, 96);
    EXPECT_EQ(p.y, 48);
    /* Extents only count in the scalable modes. */
    SetMapMode(ic, MM_TEXT);
    SetWindowExt(ic, 10, 10);
    SIZE e;
    GetWindowExtEx(ic, &e);
    EXPECT_EQ(e.cx, 1);
    SetMapMode(ic, MM_ISOTROPIC);
    SetWindowExt(ic, 100, 100);
    SetViewportExt(ic, 400, 200);
    GetViewportExtEx(ic, &e);
    // The width allows 4 pixels per unit and the height 2; the smaller scale wins, so the width
    // shrinks from 400 to 200.
    EXPECT_EQ(e.cx, 200);
    EXPECT_EQ(e.cy, 200);
    EXPECT_FALSE(SetViewportExtEx(ic, 0, 5, nullptr));
    DeleteDC(ic);
}

TEST(Mapping, PenWidthsAndFontHeightsScaleWithTheMapping)
{
    Surface s(200, 100);
    twips(s.hdc);
    HPEN pen = CreatePen(PS_SOLID, 150, RGB(0, 0, 0));  /* 10 pixels */
    SelectObject(s.hdc, pen);
    MoveTo(s.hdc, 300, 720);
    LineTo(s.hdc, 2400, 720);
    QRect ink = inkBox(s.image);
    EXPECT_NEAR(ink.height(), 10, 1);
    SelectObject(s.hdc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    /* A 12 point font in twips has a 16 pixel character height at 96 dpi. */
    HFONT f = CreateFont(-240, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
    SelectObject(s.hdc, f);
    TEXTMETRIC tm;
    GetTextMetrics(s.hdc, &tm);
    // Metrics come back in logical units, so the 16 pixels are reported as 240 twips.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 240);
    SelectObject(s.hdc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}
