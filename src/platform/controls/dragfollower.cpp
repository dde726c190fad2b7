/*
 * Watches the mouse on a tree's viewport to follow a left-button drag from one node to another
 * without moving anything. A press records the node under the pointer, when allowed_ permits.
 * Movement past the platform's drag distance starts the drag and shows the link cursor. The
 * release restores the cursor, lets the tree handle the release, and then emits dropped with both
 * nodes.
 */
#include "platform/controls/dragfollower.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTreeWidget>

namespace controls {

DragFollower::DragFollower(QTreeWidget* tree, std::function<bool()> allowed)
    : QObject(tree), tree_(tree), viewport_(tree->viewport()), allowed_(std::move(allowed))
{
    viewport_->installEventFilter(this);
}

bool DragFollower::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Events other than mouse press, move and release on the viewport pass through untouched.
    if (watched != viewport_
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            // allowed_ is asked at the press only. When it refuses, dragged_ stays null and no
            // drag can follow.
            dragged_ = allowed_() ? tree_->itemAt(mouse->position().toPoint()) : nullptr;
            start_ = mouse->position().toPoint();
            dragging_ = false;
        }
        break;
    case QEvent::MouseMove:
        if ((mouse->buttons() & Qt::LeftButton) && dragged_ && !dragging_
            && (mouse->position().toPoint() - start_).manhattanLength() >= QApplication::startDragDistance()) {
            dragging_ = true;
            tree_->viewport()->setCursor(Qt::DragLinkCursor);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton && dragging_) {
            dragging_ = false;
            tree_->viewport()->unsetCursor();
            QTreeWidgetItem* dragged = std::exchange(dragged_, nullptr);
            QTreeWidgetItem* target = tree_->itemAt(mouse->position().toPoint());
            // The tree ends the press first (it may select the node under the pointer):
            // what the drop then does to the selection stays.
            QCoreApplication::sendEvent(viewport_, event);
            Q_EMIT dropped(dragged, target);
            // The release has already been sent to the viewport, so it is consumed here rather
            // than delivered twice. A release with no drag passes through normally.
            return true;
        }
        break;
    default: break;
    }
    return false;
}

} // namespace controls
