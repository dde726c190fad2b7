#include "app/childframe.h"

#include <QCloseEvent>
#include <QPointer>

namespace app {

ChildFrame::ChildFrame(QWidget* window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(window); // the frame now watches the window's events
}

bool ChildFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched == widget() && !closing_) {
        // The window closes itself: its handler decides, then the frame follows. The
        // window is already closing, so the frame's close does not ask it again.
        const QPointer<ChildFrame> self(this);
        watched->event(event);
        if (event->isAccepted() && self)
            close();
        return true;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void ChildFrame::closeEvent(QCloseEvent* event)
{
    closing_ = true;
    QMdiSubWindow::closeEvent(event);
    closing_ = false;
}

} // namespace app
