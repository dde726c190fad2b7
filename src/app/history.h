#pragma once

#include "platform/jet/changes.h"
#include "platform/jet/imagestore.h"

#include <QObject>
#include <QString>
#include <optional>

class QUndoStack;

namespace app {

class MDIForm1;

// The open project's history of changes to its outline and Notes, for Edit › Undo and
// Redo. Each step restores exactly the rows it changed, in one transaction; a step whose
// rows another program has changed since is refused, and the history is cleared. The
// history lasts while the project is open.
class History : public QObject {
    Q_OBJECT
public:
    static History& instance();
    QUndoStack* stack() const { return stack_; }

    void undo();
    void redo();
    // Forgets every step: the project closed.
    void clear();
    // The project whose steps are kept: another one starts a new history.
    void setProject(const QString& path);

    // The tables whose rows the history keeps.
    static const QStringList& tables();
    // Where the steps keep their large row images, out of memory.
    jet::ImageStore& store() { return store_; }

signals:
    // Rows were written back: the views show the project again.
    void rowsRestored();

private:
    History();
    void step(bool back);
    QUndoStack* stack_;
    jet::ImageStore store_;
    QString project_;
};

// Edit › Undo and Redo (mnuUndo, mnuRedo; also Ctrl+Y): named after the step they take
// back or make again, and answering their keys in every view.
void WireHistory(MDIForm1& main);

// One change as the writer makes it: every row that the statements run in its scope
// write to the history's tables becomes one step, named `text` ("Rename 'Rivers'"). A
// change that ends with no row different (refused, rolled back) leaves no step.
class Change {
public:
    explicit Change(const QString& text);
    ~Change();
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

private:
    QString text_;
    QString project_;
    std::optional<jet::ChangeCapture> capture_;
};

} // namespace app
