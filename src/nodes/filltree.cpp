#include "nodes/filltree.h"

#include "app/errorreports.h"
#include "app/jobprogress.h"
#include "app/mdiform1.h"
#include "app/waitcursor.h"
#include "db/notes.h"
#include "db/opening.h"
#include "db/ownorder.h"
#include "db/programstate.h"
#include "nodes/nodekinds.h"
#include "platform/controls/keyedtree.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/jet/cursor.h"
#include "platform/jet/jeterror.h"
#include "platform/jet/readahead.h"

#include <QProgressBar>
#include <QTreeWidgetItemIterator>
#include <memory>
#include <optional>

namespace nodes {

QString HeadingKey(const QString& heading) { return (QStringLiteral("Level1") + heading).toLower(); }
QString SubHeadingKey(const QString& subHeading) { return (QStringLiteral("Level2") + subHeading).toLower(); }
QString LinkKey(const QString& from, const QString& to) { return (QStringLiteral("level3") + from + to).toLower(); }

namespace {

// A node's key, made as HeadingKey and the others make it, from lower-cased UTF-8.
QByteArray key(const char* level, QByteArrayView first, QByteArrayView second = {})
{
    const QByteArrayView prefix(level);
    QByteArray k;
    k.reserve(prefix.size() + first.size() + second.size());
    return k.append(prefix).append(first).append(second);
}

QByteArray lowerUtf8(const QString& text) { return controls::ExactUtf8(text.toLower()); }

// Adds a node unless its key is taken: a Sub-Heading or Link is shown once.
QTreeWidgetItem* addUnlessShown(controls::KeyedTree& tree, QTreeWidgetItem* parent, QByteArray key, QByteArrayView text,
                                NodeKind kind)
{
    try {
        return tree.addChildUtf8(parent, std::move(key), text.toByteArray(), PictureOf(kind), PictureOf(kind) + 1);
    } catch (const controls::TreeError&) {
        return nullptr;
    }
}

// Says on the status bar which part of a Heading's reading runs, once it has read enough
// rows to take a moment: a Heading of a few hundred Sub-Headings opens before any text
// could be read.
class HeadingReading {
public:
    explicit HeadingReading(bool shown) : shown_(shown && app::MDIForm1::instance()) {}
    void phase(const QString& text)
    {
        job_.reset();
        text_ = text;
        rows_ = 0;
    }
    void row()
    {
        if (++rows_ == kSeenAfter && shown_)
            job_ = std::make_unique<app::JobProgress>(text_, QString(), app::JobProgress::NotCancellable);
        if (job_ && rows_ % 1024 == 0)
            job_->step(rows_, 0); // how many are left is not known: the bar shows the work alive
    }

private:
    static constexpr int kSeenAfter = 2000;
    const bool shown_;
    QString text_;
    int rows_ = 0;
    std::unique_ptr<app::JobProgress> job_;
};

// A Heading's Sub-Headings, then their Links, read when the Heading is first shown open: a
// Sub-Heading then shows at once whether it has Links.
void readHeading(controls::KeyedTree& tree, QTreeWidgetItem* heading, bool ownOrder, bool showProgress)
{
    try {
        db::OpenProjectDatabase();
        const jet::Database& db = db::programState().dbProject;
        HeadingReading reading(showProgress);
        reading.phase(QStringLiteral("Loading Sub-Headings ... "));
        QList<std::pair<QTreeWidgetItem*, QString>> added;
        for (jet::Cursor subHeadings = db.openCursor(db::TreeSubHeadingsQuery(ownOrder), {heading->text(0)});
             subHeadings.next();) {
            reading.row();
            const QByteArray lowerName = lowerUtf8(subHeadings.text(0));
            if (QTreeWidgetItem* node =
                    addUnlessShown(tree, heading, key("level2", lowerName), subHeadings.utf8(0), NodeKind::SubHeading))
                added.append({node, subHeadings.text(0)});
        }
        reading.phase(QStringLiteral("Loading Links ... "));
        std::optional<jet::Cursor> links;
        for (const auto& [node, name] : std::as_const(added)) {
            reading.row();
            const QVariantList both{name, name};
            links ? links->restart(both) : void(links.emplace(db.openCursor(db::kTreeLinksQuery, both)));
            while (links->next()) {
                // A Link with an empty end is listed both ways round: neither way is shown.
                if (!links->isNull(0) && !links->isNull(1))
                    addUnlessShown(tree, node, key("level3", lowerUtf8(links->text(0)), lowerUtf8(links->text(1))),
                                   links->utf8(1), NodeKind::Link);
            }
        }
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
    }
}

// The nodes on the way to a key: a Sub-Heading's is its Heading, read when asked for.
// Headings are all read at once, and a Link is read with its Sub-Heading.
void readPathTo(controls::KeyedTree& tree, const QString& key)
{
    static const QString kSubHeading = QStringLiteral("level2");
    if (!key.startsWith(kSubHeading))
        return;
    try {
        db::OpenProjectDatabase();
        const QString heading = db::HeadingOfSubHeading(db::programState().dbProject, key.mid(kSubHeading.size()));
        if (QTreeWidgetItem* node = heading.isNull() ? nullptr : tree.findNode(HeadingKey(heading)))
            controls::KeyedTree::readChildren(node);
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
    }
}

} // namespace

void FillDataTree(controls::KeyedTree& treeControl, const jet::Database& db, bool showProgress)
{
    app::MDIForm1* main = showProgress ? app::MDIForm1::instance() : nullptr;
    app::WaitCursor wait;
    controls::KeyedTree* tree = &treeControl;
    tree->beginFill();
    QTreeWidgetItem* title = nullptr;
    try {
        title = AddNode(*tree, QString(), NodeKind::Title, QStringLiteral("Title"), db::programState().stDBTitle);
        const bool ownOrder = db::KeepsOwnOrder(db);
        tree->setReaders([tree, ownOrder, showProgress](
                             QTreeWidgetItem* heading) { readHeading(*tree, heading, ownOrder, showProgress); },
                         [tree](const QString& key) { readPathTo(*tree, key); });
        const int estimate = db::EstimateHeadings(db);
        tree->reserve(estimate);
        std::optional<app::JobProgress> job;
        if (main)
            job.emplace(QStringLiteral("Loading Headings ... "), QStringLiteral("rows"),
                        app::JobProgress::NotCancellable);
        // Read ahead by a second thread while the nodes are made; the keys are those of
        // HeadingKey, made from the reader's lower-cased text without a detour through QString.
        jet::ReadAhead rows(db, db::TreeHeadingsQuery(ownOrder), {0});
        for (int done = 1; rows.next(); ++done) {
            if (!rows.isNull(0)) {
                QTreeWidgetItem* heading =
                    addUnlessShown(*tree, title, key("level1", rows.lowerCase(0)), rows.utf8(0), NodeKind::Heading);
                if (heading && rows.utf8(1) == "1")
                    controls::KeyedTree::setChildrenUnread(heading);
            }
            if (job && done % 1024 == 0)
                job->step(done, std::max(done, estimate));
        }
        if (job)
            job->step(estimate, estimate);
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e, QMessageBox::Critical);
    }
    // Nodes added so far stay, whatever stopped the fill.
    tree->endFill();
    if (title)
        title->setExpanded(true);
    if (main)
        main->progressBar1()->hide();
}

QList<QTreeWidgetItem*> AddSubHeadingsOf(controls::KeyedTree& tree, QTreeWidgetItem* heading)
{
    db::OpenProjectDatabase();
    QList<QTreeWidgetItem*> added;
    for (jet::Recordset keys = db::QuerySubHeadingsOf(db::programState().dbProject, heading->text(0)); !keys.eof();
         keys.moveNext())
        added << AddNode(tree, heading, NodeKind::SubHeading, {}, keys.field(QStringLiteral("Key")).toString());
    return added;
}

void AddLinksOf(controls::KeyedTree& tree, QTreeWidgetItem* node)
{
    db::OpenProjectDatabase();
    const QString back = node->parent() ? node->parent()->text(0) : QString();
    for (jet::Recordset links = db::QueryLinksFrom(db::programState().dbProject, node->text(0)); !links.eof();
         links.moveNext()) {
        const QVariant to = links.field(QStringLiteral("LinkTo"));
        // The Link back to where the writer came from is not repeated.
        if (!to.isNull() && to.toString() != back)
            AddNode(tree, node, NodeKind::Link, {}, to.toString());
    }
}

TreePlace PlaceIn(controls::KeyedTree& tree)
{
    TreePlace place;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if ((*it)->isExpanded())
            place.expanded << controls::KeyedTree::keyOf(*it);
    }
    const QTreeWidgetItem* n = tree.currentItem();
    while (n && controls::KeyedTree::keyOf(n).isEmpty())
        n = n->parent();
    for (; n; n = n->parent())
        place.current.prepend(controls::KeyedTree::keyOf(n));
    return place;
}

QTreeWidgetItem* ExpandAgain(controls::KeyedTree& tree, const TreePlace& place)
{
    for (const QString& key : place.expanded) {
        if (QTreeWidgetItem* node = key.isEmpty() ? nullptr : tree.findNode(key))
            node->setExpanded(true);
    }
    QTreeWidgetItem* current = nullptr;
    for (const QString& key : place.current) {
        if (!key.isEmpty() && (current = tree.findNode(key)))
            controls::KeyedTree::readChildren(current);
    }
    return place.current.isEmpty() ? nullptr : current;
}

} // namespace nodes
