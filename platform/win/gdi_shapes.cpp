/*
** Lines, shapes, rectangle fills, pixels and flood fill.
**
** Edge rules (in device pixels, after mapping):
**   - LineTo and Polyline leave out the last point of each segment.
**   - Rectangle outlines left..right-1 x top..bottom-1 and fills inside the
**     outline; with the null pen it fills left..right-2 x top..bottom-2.
**   - FillRect, InvertRect and PatBlt cover left..right-1 x top..bottom-1.
**   - Ellipse, RoundRect, Arc, Pie and Chord fit left..right-1 x
**     top..bottom-1; Polygon's outline passes through every vertex.
** When the drawing mode is not idempotent (XOR, NOT, ...), a shape's fill
** leaves out the pixels of its thin outline so that no pixel is changed
** twice and drawing the shape again restores the picture.
*/
#include "platform/win/gdi_internal.h"
#include "platform/win/metafile_record.h"

#include <QPainterPath>

#include <cmath>
#include <vector>

using namespace cx::gdi;

namespace {

// Tells a recording DC from a drawing one. Callers branch on it before they map coordinates or
// open a PaintScope, so records hold logical coordinates.
Dc* meta(Dc* dc)
{
    return dc && dc->kind == DcKind::Meta ? dc : nullptr;
}

// Maps logical points to device pixels one by one and keeps their order. n must not be negative,
// since it goes straight to reserve; the callers turn away n < 2 first.
std::vector<QPoint> devPoints(Dc& dc, const POINT* pts, int n)
{
    std::vector<QPoint> v;
    v.reserve(n);
    for (int i = 0; i < n; ++i)
        v.push_back(toDev(dc, pts[i].x, pts[i].y));
    return v;
}

/* Fills a Qt shape with the DC's brush under its drawing mode, leaving out
** `exclude` (the thin outline) when the mode needs it. */
void fillShape(PaintScope& s, const QPainterPath& path, const QRegion& exclude)
{
    const Brush* b = dcBrush(s.dc);
    if (!b)
        return;
    // An idempotent mode gives the same pixel when applied twice, so there the fill may run under
    // the outline and the cost of a clip region is saved.
    bool cut = !ropIdempotent(s.dc.st.rop2) && !exclude.isEmpty();
    if (cut) {
        s.p->save();
        // The shape's bounds grown by a pixel on each side, less the outline, serve as the clip.
        // IntersectClip narrows the clip already set on the painter instead of replacing it, and
        // the save and restore pair undoes the narrowing.
        QRegion keep = QRegion(path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1)) - exclude;
        s.p->setClipRegion(keep, Qt::IntersectClip);
    }
    s.p->setCompositionMode(rop2Mode(s.dc.st.rop2));
    s.p->setBrushOrigin(QPoint(s.dc.st.brushOrg.x, s.dc.st.brushOrg.y));
    s.p->setPen(Qt::NoPen);
    s.p->setBrush(qtBrush(s.dc, *b));
    s.p->drawPath(path);
    s.p->setBrush(Qt::NoBrush);
    s.p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (cut)
        s.p->restore();
    // The extra pixel on each side allows for the path's edges being rounded to pixels either way.
    s.touched(path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1));
}

/* ---- Ellipses and rounded rectangles as rows of pixels -------------------
**
** A pixel belongs to the shape when its centre does, computed row by row,
** so the shape is exactly symmetric and fits its box. The outline of a thin
** pen is the part of each row not covered by both neighbouring rows (a
** connected one-pixel ring); a wide pen's outline is the shape less the
** shape inset by the pen's width. The fill is what lies between. */

struct Row {
    int l = 0, r = -1;            /* the shape's pixels, relative to the box; r < l: none */
    int a = 0, b = 0;             /* outline runs [l, a] and [b, r]; a + 1 >= b: all outline */
};

// Each row's half width follows from the circle equation scaled to the box. For a 4 x 4 box, row 0
// has yc = -0.75 and hx = 1.32, which gives pixels 1..2; row 1 has hx = 1.94 and gives 0..3. In a
// narrow, tall box the end rows can be empty: 2 x 10 gives l = 1, r = 0 in row 0.
void ellipseRows(int w, int h, std::vector<Row>& rows)
{
    rows.assign(std::max(0, h), Row {});
    double ra = w / 2.0, rb = h / 2.0;
    for (int y = 0; y < h; ++y) {
        double yc = (y + 0.5 - rb) / rb;
        double t = 1.0 - yc * yc;
        if (t < 0)
            continue;
        double hx = ra * std::sqrt(t);
        // Pixel x has its centre at x + 0.5, hence the 0.5. The tiny tolerance keeps a centre that
        // lies exactly on the curve inside despite rounding error, on the left and on the right
        // alike.
        int l = static_cast<int>(std::ceil(ra - hx - 0.5 - 1e-9));
        int r = static_cast<int>(std::floor(ra + hx - 0.5 + 1e-9));
        rows[y].l = std::max(0, l);
        rows[y].r = std::min(w - 1, r);
    }
}

// Takes an ew x eh ellipse apart into four corners and leaves full rows between them. With w = 10,
// h = 8 and a 4 x 4 corner ellipse, row 0 runs from 1 to 10 - 4 + 2 = 8, and rows 2 to 5 run from
// 0 to 9.
void roundRectRows(int w, int h, int ew, int eh, std::vector<Row>& rows)
{
    rows.assign(std::max(0, h), Row {});
    // A corner ellipse larger than the box is cut down to it, so at the limit the shape becomes a
    // plain ellipse.
    ew = std::min(ew, w);
    eh = std::min(eh, h);
    std::vector<Row> corner;
    // Below two pixels there is no curve to speak of; corner stays empty and the corners come out
    // square.
    if (ew >= 2 && eh >= 2)
        ellipseRows(ew, eh, corner);
    for (int y = 0; y < h; ++y) {
        rows[y].l = 0;
        rows[y].r = w - 1;
        if (corner.empty())
            continue;
        // cy is the matching row of the corner ellipse, or -1 for a straight row. The upper half
        // of the ellipse goes to the top and the lower half to the bottom; with an odd eh its
        // middle row is skipped, as it is full width anyway.
        int cy = -1;
        if (y < eh / 2)
            cy = y;
        else if (y - (h - eh) >= eh - eh / 2)
            cy = y - (h - eh);
        if (cy >= 0) {
            rows[y].l = corner[cy].l;
            rows[y].r = w - ew + corner[cy].r;
        }
    }
}

/* Fills in the outline runs of each row. */
void outlineRows(std::vector<Row>& rows, int penWidth, const std::vector<Row>* inner)
{
    int h = static_cast<int>(rows.size());
    for (int y = 0; y < h; ++y) {
        Row& row = rows[y];
        // With a = r and b = l the whole row counts as outline. The early continues below rely on
        // this default.
        row.a = row.r;
        row.b = row.l;
        if (row.r < row.l)
            continue;
        int il, ir;
        if (penWidth <= 1) {
            // The first and last rows, and rows next to an empty one, have nothing beyond them to
            // close the ring, so they stay all outline. The test also keeps y - 1 and y + 1 within
            // the vector.
            if (y == 0 || y == h - 1 || rows[y - 1].r < rows[y - 1].l || rows[y + 1].r < rows[y + 1].l)
                continue;
            // Only pixels with shape both above and below are inside. In the 4 x 4 ellipse, row 1
            // lies between 1..2 and 0..3, so il = 1 and ir = 2: pixels 0 and 3 become outline and
            // 1..2 fill.
            il = std::max(rows[y - 1].l, rows[y + 1].l);
            ir = std::min(rows[y - 1].r, rows[y + 1].r);
        } else {
            // The inset shape has its own origin, penWidth down and to the right of the outer one,
            // so rows and columns are shifted by that much.
            int iy = y - penWidth;
            if (!inner || iy < 0 || iy >= static_cast<int>(inner->size()) || (*inner)[iy].r < (*inner)[iy].l)
                continue;
            il = (*inner)[iy].l + penWidth;
            ir = (*inner)[iy].r + penWidth;
        }
        if (il > ir)
            continue;
        // The clamping leaves at least one outline pixel at each end of the row, even where the
        // inside found above reaches as far as the row itself.
        row.a = std::max(row.l, std::min(row.r, il - 1));
        row.b = std::min(row.r, std::max(row.l, ir + 1));
    }
}

/* Draws rows at the box's origin: outline with the pen, inside with the brush. */
void paintRows(PaintScope& s, const QRect& box, const std::vector<Row>& rows, bool outline)
{
    Dc& dc = s.dc;
    const Brush* b = dcBrush(dc);
    QBrush fill = b ? qtBrush(dc, *b) : QBrush();
    QColor pen = QColor::fromRgb(mapColour(dc, dcPen(dc).lopnColor));
    s.p->setCompositionMode(rop2Mode(dc.st.rop2));
    s.p->setBrushOrigin(QPoint(dc.st.brushOrg.x, dc.st.brushOrg.y));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if (r.r < r.l)
            continue;
        int y = box.y() + static_cast<int>(i);
        // Paints pixels x0..x1 of this row, both included. An empty run is skipped, and so is a
        // fill run when the DC has no brush.
        auto run = [&](int x0, int x1, bool isPen) {
            if (x1 < x0)
                return;
            QRect rr(box.x() + x0, y, x1 - x0 + 1, 1);
            if (isPen)
                s.p->fillRect(rr, pen);
            else if (b)
                s.p->fillRect(rr, fill);
        };
        // Without an outline a and b have not been worked out, so this test must come before the
        // one that compares them.
        if (!outline) {
            run(r.l, r.r, false);
        } else if (r.a + 1 >= r.b) {
            run(r.l, r.r, true);
        } else {
            // The three runs do not overlap. Each pixel is painted once, which is what lets XOR
            // drawing be undone by drawing again.
            run(r.l, r.a, true);
            run(r.a + 1, r.b - 1, false);
            run(r.b, r.r, true);
        }
    }
    s.p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    s.touched(box);
}

/* Ellipse (ew = 0) or rounded rectangle in device box. */
void drawRowShape(PaintScope& s, QRect box, int ew, int eh, bool round)
{
    int width = penDevWidth(s.dc);
    // A null pen loses the last column and row: a 10 x 10 box is filled as 9 x 9. A box one pixel
    // wide or high then becomes empty and draws nothing.
    if (width == 0)
        box = QRect(box.x(), box.y(), box.width() - 1, box.height() - 1);
    if (box.isEmpty())
        return;
    // Outer and inset shapes come from the same function. For a rounded rectangle both use the
    // same corner diameters, cut down separately to fit each box.
    auto shape = [&](int w, int h, std::vector<Row>& rows) {
        if (round)
            roundRectRows(w, h, ew, eh, rows);
        else
            ellipseRows(w, h, rows);
    };
    std::vector<Row> rows, inner;
    shape(box.width(), box.height(), rows);
    if (width == 0) {
        paintRows(s, box, rows, false);
        return;
    }
    // When the pen takes up the whole box, inner stays empty; outlineRows then leaves each row all
    // outline and the shape is drawn solid in the pen's colour.
    if (width > 1 && box.width() > 2 * width && box.height() > 2 * width)
        shape(box.width() - 2 * width, box.height() - 2 * width, inner);
    outlineRows(rows, width, width > 1 ? &inner : nullptr);
    paintRows(s, box, rows, true);
}

enum class ArcKind { Arc, Pie, Chord };

/* Arcs, pies and chords use the ellipse's own rows: the arc is the part of
** the ellipse outline whose angle lies in the range, so it matches Ellipse
** pixel for pixel; a pie adds the two radii, a chord the line between the
** arc's ends, and the fill takes the inside pixels in the range (pie) or on
** the arc's side of the chord, never an outline pixel. */
BOOL drawArcShape(HDC hdc, ArcKind kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    // Works in stages: rows of the full ellipse, the angle range, a mask that gives each pixel one
    // role, then painting of the mask in runs. Radii or chord of a wide pen are stroked last.
    Dc* dc = dcGet(hdc);
    if (!dc)
        return FALSE;
    if (meta(dc)) {
        MetaOp op = kind == ArcKind::Arc ? MetaOp::Arc : kind == ArcKind::Pie ? MetaOp::Pie : MetaOp::Chord;
        return metaRecord(*dc, op, { l, t, r, b, xs, ys, xe, ye });
    }
    QRect box = toDevRect(*dc, l, t, r, b);
    PaintScope s(*dc);
    // A box with no pixels, or a DC that yields no painter, counts as success with nothing drawn.
    if (!s.p || box.width() < 1 || box.height() < 1)
        return TRUE;
    int w = box.width(), h = box.height();
    int pen = penDevWidth(*dc);
    std::vector<Row> rows, inner;
    ellipseRows(w, h, rows);
    if (pen > 1 && w > 2 * pen && h > 2 * pen)
        ellipseRows(w - 2 * pen, h - 2 * pen, inner);
    outlineRows(rows, std::max(pen, 1), pen > 1 ? &inner : nullptr);

    /* Angles are parametric (the ellipse seen as a stretched circle),
    ** counter-clockwise from 3 o'clock, measured at pixel centres. */
    double cx = w / 2.0, cy = h / 2.0, ra = std::max(0.5, w / 2.0), rb = std::max(0.5, h / 2.0);
    // Dividing by the radii turns the ellipse into a circle, and the minus sign makes angles grow
    // counter-clockwise although device y grows downwards. In a 4 x 4 box pixel (3, 1) gives
    // atan2(0.25, 0.75), about 18 degrees.
    auto angleAt = [&](double x, double y) {
        return std::atan2(-(y + 0.5 - cy) / rb, (x + 0.5 - cx) / ra) * 180.0 / M_PI;
    };
    // The two points only set directions from the centre, so they need not lie on the ellipse or
    // inside the box.
    QPoint ps = toDev(*dc, xs, ys) - box.topLeft(), pe = toDev(*dc, xe, ye) - box.topLeft();
    double a0 = angleAt(ps.x(), ps.y()), a1 = angleAt(pe.x(), pe.y());
    double span = a1 - a0;
    // The arc runs counter-clockwise from start to end. From 90 to -90 the difference is -180,
    // which becomes 180 and covers the left half. Equal directions give 360, the whole ellipse.
    if (span <= 1e-9)
        span += 360;
    // th and a0 both lie within -180..180, so adding 720 keeps fmod's argument positive. With a0 =
    // 90 and span = 180, th = -135 gives 495, then 135, which is in range.
    auto inRange = [&](double th) { return std::fmod(th - a0 + 720.0, 360.0) <= span + 1e-6; };
    // Gives the pixel on the ellipse at an angle. The half pixel taken off centre and radius makes
    // the results indices within the box: for w = 10, angle 0 gives x = 9 and angle 180 gives x =
    // 0.
    auto onEllipse = [&](double deg) {
        double rad = deg * M_PI / 180.0;
        return QPoint(static_cast<int>(std::lround(cx - 0.5 + (ra - 0.5) * std::cos(rad))),
                      static_cast<int>(std::lround(cy - 0.5 - (rb - 0.5) * std::sin(rad))));
    };
    QPoint p0 = onEllipse(a0), p1 = onEllipse(a0 + span);
    QPoint c(static_cast<int>(std::lround(cx - 0.5)), static_cast<int>(std::lround(cy - 0.5)));

    /* 0 nothing, 1 outline, 2 fill. */
    std::vector<uint8_t> mask(static_cast<size_t>(w) * h, 0);
    auto at = [&](int x, int y) -> uint8_t& { return mask[static_cast<size_t>(y) * w + x]; };
    if (pen > 0) {
        for (int y = 0; y < h; ++y) {
            const Row& row = rows[y];
            for (int x = row.l; x <= row.r; ++x) {
                // The same reading of a and b as in paintRows: when the two runs meet, the whole
                // row is outline.
                bool edge = row.a + 1 >= row.b || x <= row.a || x >= row.b;
                if (edge && inRange(angleAt(x, y)))
                    at(x, y) = 1;
            }
        }
        // Thin radii and chords go into the mask. Wide ones cannot, and are stroked after the mask
        // is painted.
        if (pen == 1 && kind != ArcKind::Arc) {
            // Points outside the box are dropped, because the mask has no place for them and a
            // negative x would land in the row above. The end z is set on its own, so it is marked
            // whether or not the walk reports it.
            auto mark = [&](QPoint a, QPoint z) {
                bresenham(a, z, [&](int x, int y) {
                    if (x >= 0 && y >= 0 && x < w && y < h)
                        at(x, y) = 1;
                });
                if (z.x() >= 0 && z.y() >= 0 && z.x() < w && z.y() < h)
                    at(z.x(), z.y()) = 1;
            };
            if (kind == ArcKind::Pie) {
                mark(c, p0);
                mark(c, p1);
            } else {
                mark(p0, p1);
            }
        }
    }
    if (kind != ArcKind::Arc && dcBrush(*dc)) {
        // The middle of the arc shows which side of the chord is to be filled. This also holds for
        // arcs longer than half the ellipse, where the filled side contains the centre.
        double mid = (a0 + span / 2) * M_PI / 180.0;
        double mx = cx + ra * std::cos(mid), my = cy - rb * std::sin(mid);
        // Cross product of the chord with the vector from p0 to the point: its sign tells the
        // side, and zero means on the line. With p0 = (0, 5) and p1 = (9, 5), a centre at y = 2.5
        // gives 9 * -3 = -27, and one at y = 5.5 gives 0 and is not filled.
        auto side = [&](double x, double y) {
            return (p1.x() + 0.5 - (p0.x() + 0.5)) * (y - (p0.y() + 0.5)) - (p1.y() - p0.y()) * (x - (p0.x() + 0.5));
        };
        double arcSide = side(mx, my);
        for (int y = 0; y < h; ++y)
            for (int x = rows[y].l; x <= rows[y].r; ++x) {
                // Outline pixels keep their role, so the fill cannot replace them.
                if (at(x, y))
                    continue;
                bool inside = kind == ArcKind::Pie ? inRange(angleAt(x, y))
                                                   : (side(x + 0.5, y + 0.5) * arcSide > 0);
                if (inside)
                    at(x, y) = 2;
            }
    }

    const Brush* brush = dcBrush(*dc);
    // The empty QBrush is not painted with: without a brush no pixel was given the value 2.
    QBrush fill = brush ? qtBrush(*dc, *brush) : QBrush();
    QColor penColour = QColor::fromRgb(mapColour(*dc, dcPen(*dc).lopnColor));
    s.p->setCompositionMode(rop2Mode(dc->st.rop2));
    s.p->setBrushOrigin(QPoint(dc->st.brushOrg.x, dc->st.brushOrg.y));
    for (int y = 0; y < h; ++y) {
        int x = 0;
        while (x < w) {
            uint8_t v = at(x, y);
            int x0 = x;
            // Neighbouring pixels with one role are joined into a single rectangle, which saves a
            // painter call per pixel.
            while (x < w && at(x, y) == v)
                ++x;
            if (v == 0)
                continue;
            QRect run(box.x() + x0, box.y() + y, x - x0, 1);
            if (v == 1)
                s.p->fillRect(run, penColour);
            else
                s.p->fillRect(run, fill);
        }
    }
    s.p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    s.touched(box);
    // Mask points are relative to the box, so its corner is added back. The pie is one open path
    // from p0 through the centre to p1, so that its two radii join there.
    if (pen > 1 && kind != ArcKind::Arc) {
        QPoint o = box.topLeft();
        if (kind == ArcKind::Pie) {
            QPoint radii[3] = { p0 + o, c + o, p1 + o };
            strokePath(s, radii, 3, false);
        } else {
            QPoint chord[2] = { p0 + o, p1 + o };
            strokePath(s, chord, 2, false);
        }
    }
    return TRUE;
}

/* Image-pixel access for GetPixel and flood fill. */
struct Pixels {
    // Stays null when the DC has no image. The other members are then not set up, so callers must
    // test it before they use anything else.
    QImage* img = nullptr;
    double dpr = 1;
    // Added to a device point before scaling, to reach the image's own coordinates.
    QPoint org;
    QRegion clip;                 /* image pixels */

    explicit Pixels(Dc& dc)
    {
        img = dcImage(dc);
        if (!img)
            return;
        dpr = dcDpr(dc);
        // Device coordinates of a Surface DC start at its origin within the image; those of the
        // other kinds start at the image's corner.
        org = dc.kind == DcKind::Surface ? dc.origin : QPoint(0, 0);
        QRect whole = img->rect();
        for (const QRect& r : deviceClip(dc).translated(org)) {
            // Both edges are rounded down instead of rounding a width, so adjoining rectangles
            // stay adjoining. At dpr 1.5, x = 1 covers image pixels 1..2 and x = 2 covers pixel 3.
            int x0 = static_cast<int>(std::floor(r.x() * dpr)), y0 = static_cast<int>(std::floor(r.y() * dpr));
            int x1 = static_cast<int>(std::floor((r.x() + r.width()) * dpr));
            int y1 = static_cast<int>(std::floor((r.y() + r.height()) * dpr));
            // Cutting to the image means that a point found in clip can be used as an index into a
            // row without another bounds check.
            clip += QRect(x0, y0, x1 - x0, y1 - y0) & whole;
        }
    }
    // Gives the first image pixel of a device pixel. With dpr 2 and org.x = 1, device x = 3
    // becomes 8; toDevice turns both 8 and 9 back into 3.
    QPoint toPx(QPoint dev) const
    {
        return QPoint(static_cast<int>(std::floor((dev.x() + org.x()) * dpr)),
                      static_cast<int>(std::floor((dev.y() + org.y()) * dpr)));
    }
    QPoint toDevice(int px, int py) const
    {
        return QPoint(static_cast<int>(std::floor(px / dpr)) - org.x(), static_cast<int>(std::floor(py / dpr)) - org.y());
    }
    // The cast needs an image with 32 bits per pixel, and y must lie within it.
    QRgb* row(int y) const { return reinterpret_cast<QRgb*>(img->scanLine(y)); }
};

} // namespace

/* ---- Lines ---------------------------------------------------------------- */

DWORD MoveTo(HDC hdc, int x, int y)
{
    POINT prev { 0, 0 };
    // A return of 0 can mean failure or a previous position of (0, 0); MoveToEx tells the two
    // apart.
    if (!MoveToEx(hdc, x, y, &prev))
        return 0;
    // x goes into the low word and y into the high word. Each keeps only 16 bits, so 70000 comes
    // back as 4464.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(prev.x), static_cast<WORD>(prev.y)));
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* pPrev)
{
    Dc* dc = dcGet(hdc);
    if (!dc)
        return FALSE;
    // A recording DC keeps its position up to date as well, so pPrev and GetCurrentPosition answer
    // the same way there.
    if (meta(dc))
        metaRecord(*dc, MetaOp::MoveTo, { x, y });
    // Must come before the assignment below, which overwrites the old position.
    if (pPrev)
        *pPrev = dc->st.cur;
    dc->st.cur = POINT { x, y };
    return TRUE;
}

DWORD GetCurrentPosition(HDC hdc)
{
    Dc* dc = dcGet(hdc);
    if (!dc)
        return 0;
    // Packed like MoveTo's result, with the same limit of 16 bits per coordinate.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(dc->st.cur.x), static_cast<WORD>(dc->st.cur.y)));
}

BOOL LineTo(HDC hdc, int x, int y)
{
    Dc* dc = dcGet(hdc);
    if (!dc)
        return FALSE;
    if (meta(dc)) {
        dc->st.cur = POINT { x, y };
        return metaRecord(*dc, MetaOp::LineTo, { x, y });
    }
    // The start point is read before the current position is moved to the new end.
    QPoint pts[2] = { toDev(*dc, dc->st.cur.x, dc->st.cur.y), toDev(*dc, x, y) };
    // The position moves before anything is painted, so it advances even if the line is clipped
    // away entirely.
    dc->st.cur = POINT { x, y };
    PaintScope s(*dc);
    strokePath(s, pts, 2, false);
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* pts, int n)
{
    Dc* dc = dcGet(hdc);
    // The current position is neither used nor changed here, unlike in LineTo.
    if (!dc || !pts || n < 2)
        return FALSE;
    if (meta(dc))
        return metaRecordPoints(*dc, MetaOp::Polyline, pts, n);
    std::vector<QPoint> d = devPoints(*dc, pts, n);
    PaintScope s(*dc);
    strokePath(s, d.data(), n, false);
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* pts, int n)
{
    Dc* dc = dcGet(hdc);
    if (!dc || !pts || n < 2)
        return FALSE;
    if (meta(dc))
        return metaRecordPoints(*dc, MetaOp::Polygon, pts, n);
    std::vector<QPoint> d = devPoints(*dc, pts, n);
    PaintScope s(*dc);
    if (!s.p)
        return TRUE;
    /* The outline's pixels first (not drawn yet), so the fill can leave them out. */
    QRegion outline;
    // Only a one-pixel outline is left out of the fill, and only in modes where painting a pixel
    // twice shows.
    bool needOutline = !ropIdempotent(dc->st.rop2) && penDevWidth(*dc) == 1;
    QPainterPath path;
    path.setFillRule(dc->st.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    QPolygonF poly;
    for (const QPoint& p : d)
        poly << QPointF(p);
    path.addPolygon(poly);
    path.closeSubpath();
    if (needOutline) {
        /* Rasterise the outline into a region without drawing it. */
        int saved = dc->st.rop2;
        // strokePath takes its drawing mode from the DC, so the mode is swapped for one that
        // changes nothing. It must be put back before the real fill and stroke below, which read
        // the same field.
        dc->st.rop2 = R2_NOP;
        strokePath(s, d.data(), n, true, &outline);
        dc->st.rop2 = saved;
    }
    // The fill goes first, so that the outline lies on top wherever the two meet.
    fillShape(s, path, outline);
    strokePath(s, d.data(), n, true);
    return TRUE;
}

/* ---- Rectangles and curves ----------------------------------------------- */

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    Dc* dc = dcGet(hdc);
    if (!dc)
        return FALSE;
    if (meta(dc))
        return metaRecord(*dc, MetaOp::Rectangle, { left, top, right, bottom });
    QRect box = toDevRect(*dc, left, top, right, bottom);
    PaintScope s(*dc);
    if (!s.p || box.isEmpty())
        return TRUE;
    int width = penDevWidth(*dc);
    const Brush* b = dcBrush(*dc);
    if (width == 0) {
        fillDevRect(s, QRect(box.x(), box.y(), box.width() - 1, box.height() - 1), b, true);
        return TRUE;
    }
    const LOGPEN& lp = dcPen(*dc);
    // A pen of this style has to stay within the box. The path is moved in by half the width, two
    // pixels for a width of 5, to make room for the outer half of the stroke.
    int inset = (lp.lopnStyle == PS_INSIDEFRAME && width > 1) ? width / 2 : 0;
    QRect outline = box.adjusted(inset, inset, -inset, -inset);
    int half = width / 2;
    QRect inner = width == 1 ? box.adjusted(1, 1, -1, -1)
                             : outline.adjusted(width - half, width - half, -(width - half) + 1, -(width - half) + 1);
    fillDevRect(s, inner, b, true);
    // The last pixel inside the outline, not the exclusive edge, because the pen's path runs
    // through pixels.
    int x1 = outline.x() + outline.width() - 1, y1 = outline.y() + outline.height() - 1;
    QPoint pts[4] = { outline.topLeft(), QPoint(x1, outline.y()), QPoint(x1, y1), QPoint(outline.x(), y1) };
    // A closed path would run along a box one pixel thick and back again, changing pixels twice.
    // One open line is used, made a pixel longer because strokes omit their last point: a 5 x 1
    // box at (0, 0) draws from (0, 0) to (5, 0) and covers x = 0..4.
    if (outline.width() == 1 || outline.height() == 1) {
        QPoint line[2] = { pts[0], QPoint(x1 + (outline.height() == 1 ? 1 : 0), y1 + (outline.width() == 1 ? 1 : 0)) };
        strokePath(s, line, 2, false);
    } else {
        strokePath(s, pts, 4, true);
    }
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    Dc* dc = dcGet(hdc);
    if (!dc)
        return FALSE;
    if (meta(dc))
        return metaRecord(*dc, MetaOp::RoundRect, { left, top, right, bottom, ellipseWidth, ellipseHeight });
    QRect box = toDevRect(*dc, left, top, right, bottom);
    PaintScope s(*dc);
    if (!s.p || box.isEmpty())
        return TRUE;
    // The mapping may flip an axis and make a distance negative; only its size matters for the
    // corners.
    drawRowShape(s, box, std::abs(toDevDX(*dc, ellipseWidth)), std::abs(toDevDY(*dc, ellipseHeight)), true);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    Dc* dc = dcGet(hdc);
    if (!dc)
        return FALSE;
    if (meta(dc))
        return metaRecord(*dc, MetaOp::Ellipse, { left, top, right, bottom });
    QRect box = toDevRect(*dc, left, top, right, bottom);
    PaintScope s(*dc);
    if (!s.p || box.isEmpty())
        return TRUE;
    drawRowShape(s, box, 0, 0, false);
    return TRUE;
}

BOOL Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return drawArcShape(hdc, ArcKind::Arc, l, t, r, b, xs, ys, xe, ye);
}

BOOL Pie(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return drawArcShape(hdc, ArcKind::Pie, l, t, r, b, xs, ys, xe, ye);
}

BOOL Chord(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return drawArcShape(hdc, ArcKind::Chord, l, t, r, b, xs, ys, xe, ye);
}

/* ---- Rectangle fills ------------------------------------------------------ */

int FillRect(HDC hdc, const RECT* prc, HBRUSH hbr)
{
    Dc* dc = dcGet(hdc);
    Brush b;
    // The brush is resolved before the DC's kind is looked at, so a bad handle fails for recording
    // and drawing alike.
    if (!dc || !prc || !resolveBrush(hbr, b))
        return FALSE;
    if (meta(dc)) {
        if (!metaRecord(*dc, MetaOp::FillRect, { prc->left, prc->top, prc->right, prc->bottom }))
            return FALSE;
        // The record's arguments are plain integers, so the resolved brush is attached to the
        // record just added. This has to follow a successful metaRecord, or back() would be some
        // other record.
        dc->rec->records.back().brush = b;
        return TRUE;
    }
    PaintScope s(*dc);
    fillDevRect(s, toDevRect(*dc, prc->left, prc->top, prc->right, prc->bottom), &b, false);
    return TRUE;
}

static void frameDev(PaintScope& s, const QRect& r, int fx, int fy, const Brush* b, bool invert)
{
    if (!s.p || r.isEmpty())
        return;
    // The corners belong to the top and bottom strips, and the sides fill only the rows between.
    // For 10 x 6 with fx = fy = 1 the strips are rows 0 and 5, and the sides are x = 0 and x = 9
    // in rows 1..4.
    QRect edges[4] = {
        QRect(r.x(), r.y(), r.width(), std::min(fy, r.height())),
        QRect(r.x(), r.y() + r.height() - fy, r.width(), fy),
        QRect(r.x(), r.y() + fy, std::min(fx, r.width()), r.height() - 2 * fy),
        QRect(r.x() + r.width() - fx, r.y() + fy, fx, r.height() - 2 * fy),
    };
    // If the rectangle is no taller than the frame, the top strip already covers it all.
    int n = r.height() > fy ? 4 : 1;
    for (int i = 0; i < n; ++i) {
        if (edges[i].isEmpty())
            continue;
        // The left strip already covers the full width here, so the right one would repeat it.
        if (i == 3 && r.width() <= fx)
            continue;
        if (invert) {
            s.p->setCompositionMode(QPainter::RasterOp_NotDestination);
            s.p->fillRect(edges[i], Qt::black);
            s.p->setCompositionMode(QPainter::CompositionMode_SourceOver);
            s.touched(edges[i]);
        } else {
            fillDevRect(s, edges[i], b, false);
        }
    }
}

int FrameRect(HDC hdc, const RECT* prc, HBRUSH hbr)
{
    Dc* dc = dcGet(hdc);
    Brush b;
    if (!dc || !prc || !resolveBrush(hbr, b))
        return FALSE;
    if (meta(dc)) {
        if (!metaRecord(*dc, MetaOp::FrameRect, { prc->left, prc->top, prc->right, prc->bottom }))
            return FALSE;
        dc->rec->records.back().brush = b;
        return TRUE;
    }
    PaintScope s(*dc);
    // The frame is one logical unit thick, but at least one device pixel, so it does not vanish
    // when the mapping scales down.
    int fx = std::max(1, std::abs(toDevDX(*dc, 1))), fy = std::max(1, std::abs(toDevDY(*dc, 1)));
    frameDev(s, toDevRect(*dc, prc->left, prc->top, prc->right, prc->bottom), fx, fy, &b, false);
    return TRUE;
}

void InvertRect(HDC hdc, const RECT* prc)
{
    Dc* dc = dcGet(hdc);
    if (!dc || !prc)
        return;
    if (meta(dc)) {
        metaRecord(*dc, MetaOp::InvertRect, { prc->left, prc->top, prc->right, prc->bottom });
        return;
    }
    QRect r = toDevRect(*dc, prc->left, prc->top, prc->right, prc->bottom);
    PaintScope s(*dc);
    if (!s.p || r.isEmpty())
        return;
    // This mode ignores the source colour; the black passed to fillRect only marks out the area.
    s.p->setCompositionMode(QPainter::RasterOp_NotDestination);
    s.p->fillRect(r, Qt::black);
    s.p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    s.touched(r);
}

void DrawFocusRect(HDC hdc, const RECT* prc)
{
    Dc* dc = dcGet(hdc);
    if (!dc || !prc)
        return;
    if (meta(dc)) {
        metaRecord(*dc, MetaOp::DrawFocusRect, { prc->left, prc->top, prc->right, prc->bottom });
        return;
    }
    QRect r = toDevRect(*dc, prc->left, prc->top, prc->right, prc->bottom);
    PaintScope s(*dc);
    if (!s.p || r.isEmpty())
        return;
    /* Every other pixel, by the parity of x + y in device space, is inverted
    ** (XOR with white); the other pixels are left alone. */
    QImage checker(2, 2, QImage::Format_RGB32);
    checker.setPixel(0, 0, 0xFFFFFFFF);
    checker.setPixel(1, 1, 0xFFFFFFFF);
    checker.setPixel(1, 0, 0xFF000000);
    checker.setPixel(0, 1, 0xFF000000);
    s.p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Anchoring the pattern at the device origin instead of the rectangle's corner makes the
    // parity depend on position alone. A second call therefore inverts the same pixels and removes
    // the frame.
    s.p->setBrushOrigin(QPoint(0, 0));
    QBrush qb(checker);
    int x0 = r.x(), y0 = r.y(), x1 = r.x() + r.width() - 1, y1 = r.y() + r.height() - 1;
    // No pixel may be in two edges, or the XOR would cancel itself. The sides leave out the
    // corners, and a rectangle one pixel high or wide gets an empty bottom or right edge.
    QRect edges[4] = {
        QRect(x0, y0, r.width(), 1),
        QRect(x0, y1, r.width(), y1 > y0 ? 1 : 0),
        QRect(x0, y0 + 1, 1, std::max(0, r.height() - 2)),
        QRect(x1, y0 + 1, x1 > x0 ? 1 : 0, std::max(0, r.height() - 2)),
    };
    for (const QRect& e : edges)
        if (!e.isEmpty())
            s.p->fillRect(e, qb);
    s.p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    s.touched(r);
}

/* ---- Regions -------------------------------------------------------------- */

static BOOL regionFill(HDC hdc, HRGN hrgn, const Brush* b, bool invert)
{
    Dc* dc = dcGet(hdc);
    Region* rg = objAs<Region>(hrgn);
    // Region drawing is not recorded: for a metafile DC the call fails, and so do the functions
    // built on it.
    if (!dc || !rg || meta(dc))
        return FALSE;
    PaintScope s(*dc);
    if (!s.p)
        return TRUE;
    for (const QRect& r : rg->rgn) {
        // The right and bottom edges are passed as exclusive, as in a RECT. QRect's own right()
        // would be one less.
        QRect d = toDevRect(*dc, r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
        if (invert) {
            s.p->setCompositionMode(QPainter::RasterOp_NotDestination);
            s.p->fillRect(d, Qt::black);
            s.p->setCompositionMode(QPainter::CompositionMode_SourceOver);
            s.touched(d);
        } else {
            fillDevRect(s, d, b, false);
        }
    }
    return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr)
{
    Brush b;
    if (!resolveBrush(hbr, b))
        return FALSE;
    return regionFill(hdc, hrgn, &b, false);
}

BOOL PaintRgn(HDC hdc, HRGN hrgn)
{
    Dc* dc = dcGet(hdc);
    if (!dc)
        return FALSE;
    // The DC is looked up here only to reach its current brush; regionFill checks it again.
    return regionFill(hdc, hrgn, dcBrush(*dc), false);
}

BOOL InvertRgn(HDC hdc, HRGN hrgn)
{
    return regionFill(hdc, hrgn, nullptr, true);
}

BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int width, int height)
{
    Dc* dc = dcGet(hdc);
    Region* rg = objAs<Region>(hrgn);
    Brush b;
    if (!dc || !rg || meta(dc) || !resolveBrush(hbr, b) || width < 1 || height < 1)
        return FALSE;
    /* The frame is the region less the region shrunk by width x height. */
    QRegion inner = rg->rgn;
    // A point stays inside only if its neighbours width to each side and height above and below
    // are in the region too. For columns 0..9 and width 2, the shifts leave 2..7, so the frame is
    // 0..1 and 8..9. All this is in the region's units, before mapping.
    inner &= rg->rgn.translated(width, 0);
    inner &= rg->rgn.translated(-width, 0);
    inner &= rg->rgn.translated(0, height);
    inner &= rg->rgn.translated(0, -height);
    QRegion frame = rg->rgn - inner;
    PaintScope s(*dc);
    if (!s.p)
        return TRUE;
    for (const QRect& r : frame)
        fillDevRect(s, toDevRect(*dc, r.x(), r.y(), r.x() + r.width(), r.y() + r.height()), &b, false);
    return TRUE;
}

/* ---- Pixels --------------------------------------------------------------- */

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    Dc* dc = dcGet(hdc);
    if (!dc)
        return CLR_INVALID;
    if (meta(dc))
        return metaRecord(*dc, MetaOp::SetPixel, { x, y, static_cast<int>(color) }) ? color : CLR_INVALID;
    QPoint d = toDev(*dc, x, y);
    // A point outside the clip is reported as invalid before a PaintScope is opened.
    if (!deviceClip(*dc).contains(d))
        return CLR_INVALID;
    PaintScope s(*dc);
    if (!s.p)
        return CLR_INVALID;
    // The result is the colour after mapping, which may differ from the one asked for. The DC's
    // drawing mode is not consulted.
    QRgb c = mapColour(*dc, color);
    s.p->fillRect(QRect(d, QSize(1, 1)), QColor::fromRgb(c));
    s.touched(QRect(d, QSize(1, 1)));
    return toColorRef(c);
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    Dc* dc = dcGet(hdc);
    if (!dc || meta(dc))
        return CLR_INVALID;
    Pixels px(*dc);
    if (!px.img)
        return CLR_INVALID;
    // Where a device pixel covers several image pixels, the first of them is read.
    QPoint p = px.toPx(toDev(*dc, x, y));
    if (!px.clip.contains(p))
        return CLR_INVALID;
    return toColorRef(px.img->pixel(p));
}

BOOL FloodFill(HDC hdc, int x, int y, COLORREF border)
{
    return ExtFloodFill(hdc, x, y, border, FLOODFILLBORDER);
}

BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type)
{
    Dc* dc = dcGet(hdc);
    if (!dc || (type != FLOODFILLBORDER && type != FLOODFILLSURFACE))
        return FALSE;
    if (meta(dc))
        return metaRecord(*dc, MetaOp::ExtFloodFill, { x, y, static_cast<int>(color), static_cast<int>(type) });
    Pixels px(*dc);
    if (!px.img)
        return FALSE;
    const Brush* brush = dcBrush(*dc);
    // Taken before the search, although a null brush ends the call only after it. The checks on
    // the start point thus give the same result with or without a brush.
    BrushSampler sampler = sampleBrush(*dc, brush);
    QPoint start = px.toPx(toDev(*dc, x, y));
    if (!px.clip.contains(start))
        return FALSE;
    int w = px.img->width(), h = px.img->height();
    // The alpha byte is masked off here and in fillable, so that only red, green and blue are
    // compared.
    QRgb key = mapColour(*dc, color) & 0xFFFFFF;
    bool border = type == FLOODFILLBORDER;

    /* 0 outside the clip, 1 open, 2 filled. */
    std::vector<uint8_t> state(static_cast<size_t>(w) * h, 0);
    for (const QRect& r : px.clip)
        for (int yy = r.top(); yy <= r.bottom(); ++yy)
            std::fill(state.begin() + static_cast<size_t>(yy) * w + r.left(),
                      state.begin() + static_cast<size_t>(yy) * w + r.right() + 1, 1);
    // State is tested first, so a pixel outside the clip or already filled is refused whatever its
    // colour. Callers keep xx and yy within the image.
    auto fillable = [&](int xx, int yy) {
        if (state[static_cast<size_t>(yy) * w + xx] != 1)
            return false;
        QRgb c = px.row(yy)[xx] & 0xFFFFFF;
        return border ? c != key : c == key;
    };
    if (!fillable(start.x(), start.y()))
        return FALSE;

    struct Span {
        int y, x0, x1;
    };
    // Spans are gathered first and painted after the search, so the search only reads the image.
    std::vector<Span> spans;
    std::vector<QPoint> seeds { start };
    while (!seeds.empty()) {
        QPoint sd = seeds.back();
        seeds.pop_back();
        int yy = sd.y();
        // The pixel may have been filled by way of another seed since this one was pushed.
        if (!fillable(sd.x(), yy))
            continue;
        int x0 = sd.x(), x1 = sd.x();
        while (x0 > 0 && fillable(x0 - 1, yy))
            --x0;
        while (x1 + 1 < w && fillable(x1 + 1, yy))
            ++x1;
        // Marking comes before the neighbouring rows are seeded. Each span takes at least one
        // pixel out of state 1 and none goes back, so the loop must end.
        for (int xx = x0; xx <= x1; ++xx)
            state[static_cast<size_t>(yy) * w + xx] = 2;
        spans.push_back(Span { yy, x0, x1 });
        for (int ny : { yy - 1, yy + 1 }) {
            if (ny < 0 || ny >= h)
                continue;
            bool inRun = false;
            // One seed is enough for each run of open pixels, since the run is widened when the
            // seed is taken up. If 3..5 and 8..9 are open next to a span 0..10, only 3 and 8 are
            // pushed.
            for (int xx = x0; xx <= x1; ++xx) {
                bool f = fillable(xx, ny);
                if (f && !inRun)
                    seeds.push_back(QPoint(xx, ny));
                inRun = f;
            }
        }
    }
    if (sampler.null)
        return TRUE;
    QRect touched;
    for (const Span& sp : spans) {
        QRgb* row = px.row(sp.y);
        for (int xx = sp.x0; xx <= sp.x1; ++xx) {
            // The brush is sampled in device coordinates, so several image pixels of one device
            // pixel share a sample.
            QPoint d = px.toDevice(xx, sp.y);
            row[xx] = 0xFF000000 | sampler.at(d.x(), d.y());
        }
        touched |= QRect(sp.x0, sp.y, sp.x1 - sp.x0 + 1, 1);
    }
    // The pixels were written straight into the image without a PaintScope, so the changed area is
    // added to bounds by hand.
    if (dc->kind == DcKind::Surface && !touched.isEmpty()) {
        // Scaled back and rounded outwards. The extra 1 covers a start that falls inside a pixel:
        // at dpr 2, image pixels 3..6 give x = 1 and width 2 + 1, covering 1..3, where a width of
        // 2 would miss the last.
        QRect logical(static_cast<int>(std::floor(touched.x() / px.dpr)), static_cast<int>(std::floor(touched.y() / px.dpr)),
                      static_cast<int>(std::ceil(touched.width() / px.dpr)) + 1,
                      static_cast<int>(std::ceil(touched.height() / px.dpr)) + 1);
        dc->bounds |= logical;
    }
    return TRUE;
}
