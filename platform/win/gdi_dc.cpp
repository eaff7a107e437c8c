/*
** Device contexts: creation of every kind (window surfaces, memory DCs,
** information contexts, device DCs), the drawing state with SaveDC and
** RestoreDC, attributes, device capabilities, mapping modes and clipping.
**
** Recording DCs are created in metafile_record.cpp; the calls here that
** change state record themselves on them and keep the state as well, so
** that "previous value" answers stay right while recording.
*/
#include "platform/win/gdi_device.h"
#include "platform/win/gdi_internal.h"
#include "platform/win/gdi_surface.h"
#include "platform/win/metafile_record.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace cx::gdi {

namespace {

// Route from CreateIC and CreateDC to drivers other than the display. It stays null until
// GdiSetDeviceProvider is called, and those two calls answer 0 for such drivers while it is null.
GDIDEVICEPROC g_deviceProvider = nullptr;

/* a * b / c rounded half away from zero, in 64 bits. */
long long mulDivRound(long long a, long long b, long long c)
{
    // A zero divisor answers 0, so an extent of zero collapses a distance instead of trapping on
    // an integer division.
    if (c == 0)
        return 0;
    long long p = a * b;
    bool negative = (p < 0) != (c < 0);
    // Rounds on magnitudes and puts the sign back afterwards, so mirrored coordinates round alike:
    // 7 * 1 / 2 is (7 + 1) / 2 = 4, and -7 * 1 / 2 is -4. Plain division would truncate both
    // towards zero.
    long long q = (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c);
    return negative ? -q : q;
}

// Saturates instead of wrapping, so a far-off coordinate stays on its own side of the origin after
// mapping.
int clampInt(long long v)
{
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(v);
}

// Size of the primary screen, or 1024 by 768 when there is no Qt application or no screen. The
// remaining fields keep the defaults of DeviceCaps.
DeviceCaps displayCaps()
{
    DeviceCaps caps;
    caps.horzRes = 1024;
    caps.vertRes = 768;
    if (QGuiApplication::instance()) {
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            caps.horzRes = s->geometry().width();
            caps.vertRes = s->geometry().height();
        }
    }
    return caps;
}

void initState(Dc& dc)
{
    // Replaces the whole state first; the stock pen, brush and font must be put in after that or
    // they would be wiped again.
    dc.st = DcState {};
    dc.st.pen = stockPen(BLACK_PEN);
    dc.st.brush = stockBrush(WHITE_BRUSH);
    dc.st.font = stockFont(SYSTEM_FONT);
}

int regionType(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Size of the image in device-independent pixels: an 800 by 600 image with pixel ratio 2 counts as
// 400 by 300. Rounding down drops a partial last pixel, so 1001 pixels at ratio 1.5 give 667.
QRect imageLogicalRect(const QImage& img)
{
    QSizeF s = img.deviceIndependentSize();
    return QRect(0, 0, static_cast<int>(std::floor(s.width())), static_cast<int>(std::floor(s.height())));
}

bool surfaceFormatOk(const QImage& img)
{
    return img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32 ||
           img.format() == QImage::Format_ARGB32_Premultiplied;
}

/* Units per inch of the fixed mapping modes (y up). */
int unitsPerInch(int mode)
{
    // MM_ISOTROPIC has the same 254 units as MM_LOMETRIC, but only as its starting extents.
    // SetMapMode deals with MM_TEXT and MM_ANISOTROPIC before it asks here, so the 0 of the
    // default case is not used as an extent there.
    switch (mode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    case MM_ISOTROPIC: return 254;
    default: return 0;
    }
}

/* Keeps the units of MM_ISOTROPIC square: the axis with the larger scale
** is brought down to the other's. */
void fixIsotropic(DcState& st)
{
    // The window extents are divisors below, hence the test for zero.
    if (st.mapMode != MM_ISOTROPIC || st.wExt.cx == 0 || st.wExt.cy == 0)
        return;
    // Scales are compared without sign, and only the viewport extent is changed. With window 100
    // by 100 and viewport 200 by -50 the scales are 2 and 0.5, so the viewport becomes 50 by -50;
    // each extent keeps its sign and with it the direction of its axis.
    double sx = std::fabs(static_cast<double>(st.vExt.cx) / st.wExt.cx);
    double sy = std::fabs(static_cast<double>(st.vExt.cy) / st.wExt.cy);
    if (sx < sy) {
        int v = static_cast<int>(std::lround(std::fabs(static_cast<double>(st.wExt.cy) * sx)));
        st.vExt.cy = st.vExt.cy < 0 ? -v : v;
    } else if (sy < sx) {
        int v = static_cast<int>(std::lround(std::fabs(static_cast<double>(st.wExt.cx) * sy)));
        st.vExt.cx = st.vExt.cx < 0 ? -v : v;
    }
}

Dc* liveDc(HDC hdc)
{
    return dcGet(hdc);
}

} // namespace

// Takes ownership of the Dc and hands it to the object table, which answers the handle. The
// drawing state is reset here, so a creator fills in only the kind, target and capabilities;
// anything it put in st would be lost.
HDC dcCreate(std::unique_ptr<Dc> dc)
{
    initState(*dc);
    Object o;
    o.v = std::move(dc);
    return objAdd(std::move(o));
}

// Device = (logical - window origin) * viewport extent / window extent + viewport origin. In
// MM_LOMETRIC at 96 dpi the extents are 254 and 96 by -96, so with zero origins the point (254,
// 254) lands on (96, -96).
QPoint toDev(const Dc& dc, int x, int y)
{
    const DcState& s = dc.st;
    // The extents are 1 by 1 in MM_TEXT, so only the origins matter. The sum is made in 64 bits
    // and then clamped, as the difference of two ints may not fit in an int.
    if (s.mapMode == MM_TEXT)
        return QPoint(clampInt(static_cast<long long>(x) - s.wOrg.x + s.vOrg.x),
                      clampInt(static_cast<long long>(y) - s.wOrg.y + s.vOrg.y));
    long long dx = mulDivRound(static_cast<long long>(x) - s.wOrg.x, s.vExt.cx, s.wExt.cx) + s.vOrg.x;
    long long dy = mulDivRound(static_cast<long long>(y) - s.wOrg.y, s.vExt.cy, s.wExt.cy) + s.vOrg.y;
    return QPoint(clampInt(dx), clampInt(dy));
}

// The inverse of toDev, with the extents swapped and the origins exchanged. Both directions round,
// so a round trip may not return the starting point: at 254 units to 96 pixels, logical 1 becomes
// device 0 and comes back as 0.
QPoint toLog(const Dc& dc, QPoint d)
{
    const DcState& s = dc.st;
    if (s.mapMode == MM_TEXT)
        return QPoint(d.x() - s.vOrg.x + s.wOrg.x, d.y() - s.vOrg.y + s.wOrg.y);
    long long lx = mulDivRound(static_cast<long long>(d.x()) - s.vOrg.x, s.wExt.cx, s.vExt.cx) + s.wOrg.x;
    long long ly = mulDivRound(static_cast<long long>(d.y()) - s.vOrg.y, s.wExt.cy, s.vExt.cy) + s.wOrg.y;
    return QPoint(clampInt(lx), clampInt(ly));
}

// Maps the two corners and sorts them, because a negative extent swaps top with bottom or left
// with right. The edges are mapped rather than the size, so rectangles that share a logical edge
// also share the device edge, without gap or overlap.
QRect toDevRect(const Dc& dc, int l, int t, int r, int b)
{
    QPoint a = toDev(dc, l, t);
    QPoint c = toDev(dc, r, b);
    int x0 = std::min(a.x(), c.x()), x1 = std::max(a.x(), c.x());
    int y0 = std::min(a.y(), c.y()), y1 = std::max(a.y(), c.y());
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// Maps a distance, so the origins play no part. The sign follows the extents: in the modes with y
// up, a positive dy gives a negative result from toDevDY.
int toDevDX(const Dc& dc, int dx)
{
    if (dc.st.mapMode == MM_TEXT)
        return dx;
    return clampInt(mulDivRound(dx, dc.st.vExt.cx, dc.st.wExt.cx));
}

int toDevDY(const Dc& dc, int dy)
{
    if (dc.st.mapMode == MM_TEXT)
        return dy;
    return clampInt(mulDivRound(dy, dc.st.vExt.cy, dc.st.wExt.cy));
}

// The inverse ratio of toDevDX, again without the origins.
int toLogDX(const Dc& dc, int dx)
{
    if (dc.st.mapMode == MM_TEXT)
        return dx;
    return clampInt(mulDivRound(dx, dc.st.wExt.cx, dc.st.vExt.cx));
}

int toLogDY(const Dc& dc, int dy)
{
    if (dc.st.mapMode == MM_TEXT)
        return dy;
    return clampInt(mulDivRound(dy, dc.st.wExt.cy, dc.st.vExt.cy));
}

// Device pixels per logical unit, with its sign: scaleY in MM_LOMETRIC at 96 dpi is -96 / 254,
// about -0.378. A zero window extent answers 1.0 to avoid the division.
double scaleX(const Dc& dc)
{
    return dc.st.wExt.cx ? static_cast<double>(dc.st.vExt.cx) / dc.st.wExt.cx : 1.0;
}

double scaleY(const Dc& dc)
{
    return dc.st.wExt.cy ? static_cast<double>(dc.st.vExt.cy) / dc.st.wExt.cy : 1.0;
}

// The full area of the target in device coordinates, before any clipping. It is empty for a
// recording DC, for a surface DC without its image and for a memory DC without a bitmap.
QRect deviceRect(const Dc& dc)
{
    switch (dc.kind) {
    case DcKind::Surface:
        if (!dc.surface)
            return QRect();
        // Device (0, 0) lies at dc.origin inside the image, so the image's rectangle moves the
        // other way: with origin (10, 20) it starts at (-10, -20).
        return imageLogicalRect(*dc.surface).translated(-dc.origin);
    case DcKind::Memory:
        if (Bitmap* bm = objAs<Bitmap>(dc.bitmap))
            return bm->image.rect();
        return QRect();
    case DcKind::Info:
    case DcKind::Device: return QRect(0, 0, dc.caps.horzRes, dc.caps.vertRes);
    case DcKind::Meta: return QRect();
    }
    return QRect();
}

// The area that can really be drawn, worked out afresh on each call from the visible region and
// the selected clip. The two are stored apart, so GdiSetSurfaceClip can change the one without
// disturbing the other.
QRegion deviceClip(const Dc& dc)
{
    QRegion r;
    if (dc.kind == DcKind::Surface) {
        if (dc.detached || !dc.surface)
            return QRegion();
        // The visible region is kept in image coordinates and the selected clip in device
        // coordinates; they must be brought together before they are intersected.
        r = dc.visible.translated(-dc.origin);
    } else {
        r = QRegion(deviceRect(dc));
    }
    // hasClip tells "no clip selected" from a selected clip that is empty, which hides everything.
    if (dc.st.hasClip)
        r &= dc.st.clip;
    return r;
}

// The image to draw into, still owned by the surface's creator or by the selected bitmap. Null for
// information, device and recording DCs and for a detached surface, so callers must test it.
QImage* dcImage(Dc& dc)
{
    if (dc.kind == DcKind::Surface)
        return dc.detached ? nullptr : dc.surface;
    if (dc.kind == DcKind::Memory) {
        if (Bitmap* bm = objAs<Bitmap>(dc.bitmap))
            return &bm->image;
    }
    return nullptr;
}

bool dcMono(Dc& dc)
{
    if (dc.kind == DcKind::Memory) {
        // The depth follows the selected bitmap and not the capabilities copied at creation. A
        // missing bitmap counts as monochrome, as it does in GetDeviceCaps.
        Bitmap* bm = objAs<Bitmap>(dc.bitmap);
        return !bm || bm->mono;
    }
    return dc.caps.bitsPixel == 1;
}

double dcDpr(Dc& dc)
{
    if (dc.kind == DcKind::Surface && dc.surface)
        return dc.surface->devicePixelRatio();
    return 1.0;
}

// Realises the selected font on demand and keeps it until the font's serial or either scale
// changes, so setters of the mapping need not reset anything. The capabilities are not compared.
// The Dc keeps the result alive, so do not hold the pointer across a change of font or mapping; it
// is null when no font could be realised, and the next call then tries again.
const RealFont* dcRealFont(Dc& dc)
{
    const Font& f = dcFont(dc);
    double sx = scaleX(dc), sy = scaleY(dc);
    if (!dc.real || dc.realSerial != f.serial || dc.realScaleX != sx || dc.realScaleY != sy) {
        dc.real = realizeFont(f.lf, f.stockPixels, sx, sy, dc.caps.dpiX, dc.caps.dpiY);
        dc.realSerial = f.serial;
        dc.realScaleX = sx;
        dc.realScaleY = sy;
    }
    return dc.real.get();
}

} // namespace cx::gdi

using namespace cx::gdi;

/* ---- Window surfaces ------------------------------------------------------ */

HDC GdiCreateSurfaceDC(QImage* pImage, HWND hwnd, POINT ptOrigin, const QRegion* pClip)
{
    // The image is borrowed, not copied: it must outlive the DC or be taken away with
    // GdiDetachSurface first.
    if (!pImage || pImage->isNull() || !surfaceFormatOk(*pImage))
        return 0;
    auto dc = std::make_unique<Dc>();
    dc->kind = DcKind::Surface;
    dc->surface = pImage;
    dc->hwnd = hwnd;
    dc->origin = QPoint(ptOrigin.x, ptOrigin.y);
    QRect whole = imageLogicalRect(*pImage);
    // The clip is in image coordinates, not shifted by ptOrigin. A null pointer shows the whole
    // image, while an empty region shows nothing.
    dc->visible = pClip ? (*pClip & whole) : QRegion(whole);
    dc->caps = displayCaps();
    // The resolution answered for a surface is the image's size in place of the screen's; the dots
    // per inch stay those of the display.
    dc->caps.horzRes = whole.width();
    dc->caps.vertRes = whole.height();
    return dcCreate(std::move(dc));
}

HDC GdiCreateSurfaceDCRects(QImage* pImage, HWND hwnd, POINT ptOrigin, const RECT* aRects, int nRects)
{
    // No array means no clipping, but an array with a count of 0 builds an empty region and makes
    // a DC that shows nothing.
    if (!aRects)
        return GdiCreateSurfaceDC(pImage, hwnd, ptOrigin, nullptr);
    QRegion r;
    for (int i = 0; i < nRects; ++i) {
        const RECT& rc = aRects[i];
        // Empty and inverted rectangles add nothing to the region.
        if (rc.right > rc.left && rc.bottom > rc.top)
            r += QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    }
    return GdiCreateSurfaceDC(pImage, hwnd, ptOrigin, &r);
}

// The way to end a surface DC, as DeleteDC refuses this kind. The handle goes; the image stays
// with its owner.
BOOL GdiReleaseSurfaceDC(HDC hdc)
{
    Dc* dc = liveDc(hdc);
    if (!dc || dc->kind != DcKind::Surface)
        return FALSE;
    return objRemove(hdc) ? TRUE : FALSE;
}

BOOL GdiGetSurfaceBounds(HDC hdc, RECT* prcBounds)
{
    Dc* dc = liveDc(hdc);
    if (!dc || dc->kind != DcKind::Surface || !prcBounds)
        return FALSE;
    // The right and bottom of a RECT lie just outside it, whereas QRect::right() is left + width -
    // 1. Adding the width gives the outer edge: left 5 and width 10 answer 15, not 14.
    const QRect& b = dc->bounds;
    *prcBounds = b.isEmpty() ? RECT { 0, 0, 0, 0 } : RECT { b.left(), b.top(), b.left() + b.width(), b.top() + b.height() };
    return TRUE;
}

BOOL GdiResetSurfaceBounds(HDC hdc)
{
    Dc* dc = liveDc(hdc);
    if (!dc || dc->kind != DcKind::Surface)
        return FALSE;
    // An empty rectangle marks "nothing drawn", which GdiGetSurfaceBounds answers as four zeros.
    dc->bounds = QRect();
    return TRUE;
}

BOOL GdiFlushSurface(HDC hdc)
{
    /* Every call finishes its own painter, so nothing is ever pending. */
    Dc* dc = liveDc(hdc);
    return dc && dc->kind == DcKind::Surface;
}

// To be called before an image is freed while DCs may still point to it. Their handles stay valid
// and keep their state, but dcImage then answers null and deviceClip an empty region.
void GdiDetachSurface(const QImage* pImage)
{
    // The image travels as the callback's data and is only compared by address, so the const_cast
    // does not lead to a write.
    forEachDc(
        [](HDC, Dc& dc, void* data) {
            if (dc.kind == DcKind::Surface && dc.surface == data) {
                dc.surface = nullptr;
                dc.detached = true;
            }
        },
        const_cast<QImage*>(pImage));
}

BOOL GdiSetSurfaceClip(HDC hdc, const QRegion* pClip)
{
    Dc* dc = liveDc(hdc);
    if (!dc || dc->kind != DcKind::Surface)
        return FALSE;
    // A detached DC has no image to limit the region to, so the call leaves it alone and still
    // succeeds.
    if (dc->surface) {
        QRect whole = imageLogicalRect(*dc->surface);
        dc->visible = pClip ? (*pClip & whole) : QRegion(whole);
    }
    return TRUE;
}

HWND GdiSurfaceWindow(HDC hdc)
{
    Dc* dc = liveDc(hdc);
    return dc && dc->kind == DcKind::Surface ? dc->hwnd : 0;
}

/* ---- Device DCs ----------------------------------------------------------- */

HDC GdiCreateDeviceDC(QPainter* painter, const GdiDeviceInfo* pInfo, GDIDEVICECLOSEPROC pfnClose, void* pData)
{
    // The painter must already be active, since its current transform is read below as the base of
    // the DC.
    if (!painter || !painter->isActive() || !pInfo)
        return 0;
    auto dc = std::make_unique<Dc>();
    dc->kind = DcKind::Device;
    dc->painter = painter;
    dc->painterBase = painter->transform();
    dc->caps = DeviceCaps { pInfo->dpiX, pInfo->dpiY, pInfo->horzRes, pInfo->vertRes, pInfo->bitsPixel,
                            pInfo->technology };
    // DeleteDC calls this back with deviceData before it removes the handle.
    dc->pfnDeviceClose = pfnClose;
    dc->deviceData = pData;
    return dcCreate(std::move(dc));
}

HDC GdiCreateInfoContext(const GdiDeviceInfo* pInfo)
{
    // The resolution must be positive because text sizes and millimetre sizes are derived from it.
    if (!pInfo || pInfo->dpiX <= 0 || pInfo->dpiY <= 0)
        return 0;
    auto dc = std::make_unique<Dc>();
    dc->kind = DcKind::Info;
    dc->caps = DeviceCaps { pInfo->dpiX, pInfo->dpiY, pInfo->horzRes, pInfo->vertRes, pInfo->bitsPixel,
                            pInfo->technology };
    return dcCreate(std::move(dc));
}

QPainter* GdiDevicePainter(HDC hdc)
{
    Dc* dc = liveDc(hdc);
    return dc && dc->kind == DcKind::Device ? dc->painter : nullptr;
}

void GdiSetDeviceProvider(GDIDEVICEPROC pfnProvider)
{
    g_deviceProvider = pfnProvider;
}

// No name, an empty name and "DISPLAY" in any letter case all mean the screen.
static bool isDisplay(LPCSTR driver)
{
    return !driver || !*driver || strcasecmp(driver, "DISPLAY") == 0;
}

static HDC displayInfo()
{
    auto dc = std::make_unique<Dc>();
    dc->kind = DcKind::Info;
    dc->caps = displayCaps();
    return dcCreate(std::move(dc));
}

HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR port, const void*)
{
    if (isDisplay(driver))
        return displayInfo();
    // The last argument tells the provider what is wanted: TRUE for an information context, FALSE
    // from CreateDC for one to draw on.
    return g_deviceProvider ? g_deviceProvider(driver, device, port, TRUE) : 0;
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void*)
{
    /* The screen itself is drawn only through windows; a display DC measures. */
    if (isDisplay(driver))
        return displayInfo();
    return g_deviceProvider ? g_deviceProvider(driver, device, port, FALSE) : 0;
}

HDC CreateCompatibleDC(HDC hdc)
{
    auto dc = std::make_unique<Dc>();
    dc->kind = DcKind::Memory;
    // A recording DC is passed over as a model, as it answers no resolution of its own (see
    // GetDeviceCaps). That case and a handle that is no DC both fall back to the display.
    if (Dc* ref = liveDc(hdc); ref && ref->kind != DcKind::Meta)
        dc->caps = ref->caps;
    else
        dc->caps = displayCaps();
    // A memory DC begins with the stock bitmap, so it has a bitmap before the caller selects one.
    dc->bitmap = stockBitmap();
    return dcCreate(std::move(dc));
}

BOOL DeleteDC(HDC hdc)
{
    Dc* dc = liveDc(hdc);
    // Surface DCs end through GdiReleaseSurfaceDC only.
    if (!dc || dc->kind == DcKind::Surface)
        return FALSE;
    if (dc->kind == DcKind::Memory) {
        // Clears the bitmap's note of where it is selected, which would otherwise go on naming a
        // handle that no longer exists. A bitmap noted as selected in another DC keeps its note.
        if (Bitmap* bm = objAs<Bitmap>(dc->bitmap); bm && bm->selectedIn == hdc)
            bm->selectedIn = 0;
    }
    // Runs before the handle is removed, so the callback can still use the DC.
    if (dc->kind == DcKind::Device && dc->pfnDeviceClose)
        dc->pfnDeviceClose(hdc, dc->deviceData);
    // release() gives the recording up to metaDestroy, so the Dc's own destructor does not destroy
    // it a second time.
    if (dc->kind == DcKind::Meta)
        metaDestroy(dc->rec.release());
    return objRemove(hdc) ? TRUE : FALSE;
}

/* ---- State ---------------------------------------------------------------- */

int SaveDC(HDC hdc)
{
    Dc* dc = liveDc(hdc);
    if (!dc)
        return 0;
    if (dc->kind == DcKind::Meta)
        metaRecord(*dc, MetaOp::SaveDC, {});
    // Pushes a copy of the whole state, clip and mapping included. The depth after the push is the
    // level to pass to RestoreDC: 1 for the first save, while 0 means failure.
    dc->saved.push_back(dc->st);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC)
{
    Dc* dc = liveDc(hdc);
    if (!dc)
        return FALSE;
    int n = static_cast<int>(dc->saved.size());
    // Negative numbers count back from the newest save: with three saved, -1 gives 3 + 1 - 1 = 3
    // and -3 gives 1. Zero stays 0 and is refused below, as is a level beyond the depth.
    int level = nSavedDC < 0 ? n + 1 + nSavedDC : nSavedDC;
    if (level < 1 || level > n)
        return FALSE;
    if (dc->kind == DcKind::Meta)
        metaRecord(*dc, MetaOp::RestoreDC, { nSavedDC });
    // Copy first, then shrink, as the resize destroys the entry being restored. It also drops
    // every later save, so with three saved, restoring level 2 leaves only level 1.
    dc->st = dc->saved[level - 1];
    dc->saved.resize(level - 1);
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index)
{
    Dc* dc = liveDc(hdc);
    if (!dc)
        return 0;
    const DeviceCaps& c = dc->caps;
    // A recording has no device behind it, so every index but TECHNOLOGY answers 0.
    if (dc->kind == DcKind::Meta)
        return index == TECHNOLOGY ? DT_METAFILE : 0;
    int bits = c.bitsPixel;
    int horz = c.horzRes, vert = c.vertRes;
    // A memory DC answers the depth of the bitmap now selected, so BITSPIXEL and NUMCOLORS change
    // with the selection.
    if (dc->kind == DcKind::Memory) {
        Bitmap* bm = objAs<Bitmap>(dc->bitmap);
        bits = (!bm || bm->mono) ? 1 : 32;
    }
    switch (index) {
    case DRIVERVERSION: return 0x030A;
    case TECHNOLOGY: return c.technology;
    // Pixels to millimetres at 25.4 to the inch: 1024 pixels at 96 dpi are 270.9, answered as 271.
    case HORZSIZE: return c.dpiX > 0 ? static_cast<int>(std::lround(horz * 25.4 / c.dpiX)) : 0;
    case VERTSIZE: return c.dpiY > 0 ? static_cast<int>(std::lround(vert * 25.4 / c.dpiY)) : 0;
    case HORZRES: return horz;
    case VERTRES: return vert;
    case BITSPIXEL: return bits;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMFONTS: {
        int n = 0;
        enumFaces(&n);
        return n;
    }
    case NUMCOLORS: return bits == 1 ? 2 : -1;
    // The axes are crossed on purpose: the more dots to the inch across, the narrower a pixel, so
    // its width relates to its height as dpiY to dpiX. At 96 by 96 the diagonal is 135.8, answered
    // as 136.
    case ASPECTX: return c.dpiY;
    case ASPECTY: return c.dpiX;
    case ASPECTXY: return static_cast<int>(std::lround(std::hypot(c.dpiX, c.dpiY)));
    case LOGPIXELSX: return c.dpiX;
    case LOGPIXELSY: return c.dpiY;
    case RASTERCAPS:
        return dc->kind == DcKind::Device ? RC_BITBLT | RC_STRETCHBLT : RC_BITBLT | RC_STRETCHBLT | RC_FLOODFILL;
    }
    return 0;
}

/* ---- Attributes ----------------------------------------------------------- */

#define CX_DC_OR(fail)                                                                                  \
    Dc* dc = liveDc(hdc);                                                                               \
    if (!dc)                                                                                            \
        return fail;

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    CX_DC_OR(CLR_INVALID);
    // The recording gets the colour as passed; only the state below is masked to its three colour
    // bytes, so 0x02FF0000 is answered later as 0x00FF0000.
    if (dc->kind == DcKind::Meta)
        metaRecord(*dc, MetaOp::SetTextColor, { static_cast<int>(color) });
    COLORREF prev = dc->st.text;
    dc->st.text = color & 0x00FFFFFF;
    return prev;
}

COLORREF GetTextColor(HDC hdc)
{
    CX_DC_OR(CLR_INVALID);
    return dc->st.text;
}

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    CX_DC_OR(CLR_INVALID);
    if (dc->kind == DcKind::Meta)
        metaRecord(*dc, MetaOp::SetBkColor, { static_cast<int>(color) });
    COLORREF prev = dc->st.bk;
    dc->st.bk = color & 0x00FFFFFF;
    return prev;
}

COLORREF GetBkColor(HDC hdc)
{
    CX_DC_OR(CLR_INVALID);
    return dc->st.bk;
}

int SetBkMode(HDC hdc, int mode)
{
    CX_DC_OR(0);
    // Tested before recording, so a mode that is refused reaches neither the metafile nor the
    // state. The other mode setters keep the same order.
    if (mode != OPAQUE && mode != TRANSPARENT)
        return 0;
    if (dc->kind == DcKind::Meta)
        metaRecord(*dc, MetaOp::SetBkMode, { mode });
    int prev = dc->st.bkMode;
    dc->st.bkMode = mode;
    return prev;
}

int GetBkMode(HDC hdc)
{
    CX_DC_OR(0);
    return dc->st.bkMode;
}

int SetROP2(HDC hdc, int mode)
{
    CX_DC_OR(0);
    if (mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    if (dc->kind == DcKind::Meta)
        metaRecord(*dc, MetaOp::SetROP2, { mode });
    int prev = dc->st.rop2;
    dc->st.rop2 = mode;
    return prev;
}

int GetROP2(HDC hdc)
{
    CX_DC_OR(0);
    return dc->st.rop2;
}

int SetPolyFillMode(HDC hdc, int mode)
{
    CX_DC_OR(0);
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    if (dc->kind == DcKind::Meta)
        metaRecord(*dc, MetaOp::SetPolyFillMode, { mode });
    int prev = dc->st.polyFill;
    dc->st.polyFill = mode;
    return prev;
}

int GetPolyFillMode(HDC hdc)
{
    CX_DC_OR(0);
    return dc->st.polyFill;
}

int SetStretchBltMode(HDC hdc, int mode)
{
    CX_DC_OR(0);
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    if (dc->kind == DcKind::Meta)
        metaRecord(*dc, MetaOp::SetStretchBltMode, { mode });
    int prev = dc->st.stretchMode;
    dc->st.stretchMode = mode;
    return prev;
}

int GetStretchBltMode(HDC hdc)
{
    CX_DC_OR(0);
    return dc->st.stretchMode;
}

DWORD SetBrushOrg(HDC hdc, int x, int y)
{
    CX_DC_OR(0);
    if (dc->kind == DcKind::Meta)
        metaRecord(*dc, MetaOp::SetBrushOrg, { x, y });
    // The previous origin is squeezed into two 16-bit halves, x in the low one, so -1 comes back
    // as 0xFFFF. The origin stored is not cut.
    DWORD prev = static_cast<DWORD>(MAKELONG(static_cast<WORD>(dc->st.brushOrg.x), static_cast<WORD>(dc->st.brushOrg.y)));
    dc->st.brushOrg = POINT { x, y };
    return prev;
}

COLORREF GetNearestColor(HDC hdc, COLORREF color)
{
    CX_DC_OR(CLR_INVALID);
    return toColorRef(mapColour(*dc, color));
}

UINT SetTextAlign(HDC hdc, UINT align)
{
    // Failure is GDI_ERROR and not 0, because 0 is itself a valid alignment.
    CX_DC_OR(GDI_ERROR);
    if (dc->kind == DcKind::Meta)
        metaRecord(*dc, MetaOp::SetTextAlign, { static_cast<int>(align) });
    UINT prev = dc->st.align;
    dc->st.align = align;
    return prev;
}

UINT GetTextAlign(HDC hdc)
{
    CX_DC_OR(GDI_ERROR);
    return dc->st.align;
}

/* ---- Mapping -------------------------------------------------------------- */

static DWORD packPoint(POINT p)
{
    // Keeps only the low 16 bits of each coordinate: x = 70000 is answered as 4464. The Ex
    // functions give the full values.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

static DWORD packSize(SIZE s)
{
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy)));
}

int SetMapMode(HDC hdc, int mode)
{
    CX_DC_OR(0);
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    if (dc->kind == DcKind::Meta)
        metaRecord(*dc, MetaOp::SetMapMode, { mode });
    DcState& s = dc->st;
    int prev = s.mapMode;
    // A resolution that is missing or not positive counts as 96, which keeps the viewport extents
    // away from zero.
    int dpiX = dc->caps.dpiX > 0 ? dc->caps.dpiX : 96, dpiY = dc->caps.dpiY > 0 ? dc->caps.dpiY : 96;
    if (mode == MM_TEXT) {
        // Only the extents are reset; the origins stay in force through a change of mode.
        s.wExt = SIZE { 1, 1 };
        s.vExt = SIZE { 1, 1 };
    } else if (mode == MM_ANISOTROPIC) {
        /* Keeps the extents in force. */
    } else if (mode == MM_ISOTROPIC && prev == MM_ANISOTROPIC) {
        /* Keeps them too, made square below. */
    } else {
        int u = unitsPerInch(mode);
        // One inch of units on one inch of pixels: MM_LOENGLISH at 96 dpi maps 100 units to 96
        // pixels. The negative height makes y grow upwards.
        s.wExt = SIZE { u, u };
        s.vExt = SIZE { dpiX, -dpiY };
    }
    s.mapMode = mode;
    // Must follow the change of mapMode, which fixIsotropic tests. On a device of 300 by 600 dpi,
    // MM_ISOTROPIC brings the viewport from 300 by -600 to 300 by -300.
    fixIsotropic(s);
    return prev;
}

int GetMapMode(HDC hdc)
{
    CX_DC_OR(0);
    return dc->st.mapMode;
}

/* The four origin and extent setters share one body: record, answer the
** previous value, store (extents only in the scalable modes, never 0). */
static BOOL setOrigin(HDC hdc, POINT DcState::*field, MetaOp op, int x, int y, POINT* pPrev)
{
    CX_DC_OR(FALSE);
    if (dc->kind == DcKind::Meta)
        metaRecord(*dc, op, { x, y });
    if (pPrev)
        *pPrev = dc->st.*field;
    dc->st.*field = POINT { x, y };
    return TRUE;
}

static BOOL setExtent(HDC hdc, SIZE DcState::*field, MetaOp op, int x, int y, SIZE* pPrev)
{
    CX_DC_OR(FALSE);
    // Filled in before the tests below, so the caller gets the extent in force even when the call
    // then changes nothing or fails.
    if (pPrev)
        *pPrev = dc->st.*field;
    // The fixed modes and MM_TEXT own their extents; the call succeeds there without storing or
    // recording anything.
    if (dc->st.mapMode != MM_ISOTROPIC && dc->st.mapMode != MM_ANISOTROPIC)
        return TRUE;
    // A zero extent would be a divisor in one of the two mapping directions.
    if (x == 0 || y == 0)
        return FALSE;
    if (dc->kind == DcKind::Meta)
        metaRecord(*dc, op, { x, y });
    dc->st.*field = SIZE { x, y };
    // In MM_ISOTROPIC the viewport may end up smaller than asked: window 100 by 100 and viewport
    // 200 by 50 give 50 by 50. As each call adjusts against the extents in force, set the window
    // extent before the viewport extent.
    fixIsotropic(dc->st);
    return TRUE;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* pPrev)
{
    return setOrigin(hdc, &DcState::wOrg, MetaOp::SetWindowOrg, x, y, pPrev);
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* pPrev)
{
    return setOrigin(hdc, &DcState::vOrg, MetaOp::SetViewportOrg, x, y, pPrev);
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* pPrev)
{
    return setExtent(hdc, &DcState::wExt, MetaOp::SetWindowExt, x, y, pPrev);
}

BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* pPrev)
{
    return setExtent(hdc, &DcState::vExt, MetaOp::SetViewportExt, x, y, pPrev);
}

DWORD SetWindowOrg(HDC hdc, int x, int y)
{
    POINT p { 0, 0 };
    // A previous origin of (0, 0) and a failure both answer 0; SetWindowOrgEx tells them apart.
    return SetWindowOrgEx(hdc, x, y, &p) ? packPoint(p) : 0;
}

DWORD SetViewportOrg(HDC hdc, int x, int y)
{
    POINT p { 0, 0 };
    return SetViewportOrgEx(hdc, x, y, &p) ? packPoint(p) : 0;
}

DWORD SetWindowExt(HDC hdc, int x, int y)
{
    SIZE s { 0, 0 };
    return SetWindowExtEx(hdc, x, y, &s) ? packSize(s) : 0;
}

DWORD SetViewportExt(HDC hdc, int x, int y)
{
    SIZE s { 0, 0 };
    return SetViewportExtEx(hdc, x, y, &s) ? packSize(s) : 0;
}

// One body for the four Ex getters, with the field chosen by a member pointer. On failure *p is
// left untouched.
template <typename T>
static BOOL getField(HDC hdc, T DcState::*field, T* p)
{
    CX_DC_OR(FALSE);
    if (!p)
        return FALSE;
    *p = dc->st.*field;
    return TRUE;
}

BOOL GetWindowOrgEx(HDC hdc, POINT* p)
{
    return getField(hdc, &DcState::wOrg, p);
}

BOOL GetWindowExtEx(HDC hdc, SIZE* p)
{
    return getField(hdc, &DcState::wExt, p);
}

BOOL GetViewportOrgEx(HDC hdc, POINT* p)
{
    return getField(hdc, &DcState::vOrg, p);
}

BOOL GetViewportExtEx(HDC hdc, SIZE* p)
{
    return getField(hdc, &DcState::vExt, p);
}

DWORD GetWindowOrg(HDC hdc)
{
    POINT p { 0, 0 };
    return GetWindowOrgEx(hdc, &p) ? packPoint(p) : 0;
}

DWORD GetWindowExt(HDC hdc)
{
    SIZE s { 0, 0 };
    return GetWindowExtEx(hdc, &s) ? packSize(s) : 0;
}

DWORD GetViewportOrg(HDC hdc)
{
    POINT p { 0, 0 };
    return GetViewportOrgEx(hdc, &p) ? packPoint(p) : 0;
}

DWORD GetViewportExt(HDC hdc)
{
    SIZE s { 0, 0 };
    return GetViewportExtEx(hdc, &s) ? packSize(s) : 0;
}

DWORD OffsetViewportOrg(HDC hdc, int dx, int dy)
{
    CX_DC_OR(0);
    if (dc->kind == DcKind::Meta)
        metaRecord(*dc, MetaOp::OffsetViewportOrg, { dx, dy });
    POINT prev = dc->st.vOrg;
    // The offset is in device pixels and is added as it stands, whatever the mapping;
    // OffsetWindowOrg does the same in logical units.
    dc->st.vOrg = POINT { prev.x + dx, prev.y + dy };
    return packPoint(prev);
}

DWORD OffsetWindowOrg(HDC hdc, int dx, int dy)
{
    CX_DC_OR(0);
    if (dc->kind == DcKind::Meta)
        metaRecord(*dc, MetaOp::OffsetWindowOrg, { dx, dy });
    POINT prev = dc->st.wOrg;
    dc->st.wOrg = POINT { prev.x + dx, prev.y + dy };
    return packPoint(prev);
}

BOOL DPtoLP(HDC hdc, POINT* pts, int n)
{
    CX_DC_OR(FALSE);
    if (!pts || n < 0)
        return FALSE;
    // Converts in place, so the caller's device points are lost. A count of 0 succeeds and touches
    // nothing.
    for (int i = 0; i < n; ++i) {
        QPoint l = toLog(*dc, QPoint(pts[i].x, pts[i].y));
        pts[i] = POINT { l.x(), l.y() };
    }
    return TRUE;
}

BOOL LPtoDP(HDC hdc, POINT* pts, int n)
{
    CX_DC_OR(FALSE);
    if (!pts || n < 0)
        return FALSE;
    for (int i = 0; i < n; ++i) {
        QPoint d = toDev(*dc, pts[i].x, pts[i].y);
        pts[i] = POINT { d.x(), d.y() };
    }
    return TRUE;
}

/* ---- Clipping ------------------------------------------------------------- */

int SelectClipRgn(HDC hdc, HRGN hrgn)
{
    CX_DC_OR(ERROR);
    if (dc->kind == DcKind::Meta)
        return ERROR;
    // Handle 0 removes the clip, which opens the whole visible area again; it does not select an
    // empty one.
    if (hrgn == 0) {
        dc->st.hasClip = false;
        dc->st.clip = QRegion();
    } else {
        const QRegion* r = GdiRegionData(hrgn);
        if (!r)
            return ERROR;
        dc->st.hasClip = true;
        // The region is copied, so later changes to hrgn do not reach this DC. It is taken in
        // device coordinates and not mapped. A bad handle has already returned above, leaving the
        // old clip in place.
        dc->st.clip = *r;
    }
    return regionType(deviceClip(*dc));
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    CX_DC_OR(ERROR);
    if (dc->kind == DcKind::Meta)
        return metaRecord(*dc, MetaOp::IntersectClipRect, { left, top, right, bottom }) ? SIMPLEREGION : ERROR;
    QRect r = toDevRect(*dc, left, top, right, bottom);
    // Without a clip the start is the whole target, not deviceClip: the visible region of the
    // moment must not be frozen into the clip, as GdiSetSurfaceClip may widen it later.
    QRegion base = dc->st.hasClip ? dc->st.clip : QRegion(deviceRect(*dc));
    dc->st.clip = base & r;
    dc->st.hasClip = true;
    return regionType(deviceClip(*dc));
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    CX_DC_OR(ERROR);
    if (dc->kind == DcKind::Meta)
        return metaRecord(*dc, MetaOp::ExcludeClipRect, { left, top, right, bottom }) ? SIMPLEREGION : ERROR;
    // The rectangle is mapped now and kept in device pixels, so a later change of mapping does not
    // move the clip.
    QRect r = toDevRect(*dc, left, top, right, bottom);
    QRegion base = dc->st.hasClip ? dc->st.clip : QRegion(deviceRect(*dc));
    // Subtraction needs an area to take from, hence the base. Cutting the left half out of a plain
    // rectangle leaves a SIMPLEREGION, cutting a hole in its middle a COMPLEXREGION.
    dc->st.clip = base - r;
    dc->st.hasClip = true;
    return regionType(deviceClip(*dc));
}

int OffsetClipRgn(HDC hdc, int dx, int dy)
{
    CX_DC_OR(ERROR);
    if (dc->kind == DcKind::Meta)
        return ERROR;
    // With no clip selected there is nothing to move, but the type of the visible area is still
    // answered. The offset is mapped as a distance, so the origins do not count.
    if (dc->st.hasClip)
        dc->st.clip.translate(toDevDX(*dc, dx), toDevDY(*dc, dy));
    return regionType(deviceClip(*dc));
}

int GetClipBox(HDC hdc, RECT* prc)
{
    CX_DC_OR(ERROR);
    if (!prc || dc->kind == DcKind::Meta)
        return ERROR;
    QRegion clip = deviceClip(*dc);
    if (clip.isEmpty()) {
        *prc = RECT { 0, 0, 0, 0 };
        return NULLREGION;
    }
    QRect b = clip.boundingRect();
    QPoint a = toLog(*dc, b.topLeft());
    // The outer corner is built from the width and height because QRect::bottomRight() lies one
    // pixel inside. The corners are then sorted, since modes with y up turn the box over on the
    // way back to logical units.
    QPoint c = toLog(*dc, QPoint(b.left() + b.width(), b.top() + b.height()));
    *prc = RECT { std::min(a.x(), c.x()), std::min(a.y(), c.y()), std::max(a.x(), c.x()), std::max(a.y(), c.y()) };
    return regionType(clip);
}

BOOL PtVisible(HDC hdc, int x, int y)
{
    CX_DC_OR(FALSE);
    // The point is logical and is mapped before the test, so the answer takes in both the visible
    // region and the selected clip.
    return deviceClip(*dc).contains(toDev(*dc, x, y));
}

BOOL RectVisible(HDC hdc, const RECT* prc)
{
    CX_DC_OR(FALSE);
    if (!prc)
        return FALSE;
    // True as soon as some part of the rectangle overlaps the drawable area; toDevRect has sorted
    // its corners, so it works with y up as well.
    return deviceClip(*dc).intersects(toDevRect(*dc, prc->left, prc->top, prc->right, prc->bottom));
}
