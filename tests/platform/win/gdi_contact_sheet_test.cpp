/*
** A contact sheet of text, shapes and transfers, saved as PNG (at 1x and
** at 2x device pixels) for people to look at. The checks here only make
** sure that each panel drew something where it should.
*/
#include "gdi_test_support.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Draws one sheet of 480 by 320 logical units with a text, a shapes and a transfers panel, once at
// single and once at double resolution, and saves both as PNG. The panels share one DC, so the
// colours, alignment and objects one of them sets carry over to the next unless they are put back.
// The captions between them are part of this: they leave the text colour black and the background
// mode transparent. The test then checks the drawn bounds and looks for ink in each panel.
void label(HDC hdc, int x, int y, const char* text)
{
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(90, 90, 90));
    HGDIOBJ old = SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    TextOut(hdc, x, y, text, static_cast<int>(std::strlen(text)));
    SelectObject(hdc, old);
    SetTextColor(hdc, RGB(0, 0, 0));
}

// Expects a DC in its default state. Objects created here are taken out of the DC before they are
// deleted at the end.
void drawSheet(HDC hdc)
{
    RECT all { 0, 0, 480, 320 };
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    /* Text: faces, weights, alignment, DrawText. */
    label(hdc, 8, 4, "Text");
    const char* faces[] = { "System", "Helv", "Courier", "Tms Rmn" };
    for (int i = 0; i < 4; ++i) {
        // The second face is bold and the fourth italic. A negative height asks for the character
        // height without internal leading.
        HFONT f = CreateFont(-13, 0, 0, 0, i == 1 ? FW_BOLD : FW_NORMAL, i == 3, 0, 0, 0, 0, 0, 0, 0, faces[i]);
        HGDIOBJ old = SelectObject(hdc, f);
        char line[64];
        // The two escapes are the euro sign and an accented e in Windows-1252.
        std::snprintf(line, sizeof line, "%s: Invoice \x80 1,234.56 caf\xE9", faces[i]);
        TextOut(hdc, 8, 22 + i * 18, line, static_cast<int>(std::strlen(line)));
        SelectObject(hdc, old);
        DeleteObject(f);
    }
    SetTextAlign(hdc, TA_RIGHT | TA_BASELINE);
    // Marks x = 230, where the right-aligned text below has to end.
    MoveTo(hdc, 230, 110);
    LineTo(hdc, 230, 140);
    TextOut(hdc, 230, 125, "right", 5);
    SetTextAlign(hdc, TA_CENTER | TA_BASELINE);
    TextOut(hdc, 150, 140, "centre", 6);
    // Back to the default, or the captions and texts that follow would be placed around their
    // points instead of to the right of and below them.
    SetTextAlign(hdc, TA_LEFT | TA_TOP);
    RECT wrap { 8, 150, 120, 200 };
    FrameRect(hdc, &wrap, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    DrawText(hdc, "Work Forms drawn word-wrapped and centred", -1, &wrap, DT_WORDBREAK | DT_CENTER);
    RECT pre { 130, 150, 230, 170 };
    // The ampersands are not drawn but underline the next letter. DT_VCENTER works only together
    // with DT_SINGLELINE.
    DrawText(hdc, "&Next  P&revious", -1, &pre, DT_SINGLELINE | DT_VCENTER);
    SetBkColor(hdc, RGB(38, 98, 180));
    SetTextColor(hdc, RGB(255, 255, 255));
    // The caption left the mode transparent, in which the blue bar behind the text would be
    // missing.
    SetBkMode(hdc, OPAQUE);
    TextOut(hdc, 130, 178, " Selected entry ", 16);
    SetBkColor(hdc, RGB(255, 255, 255));
    SetTextColor(hdc, RGB(0, 0, 0));

    /* Shapes. */
    label(hdc, 250, 4, "Shapes");
    HBRUSH red = CreateSolidBrush(RGB(220, 40, 40));
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(38, 98, 180));
    HGDIOBJ oldBrush = SelectObject(hdc, red);
    Rectangle(hdc, 250, 22, 300, 62);
    Ellipse(hdc, 310, 22, 370, 62);
    SelectObject(hdc, hatch);
    RoundRect(hdc, 380, 22, 470, 62, 16, 16);
    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    POINT arrow[7] = { { 250, 90 }, { 270, 70 }, { 290, 90 }, { 280, 90 }, { 280, 110 }, { 260, 110 }, { 260, 90 } };
    Polygon(hdc, arrow, 7);
    // From here on the shapes are outlines without a fill, until the flood fill's brush is
    // selected.
    SelectObject(hdc, GetStockObject(NULL_BRUSH));
    HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 140, 70));
    HGDIOBJ oldPen = SelectObject(hdc, wide);
    // Runs counter-clockwise from the right-hand middle of the box to its top, a quarter of the
    // circle.
    Arc(hdc, 300, 70, 350, 120, 350, 95, 325, 70);
    // Counter-clockwise from the right to the bottom, so three quarters.
    Pie(hdc, 360, 70, 410, 120, 410, 95, 385, 120);
    SelectObject(hdc, oldPen);
    HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    SelectObject(hdc, dotted);
    Rectangle(hdc, 420, 70, 470, 120);
    // Puts the default black pen back. The outline drawn next must be black, as the flood fill
    // stops at that colour.
    SelectObject(hdc, oldPen);
    /* A flood-filled area inside an outline. */
    POINT card[5] = { { 250, 130 }, { 330, 130 }, { 330, 180 }, { 250, 180 }, { 250, 130 } };
    Polyline(hdc, card, 5);
    MoveTo(hdc, 250, 145);
    LineTo(hdc, 330, 145);
    HBRUSH fill = CreateSolidBrush(RGB(250, 220, 120));
    SelectObject(hdc, fill);
    // Starts above the dividing line at y = 145, so just the strip at the top of the card is
    // filled.
    FloodFill(hdc, 260, 135, RGB(0, 0, 0));
    RECT focus { 340, 130, 470, 180 };
    DrawFocusRect(hdc, &focus);
    SelectObject(hdc, oldBrush);

    /* Transfers: a monochrome glyph OR-then-AND on colours, and raster operations. */
    label(hdc, 8, 210, "Transfers");
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP glyph = CreateBitmap(16, 16, 1, 1, nullptr);
    HGDIOBJ oldBm = SelectObject(mem, glyph);
    // The new bitmap has no defined contents, so it is made white before the black triangle goes
    // in.
    PatBlt(mem, 0, 0, 16, 16, WHITENESS);
    SelectObject(mem, GetStockObject(BLACK_BRUSH));
    POINT tri[3] = { { 2, 13 }, { 8, 2 }, { 14, 13 } };
    Polygon(mem, tri, 3);
    COLORREF backs[3] = { RGB(255, 255, 255), RGB(38, 98, 180), RGB(240, 240, 240) };
    COLORREF inks[3] = { RGB(0, 0, 0), RGB(255, 255, 255), RGB(200, 0, 0) };
    for (int i = 0; i < 3; ++i) {
        HBRUSH b = CreateSolidBrush(backs[i]);
        RECT r { 8 + i * 40, 230, 8 + i * 40 + 32, 262 };
        FillRect(hdc, &r, b);
        DeleteObject(b);
        SetTextColor(hdc, inks[i]);
        SetBkColor(hdc, backs[i]);
        // The OR needs the background equal to the colour already there, and the AND needs it
        // white; in the other order the triangle would not come out in its ink colour on an
        // unchanged ground.
        BitBlt(hdc, 16 + i * 40, 238, 16, 16, mem, 0, 0, SRCPAINT);
        SetBkColor(hdc, RGB(255, 255, 255));
        BitBlt(hdc, 16 + i * 40, 238, 16, 16, mem, 0, 0, SRCAND);
    }
    // The monochrome source of the stretched copies takes its colours from the DC, now black on
    // white.
    SetTextColor(hdc, RGB(0, 0, 0));
    DWORD rops[] = { SRCCOPY, NOTSRCCOPY, SRCINVERT, DSTINVERT, PATINVERT, SRCERASE };
    const char* names[] = { "COPY", "NOT", "INVERT", "DST", "PAT", "ERASE" };
    // PATINVERT below combines this hatch with the destination.
    SelectObject(hdc, hatch);
    for (int i = 0; i < 6; ++i) {
        // Cells are 56 units apart and 48 wide: the first starts at 140, the last ends at 468,
        // inside the sheet.
        RECT r { 140 + i * 56, 230, 140 + i * 56 + 48, 262 };
        HBRUSH b = CreateSolidBrush(RGB(250, 220, 120));
        FillRect(hdc, &r, b);
        DeleteObject(b);
        StretchBlt(hdc, r.left + 4, r.top + 4, 40, 24, mem, 0, 0, 16, 16, rops[i]);
        label(hdc, r.left + 2, 266, names[i]);
    }
    // Takes the hatch out of the DC so that it can be deleted at the end.
    SelectObject(hdc, oldBrush);
    HICON icons[3] = { LoadIcon(0, IDI_APPLICATION), LoadIcon(0, IDI_QUESTION), LoadIcon(0, IDI_EXCLAMATION) };
    for (int i = 0; i < 3; ++i)
        DrawIcon(hdc, 8 + i * 40, 280, icons[i]);

    SelectObject(mem, oldBm);
    DeleteObject(glyph);
    DeleteDC(mem);
    for (HGDIOBJ o : { static_cast<HGDIOBJ>(red), hatch, wide, dotted, fill })
        DeleteObject(o);
}

} // namespace

TEST(ContactSheet, DrawsEveryPanelAtOneAndTwoTimesResolution)
{
    for (int scale : { 1, 2 }) {
        QImage image(480 * scale, 320 * scale, QImage::Format_RGB32);
        // With the ratio set, the DC measures 480 by 320 units at both scales, so the same drawing
        // code serves both.
        image.setDevicePixelRatio(scale);
        image.fill(0xFFFFFFFF);
        HDC hdc = GdiCreateSurfaceDC(&image, 0, POINT { 0, 0 }, nullptr);
        ASSERT_NE(hdc, 0);
        EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), 480);
        drawSheet(hdc);
        RECT drawn;
        GdiGetSurfaceBounds(hdc, &drawn);
        EXPECT_TRUE(EqualRect(&drawn, &(const RECT&)RECT { 0, 0, 480, 320 }));
        GdiReleaseSurfaceDC(hdc);
        /* Every panel has ink: text, shapes, transfers. */
        for (QRect panel : { QRect(8, 22, 200, 60), QRect(250, 22, 220, 100), QRect(8, 230, 460, 32) }) {
            // The panels are given in logical units but copy counts device pixels, so at scale 2
            // the panel at (8, 22) is read from (16, 44).
            QImage part = image.copy(QRect(panel.topLeft() * scale, panel.size() * scale));
            EXPECT_NE(inkBox(part), QRect()) << scale;
        }
        std::string path = scratch::root() + "/gdi-contact-sheet-" + std::to_string(scale) + "x.png";
        image.setDevicePixelRatio(1);
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
    }
}
