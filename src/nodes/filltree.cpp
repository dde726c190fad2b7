#include "nodes/filltree.h"

#include "app/errorreports.h"
#include "app/jobprogress.h"
#include "app/mdiform1.h"
#include "db/notes.h"
#include "db/opening.h"
#include "db/ownorder.h"
#include "db/programstate.h"
#include "nodes/nodekinds.h"
#include "platform/controls/keyedtree.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/jet/jeterror.h"
#include "platform/jet/readahead.h"

#include <QProgressBar>
#include <QTreeWidgetItemIterator>
#include <optional>

namespace nodes {

QString HeadingKey(const QString& heading) { return (QStringLiteral("Level1") + heading).toLower(); }
QString SubHeadingKey(const QString& subHeading) { return (QStringLiteral("Level2") + subHeading).toLower(); }
QString LinkKey(const QString& from, const QString& to) { return (QStringLiteral("level3") + from + to).toLower(); }

namespace {

// One phase of the fill: a status text with the counts, the rows of a query, read ahead
// by a second thread while the nodes are made, and a node for each row where it fits. A
// node whose key is taken or whose parent is missing is left out. The bar counts against
// an estimate: counting the rows exactly would cost as much as reading them.
template <typename AddNode>
void fillPhase(app::MDIForm1* main, const QString& status, int estimate, jet::ReadAhead&& rows, AddNode addNode)
{
    std::optional<app::JobProgress> job;
    if (main)
        job.emplace(status, QStringLiteral("rows"), app::JobProgress::NotCancellable);
    int done = 0;
    while (rows.next()) {
        try {
            addNode(rows);
        } catch (const controls::TreeError&) {
            // duplicate key or missing parent: this node is not shown
        }
        if (job && ++done % 1024 == 0)
            job->step(done, std::max(done, estimate));
    }
    if (job)
        job->step(done, done);
}

// A node's key, made as HeadingKey and the others make it, from lower-cased UTF-8.
QByteArray key(const char* level, QByteArrayView first, QByteArrayView second = {})
{
    const QByteArrayView prefix(level);
    QByteArray k;
    k.reserve(prefix.size() + first.size() + second.size());
    return k.append(prefix).append(first).append(second);
}

// The node of the parent named in a row's first column; rows come ordered by it, so
// it is looked up once for all of its rows.
class Parents {
public:
    Parents(const controls::KeyedTree& tree, const char* level) : tree_(tree), level_(level) {}
    QTreeWidgetItem* of(const jet::ReadAhead& row)
    {
        if (row.utf8(0) != name_) {
            name_ = row.utf8(0);
            lowerCase_ = controls::ExactUtf8(QString::fromUtf8(name_).toLower());
            node_ = tree_.findNodeUtf8(key(level_, lowerCase_));
        }
        return node_;
    }
    const QByteArray& lowerCase() const { return lowerCase_; }

private:
    const controls::KeyedTree& tree_;
    const char* level_;
    QByteArray name_;
    QByteArray lowerCase_;
    QTreeWidgetItem* node_ = nullptr;
};

} // namespace

void FillDataTree(controls::KeyedTree& treeControl, const jet::Database& db, bool showProgress)
{
    app::MDIForm1* main = showProgress ? app::MDIForm1::instance() : nullptr;
    controls::KeyedTree* tree = &treeControl;
    tree->beginFill();
    QTreeWidgetItem* title = nullptr;
    try {
        title = AddNode(*tree, QString(), NodeKind::Title, QStringLiteral("Title"), db::programState().stDBTitle);
        const db::TreeSizes sizes = db::EstimateTreeSizes(db);
        const bool ownOrder = db::KeepsOwnOrder(db);
        tree->reserve(sizes.headings + sizes.subHeadings + sizes.links);
        // The keys are those of HeadingKey, SubHeadingKey and LinkKey, made from the
        // reader's lower-cased text without a detour through QString.
        fillPhase(main, QStringLiteral("Loading Headings ... "), sizes.headings,
                  jet::ReadAhead(db, db::HeadingsQuery(ownOrder), {0}), [&](const jet::ReadAhead& r) {
                      if (!r.isNull(0))
                          tree->addChildUtf8(title, key("level1", r.lowerCase(0)), r.utf8(0), PictureOf(NodeKind::Heading), PictureOf(NodeKind::Heading) + 1);
                  });
        Parents headings(*tree, "level1");
        fillPhase(main, QStringLiteral("Loading Sub-Headings ... "), sizes.subHeadings,
                  jet::ReadAhead(db, db::SubHeadingsQuery(ownOrder), {1}), [&](const jet::ReadAhead& r) {
                      if (r.isNull(1))
                          return;
                      if (QTreeWidgetItem* heading = r.isNull(0) ? nullptr : headings.of(r))
                          tree->addChildUtf8(heading, key("level2", r.lowerCase(1)), r.utf8(1), PictureOf(NodeKind::SubHeading), PictureOf(NodeKind::SubHeading) + 1);
                  });
        Parents subHeadings(*tree, "level2");
        fillPhase(main, QStringLiteral("Loading Links ... "), sizes.links, jet::ReadAhead(db, db::kLinksQuery, {1}),
                  [&](const jet::ReadAhead& r) {
            // A Link with an empty end is listed both ways round: neither way is shown.
            if (r.isNull(0) || r.isNull(1))
                return;
            if (QTreeWidgetItem* from = subHeadings.of(r))
                tree->addChildUtf8(from, key("level3", subHeadings.lowerCase(), r.lowerCase(1)), r.utf8(1), PictureOf(NodeKind::Link), PictureOf(NodeKind::Link) + 1);
        });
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
    for (jet::Recordset keys = db::QuerySubHeadingsOf(db::programState().dbProject, heading->text(0)); !keys.eof(); keys.moveNext())
        added << AddNode(tree, heading, NodeKind::SubHeading, {}, keys.field(QStringLiteral("Key")).toString());
    return added;
}

void AddLinksOf(controls::KeyedTree& tree, QTreeWidgetItem* node)
{
    db::OpenProjectDatabase();
    const QString back = node->parent() ? node->parent()->text(0) : QString();
    for (jet::Recordset links = db::QueryLinksFrom(db::programState().dbProject, node->text(0)); !links.eof(); links.moveNext()) {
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
            place.expanded.insert(controls::KeyedTree::keyOf(*it));
    }
    for (const QTreeWidgetItem* n = tree.currentItem(); n && place.current.isEmpty(); n = n->parent())
        place.current = controls::KeyedTree::keyOf(n);
    return place;
}

void ExpandAgain(controls::KeyedTree& tree, const TreePlace& place)
{
    for (const QString& key : place.expanded) {
        if (QTreeWidgetItem* node = key.isEmpty() ? nullptr : tree.findNode(key))
            node->setExpanded(true);
    }
}

} // namespace nodes
