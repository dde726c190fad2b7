/*
 * Makes one sunken label for each stretch entry and reaches the labels by a number counted from 1.
 * A number out of range gives nullptr or empty text, and setPanelText then sets nothing. A
 * left-button release on the bar emits clicked.
 */
#include "platform/controls/panelstatusbar.h"

#include <QMouseEvent>

namespace controls {

PanelStatusBar::PanelStatusBar(const QString& objectName, const QVector<int>& stretch, QWidget* parent)
    : QStatusBar(parent)
{
    setObjectName(objectName);
    setSizeGripEnabled(false);
    for (int i = 0; i < stretch.size(); ++i) {
        auto* label = new QLabel(this);
        // With the object name "status" and two entries, the labels are "statusPanel1" and
        // "statusPanel2".
        label->setObjectName(objectName + QStringLiteral("Panel") + QString::number(i + 1));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        // Keeps a panel of stretch 0 visible even while its text is empty.
        label->setMinimumWidth(40);
        addWidget(label, stretch[i]);
        panels_ << label;
    }
}

QLabel* PanelStatusBar::panel(int panel) const
{
    // Panel 0, or one past the count, gives nullptr.
    return panel >= 1 && panel <= panels_.size() ? panels_[panel - 1] : nullptr;
}

QString PanelStatusBar::panelText(int panel) const
{
    const QLabel* p = this->panel(panel);
    return p ? p->text() : QString();
}

void PanelStatusBar::setPanelText(int panel, const QString& text)
{
    if (QLabel* p = this->panel(panel)) {
        // The whole text as the tip, where the panel is too narrow for it, unless the
        // panel has a tip of its own.
        if (p->toolTip().isEmpty() || p->toolTip() == p->text())
            p->setToolTip(text);
        p->setText(text);
    }
}

void PanelStatusBar::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handler runs first; only the left button emits clicked.
    QStatusBar::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
}

} // namespace controls
