/*
** The GDI's private side: the object table, the device context record and
** the helpers that the drawing files share. Nothing outside platform/win
** includes this header.
**
** Design notes.
**
** (1) One table holds every GDI handle (pens, brushes, fonts, bitmaps,
**     icons, regions, DCs, recorded pictures), so a handle of one kind
**     passed where another is expected is recognised and refused. Handles
**     start at kHandleBase so that values 1..64 stay free for the "system
**     colour index + 1" brushes of window classes.
** (2) A DC's "device space" is its own pixel grid: for a surface DC the
**     image's logical pixels relative to the DC origin, for a memory DC the
**     selected bitmap's pixels, for a device DC the device's pixels. Every
**     logical coordinate is converted to device space with integer
**     rounding first, and all edge rules are applied there.
** (3) Drawing opens a QPainter for one call only (PaintScope), because
**     several DCs may share one image (a window and its children) and Qt
**     allows one active painter per image. Pixel operations (raster
**     operations, flood fill, GetPixel) work on the image's memory directly,
**     in image pixels, under the same clip.
** (4) Monochrome bitmaps are RGB32 images that only ever hold black and
**     white: colours are mapped to the nearer of the two before they reach
**     such a bitmap, and text on it is not antialiased.
** (5) An object selected into a DC's current state cannot be deleted. A
**     saved state may name an object deleted since; every use validates the
**     handle and falls back to the default object.
*/
#pragma once

#include "platform/core/handle_table.h"
#include "platform/gdi.h"
#include "platform/win/font_map.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace cx::gdi {

constexpr uint16_t kHandleBase = 0x40;

enum class DcKind { Surface, Memory, Info, Device, Meta };

struct Pen {
    LOGPEN lp {};
};

struct Brush {
    LOGBRUSH lb {};
    QImage pattern;              /* BS_PATTERN: 8x8 RGB32 copy of the bitmap */
    bool monoPattern = false;
};

struct Font {
    LOGFONT lf {};
    bool stockPixels = false;    /* stock fonts: sizes in pixels at 96 dpi, scaled to the device */
    uint64_t serial = 0;         /* tells realisations of different fonts apart */
};

struct Bitmap {
    QImage image;                /* Format_RGB32 */
    bool mono = false;
    HDC selectedIn = 0;
};

struct Icon {
    QImage large;                /* 32x32 ARGB32_Premultiplied */
    QImage small;                /* 16x16 */
    bool shared = false;         /* loaded from resources: DestroyIcon keeps it */
};

struct Region {
    QRegion rgn;
};

struct MetaRecorder;
struct MetaFile;
struct Dc;

struct Object {
    std::variant<Pen, Brush, Font, Bitmap, Icon, Region, std::unique_ptr<Dc>, std::unique_ptr<MetaFile>> v;
    bool stock = false;
};

/* What a device says about itself (GetDeviceCaps). */
struct DeviceCaps {
    int dpiX = 96, dpiY = 96;
    int horzRes = 0, vertRes = 0; /* pixels */
    int bitsPixel = 32;
    int technology = DT_RASDISPLAY;
};

/* Everything SaveDC saves. */
struct DcState {
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    COLORREF text = RGB(0, 0, 0);
    COLORREF bk = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFill = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    UINT align = TA_LEFT | TA_TOP;
    int mapMode = MM_TEXT;
    POINT wOrg { 0, 0 }, vOrg { 0, 0 };
    SIZE wExt { 1, 1 }, vExt { 1, 1 };
    POINT cur { 0, 0 };           /* logical */
    POINT brushOrg { 0, 0 };      /* device */
    bool hasClip = false;
    QRegion clip;                 /* device space */
};

struct Dc {
    DcKind kind = DcKind::Info;
    DeviceCaps caps;

    /* Surface DCs: the window's image, lent by the window system. */
    QImage* surface = nullptr;
    HWND hwnd = 0;
    QPoint origin;                /* device (0,0) in image logical pixels */
    QRegion visible;              /* image logical pixels */
    bool detached = false;
    QRect bounds;                 /* what was drawn, image logical pixels */

    /* Memory DCs: the selected bitmap. */
    HBITMAP bitmap = 0;

    /* Device DCs: an open painter on the device (printer, PDF writer). */
    QPainter* painter = nullptr;
    QTransform painterBase;
    void (*pfnDeviceClose)(HDC, void*) = nullptr;
    void* deviceData = nullptr;

    /* Recording DCs. */
    std::unique_ptr<MetaRecorder> rec;

    DcState st;
    std::vector<DcState> saved;

    /* The realised font, kept while font and mapping stay the same. */
    std::shared_ptr<const RealFont> real;
    uint64_t realSerial = 0;
    double realScaleX = 0, realScaleY = 0;
};

/* ---- gdi_objects.cpp ------------------------------------------------------ */
HANDLE objAdd(Object&& o);
Object* objGet(HANDLE h);
bool objRemove(HANDLE h);
template <typename T>
T* objAs(HANDLE h)
{
    Object* o = objGet(h);
    return o ? std::get_if<T>(&o->v) : nullptr;
}
Dc* dcGet(HDC h);
MetaFile* metaGet(HMETAFILE h);
/* Iterates over every live DC. */
void forEachDc(void (*fn)(HDC, Dc&, void*), void* data);

HPEN stockPen(int index);
HBRUSH stockBrush(int index);
HFONT stockFont(int index);
HBITMAP stockBitmap();        /* the 1x1 monochrome bitmap of a new memory DC */

/* The selected objects, with the defaults for stale handles (note 5). */
const LOGPEN& dcPen(Dc& dc);
const Brush* dcBrush(Dc& dc);  /* nullptr for the null brush */
const Font& dcFont(Dc& dc);

/* A brush argument of FillRect and friends: an object or a system colour
** index + 1. Returns false for neither. */
bool resolveBrush(HBRUSH hbr, Brush& out);
COLORREF sysColour(int index);

/* ---- gdi_dc.cpp ----------------------------------------------------------- */
HDC dcCreate(std::unique_ptr<Dc> dc);
/* Logical -> device, rounded (note 2). */
QPoint toDev(const Dc& dc, int x, int y);
QRect toDevRect(const Dc& dc, int l, int t, int r, int b); /* normalised, right/bottom exclusive */
int toDevDX(const Dc& dc, int dx);   /* a horizontal distance, sign kept */
int toDevDY(const Dc& dc, int dy);
int toLogDX(const Dc& dc, int dx);
int toLogDY(const Dc& dc, int dy);
QPoint toLog(const Dc& dc, QPoint dev);
double scaleX(const Dc& dc);         /* device units per logical unit */
double scaleY(const Dc& dc);
/* The region the DC may draw on, device space; empty when it cannot draw. */
QRegion deviceClip(const Dc& dc);
/* The device's whole area in device space. */
QRect deviceRect(const Dc& dc);
QImage* dcImage(Dc& dc);             /* the pixels, or nullptr (IC, device, detached) */
bool dcMono(Dc& dc);
double dcDpr(Dc& dc);
/* The font realised for the DC's current font and mapping. */
const RealFont* dcRealFont(Dc& dc);

/* ---- gdi_paint.cpp -------------------------------------------------------- */
QRgb mapColour(Dc& dc, COLORREF c);         /* to the device's colours (note 4) */
COLORREF toColorRef(QRgb c);
QPainter::CompositionMode rop2Mode(int rop2);
bool ropIdempotent(int rop2);

/* Opens a painter on the DC for one drawing call (note 3). p is null when
** the DC draws nothing (information context, detached or fully clipped). */
class PaintScope {
public:
    explicit PaintScope(Dc& dc, const QRegion* extraClip = nullptr);
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    QPainter* p = nullptr;
    Dc& dc;
    /* Records that device rectangle r may have changed. */
    void touched(const QRect& r);

private:
    QPainter m_local;
    bool m_external = false;
    QRect m_clipBound;            /* device space */
};

/* A brush ready for Qt, in device space. */
QBrush qtBrush(Dc& dc, const Brush& b);
/* A brush sampled per device pixel (raster operations, flood fill). */
struct BrushSampler {
    bool null = true;
    QRgb solid = 0;
    QImage tex;                  /* 8x8, when patterned */
    QPoint org;
    QRgb at(int x, int y) const
    {
        if (tex.isNull())
            return solid;
        int u = ((x - org.x()) % 8 + 8) % 8, v = ((y - org.y()) % 8 + 8) % 8;
        return tex.pixel(u, v);
    }
};
BrushSampler sampleBrush(Dc& dc, const Brush* b);

/* Strokes the device-space polyline with the DC's pen and ROP2 (closed: back
** to the first point). Thin pens leave out each segment's last point. Adds
** the pixels of a thin outline to *outline when given. */
void strokePath(PaintScope& s, const QPoint* pts, int n, bool closed, QRegion* outline = nullptr);
/* Fills with the DC's brush and ROP2 (or the brush given, in copy mode). */
void fillDevRect(PaintScope& s, const QRect& r, const Brush* b, bool useRop2);
/* The width in device pixels of the DC's pen (0 for the null pen). */
int penDevWidth(Dc& dc);

/* Calls fn(x, y) for every pixel of the segment but its last. */
template <typename F>
inline void bresenham(QPoint a, QPoint b, F&& fn)
{
    int x = a.x(), y = a.y();
    int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    int err = dx + dy;
    while (x != b.x() || y != b.y()) {
        fn(x, y);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

/* ---- gdi_text.cpp --------------------------------------------------------- */
int textWidthDev(const RealFont& f, const unsigned char* s, int n);

/* ---- gdi_blit.cpp --------------------------------------------------------- */
bool patBltDev(Dc& dc, const QRect& r, DWORD rop);

/* ---- metafile_record.cpp -------------------------------------------------- */
/* Each records one call on a recording DC and returns its usual success
** value. Arguments are the caller's (logical) values. */
enum class MetaOp : WORD;
bool metaRecord(Dc& dc, MetaOp op, std::initializer_list<int> args, const char* text = nullptr, int cb = 0,
                const int* pDx = nullptr);
bool metaRecordPoints(Dc& dc, MetaOp op, const POINT* pts, int n);
bool metaSelect(Dc& dc, HGDIOBJ h);
void metaDestroy(MetaRecorder* rec);

} // namespace cx::gdi
