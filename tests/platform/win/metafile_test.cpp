/*
** Recorded pictures: recording, reading the operations back, and playing
** to different DCs with the same result as drawing directly.
*/
#include "gdi_test_support.h"

#include "platform/metafile.h"
#include "platform/win/gdi_device.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/* A small report page in twips: a font, a heading in three alignments, rules. */
void drawPage(HDC hdc)
{
    // FIXED_PITCH | FF_MODERN is 0x31, the 31 at the end of the recorded SELECTFONT line. The
    // height of 144 is a tenth of an inch once twips are set.
    HFONT font = CreateFont(0, 144, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH | FF_MODERN, "Courier 10cpi");
    HGDIOBJ old = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextAlign(hdc, TA_LEFT);
    TextOut(hdc, 144, 144, "04/05/92", 8);
    SetTextAlign(hdc, TA_CENTER);
    TextOut(hdc, 1440, 144, "Acme Ltd", 8);
    SetTextAlign(hdc, TA_RIGHT);
    TextOut(hdc, 2736, 144, "Page 1", 6);
    MoveTo(hdc, 144, 480);
    LineTo(hdc, 2736, 480);
    Rectangle(hdc, 144, 600, 1000, 900);
    // The old font goes back before the new one is deleted, since a font should not be deleted
    // while a DC has it selected. When recording, this is the last record of the page.
    SelectObject(hdc, old);
    DeleteObject(font);
}

void twips(HDC hdc)
{
    // The mode comes first, because the extents take effect only in a mode that lets them be
    // changed. After that 1440 units cover one inch of the device, which is 15 units a pixel at 96
    // dpi.
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetWindowExt(hdc, 1440, 1440);
    SetViewportExt(hdc, GetDeviceCaps(hdc, LOGPIXELSX), GetDeviceCaps(hdc, LOGPIXELSY));
}

// Asks for the length first, then fetches the text into room for it and the closing zero, and cuts
// that zero off. The handle must be valid: for a deleted one the length is -1.
std::string text(HMETAFILE mf)
{
    int n = MetaFileToText(mf, nullptr, 0);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    MetaFileToText(mf, s.data(), n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

} // namespace

TEST(MetaFile, RecordsTheOperationsInOrderAndReadsThemBack)
{
    HDC rec = CreateMetaFile(nullptr);
    ASSERT_NE(rec, 0);
    drawPage(rec);
    TEXTMETRIC tm;
    EXPECT_FALSE(GetTextMetrics(rec, &tm));     /* measure on an IC, not here */
    HMETAFILE mf = CloseMetaFile(rec);
    ASSERT_NE(mf, 0);
    EXPECT_EQ(GetObjectType(rec), 0);           /* the recording DC is gone */
    // Deleting the font leaves no record. The last line is the reselected old font, which is stock
    // object 13, SYSTEM_FONT.
    EXPECT_EQ(text(mf),
              "SELECTFONT \"Courier 10cpi\" 0 144 0 0 0 31\n"
              "SETBKMODE 1\n"
              "SETTEXTALIGN 0\n"
              "TEXTOUT 144 144 \"04/05/92\"\n"
              "SETTEXTALIGN 6\n"
              "TEXTOUT 1440 144 \"Acme Ltd\"\n"
              "SETTEXTALIGN 2\n"
              "TEXTOUT 2736 144 \"Page 1\"\n"
              "MOVETO 144 480\n"
              "LINETO 2736 480\n"
              "RECTANGLE 144 600 1000 900\n"
              "SELECTSTOCK 13\n");
    struct Seen {
        int texts = 0;
        std::string last;
    } seen;
    // A lambda passed as a plain callback cannot capture, so the counters travel through the
    // LPARAM. Returning 1 keeps the enumeration going.
    EXPECT_TRUE(EnumMetaFile(
        mf,
        [](const METARECORD* r, int, LPARAM l) -> int {
            auto* s = reinterpret_cast<Seen*>(l);
            if (r->rdFunction == META_TEXTOUT) {
                ++s->texts;
                // The text is taken by its recorded length, without relying on a closing zero.
                s->last.assign(r->text, r->cbText);
            }
            return 1;
        },
        reinterpret_cast<LPARAM>(&seen)));
    EXPECT_EQ(seen.texts, 3);
    EXPECT_EQ(seen.last, "Page 1");
    EXPECT_EQ(GetMetaFileRecordCount(mf), 12);
    EXPECT_TRUE(DeleteMetaFile(mf));
    // A second delete fails cleanly, and so does other use of the dead handle below.
    EXPECT_FALSE(DeleteMetaFile(mf));
    EXPECT_FALSE(PlayMetaFile(CreateIC("DISPLAY", nullptr, nullptr, nullptr), mf));
    EXPECT_EQ(MetaFileToText(mf, nullptr, 0), -1);
}

TEST(MetaFile, PlayingGivesTheSamePixelsAsDrawingOnEveryDevice)
{
    HDC rec = CreateMetaFile(nullptr);
    drawPage(rec);
    HMETAFILE mf = CloseMetaFile(rec);

    /* A screen surface in twips, and a monochrome page bitmap in twips. */
    Surface direct(200, 100), played(200, 100);
    // The picture holds no mapping of its own, so each target must be set to twips before the page
    // is played or drawn.
    twips(direct.hdc);
    twips(played.hdc);
    drawPage(direct.hdc);
    int before = GetTextAlign(played.hdc);
    EXPECT_TRUE(PlayMetaFile(played.hdc, mf));
    EXPECT_EQ(direct.image, played.image);
    // Two blank images would also be equal; this makes sure something was drawn.
    EXPECT_NE(inkBox(played.image), QRect());
    /* Playback leaves the DC's state and objects as they were. */
    EXPECT_EQ(static_cast<int>(GetTextAlign(played.hdc)), before);
    // SelectObject returns the object that was selected before, so getting SYSTEM_FONT back proves
    // that the picture's font is no longer in the DC.
    EXPECT_EQ(SelectObject(played.hdc, GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT));

    auto monoPage = [](HDC* pdc, HBITMAP* pbm) {
        *pdc = CreateCompatibleDC(0);
        *pbm = CreateBitmap(200, 100, 1, 1, nullptr);
        // A new memory DC has a bitmap of just one pixel, so the page must be selected before
        // anything is drawn. Its bits start undefined and are made white, or the comparison could
        // fail by chance.
        SelectObject(*pdc, *pbm);
        PatBlt(*pdc, 0, 0, 200, 100, WHITENESS);
        twips(*pdc);
    };
    HDC m1, m2;
    HBITMAP b1, b2;
    monoPage(&m1, &b1);
    monoPage(&m2, &b2);
    drawPage(m1);
    PlayMetaFile(m2, mf);
    // 200 pixels at one bit each make 25 bytes a row, 2500 for 100 rows, with some room to spare.
    BYTE bits1[25 * 100 + 200], bits2[25 * 100 + 200];
    LONG n1 = GetBitmapBits(b1, sizeof bits1, bits1), n2 = GetBitmapBits(b2, sizeof bits2, bits2);
    EXPECT_EQ(n1, n2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bits1), n1), std::string(reinterpret_cast<char*>(bits2), n2));

    /* On a 300 dpi device the same picture lands three times as far out. */
    GdiDeviceInfo info { 288, 288, 2400, 3000, 1, DT_RASPRINTER };
    HDC pr = GdiCreateInfoContext(&info);
    twips(pr);
    POINT edge { 2736, 0 };
    LPtoDP(pr, &edge, 1);
    EXPECT_EQ(edge.x, 3 * 2736 / 15);
    EXPECT_TRUE(PlayMetaFile(pr, mf));          /* measures, draws nothing, fine */

    for (HDC h : { m1, m2, pr })
        DeleteDC(h);
    DeleteObject(b1);
    DeleteObject(b2);
    DeleteMetaFile(mf);
}

TEST(MetaFile, RecordedObjectsOutliveTheirHandles)
{
    HDC rec = CreateMetaFile(nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(rec, red);
    Rectangle(rec, 0, 0, 4, 4);
    SelectObject(rec, old);
    // The brush is deleted while the recording is still open, so the red rectangle played later
    // must come from what the recording kept.
    EXPECT_TRUE(DeleteObject(red));
    RECT r { 5, 0, 8, 4 };
    FillRect(rec, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HMETAFILE mf = CloseMetaFile(rec);
    Surface s(8, 4);
    PlayMetaFile(s.hdc, mf);
    // The image gives red in the high byte, while RGB() puts it in the low one.
    EXPECT_EQ(s.at(1, 1), 0xFF0000u);
    EXPECT_EQ(s.at(6, 1), 0x000000u);
    /* Played into another recording, the picture nests. */
    HDC outer = CreateMetaFile(nullptr);
    // Playing into a recording DC records the operations again, so the copy stands by itself and
    // paints the same image.
    PlayMetaFile(outer, mf);
    HMETAFILE copy = CloseMetaFile(outer);
    Surface t(8, 4);
    PlayMetaFile(t.hdc, copy);
    EXPECT_EQ(s.image, t.image);
    DeleteMetaFile(mf);
    DeleteMetaFile(copy);
    // Recording into a named file is refused with 0; pictures live in memory.
    EXPECT_EQ(CreateMetaFile("page.wmf"), 0);
}
