/*
** The printing tests' shared fixture (print_fixture.h).
*/
#include "tests/support/print_fixture.h"

#include "platform/core/drives.h"
#include "platform/core/profile.h"
#include "platform/gdi.h"
#include "platform/metafile.h"
#include "platform/print.h"
#include "platform/win/gdi_device.h"
#include "resources/app.h"
#include "tests/support/scratch.h"
#include "tests/support/screen.h"

#include <QDir>
#include <QPainter>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// Supplies the printing tests with an emptied scratch directory, an installed printer and numbered
// sample pages, and compares printed output with what was recorded. A page is recorded as a
// metafile, then drawn straight into an image, while a printed PDF is turned into images by
// pdftoppm. The two are compared by their dark pixels.
std::string PrintTestSetUp()
{
    StartOffscreenQt();
    CxRegisterAppResources();
    std::filesystem::remove_all(scratch::root());
    std::string dir = scratch::root();
    std::filesystem::create_directories(dir + "/windows");
    setenv("CARDINEX_WINDIR", (dir + "/windows").c_str(), 1);
    // The Windows directory has just been changed, so settings cached from an earlier one must go
    // before they are read again.
    PlatformResetProfileCache();
    PlatformSetDriveRoot('C', dir.c_str());
    PrinterInstall();
    return dir;
}

HMETAFILE RecordTestPage(int n)
{
    HDC mf = CreateMetaFile(nullptr);
    // In twips, 1440 to the inch, a character height of 240 is 12 points and a width of 144 gives
    // ten characters to the inch.
    HFONT font = CreateFont(-240, 144, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FIXED_PITCH | FF_MODERN,
                            "Courier 10cpi");
    SelectObject(mf, font);
    Rectangle(mf, 720, 720, 11520, 2160 + 360 * (n % 3));
    char line[80];
    int len = std::snprintf(line, sizeof line, "Page %d of the test report", n);
    TextOut(mf, 1080, 1080, line, len);
    MoveTo(mf, 720, 3000 + 400 * n);
    LineTo(mf, 8000 - 500 * n, 3000 + 400 * n);
    // The content depends on n, so pages can be told apart: page 2 has five lines, from y 4800
    // down to 6000.
    for (int i = 0; i < 3 + n; i++) {
        len = std::snprintf(line, sizeof line, "Line %d: %s", i + 1, i % 2 ? "fees and hours" : "client WORK");
        TextOut(mf, 1440 + 360 * (i % 4), 4000 + 400 * n + 300 * i, line, len);
    }
    HMETAFILE hmf = CloseMetaFile(mf);
    // The font is deleted only after the metafile is closed, as it is still selected until then.
    DeleteObject(font);
    return hmf;
}

void SetTwips(HDC hdc)
{
    // The mode comes first, because the extents can be set only in a scalable mode. At 300 dpi,
    // 720 units then cover 150 pixels.
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetWindowExt(hdc, 1440, 1440);
    SetViewportExt(hdc, GetDeviceCaps(hdc, LOGPIXELSX), GetDeviceCaps(hdc, LOGPIXELSY));
}

QImage RenderPicture(HMETAFILE hmf, int dpi, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    GdiDeviceInfo info {dpi, dpi, w, h, 24, DT_RASPRINTER};
    HDC dc = GdiCreateDeviceDC(&p, &info, nullptr, nullptr);
    SetTwips(dc);
    PlayMetaFile(dc, hmf);
    // The device context draws through the painter, so it goes before the painter ends.
    DeleteDC(dc);
    p.end();
    return img;
}

std::vector<QImage> RenderPdf(const std::string& path, int dpi)
{
    std::vector<QImage> pages;
    QString prefix = QString::fromStdString(path) + ".render";
    QProcess proc;
    proc.start("pdftoppm", {"-r", QString::number(dpi), "-png", QString::fromStdString(path), prefix});
    if (!proc.waitForFinished(60000) || proc.exitCode() != 0)
        return pages;
    QDir dir = QFileInfo(prefix).dir();
    // pdftoppm pads page numbers with zeros to one width, so name order is page order.
    QStringList files = dir.entryList({QFileInfo(prefix).fileName() + "-*.png"}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        pages.push_back(QImage(dir.filePath(f)).convertToFormat(QImage::Format_RGB32));
        // Pages left behind would match the pattern again at the next rendering of the same path.
        QFile::remove(dir.filePath(f));
    }
    return pages;
}

static bool Ink(const QImage& img, int x, int y)
{
    // Points outside the image count as blank, so shifted and neighbouring lookups need no check
    // of their own.
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return false;
    return qGray(img.pixel(x, y)) < 128;
}

static bool InkNear(const QImage& img, int x, int y)
{
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
            if (Ink(img, x + dx, y + dy))
                return true;
    return false;
}

double InkMismatch(const QImage& paper, const QImage& expected, int dx, int dy)
{
    // Both directions are counted, so extra ink and missing ink both raise the result. With dx 3,
    // expected ink at x 10 is looked for around x 13 on the paper.
    long ink = 0, bad = 0;
    for (int y = 0; y < paper.height(); y++)
        for (int x = 0; x < paper.width(); x++)
            if (Ink(paper, x, y)) {
                ink++;
                bad += !InkNear(expected, x - dx, y - dy);
            }
    for (int y = 0; y < expected.height(); y++)
        for (int x = 0; x < expected.width(); x++)
            if (Ink(expected, x, y)) {
                ink++;
                bad += !InkNear(paper, x + dx, y + dy);
            }
    // Two blank images give 1.0, the worst result, so an empty page cannot pass as a match.
    return ink ? static_cast<double>(bad) / static_cast<double>(ink) : 1.0;
}

int InkCount(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++)
            n += Ink(img, x, y);
    return n;
}

std::vector<std::string> HiddenFiles(const std::string& dir)
{
    std::vector<std::string> out;
    // Without QDir::Hidden the listing would leave out the very names that start with a dot.
    for (const QString& f : QDir(QString::fromStdString(dir)).entryList(QDir::Files | QDir::Hidden))
        if (f.startsWith('.'))
            out.push_back(f.toStdString());
    return out;
}
