/*
** The raw reference of the invoice benchmark (reports_reference.h).
*/
#include "bench/reports/reports_reference.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

bool WriteReferencePdf(const std::string& path, const std::vector<std::vector<ReferenceText>>& pages)
{
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(300);
    // 6.35 mm is a quarter of an inch, and the painter's origin lies inside these margins.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(6.35, 6.35, 6.35, 6.35),
                                     QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (size_t i = 0; i < pages.size(); i++) {
        if (i > 0)
            writer.newPage();
        for (const ReferenceText& t : pages[i]) {
            QFont font("Liberation Mono");
            // Characters of this font are 0.6 of its size wide: 50 pixels give 30, exactly 144
            // twips at 300 per inch, and 30 give 18, close to 86 twips.
            font.setPixelSize(t.nCharWidth == 144 ? 50 : 30);
            painter.setFont(font);
            /* Twips to pixels at 300 per inch. */
            int x = t.x * 300 / 1440, y = t.y * 300 / 1440;
            QString s = QString::fromLatin1(t.text.c_str());
            if (t.bRight)
                x -= painter.fontMetrics().horizontalAdvance(s);
            // drawText takes the baseline, while y is the top of the line, hence the added ascent.
            painter.drawText(x, y + painter.fontMetrics().ascent(), s);
        }
    }
    return painter.end();
}
