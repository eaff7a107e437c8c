/*
** The drawing layer under every shape: the per-call painter (PaintScope),
** colours on colour and monochrome devices, brushes as Qt brushes and as
** per-pixel samplers, the two-operand drawing modes, and pen strokes with
** the GDI edge rules.
**
** Thin pens (one device pixel) are rasterised here, not by Qt: each segment
** is walked with Bresenham's algorithm leaving out its last point, styled
** pens step through their on/off pattern along the way, and the pixels are
** filled as horizontal or vertical runs through the DC's drawing mode. That
** keeps polylines joint-exact under XOR and makes dotted lines pixel-exact.
** Wide pens go to Qt with round ends and joins, centred on the path.
*/
#include "platform/win/gdi_internal.h"

#include <cmath>
#include <cstdlib>

namespace cx::gdi {

namespace {

// Lengths in device pixels, alternately on and off, starting with on. The count n must be even, or
// the parity test in strokePath would swap lines and gaps at each wrap.
struct StylePattern {
    int n;
    int len[6];
};

const StylePattern* stylePattern(UINT style)
{
    static const StylePattern dash { 2, { 18, 6 } };
    static const StylePattern dot { 2, { 3, 3 } };
    static const StylePattern dashDot { 4, { 9, 6, 3, 6 } };
    static const StylePattern dashDotDot { 6, { 9, 3, 3, 3, 3, 3 } };
    switch (style) {
    case PS_DASH: return &dash;
    case PS_DOT: return &dot;
    case PS_DASHDOT: return &dashDot;
    case PS_DASHDOTDOT: return &dashDotDot;
    // Null means an unbroken line, which covers PS_SOLID and PS_INSIDEFRAME.
    default: return nullptr;
    }
}

/* Collects pixels into runs along one axis and fills them. */
class RunFiller {
public:
    RunFiller(PaintScope& s, QRegion* outline)
        : m_s(s)
        , m_outline(outline)
    {
    }
    // Flushing uses the painter's mode at that moment and the scope it refers to, so the filler
    // must be destroyed before its PaintScope.
    ~RunFiller() { flush(); }

    void pixel(int x, int y, QRgb colour)
    {
        // The second pixel of a run fixes its direction, and later ones must continue exactly that
        // way in the same colour. A step back, a diagonal step or a colour change starts a new
        // run, so a pixel visited twice is also painted twice.
        if (m_len > 0 && colour == m_colour) {
            if (m_len == 1) {
                int dx = x - m_x0, dy = y - m_y0;
                if ((std::abs(dx) == 1 && dy == 0) || (dx == 0 && std::abs(dy) == 1)) {
                    m_dx = dx;
                    m_dy = dy;
                    m_len = 2;
                    return;
                }
            } else if (x == m_x0 + m_len * m_dx && y == m_y0 + m_len * m_dy) {
                ++m_len;
                return;
            }
        }
        flush();
        m_x0 = x;
        m_y0 = y;
        m_len = 1;
        m_dx = m_dy = 0;
        m_colour = colour;
    }

    void flush()
    {
        if (m_len == 0)
            return;
        // Runs may go left or up, so the rectangle is taken from both ends. Four pixels leftwards
        // from (5, 2) end at x 2 and give left 2, top 2, width 4, height 1.
        int x1 = m_x0 + (m_len - 1) * m_dx, y1 = m_y0 + (m_len - 1) * m_dy;
        QRect r(std::min(m_x0, x1), std::min(m_y0, y1), std::abs(x1 - m_x0) + 1, std::abs(y1 - m_y0) + 1);
        m_s.p->fillRect(r, QColor::fromRgb(m_colour));
        m_s.touched(r);
        if (m_outline)
            *m_outline += r;
        m_len = 0;
    }

private:
    PaintScope& m_s;
    QRegion* m_outline;
    int m_x0 = 0, m_y0 = 0, m_len = 0;
    int m_dx = 0, m_dy = 0;
    QRgb m_colour = 0;
};

} // namespace

QRgb mapColour(Dc& dc, COLORREF c)
{
    int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    if (dcMono(dc)) {
        // Weighted brightness from 0 to 255, split at 128. Pure green gives 150 and becomes white;
        // pure red gives 76 and becomes black.
        int lum = (r * 30 + g * 59 + b * 11) / 100;
        return lum >= 128 ? 0xFFFFFFFF : 0xFF000000;
    }
    return qRgb(r, g, b);
}

COLORREF toColorRef(QRgb c)
{
    return RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)));
}

QPainter::CompositionMode rop2Mode(int rop2)
{
    switch (rop2) {
    case R2_BLACK: return QPainter::RasterOp_ClearDestination;
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_NOP: return QPainter::CompositionMode_Destination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    case R2_WHITE: return QPainter::RasterOp_SetDestination;
    // R2_COPYPEN and unknown modes land here. With opaque colours this is a plain copy, and the
    // transparent gaps of a hatch leave the destination visible.
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// True when painting a pixel twice with the same pen leaves the same result as painting it once.
// R2_MASKPENNOT fails this: where a pen bit is 1 it inverts the destination, so a second pass
// undoes the first.
bool ropIdempotent(int rop2)
{
    switch (rop2) {
    case R2_NOT:
    case R2_XORPEN:
    case R2_NOTXORPEN:
    case R2_NOTMERGEPEN:
    case R2_MASKPENNOT:
    case R2_NOTMASKPEN:
    case R2_MERGEPENNOT: return false;
    default: return true;
    }
}

PaintScope::PaintScope(Dc& d, const QRegion* extraClip)
    : dc(d)
{
    QRegion clip = deviceClip(dc);
    if (extraClip)
        clip &= *extraClip;
    if (clip.isEmpty())
        return;
    // Kept in device space for touched(), which cuts reported rectangles to it.
    m_clipBound = clip.boundingRect();
    if (dc.kind == DcKind::Device) {
        if (!dc.painter || !dc.painter->isActive())
            return;
        p = dc.painter;
        // The painter is borrowed and stays open between calls. Saving it here, with the matching
        // restore in the destructor, keeps this call's clip, pen and mode from reaching the next
        // one.
        p->save();
        // Set before the clip, because Qt reads clip coordinates through the current transform.
        p->setTransform(dc.painterBase);
        p->setClipRegion(clip);
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setRenderHint(QPainter::TextAntialiasing, true);
        m_external = true;
        return;
    }
    QImage* img = dcImage(dc);
    if (!img)
        return;
    if (!m_local.begin(img))
        return;
    QPoint org = dc.kind == DcKind::Surface ? dc.origin : QPoint(0, 0);
    // The clip is set before the translation and is therefore given in image pixels. In the other
    // order the origin would be added twice. With the origin at (100, 50), device pixel (0, 0)
    // lands on image pixel (100, 50).
    m_local.setClipRegion(clip.translated(org));
    m_local.translate(org);
    m_local.setRenderHint(QPainter::Antialiasing, false);
    m_local.setRenderHint(QPainter::TextAntialiasing, !dcMono(dc));
    p = &m_local;
}

// Ending the local painter frees the image so that another DC sharing it can open its own.
PaintScope::~PaintScope()
{
    if (!p)
        return;
    if (m_external)
        p->restore();
    else
        m_local.end();
}

void PaintScope::touched(const QRect& r)
{
    if (dc.kind != DcKind::Surface || r.isEmpty())
        return;
    // Callers may report more than was painted; the cut keeps the bounds inside the clip's
    // bounding box. The bounds are one enclosing rectangle, kept in image pixels.
    QRect b = r.intersected(m_clipBound);
    if (!b.isEmpty())
        dc.bounds |= b.translated(dc.origin);
}

// One line per 8x8 tile in each direction, so the lines join when tiles repeat. The colours must
// be opaque or fully zero, as the format is premultiplied.
static QImage hatchImage(int hatch, QRgb fg, QRgb bg)
{
    QImage img(8, 8, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool on = false;
            switch (hatch) {
            case HS_HORIZONTAL: on = y == 7; break;
            case HS_VERTICAL: on = x == 7; break;
            case HS_FDIAGONAL: on = x == y; break;
            case HS_BDIAGONAL: on = x + y == 7; break;
            case HS_CROSS: on = x == 7 || y == 7; break;
            case HS_DIAGCROSS: on = x == y || x + y == 7; break;
            }
            img.setPixel(x, y, on ? fg : bg);
        }
    }
    return img;
}

static QImage patternImage(Dc& dc, const Brush& b)
{
    // A deep copy, because recolouring in place would alter the brush for later drawing and other
    // DCs.
    QImage img = b.pattern.copy();
    // In a monochrome pattern white takes the background colour and black the text colour, both
    // read at the time of drawing. The mask ignores the alpha byte.
    if (b.monoPattern) {
        QRgb fg = mapColour(dc, dc.st.text), bg = mapColour(dc, dc.st.bk);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, (img.pixel(x, y) & 0xFFFFFF) ? bg : fg);
    } else if (dcMono(dc)) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, mapColour(dc, toColorRef(img.pixel(x, y))));
    }
    return img;
}

QBrush qtBrush(Dc& dc, const Brush& b)
{
    switch (b.lb.lbStyle) {
    case BS_SOLID: return QBrush(QColor::fromRgb(mapColour(dc, b.lb.lbColor)));
    case BS_HATCHED: {
        // The value 0 is fully transparent, so in transparent mode only the hatch lines are
        // painted.
        QRgb bg = dc.st.bkMode == OPAQUE ? mapColour(dc, dc.st.bk) : 0;
        return QBrush(hatchImage(b.lb.lbHatch, mapColour(dc, b.lb.lbColor), bg));
    }
    case BS_PATTERN: return QBrush(patternImage(dc, b));
    default: return QBrush();
    }
}

BrushSampler sampleBrush(Dc& dc, const Brush* b)
{
    BrushSampler s;
    if (!b)
        return s;
    s.null = false;
    s.org = QPoint(dc.st.brushOrg.x, dc.st.brushOrg.y);
    switch (b->lb.lbStyle) {
    case BS_SOLID: s.solid = mapColour(dc, b->lb.lbColor); break;
    case BS_HATCHED:
        // The background colour is used whatever bkMode says: the sampler returns one colour per
        // pixel, and an RGB32 tile has no transparency.
        s.tex = hatchImage(b->lb.lbHatch, mapColour(dc, b->lb.lbColor), mapColour(dc, dc.st.bk))
                    .convertToFormat(QImage::Format_RGB32);
        break;
    case BS_PATTERN: s.tex = patternImage(dc, *b); break;
    default: s.null = true; break;
    }
    return s;
}

// A width of 0 or 1 is one device pixel at any scale. Wider pens are scaled and kept at 1 or more,
// since 0 is reserved for the null pen; a negative scale is made positive.
int penDevWidth(Dc& dc)
{
    const LOGPEN& lp = dcPen(dc);
    if (lp.lopnStyle == PS_NULL)
        return 0;
    if (lp.lopnWidth.x <= 1)
        return 1;
    return std::max(1, std::abs(toDevDX(dc, lp.lopnWidth.x)));
}

void strokePath(PaintScope& s, const QPoint* pts, int n, bool closed, QRegion* outline)
{
    if (!s.p || n < 2)
        return;
    Dc& dc = s.dc;
    const LOGPEN& lp = dcPen(dc);
    int width = penDevWidth(dc);
    if (width == 0)
        return;
    QRgb colour = mapColour(dc, lp.lopnColor);
    s.p->setCompositionMode(rop2Mode(dc.st.rop2));

    if (width > 1) {
        // Wide pens are drawn solid even if their style has a pattern.
        QPen pen(QColor::fromRgb(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        s.p->setPen(pen);
        s.p->setBrush(Qt::NoBrush);
        QPolygonF poly;
        QRect box;
        for (int i = 0; i < n; ++i) {
            // The half pixel moves the path onto pixel centres, so the stroke is centred on the
            // pixel that the integer point names.
            poly << QPointF(pts[i].x() + 0.5, pts[i].y() + 0.5);
            box |= QRect(pts[i], QSize(1, 1));
        }
        if (closed)
            s.p->drawPolygon(poly);
        else
            s.p->drawPolyline(poly);
        s.p->setPen(Qt::NoPen);
        s.touched(box.adjusted(-width, -width, width, width));
        s.p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        return;
    }

    const StylePattern* pattern = stylePattern(lp.lopnStyle);
    QRgb gap = mapColour(dc, dc.st.bk);
    bool opaqueGaps = dc.st.bkMode == OPAQUE;
    // These counters run on across segments, so a dotted polyline continues its pattern round
    // corners instead of restarting it.
    int seg = 0, left = pattern ? pattern->len[0] : 0;
    RunFiller runs(s, outline);
    auto plot = [&](int x, int y) {
        if (!pattern) {
            runs.pixel(x, y, colour);
            return;
        }
        bool on = (seg % 2) == 0;
        if (on)
            runs.pixel(x, y, colour);
        else if (opaqueGaps)
            runs.pixel(x, y, gap);
        // The count advances for gap pixels too, even when transparent mode leaves them unpainted.
        // A dot pen thus gives three pixels on, three off, and so on.
        if (--left == 0) {
            seg = (seg + 1) % pattern->n;
            left = pattern->len[seg];
        }
    };
    // An open line from (0, 0) to (3, 0) paints x 0, 1 and 2. Leaving out the end lets the next
    // segment paint the shared corner once.
    for (int i = 0; i + 1 < n; ++i)
        bresenham(pts[i], pts[i + 1], plot);
    if (closed && pts[n - 1] != pts[0])
        bresenham(pts[n - 1], pts[0], plot);
    // Must come before the mode is reset, or the destructor would paint the last run as a plain
    // copy instead of with the DC's drawing mode.
    runs.flush();
    s.p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void fillDevRect(PaintScope& s, const QRect& r, const Brush* b, bool useRop2)
{
    if (!s.p || !b || r.isEmpty() || b->lb.lbStyle == BS_NULL)
        return;
    s.p->setCompositionMode(useRop2 ? rop2Mode(s.dc.st.rop2) : QPainter::CompositionMode_SourceOver);
    // Anchors patterned brushes to the DC's brush origin rather than to the rectangle, so the
    // pattern of adjoining fills lines up.
    s.p->setBrushOrigin(QPoint(s.dc.st.brushOrg.x, s.dc.st.brushOrg.y));
    s.p->fillRect(r, qtBrush(s.dc, *b));
    s.p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    s.touched(r);
}

} // namespace cx::gdi
