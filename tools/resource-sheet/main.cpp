/*
** resource-sheet: writes every bitmap and icon of the application's and the
** installer's resource modules as PPM pictures, enlarged, so that they can be
** looked at (contact-sheet.sh puts them on one labelled sheet).
**
** usage: resource-sheet OUTDIR [SCALE]
**
** Transparent pixels show the light window ground they are drawn on; the
** monochrome list bitmaps are shown twice, as in a list: black on white and
** in the colours of a selected entry.
*/
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/resource.h"
#include "resources/app.h"
#include "setup/resources.h"

static const DWORD kGround = 0xF4F5F7;      // a light window background
static const DWORD kSelected = 0x3372D6;    // a selected list entry

/* Writes the image scaled by `scale` with transparent pixels over `ground`;
** with `invert`, black ink becomes white and the white ground `ground`. */
static bool write_ppm(const std::string& path, const ResImage& img, int scale, DWORD ground, bool invert)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    int w = img.cx * scale, h = img.cy * scale;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    for (int y = 0; y < img.cy; y++) {
        for (int x = 0; x < img.cx; x++) {
            DWORD argb = img.argb[y * img.cx + x];
            unsigned a = argb >> 24;
            DWORD rgb = argb & 0xFFFFFF;
            if (invert)
                rgb = rgb == 0xFFFFFF ? ground : 0xFFFFFF;
            unsigned char px[3];
            for (int k = 0; k < 3; k++) {
                int shift = 16 - 8 * k;
                unsigned fg = (rgb >> shift) & 0xFF, bg = (ground >> shift) & 0xFF;
                px[k] = static_cast<unsigned char>(invert ? fg : (fg * a + bg * (255 - a)) / 255);
            }
            for (int s = 0; s < scale; s++)
                for (int k = 0; k < 3; k++)
                    row[(static_cast<size_t>(x) * scale + s) * 3 + k] = px[k];
        }
        for (int s = 0; s < scale; s++)
            std::fwrite(row.data(), 1, row.size(), f);
    }
    return std::fclose(f) == 0;
}

static int dump(const ResourceModule* m, const std::string& dir, int scale)
{
    int rc = 0;
    for (UINT i = 0; i < m->nIcons; i++) {
        const ResIcon& icon = m->icons[i];
        std::string base = dir + "/" + m->name + "-" + icon.name;
        rc |= !write_ppm(base + "-32.ppm", icon.large, scale, kGround, false);
        rc |= !write_ppm(base + "-16.ppm", icon.small, scale * 2, kGround, false);
        rc |= !write_ppm(base + "-32x1.ppm", icon.large, 1, kGround, false);
        rc |= !write_ppm(base + "-16x1.ppm", icon.small, 1, kGround, false);
    }
    for (UINT i = 0; i < m->nBitmaps; i++) {
        const ResBitmap& b = m->bitmaps[i];
        std::string base = dir + "/" + m->name + "-" + b.name;
        bool mono = b.image.cx == 16 && b.image.cy == 16;
        rc |= !write_ppm(base + ".ppm", b.image, mono ? scale * 2 : scale, kGround, false);
        if (mono) {
            rc |= !write_ppm(base + "-selected.ppm", b.image, scale * 2, kSelected, true);
            rc |= !write_ppm(base + "-x1.ppm", b.image, 1, kGround, false);
        }
    }
    return rc;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: resource-sheet OUTDIR [SCALE]\n");
        return 2;
    }
    int scale = argc > 2 ? std::atoi(argv[2]) : 4;
    if (scale < 1 || scale > 16)
        scale = 4;
    int rc = dump(CxAppResources(), argv[1], scale) | dump(CxSetupResources(), argv[1], scale);
    if (rc)
        std::fprintf(stderr, "resource-sheet: cannot write into %s\n", argv[1]);
    return rc;
}
