#include "tree/datatree.h"

#include "app/errorreports.h"
#include "app/mdiform1.h"
#include "db/notes.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "platform/controls/keyedtree.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/jet/jeterror.h"
#include "platform/jet/readahead.h"
#include "platform/shell/desktop.h"
#include "tree/frmtree.h"

#include <QProgressBar>

namespace tree {

QString HeadingKey(const QString& heading) { return (QStringLiteral("Level1") + heading).toLower(); }
QString SubHeadingKey(const QString& subHeading) { return (QStringLiteral("Level2") + subHeading).toLower(); }
QString LinkKey(const QString& from, const QString& to) { return (QStringLiteral("level3") + from + to).toLower(); }

namespace {

// One phase of the fill: a status text, the rows of a query, read ahead by a second
// thread while the nodes are made, and a node for each row where it fits. A node whose
// key is taken or whose parent is missing is left out. The bar counts against an
// estimate: counting the rows exactly would cost as much as reading them.
template <typename AddNode>
void fillPhase(app::MDIForm1* main, const QString& status, int estimate, const jet::Database& db, const QString& query,
               AddNode addNode)
{
    jet::ReadAhead rows(db, query);
    QProgressBar* progress = main ? main->progressBar1() : nullptr;
    if (main) {
        main->statusBar1()->setPanelText(1, status);
        main->statusBar1()->repaint();
    }
    if (progress) {
        progress->setValue(0);
        progress->setMaximum(std::max(1, estimate));
        progress->setVisible(true);
    }
    int done = 0;
    while (rows.next()) {
        try {
            addNode(rows);
        } catch (const controls::TreeError&) {
            // duplicate key or missing parent: this node is not shown
        }
        // Repainting the bar for every row would cost more than the fill itself.
        if (progress && ++done % 1024 == 0)
            progress->setValue(std::min(done, progress->maximum()));
    }
    if (progress)
        progress->setValue(progress->maximum());
}

} // namespace

void FillDataTree(controls::KeyedTree& treeControl, const jet::Database& db, bool showProgress)
{
    app::MDIForm1* main = showProgress ? app::MDIForm1::instance() : nullptr;
    controls::KeyedTree* tree = &treeControl;
    tree->beginFill();
    QTreeWidgetItem* title = nullptr;
    try {
        title = tree->addNode({}, QStringLiteral("Title"), db::programState().stDBTitle, 11, 12);
        const db::TreeSizes sizes = db::EstimateTreeSizes(db);
        tree->reserve(sizes.headings + sizes.subHeadings + sizes.links);
        fillPhase(main, QStringLiteral("Loading Headings ... "), sizes.headings, db, db::kHeadingsQuery, [&](const jet::ReadAhead& r) {
            if (!r.isNull(0)) {
                const QString& slot = r.text(0);
                tree->addNode(QStringLiteral("Title"), HeadingKey(slot), slot, 3, 4);
            }
        });
        fillPhase(main, QStringLiteral("Loading Sub-Headings ... "), sizes.subHeadings,
                  db, db::kSubHeadingsQuery, [&](const jet::ReadAhead& r) {
                      if (!r.isNull(1)) {
                          const QString& key = r.text(1);
                          tree->addNode(HeadingKey(r.text(0)), SubHeadingKey(key), key, 5, 6);
                      }
                  });
        // The Links come ordered by the Sub-Heading they start from: its node is looked
        // up once for all of them, and the keys are lower-cased a piece at a time.
        QString from, fromLower;
        QTreeWidgetItem* parent = nullptr;
        fillPhase(main, QStringLiteral("Loading Links ... "), sizes.links, db, db::kLinksQuery, [&](const jet::ReadAhead& r) {
            // A Link with an empty end is listed both ways round: neither way is shown.
            if (r.isNull(0) || r.isNull(1))
                return;
            if (const QString& next = r.text(0); next != from) {
                from = next;
                fromLower = from.toLower();
                parent = tree->findNode(QStringLiteral("level2") + fromLower);
            }
            if (!parent)
                return;
            const QString& to = r.text(1);
            QString key;
            key.reserve(6 + fromLower.size() + to.size());
            key.append(u"level3").append(fromLower).append(to);
            tree->addChild(parent, std::move(key).toLower(), to, 7, 8); // lower-cased in place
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

void BuildDataTree(frmTree& view)
{
    db::ProgramState& s = db::programState();
    FillDataTree(*view.TreeView1, s.dbProject, true);
    s.dbProject.close();
}

void RefreshDataTree(frmTree& view)
{
    view.TreeView1->clearNodes();
    view.state.currentNode = nullptr;
    view.state.selectedNode = nullptr;
    try {
        db::OpenProjectDatabase();
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e, QMessageBox::Critical);
        return;
    }
    BuildDataTree(view);
}

void PlayWave(const QString& fileName)
{
    shell::desktop().playSound(fileName);
}

} // namespace tree
