#pragma once

#include <QMdiSubWindow>

namespace app {

// The frame of a window inside the main window. However the window is closed (its own
// Close command or Esc, the frame's close box, a view switch, Exit), the window's own
// closing handler runs once and, when it lets the window go, the frame goes with it:
// no empty frame is left behind.
class ChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit ChildFrame(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool closing_ = false;
};

} // namespace app
