#include "app/history.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/mdiform1.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "platform/jet/jeterror.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QUndoCommand>
#include <QUndoStack>

namespace app {

namespace {

// The rows of one step, as they were before it and after it, by table.
struct Rows {
    QHash<QString, jet::RowImages> before, after;
};

// Written back only when every row is as the other side expects; else refused.
struct Refused {};

void writeBack(const QString& project, const QHash<QString, jet::RowImages>& expected, const QHash<QString, jet::RowImages>& target)
{
    const jet::Database db = db::OpenProjectAt(project);
    jet::Transaction transaction(db);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (jet::ReadRows(db, it.key(), it.value()) != it.value())
            throw Refused{};
    }
    for (auto it = target.cbegin(); it != target.cend(); ++it)
        jet::WriteRows(db, it.key(), it.value());
    transaction.commit();
}

class RowsStep : public QUndoCommand {
public:
    RowsStep(const QString& text, QString project, Rows rows)
        : QUndoCommand(text), project_(std::move(project)), rows_(std::move(rows)) {}

    // The change was made when the step was pushed: only a redo writes.
    void redo() override
    {
        if (std::exchange(made_, false))
            return;
        writeBack(project_, rows_.before, rows_.after);
    }
    void undo() override { writeBack(project_, rows_.after, rows_.before); }

private:
    QString project_;
    Rows rows_;
    bool made_ = true;
};

} // namespace

History& History::instance()
{
    static History* history = new History;
    return *history;
}

History::History() : stack_(new QUndoStack(this)) {}

const QStringList& History::tables()
{
    static const QStringList names{QStringLiteral("Notes"), QStringLiteral("Links"), QStringLiteral("OutlineOrder")};
    return names;
}

void History::undo() { step(true); }
void History::redo() { step(false); }

void History::step(bool back)
{
    if (back ? !stack_->canUndo() : !stack_->canRedo())
        return;
    try {
        back ? stack_->undo() : stack_->redo();
        emit rowsRestored();
        return;
    } catch (const Refused&) {
        msgBox(QStringLiteral("The project has been changed since, outside this program's history, so this change "
                              "cannot be taken back or made again. The history has been cleared."),
               kAppTitle, QMessageBox::Warning);
    } catch (const jet::JetError& e) {
        msgBox(QStringLiteral("The change could not be written: %1. The history has been cleared.").arg(e.description()),
               kAppTitle, QMessageBox::Critical);
    }
    clear();
    emit rowsRestored();
}

void History::clear() { stack_->clear(); }

void History::setProject(const QString& path)
{
    if (path != project_)
        clear();
    project_ = path;
}

void WireHistory(MDIForm1& main)
{
    History& history = History::instance();
    QAction* undo = main.menuItem(QStringLiteral("mnuUndo"));
    QAction* redo = main.menuItem(QStringLiteral("mnuRedo"));
    redo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    for (QAction* a : {undo, redo})
        main.addAction(a); // their keys work while the Edit menu is hidden too
    main.setCommand(QStringLiteral("mnuUndo"), [&history] { history.undo(); });
    main.setCommand(QStringLiteral("mnuRedo"), [&history] { history.redo(); });
    const auto name = [](QAction* a, const QString& verb, const QString& step) {
        a->setText(step.isEmpty() ? verb : verb + QLatin1Char(' ') + step);
    };
    QUndoStack* stack = history.stack();
    QObject::connect(stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    QObject::connect(stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    QObject::connect(stack, &QUndoStack::undoTextChanged, undo, [=](const QString& t) { name(undo, QStringLiteral("&Undo"), t); });
    QObject::connect(stack, &QUndoStack::redoTextChanged, redo, [=](const QString& t) { name(redo, QStringLiteral("Red&o"), t); });
}

Change::Change(const QString& text) : text_(text), project_(db::programState().stDBPath)
{
    capture_.emplace(History::tables());
}

Change::~Change()
{
    const QHash<QString, jet::RowImages> before = capture_->before();
    capture_.reset();
    if (before.isEmpty())
        return;
    try {
        Rows rows;
        const jet::Database db = db::OpenProjectAt(project_);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            jet::RowImages after = jet::ReadRows(db, it.key(), it.value());
            jet::RowImages was = it.value();
            // Rows the change left as they were (a rolled-back attempt) are no part of it.
            for (auto row = was.begin(); row != was.end();) {
                if (after.at(row->first) == row->second) {
                    after.erase(row->first);
                    row = was.erase(row);
                } else {
                    ++row;
                }
            }
            if (!was.empty()) {
                rows.before.insert(it.key(), std::move(was));
                rows.after.insert(it.key(), std::move(after));
            }
        }
        if (rows.before.isEmpty())
            return;
        History& history = History::instance();
        history.setProject(project_);
        history.stack()->push(new RowsStep(text_, project_, std::move(rows)));
    } catch (const jet::JetError&) {
        // The rows cannot be read back: this change cannot be taken back, nor any before it.
        History::instance().clear();
    }
}

} // namespace app
