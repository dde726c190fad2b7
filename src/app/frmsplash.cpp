/*
 * Shows a frameless start-up window near the top of the primary screen, with a moon picture that a
 * 300 ms timer swaps, and four text labels. When the splash is shown, or becomes the active
 * window, it shows the main window behind it and raises itself. It closes after six ticks, or at
 * once on any click on it or its labels, and then deletes itself.
 */
#include "app/frmsplash.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace app {

// A null parent makes the splash a top-level window of its own; mainWindow_ is only shown and kept
// behind it.
frmSplash::frmSplash(QWidget* mainWindow)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("frmSplash"));
    // So close(), from the timer or from a click, also destroys the splash.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(18, 24, 48));
    pal.setColor(QPalette::WindowText, QColor(236, 236, 246));
    setPalette(pal);

    // The pictures are drawn once here, for phases 0 to 4, so each tick only swaps a ready pixmap.
    for (int i = 0; i < 5; ++i)
        imgMoon_ << drawMoon(i);
    imgCurrentMoon_ = new QLabel(this);
    imgCurrentMoon_->setObjectName(QStringLiteral("imgCurrentMoon"));
    imgCurrentMoon_->setPixmap(imgMoon_[0]);
    imgCurrentMoon_->setAlignment(Qt::AlignCenter);

    const char* texts[][2] = {
        {"lblProductName", "<span style='font-size:26pt; font-weight:600'>Thesaro ME</span>"},
        {"lblDescription", "From notes to essay"},
        {"lblVersion", "Version " THESARO_VERSION},
        {"lblHint", "Click to continue"},
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(36, 24, 36, 24);
    layout->addWidget(imgCurrentMoon_);
    for (const auto& [name, text] : texts) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignCenter);
        // A click on a label reaches eventFilter, so clicking the text closes the splash just as
        // clicking the background does.
        label->installEventFilter(this);
        layout->addWidget(label);
    }
    resize(420, 300);

    // Centred across, a third of the way down.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // Example: a 1920x1080 screen and the 420x300 window give x = 750 and y = 360 - 150 = 210,
        // which puts the window's centre a third of the way down.
        move((s.width() - width()) / 2, s.height() / 3 - height() / 2);
    }

    moon_ = 0;
    animate_ = true;
    Timer1_.setInterval(300);
    connect(&Timer1_, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
    Timer1_.start();
}

QPixmap frmSplash::drawMoon(int phase)
{
    // A full disc with a shadow that sweeps across it, one step per phase.
    const int size = 96;
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(8, 8, size - 16, size - 16);
    QRadialGradient light(disc.center() - QPointF(10, 10), disc.width() / 1.4);
    light.setColorAt(0, QColor(255, 251, 226));
    light.setColorAt(1, QColor(214, 206, 170));
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawEllipse(disc);
    p.setBrush(QColor(150, 142, 118, 90));
    p.drawEllipse(QRectF(disc.left() + 20, disc.top() + 22, 12, 10));
    p.drawEllipse(QRectF(disc.left() + 44, disc.top() + 44, 16, 12));
    QPainterPath shadow;
    shadow.addEllipse(disc);
    QPainterPath cut;
    // The cut is a copy of the 80 px disc shifted by (phase - 2) half-widths. Phase 0 puts it a
    // whole width to the left, so nothing is shaded; phase 1 shifts it 40 px left, shading the
    // left half; phase 2 covers the whole disc.
    cut.addEllipse(disc.translated(-disc.width() + phase * disc.width() / 2.0, 0));
    p.setBrush(QColor(20, 26, 52, 215));
    p.drawPath(shadow.intersected(cut));
    return pm;
}

void frmSplash::Timer1_Timer()
{
    ++ticks_;
    if (animate_) {
        imgCurrentMoon_->setPixmap(imgMoon_[moon_]);
        moon_ = moon_ + 1 == 4 ? 0 : moon_ + 1;
    }
    // ticks_ is 1 after the first tick, so at 300 ms a tick the splash closes after about 1.8 s
    // unless it is clicked first.
    if (ticks_ == 6)
        close();
}

void frmSplash::showMainWindow()
{
    if (mainWindow_ && !mainWindow_->isVisible())
        mainWindow_->show();
    // raise() keeps the splash above the main window that was just shown.
    raise();
}

void frmSplash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    showMainWindow();
}

void frmSplash::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Each time the splash becomes the active window, the main window is shown if it is hidden and
    // the splash is raised over it again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        showMainWindow();
}

void frmSplash::mousePressEvent(QMouseEvent*) { close(); }

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        close();
        // Returning true consumes the press, so the label handles nothing more of it after
        // close().
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace app
