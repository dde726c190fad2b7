#pragma once

#include <QPixmap>
#include <QTimer>
#include <QVector>
#include <QWidget>

class QLabel;

namespace app {

// The start-up window: a turning moon for six ticks (or until clicked); it shows the
// main window as soon as it is shown itself.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* mainWindow);

    int tickCount() const { return ticks_; }
    // One tick of the 300 ms timer: the next moon picture; the sixth tick closes the splash.
    void Timer1_Timer();

    static QPixmap drawMoon(int phase); // phase 0 to 4

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMainWindow();

    QWidget* mainWindow_;
    QLabel* imgCurrentMoon_;
    QVector<QPixmap> imgMoon_;
    QTimer Timer1_;
    int ticks_ = 0;
    int moon_ = 0;
    bool animate_ = false;
};

} // namespace app
