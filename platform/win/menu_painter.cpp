/*
** The menu painter: pop-up menus in our style. A white panel with a thin
** border; items in the menu font with their mnemonic underlined, a check
** mark column on the left, shortcut labels right-aligned in a quieter
** colour and a chevron for items that open a sub-menu; the selected item
** on a soft rounded highlight. Owner-drawn items are left to their owner,
** who gets WM_DRAWITEM for them after this has run.
*/
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "platform/core/window_internal.h"
#include "platform/menu.h"
#include "platform/metrics.h"
#include "platform/win/window_surface.h"

namespace cx::platform {

namespace {

// Draws a whole pop-up into its surface image and then shows it. PaintMenuWindow asks
// MenuPopupView for the items and the selected index, and paints panel and border before going
// through the items in order. Within an item the highlight goes down first, so that check mark,
// label, shortcut and chevron land on top of it. One text colour is worked out per item and shared
// by mark, label and chevron. The painter lives in an inner block, so it has let go of the image
// before SurfaceShow is called.
QColor Sys(int index) { return SurfaceSysColor(index); }
QRectF F(const RECT& r) { return SurfaceRectF(r); }

void CheckMark(QPainter& p, const QRectF& col, const QColor& color)
{
    QPointF c = col.center();
    QPen pen(color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A short arm down and a long arm up, as y grows downwards: around a centre of (10, 10) the
    // points are (6, 10), (9, 13) and (14.5, 6.5).
    p.drawPolyline(QPolygonF({QPointF(c.x() - 4, c.y()), QPointF(c.x() - 1, c.y() + 3), QPointF(c.x() + 4.5, c.y() - 3.5)}));
}

} // namespace

void PaintMenuWindow(HWND hwndPopup)
{
    std::vector<MenuItemView> items;
    int sel = -1;
    HWND owner = 0;
    QImage* img = SurfaceImageMutable(hwndPopup);
    if (!img || img->isNull() || !MenuPopupView(hwndPopup, &items, &sel, &owner))
        return;
    RECT rc;
    GetClientRect(hwndPopup, &rc);
    {
        QPainter p(img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QRectF all = F(rc);
        p.setPen(Qt::NoPen);
        p.setBrush(Sys(COLOR_MENU));
        p.drawRect(all);
        p.setPen(QPen(Sys(COLOR_BTNSHADOW), 1));
        p.setBrush(Qt::NoBrush);
        // The half-pixel inset puts the pen on pixel centres. In a panel 100 wide the sides run at
        // 0.5 and 99.5 and fill columns 0 and 99 instead of smearing over two.
        p.drawRect(all.adjusted(0.5, 0.5, -0.5, -0.5));
        p.setFont(SurfaceMenuFont());
        for (size_t i = 0; i < items.size(); ++i) {
            const MenuItemView& v = items[i];
            QRectF r = F(v.rc);
            // Tested before the separator and owner-draw exits below, so the column line appears
            // whatever kind of item starts the column. The first item has no column to its left.
            if ((v.flags & MF_MENUBARBREAK) && i > 0) {
                p.setPen(QPen(Sys(COLOR_INACTIVEBORDER), 1));
                p.drawLine(QPointF(r.left() - 2.5, all.top() + 4), QPointF(r.left() - 2.5, all.bottom() - 4));
            }
            if (v.flags & MF_SEPARATOR) {
                p.setPen(QPen(Sys(COLOR_INACTIVEBORDER), 1));
                // Snaps to a pixel centre for a crisp line: 24.0 becomes 24.5, and 23.5 stays.
                qreal y = std::floor(r.center().y()) + 0.5;
                p.drawLine(QPointF(r.left() + 8, y), QPointF(r.right() - 8, y));
                continue;
            }
            if (v.flags & MF_OWNERDRAW)
                continue;
            // With no selection sel is -1, which matches no index.
            bool bSel = static_cast<int>(i) == sel;
            bool bGray = v.flags & (MF_GRAYED | MF_DISABLED);
            if (bSel) {
                p.setPen(Qt::NoPen);
                p.setBrush(Sys(COLOR_MENUHILIGHT));
                p.drawRoundedRect(r.adjusted(0, 1, 0, -1), 4, 4);
            }
            // Gray wins over the selection. MF_DISABLED alone leaves this colour as it is and
            // quiets just the shortcut, through bGray.
            QColor text = (v.flags & MF_GRAYED) ? Sys(COLOR_GRAYTEXT)
                          : bSel                 ? Sys(COLOR_MENUHILIGHTTEXT)
                                                 : Sys(COLOR_MENUTEXT);
            if (v.flags & MF_CHECKED)
                CheckMark(p, QRectF(r.left(), r.top(), kMenuCheckWidth, r.height()), text);
            QString label = SurfaceText(v.text.c_str());
            QString shortcut;
            int tab = label.indexOf(QLatin1Char('\t'));
            if (tab >= 0) {
                // Read before truncate cuts it off: "Open", tab, "Ctrl+O" splits into label "Open"
                // and shortcut "Ctrl+O".
                shortcut = label.mid(tab + 1);
                label.truncate(tab);
            }
            // Label and shortcut share this rectangle, aligned to opposite ends, so the item has
            // to be wide enough for both.
            QRectF lr(r.left() + kMenuCheckWidth, r.top(), r.width() - kMenuCheckWidth - kMenuArrowWidth, r.height());
            p.setPen(text);
            p.drawText(lr, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic | Qt::TextSingleLine, label);
            if (!shortcut.isEmpty()) {
                p.setPen(bGray ? Sys(COLOR_GRAYTEXT) : bSel ? text : Sys(COLOR_INACTIVECAPTIONTEXT));
                p.drawText(lr, Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine, shortcut);
            }
            if (v.hSub) {
                QPointF c(r.right() - kMenuArrowWidth / 2.0, r.center().y());
                QPen pen(text, 1.5);
                pen.setCapStyle(Qt::RoundCap);
                p.setPen(pen);
                p.drawPolyline(QPolygonF({QPointF(c.x() - 2, c.y() - 4), QPointF(c.x() + 2, c.y()), QPointF(c.x() - 2, c.y() + 4)}));
            }
        }
    }
    SurfaceShow(hwndPopup, nullptr, false);
    (void)owner;
}

} // namespace cx::platform
