/*
 * Paints the frame through QFrame, then draws the text itself with Qt::TextShowMnemonic, so a
 * letter marked with an ampersand shows underlined, inside the contents rectangle less the label's
 * margin.
 */
#include "platform/controls/accesskeylabel.h"

#include <QPainter>
#include <QStyle>

namespace controls {

void AccessKeyLabel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const int flags = QStyle::visualAlignment(layoutDirection(), alignment()) | Qt::TextShowMnemonic;
    style()->drawItemText(&painter, contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin())),
                          flags, palette(), isEnabled(), text(), foregroundRole());
}

} // namespace controls
