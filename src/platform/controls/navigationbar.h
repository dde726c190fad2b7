#pragma once

#include <QWidget>

class QLabel;

namespace controls {

// The navigation bar of a data source: first, previous, a caption, next, last.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget* parent = nullptr);
    void setCaption(const QString& caption);
    QString caption() const;

Q_SIGNALS:
    void firstClicked();
    void previousClicked();
    void nextClicked();
    void lastClicked();

private:
    QLabel* caption_;
};

} // namespace controls
