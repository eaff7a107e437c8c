/*
** Bitmaps, icons and the block transfers: BitBlt, StretchBlt and PatBlt
** with three-operand raster operations.
**
** Every transfer goes through one engine that works on image pixels:
**   1. the source rectangle is copied out of the source image (so a source
**      that overlaps the destination is read before it is written);
**   2. its colours are converted between device kinds: a monochrome source
**      on a colour destination draws its black pixels in the destination's
**      text colour and its white pixels in the destination's background
**      colour; a colour source on a monochrome destination becomes white
**      where it equals the source DC's background colour, black elsewhere;
**   3. it is stretched to the destination size by the stretch mode (when
**      shrinking, BLACKONWHITE keeps black by ANDing the dropped pixels,
**      WHITEONBLACK keeps white by ORing them, COLORONCOLOR drops them,
**      HALFTONE averages);
**   4. each destination pixel inside the clip becomes the raster operation's
**      truth table applied bitwise to pattern, source and destination.
** Device DCs (printers) keep no pixels; there the copy-like operations are
** drawn as images and the rest approximated (see gdi_device.h).
*/
#include "platform/core/resource.h"
#include "platform/win/gdi_internal.h"
#include "platform/win/gdi_surface.h"
#include "platform/win/metafile_record.h"

#include <QGuiApplication>
#include <QPainterPath>

#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

using namespace cx::gdi;

namespace {

// Countdown to the first failing bitmap creation, and the number of creations that fail from there
// on. Zero in g_failAfter means that no failure is planned.
int g_failAfter = 0, g_failCount = 0;

// Counts one creation and tells whether it has to fail. With GdiFailBitmapCreations(3, 2) calls
// one and two succeed, calls three and four fail, and from the fifth on everything succeeds again.
bool bitmapCreationFails()
{
    if (g_failAfter <= 0)
        return false;
    if (--g_failAfter > 0)
        return false;
    // Setting the countdown back to 1 makes the very next creation fail too. When the count runs
    // out it stays at 0, which switches the mechanism off.
    if (--g_failCount > 0)
        g_failAfter = 1;
    return true;
}

// At four bytes a pixel this limits one image to 268,435,456 bytes, which also keeps byte counts
// computed as int from overflowing.
constexpr long long kMaxBitmapPixels = 64LL * 1024 * 1024;

// Creates a bitmap object with all pixels black, or returns 0. Monochrome and colour bitmaps share
// the same 32-bit format; only the mono flag tells them apart, so code that writes pixels must
// itself keep a monochrome image to black and white.
HBITMAP newBitmap(int w, int h, bool mono)
{
    // The product is formed in 64 bits, since two large int sizes could overflow before the
    // comparison. Sizes refused here do not use up the failure countdown.
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxBitmapPixels)
        return 0;
    if (bitmapCreationFails())
        return 0;
    Bitmap b;
    b.image = QImage(w, h, QImage::Format_RGB32);
    if (b.image.isNull())
        return 0;
    b.image.fill(0xFF000000);
    b.mono = mono;
    Object o;
    o.v = std::move(b);
    return objAdd(std::move(o));
}

int monoRowBytes(int w)
{
    // Rows of monochrome bits are padded to 16-bit words: 16 pixels take 2 bytes, 17 take 4.
    return ((w + 15) / 16) * 2;
}

/* The result of truth table t for pattern p, source s, destination d. */
inline uint32_t rop3(BYTE t, uint32_t p, uint32_t s, uint32_t d)
{
    // The frequent codes are answered directly; the loop below would give the same colour bits.
    // Results such as ~s also set the top byte, so the caller has to mask the value to 24 bits.
    switch (t) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    case 0xCC: return s;
    case 0x33: return ~s;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x44: return s & ~d;
    case 0x11: return ~(s | d);
    case 0xBB: return ~s | d;
    case 0xC0: return p & s;
    case 0xF0: return p;
    case 0x5A: return p ^ d;
    case 0x55: return ~d;
    case 0xAA: return d;
    default: break;
    }
    uint32_t r = 0;
    // Bit i of the table is the result where pattern, source and destination have the bits of i,
    // pattern highest. For 0xB8 the bits 3, 4, 5 and 7 are set, which adds up to (s & d) | (p &
    // ~s): source where the pattern shows through.
    for (int i = 0; i < 8; ++i) {
        if (!((t >> i) & 1))
            continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r;
}

bool usesSource(BYTE t)
{
    // Compares the table entries for source bit 1 with those for source bit 0, which lie two
    // places lower. 0xCC leaves 0x33, so the source matters; 0xF0 leaves 0, so it does not.
    return (((t >> 2) ^ t) & 0x33) != 0;
}

bool usesPattern(BYTE t)
{
    // The same test for the pattern, whose entries lie four places apart: 0xF0 leaves 0x0F and
    // 0xCC leaves 0.
    return (((t >> 4) ^ t) & 0x0F) != 0;
}

QRgb toMono(QRgb c)
{
    // Weighted brightness from 0 to 255, split at 128. Pure green gives 150 and becomes white;
    // pure red gives 76 and becomes black.
    int lum = (qRed(c) * 30 + qGreen(c) * 59 + qBlue(c) * 11) / 100;
    return lum >= 128 ? 0xFFFFFFFF : 0xFF000000;
}

/* Image pixels of a device rectangle of dc. */
QRect pixelRect(Dc& dc, const QRect& dev)
{
    double dpr = dcDpr(dc);
    QPoint org = dc.kind == DcKind::Surface ? dc.origin : QPoint(0, 0);
    // Both edges are rounded down separately instead of scaling the width, so adjoining rectangles
    // meet without gap or overlap. At a ratio of 1.5 the columns 0 and 1 become the pixels 0 and 1
    // to 2.
    int x0 = static_cast<int>(std::floor((dev.x() + org.x()) * dpr));
    int y0 = static_cast<int>(std::floor((dev.y() + org.y()) * dpr));
    int x1 = static_cast<int>(std::floor((dev.x() + dev.width() + org.x()) * dpr));
    int y1 = static_cast<int>(std::floor((dev.y() + dev.height() + org.y()) * dpr));
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

QImage resample(const QImage& src, QSize to, int mode)
{
    // An empty target or a missing source also returns the source unchanged, so the caller has to
    // compare sizes before it indexes the result.
    if (src.size() == to || to.isEmpty() || src.isNull())
        return src;
    if (mode == HALFTONE)
        return src.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    QImage out(to, QImage::Format_RGB32);
    int sw = src.width(), sh = src.height(), tw = to.width(), th = to.height();
    for (int y = 0; y < th; ++y) {
        // The source rows that fall on row y. Shrinking 10 rows to 4 gives 0-1, 2-4, 5-6 and 7-9,
        // so each row is used exactly once. When enlarging the range can be empty, and the max
        // below widens it to one row.
        int y0 = static_cast<int>(static_cast<long long>(y) * sh / th);
        int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * sh / th));
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < tw; ++x) {
            int x0 = static_cast<int>(static_cast<long long>(x) * sw / tw);
            int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * sw / tw));
            // One source pixel for one target pixel needs no merging, so enlarging repeats pixels
            // in each of the modes handled here.
            if (mode == COLORONCOLOR || (x1 - x0 == 1 && y1 - y0 == 1)) {
                row[x] = reinterpret_cast<const QRgb*>(src.constScanLine(y0))[x0];
                continue;
            }
            // The start value must not affect the result: all ones for AND, zero for OR. A mode
            // that is neither BLACKONWHITE nor COLORONCOLOR is merged by OR.
            uint32_t acc = mode == BLACKONWHITE ? 0xFFFFFFFF : 0;
            for (int yy = y0; yy < y1; ++yy) {
                const QRgb* srow = reinterpret_cast<const QRgb*>(src.constScanLine(yy));
                for (int xx = x0; xx < x1; ++xx)
                    acc = mode == BLACKONWHITE ? (acc & srow[xx]) : (acc | srow[xx]);
            }
            row[x] = 0xFF000000 | acc;
        }
    }
    return out;
}

/* Steps 1-3: the source as it will land on the destination, in
** destination image pixels (size `to`). */
QImage prepareSource(Dc& dst, Dc& src, const QRect& sDev, bool mirrorX, bool mirrorY, QSize to)
{
    QImage* simg = dcImage(src);
    if (!simg)
        return QImage();
    // The copy owns its pixels, so the conversion below never alters the source bitmap. Parts of
    // the rectangle outside the image come back as zero.
    QImage part = simg->copy(pixelRect(src, sDev)).convertToFormat(QImage::Format_RGB32);
    bool srcMono = dcMono(src), dstMono = dcMono(dst);
    // Colours are converted only between different kinds; monochrome to monochrome and colour to
    // colour pass through as they are.
    if (srcMono != dstMono) {
        QRgb fg = mapColour(dst, dst.st.text), bg = mapColour(dst, dst.st.bk);
        // The top byte is removed from the key because the pixels are compared without theirs.
        QRgb key = mapColour(src, src.st.bk) & 0xFFFFFF;
        for (int y = 0; y < part.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(part.scanLine(y));
            for (int x = 0; x < part.width(); ++x) {
                if (srcMono)
                    row[x] = (row[x] & 0xFFFFFF) ? bg : fg;
                else
                    row[x] = (row[x] & 0xFFFFFF) == key ? 0xFFFFFFFF : 0xFF000000;
            }
        }
    }
    if (mirrorX || mirrorY)
        part = part.mirrored(mirrorX, mirrorY);
    // Stretching comes after the colour conversion, so BLACKONWHITE and WHITEONBLACK merge the
    // colours that will really be drawn, and with the destination's stretch mode, not the
    // source's.
    return resample(part, to, dst.st.stretchMode);
}

/* Device DCs: copy-like operations drawn with the painter. */
bool bltToDevice(Dc& dst, const QRect& dDev, const QImage* srcImg, BYTE t)
{
    PaintScope s(dst);
    if (!s.p)
        return true;
    // Without a source only black, white and the plain pattern are drawn. Other codes, such as the
    // inversion 0x55, leave the page as it is and still report success.
    if (!usesSource(t)) {
        if (t == 0x00 || t == 0xFF)
            s.p->fillRect(dDev, t ? Qt::white : Qt::black);
        else if (t == 0xF0)
            fillDevRect(s, dDev, dcBrush(dst), false);
        return true;
    }
    if (!srcImg || srcImg->isNull())
        return false;
    // The alpha channel is needed so that single pixels can be made transparent below.
    QImage img = srcImg->convertToFormat(QImage::Format_ARGB32);
    if (t == 0x33)
        img.invertPixels(QImage::InvertRgb);
    /* AND keeps the picture's dark pixels, OR its light ones. */
    if (t == 0x88 || t == 0xEE) {
        // White under AND and black under OR leave the destination unchanged. Making those pixels
        // transparent gives the same effect without reading the page; the remaining pixels are
        // drawn as they are.
        for (int y = 0; y < img.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                bool white = (row[x] & 0xFFFFFF) == 0xFFFFFF, black = (row[x] & 0xFFFFFF) == 0;
                if ((t == 0x88 && white) || (t == 0xEE && black))
                    row[x] = 0;
            }
        }
    }
    s.p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The image is stretched here, from its own size to the destination rectangle.
    s.p->drawImage(QRectF(dDev), img);
    return true;
}

/* The engine (steps 1-4). dDev and sDev are normalised device rectangles. */
BOOL blt(Dc& dst, QRect dDev, Dc* src, QRect sDev, bool mirrorX, bool mirrorY, DWORD rop)
{
    // The truth table is the third byte of the operation code: SRCCOPY, 0x00CC0020, gives 0xCC.
    BYTE t = static_cast<BYTE>((rop >> 16) & 0xFF);
    bool needS = usesSource(t);
    // A missing or unusable source is an error only if the operation reads it; a pattern fill may
    // pass a null source.
    if (needS && (!src || src->kind == DcKind::Info || src->kind == DcKind::Meta || src->kind == DcKind::Device))
        return FALSE;
    if (dst.kind == DcKind::Info)
        return TRUE;
    if (dDev.isEmpty())
        return TRUE;
    if (dst.kind == DcKind::Device) {
        QImage sImg;
        // The source is requested at its own device size, so its detail is kept and the stretching
        // is left to the painter in bltToDevice.
        if (needS)
            sImg = prepareSource(dst, *src, sDev, mirrorX, mirrorY, sDev.size());
        return bltToDevice(dst, dDev, needS ? &sImg : nullptr, t) ? TRUE : FALSE;
    }
    QImage* img = dcImage(dst);
    if (!img)
        return TRUE;
    // The source is prepared for the whole target and clipped only later, so a partly covered
    // destination gets the same pixels as a fully visible one.
    QRect target = pixelRect(dst, dDev);
    QImage sImg;
    if (needS) {
        sImg = prepareSource(dst, *src, sDev, mirrorX, mirrorY, target.size());
        // This also catches the empty image that prepareSource returns for a source without
        // pixels, before its rows are read below.
        if (sImg.size() != target.size())
            return FALSE;
    }
    BrushSampler pat = usesPattern(t) ? sampleBrush(dst, dcBrush(dst)) : BrushSampler {};
    double dpr = dcDpr(dst);
    QPoint org = dst.kind == DcKind::Surface ? dst.origin : QPoint(0, 0);
    bool mono = dcMono(dst);

    QRegion clipPx;
    for (const QRect& r : deviceClip(dst))
        clipPx += pixelRect(dst, r);
    // The clip is limited to the target and to the image, because the loop writes through raw row
    // pointers without a bounds check.
    clipPx &= target & img->rect();
    for (const QRect& r : clipPx) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(img->scanLine(y));
            const QRgb* srow = needS ? reinterpret_cast<const QRgb*>(sImg.constScanLine(y - target.y())) : nullptr;
            // The pattern is looked up in device coordinates, not in image pixels. At a ratio of 2
            // the pixel rows 6 and 7 both read pattern row 3, so a brush keeps its apparent size
            // on dense screens.
            int devY = static_cast<int>(std::floor(y / dpr)) - org.y();
            for (int x = r.left(); x <= r.right(); ++x) {
                uint32_t s = srow ? srow[x - target.x()] & 0xFFFFFF : 0;
                uint32_t p = 0;
                if (!pat.null)
                    p = pat.at(static_cast<int>(std::floor(x / dpr)) - org.x(), devY) & 0xFFFFFF;
                uint32_t v = 0xFF000000 | (rop3(t, p, s, row[x] & 0xFFFFFF) & 0xFFFFFF);
                // On a monochrome destination the result is forced back to black or white, since a
                // coloured pattern could otherwise leave a third colour.
                row[x] = mono ? toMono(v) : v;
            }
        }
    }
    if (dst.kind == DcKind::Surface && !clipPx.isEmpty()) {
        QRect b = clipPx.boundingRect();
        // Back to logical units, rounded outwards. At a ratio of 1.5 the pixels 2 to 4 reach from
        // 1.33 to 3.33; starting at 1 with width 2 would end at 3, so the extra 1 is needed to
        // cover them.
        QRect logical(static_cast<int>(std::floor(b.x() / dpr)), static_cast<int>(std::floor(b.y() / dpr)),
                      static_cast<int>(std::ceil(b.width() / dpr)) + 1, static_cast<int>(std::ceil(b.height() / dpr)) + 1);
        dst.bounds |= logical;
    }
    return TRUE;
}

// Turns a negative extent into a positive one over the same area and records the flip: x 10 with
// width -4 becomes x 6 with width 4, and mirrorX is set.
QRect normalise(int x, int y, int w, int h, bool* mirrorX, bool* mirrorY)
{
    *mirrorX = w < 0;
    *mirrorY = h < 0;
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    return QRect(x, y, w, h);
}

/* A device rectangle from a logical origin and extent (signs kept in the
** mirror flags). */
QRect devExtent(Dc& dc, int x, int y, int w, int h, bool* mirrorX, bool* mirrorY)
{
    // Both corners are mapped and then subtracted, so a mapping that reverses an axis yields a
    // negative extent and ends up in the mirror flag just like a negative width.
    QPoint a = toDev(dc, x, y), b = toDev(dc, x + w, y + h);
    return normalise(a.x(), a.y(), b.x() - a.x(), b.y() - a.y(), mirrorX, mirrorY);
}

/* ---- Icons ---------------------------------------------------------------- */

QImage fromResImage(const ResImage& ri)
{
    QImage img(ri.cx, ri.cy, QImage::Format_ARGB32);
    for (int y = 0; y < ri.cy; ++y)
        for (int x = 0; x < ri.cx; ++x)
            img.setPixel(x, y, ri.argb[y * ri.cx + x]);
    // The pixels are stored with plain alpha first and converted once at the end to the
    // premultiplied form, which QPainter handles best.
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

/* The system's own icons, drawn once. */
QImage systemIcon(int id, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // All shapes below are given on a 32 by 32 grid, so the same numbers serve each requested
    // size; at 16 everything is halved.
    p.scale(size / 32.0, size / 32.0);
    QPen outline(QColor(40, 40, 40), 1.2);
    switch (id) {
    case 32512: {
        /* A window: frame, blue caption, white client area. */
        p.setPen(outline);
        p.setBrush(QColor(255, 255, 255));
        p.drawRoundedRect(QRectF(3.5, 5.5, 25, 21), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(38, 98, 180));
        p.drawRect(QRectF(4, 6, 24, 5));
        break;
    }
    case 32515: {
        /* A yellow warning triangle with "!". */
        QPainterPath tri;
        tri.moveTo(16, 3);
        tri.lineTo(30, 28);
        tri.lineTo(2, 28);
        tri.closeSubpath();
        p.setPen(outline);
        p.setBrush(QColor(250, 200, 40));
        p.drawPath(tri);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 30, 30));
        p.drawRoundedRect(QRectF(14.5, 10, 3, 11), 1.5, 1.5);
        p.drawEllipse(QRectF(14.5, 22.5, 3, 3));
        break;
    }
    // The remaining icons share a disc: red with a cross for 32513, blue with a question mark for
    // 32514, and blue with an "i" for any other number.
    default: {
        QColor fill = id == 32513 ? QColor(200, 40, 40) : QColor(38, 98, 180);
        p.setPen(outline);
        p.setBrush(fill);
        p.drawEllipse(QRectF(2.5, 2.5, 27, 27));
        p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        if (id == 32513) {
            p.drawLine(QPointF(11, 11), QPointF(21, 21));
            p.drawLine(QPointF(21, 11), QPointF(11, 21));
        } else if (id == 32514) {
            QPainterPath q;
            q.moveTo(11.5, 12.5);
            q.cubicTo(11.5, 7.5, 20.5, 7.5, 20.5, 12.5);
            q.cubicTo(20.5, 16, 16, 16, 16, 19.5);
            p.drawPath(q);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(14.3, 22, 3.4, 3.4));
        } else {
            p.drawLine(QPointF(16, 14.5), QPointF(16, 23));
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(14.3, 7.5, 3.4, 3.4));
        }
        break;
    }
    }
    return img;
}

std::map<std::string, HICON>& iconCache()
{
    static std::map<std::string, HICON> cache;
    return cache;
}

HICON sharedIcon(const std::string& key, QImage large, QImage small)
{
    auto& cache = iconCache();
    auto it = cache.find(key);
    // The handle is checked again because the cache does not learn when an object is removed. A
    // stale entry is replaced by the new icon below.
    if (it != cache.end() && objAs<Icon>(it->second))
        return it->second;
    Object o;
    Icon icon;
    icon.large = std::move(large);
    icon.small = std::move(small);
    // The flag makes DestroyIcon leave the object alone, as the same handle may be in use by
    // several callers.
    icon.shared = true;
    o.v = std::move(icon);
    HICON h = objAdd(std::move(o));
    // A failed creation is not remembered, so the next request tries again.
    if (h)
        cache[key] = h;
    return h;
}

} // namespace

namespace cx::gdi {

bool patBltDev(Dc& dc, const QRect& r, DWORD rop)
{
    // No source is passed, so blt returns FALSE for an operation that needs one.
    return blt(dc, r, nullptr, QRect(), false, false, rop);
}

} // namespace cx::gdi

void GdiFailBitmapCreations(int n, int count)
{
    // n is the number of the first creation to fail, counted from 1; zero or less cancels a
    // planned failure. The count is raised to at least 1, which bitmapCreationFails relies on.
    g_failAfter = n < 0 ? 0 : n;
    g_failCount = count < 1 ? 1 : count;
}

/* ---- Bitmaps -------------------------------------------------------------- */

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (planes != 1 || bitsPerPixel == 0)
        return 0;
    // One bit per pixel makes a monochrome bitmap. Any other depth makes a 32-bit colour bitmap,
    // and its bits are then read as four bytes per pixel.
    HBITMAP h = newBitmap(width, height, bitsPerPixel == 1);
    // The byte count is computed only once newBitmap has accepted the size, so width * height * 4
    // stays within int.
    if (h && bits)
        SetBitmapBits(h, static_cast<DWORD>(bitsPerPixel == 1 ? monoRowBytes(width) * height : width * height * 4), bits);
    return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* pbm)
{
    if (!pbm)
        return 0;
    // The row length stored in the structure is not consulted: monochrome rows must be padded to
    // 16 bits and colour rows packed without gaps.
    return CreateBitmap(pbm->bmWidth, pbm->bmHeight, pbm->bmPlanes, pbm->bmBitsPixel, pbm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    Dc* dc = dcGet(hdc);
    if (!dc || dc->kind == DcKind::Meta)
        return 0;
    return newBitmap(width, height, dcMono(*dc));
}

// Copies at most cb bytes of pixels out and returns the number written. A null buffer gives 0, so
// the size needed cannot be asked for this way.
LONG GetBitmapBits(HBITMAP hbm, LONG cb, void* bits)
{
    Bitmap* bm = objAs<Bitmap>(hbm);
    if (!bm || !bits || cb <= 0)
        return 0;
    auto* out = static_cast<BYTE*>(bits);
    int w = bm->image.width(), h = bm->image.height();
    LONG n = 0;
    if (bm->mono) {
        int rb = monoRowBytes(w);
        for (int y = 0; y < h && n < cb; ++y) {
            for (int i = 0; i < rb && n < cb; ++i) {
                BYTE v = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    int x = i * 8 + bit;
                    // The leftmost pixel is the highest bit: in a row 10 pixels wide, x = 9 is bit
                    // 0x40 of the second byte. Padding bits beyond the width stay 0.
                    if (x < w && (bm->image.pixel(x, y) & 0xFFFFFF))
                        v |= static_cast<BYTE>(0x80 >> bit);
                }
                out[n++] = v;
            }
        }
        return n;
    }
    // Only whole colour pixels are copied: a buffer of 10 bytes receives two pixels and the result
    // is 8.
    for (int y = 0; y < h && n + 4 <= cb; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(bm->image.constScanLine(y));
        for (int x = 0; x < w && n + 4 <= cb; ++x) {
            uint32_t v = row[x] & 0xFFFFFF;
            std::memcpy(out + n, &v, 4);
            n += 4;
        }
    }
    return n;
}

// The reverse of GetBitmapBits, with the same row layout. Fewer bytes than the bitmap holds are
// accepted, and the pixels they do not reach keep their colours.
LONG SetBitmapBits(HBITMAP hbm, DWORD cb, const void* bits)
{
    Bitmap* bm = objAs<Bitmap>(hbm);
    if (!bm || !bits)
        return 0;
    const auto* in = static_cast<const BYTE*>(bits);
    int w = bm->image.width(), h = bm->image.height();
    DWORD n = 0;
    if (bm->mono) {
        int rb = monoRowBytes(w);
        for (int y = 0; y < h && n < cb; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(bm->image.scanLine(y));
            for (int i = 0; i < rb && n < cb; ++i, ++n)
                for (int bit = 0; bit < 8; ++bit) {
                    int x = i * 8 + bit;
                    // Padding bits have no pixel and are skipped, but their bytes still count in
                    // n, so the next row starts at the right place.
                    if (x < w)
                        row[x] = (in[n] & (0x80 >> bit)) ? 0xFFFFFFFF : 0xFF000000;
                }
        }
        return static_cast<LONG>(n);
    }
    for (int y = 0; y < h && n + 4 <= cb; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(bm->image.scanLine(y));
        for (int x = 0; x < w && n + 4 <= cb; ++x, n += 4) {
            uint32_t v;
            // The caller's bytes need not be aligned for a 32-bit read, hence the copy. The fourth
            // byte is ignored and replaced by full opacity.
            std::memcpy(&v, in + n, 4);
            row[x] = 0xFF000000 | (v & 0xFFFFFF);
        }
    }
    return static_cast<LONG>(n);
}

HBITMAP LoadBitmap(HINSTANCE, LPCSTR name)
{
    // Bitmaps are found by string name only; a numeric resource name gives 0.
    if (!name || IS_INTRESOURCE(name))
        return 0;
    const ResBitmap* rb = ResourceFindBitmap(name);
    if (!rb || rb->image.cx == 0 || rb->image.cy == 0 || !rb->image.argb)
        return 0;
    const ResImage& ri = rb->image;
    /* Transparent pixels of a picture count as white paper. A picture of at
    ** most two colours, one dark and one light, is a monochrome bitmap (the
    ** list icons and the caption picture are drawn through the text and
    ** background colours); its pixels become black or white. */
    auto colourAt = [&](int i) -> QRgb {
        DWORD c = ri.argb[i];
        // Only fully transparent pixels turn white. Partly transparent ones keep their colour and
        // lose the alpha.
        return (c >> 24) == 0 ? 0xFFFFFFFF : (0xFF000000 | (c & 0xFFFFFF));
    };
    QRgb seen[2] = { 0, 0 };
    int nSeen = 0;
    bool mono = true;
    for (int i = 0; i < ri.cx * ri.cy && mono; ++i) {
        QRgb c = colourAt(i);
        // nSeen guards the comparison so that unused entries of seen are not looked at. The third
        // different colour ends the search, so a colourful picture is usually decided after a few
        // pixels.
        if ((nSeen > 0 && seen[0] == c) || (nSeen > 1 && seen[1] == c))
            continue;
        if (nSeen == 2)
            mono = false;
        else
            seen[nSeen++] = c;
    }
    // Two colours on the same side of the brightness limit would merge into one: red (76) and blue
    // (28) would both become black. Such a picture stays in colour.
    if (mono && nSeen == 2 && toMono(seen[0]) == toMono(seen[1]))
        mono = false;
    HBITMAP h = newBitmap(ri.cx, ri.cy, mono);
    if (!h)
        return 0;
    Bitmap* bm = objAs<Bitmap>(h);
    for (int y = 0; y < ri.cy; ++y)
        for (int x = 0; x < ri.cx; ++x) {
            QRgb c = colourAt(y * ri.cx + x);
            bm->image.setPixel(x, y, mono ? toMono(c) : c);
        }
    return h;
}

/* ---- Icons ---------------------------------------------------------------- */

HICON LoadIcon(HINSTANCE hInstance, LPCSTR name)
{
    if (!name)
        return 0;
    if (IS_INTRESOURCE(name)) {
        int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
        // The system icons are requested with a null instance, and they are painted, which needs a
        // running Qt application.
        if (hInstance != 0 || id < 32512 || id > 32516 || !QGuiApplication::instance())
            return 0;
        return sharedIcon("#" + std::to_string(id), systemIcon(id, 32), systemIcon(id, 16));
    }
    const ResIcon* ri = ResourceFindIcon(name);
    if (!ri || !ri->large.argb)
        return 0;
    // The key is in upper case, so names that differ only in case share one handle. The \"#\" keys
    // of the system icons live in the same map.
    std::string key(ri->name ? ri->name : name);
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    QImage large = fromResImage(ri->large);
    QImage small = ri->small.argb ? fromResImage(ri->small)
                                  : large.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return sharedIcon(key, large, small);
}

BOOL DestroyIcon(HICON hicon)
{
    Icon* icon = objAs<Icon>(hicon);
    if (!icon)
        return FALSE;
    // Destroying a shared icon succeeds without doing anything; the handle stays valid for its
    // other users and for the cache.
    if (icon->shared)
        return TRUE;
    return objRemove(hicon) ? TRUE : FALSE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON hicon)
{
    Dc* dc = dcGet(hdc);
    Icon* icon = objAs<Icon>(hicon);
    if (!dc || !icon || dc->kind == DcKind::Meta)
        return FALSE;
    QPoint d = toDev(*dc, x, y);
    PaintScope s(*dc);
    if (!s.p)
        return TRUE;
    // An icon covers 32 by 32 device pixels whatever the mapping: only its position goes through
    // toDev, and a large image of another size is scaled to fit.
    QRect r(d, QSize(32, 32));
    s.p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    s.p->drawImage(r, icon->large);
    s.touched(r);
    return TRUE;
}

const QImage* GdiIconImage(HICON hicon, BOOL bSmall)
{
    Icon* icon = objAs<Icon>(hicon);
    if (!icon)
        return nullptr;
    // The pointer leads into the icon object itself, so it must not be used after the icon is
    // destroyed.
    return bSmall ? &icon->small : &icon->large;
}

/* ---- Transfers ------------------------------------------------------------ */

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    Dc* dc = dcGet(hdc);
    if (!dc)
        return FALSE;
    BYTE t = static_cast<BYTE>((rop >> 16) & 0xFF);
    if (usesSource(t))
        return FALSE;
    // The call is recorded with its logical coordinates, before any mapping to device units.
    if (dc->kind == DcKind::Meta)
        return metaRecord(*dc, MetaOp::PatBlt, { x, y, width, height, static_cast<int>(rop) });
    // The mirror flags are needed for the call only. A fill with a negative width covers the same
    // area, with no picture to turn round.
    bool mx, my;
    QRect r = devExtent(*dc, x, y, width, height, &mx, &my);
    return patBltDev(*dc, r, rop) ? TRUE : FALSE;
}

BOOL BitBlt(HDC hdcDst, int x, int y, int width, int height, HDC hdcSrc, int xSrc, int ySrc, DWORD rop)
{
    Dc* dst = dcGet(hdcDst);
    if (!dst || dst->kind == DcKind::Meta)
        return FALSE;
    Dc* src = dcGet(hdcSrc);
    bool mx, my, smx, smy;
    QRect d = devExtent(*dst, x, y, width, height, &mx, &my);
    QRect s;
    if (src) {
        /* The source keeps the destination's size in device pixels. */
        QPoint so = toDev(*src, xSrc, ySrc);
        // The width and height are already positive here, so the source is never mirrored. This is
        // why BitBlt passes false for both flags, even if the destination's extent was negative.
        s = normalise(so.x(), so.y(), d.width(), d.height(), &smx, &smy);
    }
    return blt(*dst, d, src, s, false, false, rop);
}

BOOL StretchBlt(HDC hdcDst, int x, int y, int width, int height, HDC hdcSrc, int xSrc, int ySrc, int widthSrc,
                int heightSrc, DWORD rop)
{
    Dc* dst = dcGet(hdcDst);
    if (!dst || dst->kind == DcKind::Meta)
        return FALSE;
    Dc* src = dcGet(hdcSrc);
    bool mx, my, smx = false, smy = false;
    QRect d = devExtent(*dst, x, y, width, height, &mx, &my);
    QRect s;
    if (src)
        s = devExtent(*src, xSrc, ySrc, widthSrc, heightSrc, &smx, &smy);
    // An empty source rectangle is refused only if the operation reads the source; a pure pattern
    // operation goes on to fill the destination.
    if (src && usesSource(static_cast<BYTE>((rop >> 16) & 0xFF)) && s.isEmpty())
        return FALSE;
    // The picture is mirrored only where the two directions differ. Widths of -10 on both sides
    // cancel out and the picture is copied upright.
    return blt(*dst, d, src, s, mx != smx, my != smy, rop);
}
