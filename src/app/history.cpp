#include "app/history.h"

#include "app/commandkeys.h"
#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/mdiform1.h"
#include "app/projectacceptance.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "db/referencefile.h"
#include "platform/jet/jeterror.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QUndoCommand>
#include <QUndoStack>

namespace app {

namespace {

// One side of a row in a step: not there, its values (a small row), its values in the
// history's store (a large one), or only their hash: a row the step inserted is read back
// from the project when the step is taken back, and only then kept, for a redo.
struct Side {
    enum Kind : quint8 { Absent, Values, Stored, Hashed };
    Kind kind = Absent;
    qint64 ref = 0; // the store's number, or the hash
    QVariantList values;
};

// A row's images larger than this go to the store.
constexpr qsizetype kKeptInMemory = 512;

qint64 hashOf(const QByteArray& bytes) { return qint64(qHashBits(bytes.constData(), size_t(bytes.size()), 0x7e5a)); }

Side keep(const jet::RowImage& image, jet::ImageStore& store)
{
    if (!image)
        return {};
    const QByteArray bytes = jet::ImageStore::bytesOf(*image);
    if (bytes.size() <= kKeptInMemory)
        return {Side::Values, 0, *image};
    return {Side::Stored, store.put(bytes), {}};
}

Side hashed(const jet::RowImage& image) { return {Side::Hashed, hashOf(jet::ImageStore::bytesOf(*image)), {}}; }

bool matches(const Side& side, const jet::RowImage& now, const jet::ImageStore& store)
{
    switch (side.kind) {
    case Side::Absent: return !now;
    case Side::Values: return now && *now == side.values;
    case Side::Stored: return now && *now == store.get(side.ref);
    case Side::Hashed: return now && hashOf(jet::ImageStore::bytesOf(*now)) == side.ref;
    }
    return false;
}

jet::RowImage imageOf(const Side& side, const jet::ImageStore& store)
{
    switch (side.kind) {
    case Side::Values: return side.values;
    case Side::Stored: return store.get(side.ref);
    case Side::Absent:
    case Side::Hashed: break; // a hashed row is kept before it can be written back
    }
    return std::nullopt;
}

// The rows of one step, by table, each as it was before the step and after it.
struct Rows {
    std::vector<qint64> rowids;
    std::vector<Side> before, after;
};

// Written back only when every row is as the other side expects; else refused.
struct Refused {};

class RowsStep : public QUndoCommand {
public:
    RowsStep(const QString& text, QString project, QHash<QString, Rows> rows)
        : QUndoCommand(text), project_(std::move(project)), rows_(std::move(rows))
    {
    }

    // The change was made when the step was pushed: only a redo writes.
    void redo() override
    {
        if (!std::exchange(made_, false))
            writeBack(false);
    }
    void undo() override { writeBack(true); }

private:
    void writeBack(bool back)
    {
        jet::ImageStore& store = History::instance().store();
        const jet::Database db = db::OpenProjectAt(project_);
        jet::Transaction transaction(db);
        for (auto it = rows_.begin(); it != rows_.end(); ++it) {
            Rows& rows = it.value();
            std::vector<Side>& expected = back ? rows.after : rows.before;
            jet::VisitRows(db, it.key(), rows.rowids, [&](size_t i, const jet::RowImage& now) {
                if (!matches(expected[i], now, store))
                    throw Refused{};
                if (expected[i].kind == Side::Hashed)
                    expected[i] = keep(now, store); // read back now: a redo writes it again
            });
        }
        for (auto it = rows_.cbegin(); it != rows_.cend(); ++it) {
            const std::vector<Side>& target = back ? it.value().before : it.value().after;
            jet::WriteRows(db, it.key(), it.value().rowids, [&](size_t i) { return imageOf(target[i], store); });
        }
        transaction.commit();
    }

    QString project_;
    QHash<QString, Rows> rows_;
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
    static const QStringList names =
        QStringList{QStringLiteral("Notes"), QStringLiteral("Links"), QStringLiteral("OutlineOrder"),
                    QStringLiteral("tblSources"), QStringLiteral("tblThesaro")}
        + db::kReferenceTables;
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
        msgBox(
            QStringLiteral("The change could not be written: %1. The history has been cleared.").arg(e.description()),
            kAppTitle, QMessageBox::Critical);
    }
    clear();
    emit rowsRestored();
}

void History::clear()
{
    stack_->clear();
    store_.clear();
}

void History::setProject(const QString& path)
{
    if (path != project_)
        clear();
    project_ = path;
}

void WireHistory(MDIForm1& main)
{
    History& history = History::instance();
    QAction* undo = main.menuItem(menu::mnuUndo);
    QAction* redo = main.menuItem(menu::mnuRedo);
    redo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    for (QAction* a : {undo, redo})
        main.addAction(a); // their keys work while the Edit menu is hidden too
    // Before the views show the rows again: the tree shows the title too.
    QObject::connect(&history, &History::rowsRestored, &main, &ShowProjectTitle);
    main.setCommand(menu::mnuUndo, [&history] { history.undo(); });
    main.setCommand(menu::mnuRedo, [&history] { history.redo(); });
    const auto name = [](QAction* a, const QString& verb, const QString& step) {
        a->setText(step.isEmpty() ? verb : verb + QLatin1Char(' ') + step);
    };
    QUndoStack* stack = history.stack();
    QObject::connect(stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    QObject::connect(stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    QObject::connect(stack, &QUndoStack::undoTextChanged, undo,
                     [=](const QString& t) { name(undo, QStringLiteral("Und&o"), t); });
    QObject::connect(stack, &QUndoStack::redoTextChanged, redo,
                     [=](const QString& t) { name(redo, QStringLiteral("Redo"), t); });
}

Change::Change(const QString& text) : text_(text), project_(db::programState().stDBPath)
{
    capture_.emplace(History::tables());
}

Change::~Change()
{
    const QHash<QString, jet::RowImages> before = capture_->before();
    const bool complete = capture_->complete();
    capture_.reset();
    if (!complete) {
        // A row of it went unnoted: this change cannot be taken back, nor any before it.
        History::instance().clear();
        return;
    }
    if (before.isEmpty())
        return;
    try {
        History& history = History::instance();
        history.setProject(project_);
        QHash<QString, Rows> rows;
        const jet::Database db = db::OpenProjectAt(project_);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            std::vector<qint64> rowids;
            rowids.reserve(it.value().size());
            for (const auto& [rowid, image] : it.value())
                rowids.push_back(rowid);
            Rows kept;
            jet::VisitRows(db, it.key(), rowids, [&](size_t i, const jet::RowImage& now) {
                const jet::RowImage& was = it.value().at(rowids[i]);
                if (now == was)
                    return; // left as it was (a rolled-back attempt): no part of the change
                kept.rowids.push_back(rowids[i]);
                kept.before.push_back(keep(was, history.store()));
                kept.after.push_back(was ? keep(now, history.store()) : hashed(now));
            });
            if (!kept.rowids.empty())
                rows.insert(it.key(), std::move(kept));
        }
        if (!rows.isEmpty())
            history.stack()->push(new RowsStep(text_, project_, std::move(rows)));
    } catch (const jet::JetError&) {
        // The rows cannot be read back: this change cannot be taken back, nor any before it.
        History::instance().clear();
    }
}

} // namespace app
