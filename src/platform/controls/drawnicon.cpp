/*
 * DrawnIcon renders one paint function into transparent antialiased pixmaps at device pixel ratios
 * 1, 2 and 3, for QIcon to choose among. IsDark judges a palette by whether its Base colour's
 * lightness falls below 128.
 */
#include "platform/controls/drawnicon.h"

#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace controls {

QIcon DrawnIcon(QSize size, const std::function<void(QPainter&)>& paint)
{
    QIcon icon;
    for (const int scale : {1, 2, 3}) {
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

bool IsDark(const QPalette& palette) { return palette.color(QPalette::Base).lightness() < 128; }

} // namespace controls
