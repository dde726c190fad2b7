#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace controls {

// Follows a drag of one node of a tree onto another by hand: nothing is ever moved,
// the tree's selection shows the drop target while the drag goes on, and the drop is
// reported. Both trees that link Sub-Headings by dragging use it.
class DragFollower : public QObject {
    Q_OBJECT
public:
    // `allowed` says whether a drag may start now (not while a Note is edited).
    DragFollower(QTreeWidget* tree, std::function<bool()> allowed);

    bool dragging() const { return dragging_; }

Q_SIGNALS:
    // The target is null for a drop on empty space.
    void dropped(QTreeWidgetItem* dragged, QTreeWidgetItem* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* tree_;
    QObject* viewport_; // compared only: it is asked for nothing while the tree goes
    std::function<bool()> allowed_;
    QTreeWidgetItem* dragged_ = nullptr;
    QPoint start_;
    bool dragging_ = false;
};

} // namespace controls
