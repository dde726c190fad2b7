#pragma once

#include <QLabel>
#include <QStatusBar>
#include <QVector>

namespace controls {

// A status bar of numbered text panels (numbered from 1), clickable as a whole.
class PanelStatusBar : public QStatusBar {
    Q_OBJECT
public:
    // stretch: one entry per panel, 0 for a panel sized to its text.
    PanelStatusBar(const QString& objectName, const QVector<int>& stretch, QWidget* parent = nullptr);

    int panelCount() const { return int(panels_.size()); }
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    QLabel* panel(int panel) const;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QVector<QLabel*> panels_;
};

} // namespace controls
