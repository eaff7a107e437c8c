/*
** Pictures from the program's resources, and drawing on a PDF page through
** a device DC.
*/
#include "gdi_test_support.h"
#include "tests/support/scratch.h"

#include "platform/win/gdi_device.h"
#include "resources/app.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// Loads bitmaps and icons from the application's resource module, then draws a page into a PDF and
// reads its text back. The first test installs the module for its own duration and puts the
// previous one back. The second wraps a painter in a device DC, deletes the DC, lets the PDF be
// completed and passes the file to the external program pdftotext.
TEST(Resources, TwoColourBitmapsLoadMonochromeForTextColourDrawing)
{
    const ResourceModule* before = PlatformSetResourceModule(CxAppResources());
    HBITMAP b1 = LoadBitmap(0, "b1");
    ASSERT_NE(b1, 0);
    BITMAP info {};
    GetObject(b1, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(info.bmHeight, 16);
    /* Drawn with SRCCOPY its dark pixels take the text colour. */
    HDC mem = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(mem, b1);
    Surface s(16, 16);
    SetTextColor(s.hdc, RGB(0, 128, 0));
    BitBlt(s.hdc, 0, 0, 16, 16, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(s.at(0, 5), 0x008000u);
    EXPECT_EQ(s.at(0, 0), 0xFFFFFFu);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(b1);

    /* Icons are shared by name, whatever the case. */
    HICON i1 = LoadIcon(0, "I1");
    ASSERT_NE(i1, 0);
    EXPECT_EQ(LoadIcon(0, "i1"), i1);
    ASSERT_NE(GdiIconImage(i1, TRUE), nullptr);
    EXPECT_EQ(GdiIconImage(i1, TRUE)->width(), 16);
    // The flag picks the size: TRUE gives the 16 pixel picture, FALSE the 32 pixel one.
    EXPECT_EQ(GdiIconImage(i1, FALSE)->width(), 32);
    PlatformSetResourceModule(before);
}

TEST(Device, APdfPageTakesTextAndLinesInTwips)
{
    std::string path = scratch::root() + "/gdi-device.pdf";
    {
        // The writer and the painter live in this inner block so that both are gone, and the file
        // is complete, before it is read.
        QPdfWriter pdf(QString::fromStdString(path));
        pdf.setResolution(300);
        pdf.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&pdf);
        GdiDeviceInfo info { 300, 300, 2550, 3300, 24, DT_RASPRINTER };
        struct Closed {
            bool called = false;
        } closed;
        HDC hdc = GdiCreateDeviceDC(&painter, &info,
                                    [](HDC, void* data) { static_cast<Closed*>(data)->called = true; }, &closed);
        ASSERT_NE(hdc, 0);
        EXPECT_EQ(GdiDevicePainter(hdc), &painter);
        SetMapMode(hdc, MM_ANISOTROPIC);
        SetWindowExt(hdc, 1440, 1440);
        SetViewportExt(hdc, 300, 300);
        // A width of 144 twips is a tenth of an inch, hence ten characters per inch.
        HFONT f = CreateFont(0, 144, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH | FF_MODERN, "Courier 10cpi");
        SelectObject(hdc, f);
        SetTextAlign(hdc, TA_RIGHT);
        // With TA_RIGHT the text ends at 11520 twips, 2400 of the page's 2550 pixels.
        EXPECT_TRUE(TextOut(hdc, 11520, 720, "Page 1", 6));
        MoveTo(hdc, 720, 1000);
        LineTo(hdc, 11520, 1000);
        /* A printer keeps no pixels to read. */
        EXPECT_EQ(GetPixel(hdc, 720, 1000), CLR_INVALID);
        EXPECT_FALSE(FloodFill(hdc, 720, 720, RGB(0, 0, 0)));
        SelectObject(hdc, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
        EXPECT_TRUE(DeleteDC(hdc));
        // DeleteDC has run the callback, which got the address of closed as its data.
        EXPECT_TRUE(closed.called);
    }
    ASSERT_TRUE(QFile::exists(QString::fromStdString(path)));
    std::string cmd = "pdftotext -layout '" + path + "' - 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    pclose(p);
    // If pdftotext cannot be run, popen still succeeds but out stays empty, and the test fails
    // here.
    EXPECT_NE(out.find("Page 1"), std::string::npos) << out;
}
