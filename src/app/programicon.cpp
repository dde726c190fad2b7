#include "app/programicon.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace app {

namespace {

QPixmap drawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The pages showing at the right edge, then the cover over them.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF4, 0xEF, 0xE1));
    p.drawRoundedRect(QRectF(s * 0.20, s * 0.10, s * 0.70, s * 0.82), s * 0.06, s * 0.06);
    p.setBrush(QColor(0x1F, 0x5C, 0x7A));
    p.drawRoundedRect(QRectF(s * 0.12, s * 0.06, s * 0.70, s * 0.86), s * 0.08, s * 0.08);
    // The spine.
    p.setBrush(QColor(0x16, 0x45, 0x5C));
    p.drawRect(QRectF(s * 0.12, s * 0.06, s * 0.12, s * 0.86));
    // The letter.
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setBold(true);
    font.setPixelSize(int(s * 0.52));
    p.setFont(font);
    p.setPen(QColor(0xFF, 0xFF, 0xFF));
    p.drawText(QRectF(s * 0.24, s * 0.08, s * 0.58, s * 0.82), Qt::AlignCenter, QStringLiteral("T"));
    return pixmap;
}

} // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(drawIcon(size));
    return icon;
}

} // namespace app
