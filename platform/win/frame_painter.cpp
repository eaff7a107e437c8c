/*
** The frame painter: what we draw of a window outside its client area.
**
** Child windows with a caption (MDI children) get a flat frame in the
** caption's colour, a caption with the system-menu box, the title and
** minimise, maximise/restore and close buttons; scroll bars of windows get
** a light track with arrows and a rounded thumb; top-level windows get the
** menu bar (their caption and border are the desktop's); minimised
** children get their title under the icon. Everything is drawn with
** antialiased QPainter shapes in logical pixels, so it stays crisp at any
** screen scale, and every colour comes from the system colour table.
*/
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "platform/core/window_internal.h"
#include "platform/menu.h"
#include "platform/metrics.h"
#include "platform/win/gdi_surface.h"
#include "platform/win/window_surface.h"

namespace cx::platform {

namespace {

// Colours are looked up at each call and none is kept here, so a changed system colour shows at
// the next paint.
QColor Sys(int index) { return SurfaceSysColor(index); }
QRectF F(const RECT& r) { return SurfaceRectF(r); }

// Draws a caption button's symbol as strokes around the centre of its box, so the symbol keeps its
// size of about 10 pixels however large the box is. A hit code other than the three below draws
// nothing, but the painter's pen and brush are changed all the same.
void Glyph(QPainter& p, const QRectF& box, LRESULT hit, bool bZoomed, const QColor& color)
{
    QPointF c = box.center();
    qreal s = 5.0;
    QPen pen(color, 1.4);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (hit) {
    case HTMINBUTTON:
        p.drawLine(QPointF(c.x() - s, c.y() + 3.5), QPointF(c.x() + s, c.y() + 3.5));
        break;
    case HTMAXBUTTON:
        if (bZoomed) {
            // Restore symbol: the front square is drawn whole, from (-5, -2) to (2, 5) around the
            // centre. The polyline then adds just the part of the rear square, shifted 3 right and
            // 3 up, that the front one does not hide.
            p.drawRect(QRectF(c.x() - s, c.y() - s + 3, 2 * s - 3, 2 * s - 3));
            p.drawPolyline(QPolygonF({QPointF(c.x() - s + 3, c.y() - s + 3), QPointF(c.x() - s + 3, c.y() - s),
                                      QPointF(c.x() + s, c.y() - s), QPointF(c.x() + s, c.y() + s - 3),
                                      QPointF(c.x() + s - 3, c.y() + s - 3)}));
        } else {
            p.drawRect(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s));
        }
        break;
    case HTCLOSE:
        p.drawLine(QPointF(c.x() - s, c.y() - s), QPointF(c.x() + s, c.y() + s));
        p.drawLine(QPointF(c.x() + s, c.y() - s), QPointF(c.x() - s, c.y() + s));
        break;
    default:
        break;
    }
}

void Chevron(QPainter& p, const QRectF& box, int dir, const QColor& color)
{
    /* dir: 0 up, 1 down, 2 left, 3 right */
    QPointF c = box.center();
    // Half the arrow's spread and half its depth: an up arrow is 7 wide and 4 high, and a left
    // arrow has the same two values swapped between the axes.
    qreal a = 3.5, b = 2.0;
    QPolygonF pts;
    switch (dir) {
    case 0:
        pts << QPointF(c.x() - a, c.y() + b) << QPointF(c.x(), c.y() - b) << QPointF(c.x() + a, c.y() + b);
        break;
    case 1:
        pts << QPointF(c.x() - a, c.y() - b) << QPointF(c.x(), c.y() + b) << QPointF(c.x() + a, c.y() - b);
        break;
    case 2:
        pts << QPointF(c.x() + b, c.y() - a) << QPointF(c.x() - b, c.y()) << QPointF(c.x() + b, c.y() + a);
        break;
    default:
        pts << QPointF(c.x() - b, c.y() - a) << QPointF(c.x() + b, c.y()) << QPointF(c.x() - b, c.y() + a);
        break;
    }
    QPen pen(color, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(pts);
}

void PaintScrollBar(QPainter& p, HWND hwnd, bool bVertical)
{
    const NcPressState& press = NcPressed();
    // A drag belongs to one bar of one window, so the direction must match too; otherwise dragging
    // the vertical thumb would also move and darken the horizontal one.
    bool bTracking = press.hwnd == hwnd && press.bThumbTracking && press.bVertical == bVertical;
    ScrollBarLayout l = ComputeScrollBarLayout(hwnd, bVertical, press.nThumbPos, bTracking);
    // An empty bar rectangle means there is nothing to paint in this direction, which is why
    // PaintWindowFrame can call this for both directions without testing first.
    if (IsRectEmpty(&l.rcBar))
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(Sys(COLOR_SCROLLBAR));
    p.drawRect(F(l.rcBar));
    // The layout signals a bar that cannot scroll by an empty thumb rectangle. Its arrows then
    // turn gray and no thumb is drawn.
    bool bEnabled = !IsRectEmpty(&l.rcThumb);
    QColor glyph = bEnabled ? Sys(COLOR_BTNDKSHADOW) : Sys(COLOR_GRAYTEXT);
    // 1 and 5 are the part numbers of the two arrows as NcPressState reports them in nScrollPart.
    // They must keep matching it, or a pressed arrow is not highlighted.
    for (int part : {1, 5}) {
        const RECT& r = part == 1 ? l.rcArrow1 : l.rcArrow2;
        bool bPressed = press.hwnd == hwnd && press.bVertical == bVertical && press.nScrollPart == part;
        if (bPressed) {
            p.setPen(Qt::NoPen);
            p.setBrush(Sys(COLOR_BTNSHADOW));
            p.drawRoundedRect(F(r).adjusted(2, 2, -2, -2), 3, 3);
        }
        Chevron(p, F(r), bVertical ? (part == 1 ? 0 : 1) : (part == 1 ? 2 : 3), bPressed ? Sys(COLOR_HIGHLIGHTTEXT) : glyph);
    }
    if (bEnabled) {
        // The thumb is inset 3.5 pixels on each side across the track and 1.5 along it. In a
        // vertical bar 16 pixels wide it is drawn 9 wide.
        QRectF t = F(l.rcThumb).adjusted(bVertical ? 3.5 : 1.5, bVertical ? 1.5 : 3.5, bVertical ? -3.5 : -1.5,
                                          bVertical ? -1.5 : -3.5);
        p.setPen(Qt::NoPen);
        p.setBrush(bTracking ? Sys(COLOR_BTNDKSHADOW) : Sys(COLOR_BTNSHADOW));
        // Half the shorter side as radius turns the ends into full half circles, so a 9 pixel wide
        // thumb gets a radius of 4.5.
        qreal rad = std::min(t.width(), t.height()) / 2;
        p.drawRoundedRect(t, rad, rad);
    }
}

void PaintMenuBar(QPainter& p, HWND hwnd, const FrameLayout& fl)
{
    std::vector<MenuItemView> items;
    int sel = -1;
    if (!MenuBarView(hwnd, &items, &sel))
        return;
    QRectF bar = F(fl.rcMenuBar);
    p.setPen(Qt::NoPen);
    p.setBrush(Sys(COLOR_MENU));
    p.drawRect(bar);
    p.setPen(QPen(Sys(COLOR_INACTIVEBORDER), 1));
    // The half pixel puts the centre of the one pixel pen on the bar's last pixel row. On the edge
    // itself, antialiasing would spread it over two rows.
    p.drawLine(QPointF(bar.left(), bar.bottom() - 0.5), QPointF(bar.right(), bar.bottom() - 0.5));
    p.setFont(SurfaceMenuFont());
    // sel is an index into the whole item list. Separators are therefore skipped inside the loop
    // and not removed from the list, which would shift the highlight to another item.
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItemView& v = items[i];
        if (v.flags & MF_SEPARATOR)
            continue;
        QRectF r = F(v.rc);
        bool bSel = static_cast<int>(i) == sel;
        if (bSel) {
            p.setPen(Qt::NoPen);
            p.setBrush(Sys(COLOR_MENUHILIGHT));
            p.drawRoundedRect(r.adjusted(1, 2, -1, -2), 4, 4);
        }
        bool bGray = v.flags & MF_GRAYED;
        // Gray is tested before selection, so a disabled item under the highlight keeps its gray
        // text.
        p.setPen(bGray ? Sys(COLOR_GRAYTEXT) : bSel ? Sys(COLOR_MENUHILIGHTTEXT) : Sys(COLOR_MENUTEXT));
        p.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, SurfaceText(v.text.c_str()));
    }
}

void PaintCaption(QPainter& p, HWND hwnd, const Wnd& w, const FrameLayout& fl)
{
    bool bActive = w.bNcActive;
    QColor face = bActive ? Sys(COLOR_ACTIVECAPTION) : Sys(COLOR_INACTIVECAPTION);
    QColor text = bActive ? Sys(COLOR_CAPTIONTEXT) : Sys(COLOR_INACTIVECAPTIONTEXT);
    QRectF cap = F(fl.rcCaption);
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawRect(cap);

    /* The system-menu box: the small class icon, or a little document. */
    if (!IsRectEmpty(&fl.rcSysBox)) {
        QRectF box = F(fl.rcSysBox);
        WndClass* cls = ClassGet(w.atomClass);
        // The class icon is optional: with no class, no icon handle or an empty image, the outline
        // of a small page is drawn in the title's colour instead.
        const QImage* icon = cls && cls->hIcon ? GdiIconImage(cls->hIcon, TRUE) : nullptr;
        if (icon && !icon->isNull()) {
            QRectF ir(box.center().x() - 8, box.center().y() - 8, 16, 16);
            p.drawImage(ir, *icon);
        } else {
            QRectF d(box.center().x() - 5, box.center().y() - 6.5, 10, 13);
            p.setPen(QPen(text, 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(d, 1.5, 1.5);
            p.drawLine(QPointF(d.left() + 2.5, d.top() + 4), QPointF(d.right() - 2.5, d.top() + 4));
            p.drawLine(QPointF(d.left() + 2.5, d.top() + 7), QPointF(d.right() - 2.5, d.top() + 7));
        }
    }

    const NcPressState& press = NcPressed();
    struct Btn {
        const RECT* rc;
        LRESULT hit;
    } btns[] = {{&fl.rcMinBtn, HTMINBUTTON}, {&fl.rcMaxBtn, HTMAXBUTTON}, {&fl.rcCloseBtn, HTCLOSE}};
    // Follows the left edge of the leftmost button that is present, starting at the caption's end.
    // The title may use the room up to there, so a window without some buttons gets a longer
    // title.
    qreal right = cap.right();
    for (const Btn& b : btns) {
        if (IsRectEmpty(b.rc))
            continue;
        QRectF r = F(*b.rc);
        right = std::min(right, r.left());
        // The pressed background goes down before the symbol, which must stay on top. Close has
        // its own fixed red; the other buttons use a darker shade of the caption.
        if (press.hwnd == hwnd && press.nHit == b.hit) {
            p.setPen(Qt::NoPen);
            p.setBrush(b.hit == HTCLOSE ? QColor(0xC4, 0x2B, 0x1C) : face.darker(125));
            p.drawRoundedRect(r.adjusted(2, 2, -2, -1), 3, 3);
        }
        Glyph(p, r, b.hit, (w.style & WS_MAXIMIZE) != 0, text);
    }

    qreal left = IsRectEmpty(&fl.rcSysBox) ? cap.left() + 8 : fl.rcSysBox.right + 2;
    // The width is held at zero or more because a narrow window can leave the buttons to the left
    // of the title's start. With no system box, a caption starting at 0 and buttons from 200, the
    // title gets 8 to 196.
    QRectF tr(left, cap.top(), std::max<qreal>(0, right - left - 4), cap.height() - 1);
    p.setFont(SurfaceCaptionFont());
    p.setPen(text);
    // The title is measured with the same font the painter has just been given; with another one
    // the shortened text could miss the available width.
    QString title = QFontMetrics(SurfaceCaptionFont()).elidedText(SurfaceText(w.text.c_str()), Qt::ElideRight,
                                                                   static_cast<int>(tr.width()));
    p.drawText(tr, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, title);
}

void PaintBorder(QPainter& p, const Wnd& w, const FrameLayout& fl)
{
    if (fl.nBorder <= 0)
        return;
    bool bActive = w.bNcActive;
    QRectF outer = F(fl.rcWindow);
    QColor face = bActive ? Sys(COLOR_ACTIVECAPTION) : Sys(COLOR_INACTIVECAPTION);
    QColor line = bActive ? Sys(COLOR_ACTIVEBORDER).darker(130) : Sys(COLOR_INACTIVEBORDER);
    p.setPen(Qt::NoPen);
    // A border one pixel wide is just the outline drawn below. Only a wider one has a band to fill
    // with the caption's colour.
    if (fl.nBorder > 1) {
        p.setBrush(face);
        // QPainterPath fills by the odd-even rule by default, so the second, inner rectangle
        // becomes a hole. The interior must stay untouched because the menu bar is already painted
        // by now.
        QPainterPath ring;
        ring.addRect(outer);
        RECT in = fl.rcWindow;
        InflateRect(&in, -fl.nBorder, -fl.nBorder);
        ring.addRect(F(in));
        p.drawPath(ring);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(line, 1));
    p.drawRect(outer.adjusted(0.5, 0.5, -0.5, -0.5));
}

void PaintIconTitle(QPainter& p, HWND hwnd, const Wnd& w, const FrameLayout& fl)
{
    QRectF r = F(fl.rcIconTitle);
    QFont f = SurfaceMenuFont();
    f.setPixelSize(12);
    QFontMetrics fm(f);
    QString title = SurfaceText(w.text.c_str());
    // Measures the wrapped title with the flags used to draw it below, so that the highlight fits
    // the lines of text and not the whole title area.
    QRectF text = fm.boundingRect(r.adjusted(2, 0, -2, 0).toRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, title);
    // A title that needs more room than the layout gives is cut to the title area, and the
    // highlight is cut with it.
    text = text.intersected(r.adjusted(1, 0, -1, 0));
    bool bActive = w.bNcActive;
    if (bActive) {
        p.setPen(Qt::NoPen);
        p.setBrush(Sys(COLOR_ACTIVECAPTION));
        p.drawRoundedRect(text.adjusted(-3, -1, 3, 1), 3, 3);
    }
    p.setFont(f);
    // An inactive title has no highlight behind it: it is white straight on the workspace colour
    // that PaintWindowFrame has filled in.
    p.setPen(bActive ? Sys(COLOR_CAPTIONTEXT) : QColor(255, 255, 255));
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, title);
    (void)hwnd;
}

} // namespace

// Repaints the frame of one window into the image of its top-level window. The client area is cut
// out of the clip, so the painters above may draw across it without damaging its contents.
void PaintWindowFrame(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    HWND top = TopLevelOf(hwnd);
    QImage* img = SurfaceImageMutable(top);
    if (!w || !img || img->isNull())
        return;
    FrameLayout fl = ComputeFrameLayout(hwnd);
    POINT o = WindowOriginInTop(hwnd);
    // The visible region is in the top-level window's coordinates, while the frame layout is
    // relative to the window itself. The client rectangle has to be moved by the origin before it
    // can be subtracted.
    Region vis = VisibleRegion(hwnd, false, false);
    RECT client = fl.rcClient;
    OffsetRect(&client, o.x, o.y);
    vis.subtract(client);
    if (vis.empty())
        return;
    QRegion clip;
    for (const RECT& r : vis.rects())
        clip += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    {
        // The block ends the painter's life before SurfaceShow is called, so all drawing on the
        // image is complete by then.
        QPainter p(img);
        // The clip is set before the translation because its rectangles are already in top-level
        // coordinates. After translate they would be shifted by the origin a second time.
        p.setClipRegion(clip);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.translate(o.x, o.y);
        if (fl.bIconic) {
            p.setPen(Qt::NoPen);
            p.setBrush(Sys(COLOR_APPWORKSPACE));
            p.drawRect(F(fl.rcWindow));
            PaintIconTitle(p, hwnd, *w, fl);
        } else {
            if (!IsRectEmpty(&fl.rcMenuBar))
                PaintMenuBar(p, hwnd, fl);
            // The border comes before the caption, so where the two meet the caption stays on top.
            PaintBorder(p, *w, fl);
            if (fl.bCaption)
                PaintCaption(p, hwnd, *w, fl);
            PaintScrollBar(p, hwnd, true);
            PaintScrollBar(p, hwnd, false);
            if (!IsRectEmpty(&fl.rcSizeBox)) {
                p.setPen(Qt::NoPen);
                p.setBrush(Sys(COLOR_SCROLLBAR));
                p.drawRect(F(fl.rcSizeBox));
            }
        }
    }
    // Only the bounds of the visible frame are reported as changed, in the top-level coordinates
    // that the region already has.
    RECT b = vis.bounds();
    SurfaceShow(top, &b, false);
}

} // namespace cx::platform
