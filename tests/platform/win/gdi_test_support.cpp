/*
** The drawing tests' fixtures (see gdi_test_support.h).
*/
#include "gdi_test_support.h"

#include "tests/support/screen.h"

#include <gtest/gtest.h>

namespace {

/* The offscreen Qt application for the whole program, made before any test
** runs (the drawing needs its fonts, not the window system). */
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override { StartOffscreenQt(); }
};

// The registration runs while the program's static objects are set up, before main starts the
// tests; googletest takes ownership of the environment and deletes it.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

Surface::Surface(int w, int h, QRgb fill)
    : image(w, h, QImage::Format_RGB32)
{
    image.fill(fill);
    // The DC draws straight into the member image through its address, so a Surface has to stay
    // where it was built.
    hdc = GdiCreateSurfaceDC(&image, 0, POINT { 0, 0 }, nullptr);
}

Surface::~Surface()
{
    // The body runs before the members are destroyed, so the image still exists while its DC is
    // released.
    GdiReleaseSurfaceDC(hdc);
}

std::vector<std::string> art(const QImage& img, int x0, int y0, int w, int h, QRgb fg, QRgb bg)
{
    std::vector<std::string> rows;
    for (int y = y0; y < y0 + h; ++y) {
        std::string row;
        for (int x = x0; x < x0 + w; ++x) {
            // Drops the alpha byte: 0xFFFFFFFF becomes 0xFFFFFF and matches the default bg.
            QRgb c = img.pixel(x, y) & 0xFFFFFF;
            row += c == bg ? '.' : c == fg ? '#' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> art(const QImage& img, QRgb fg, QRgb bg)
{
    return art(img, 0, 0, img.width(), img.height(), fg, bg);
}

std::string joined(const std::vector<std::string>& rows)
{
    std::string s = "\n";
    for (const std::string& r : rows)
        s += r + "\n";
    return s;
}

QRect inkBox(const QImage& img, QRgb bg)
{
    // Uniting a null QRect with a pixel gives that pixel alone, so the origin is never counted by
    // mistake.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != bg)
                box |= QRect(x, y, 1, 1);
    return box;
}
