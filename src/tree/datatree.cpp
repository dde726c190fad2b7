#include "tree/datatree.h"

#include "app/errorreports.h"
#include "app/mdiform1.h"
#include "db/notes.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "platform/controls/keyedtree.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/jet/jeterror.h"
#include "platform/shell/desktop.h"
#include "tree/frmtree.h"

#include <QProgressBar>

namespace tree {

QString HeadingKey(const QString& heading) { return (QStringLiteral("Level1") + heading).toLower(); }
QString SubHeadingKey(const QString& subHeading) { return (QStringLiteral("Level2") + subHeading).toLower(); }
QString LinkKey(const QString& from, const QString& to) { return (QStringLiteral("level3") + from + to).toLower(); }

namespace {

// One phase of the fill: a status text, the rows of a query, and a node for each row
// where it fits. A node whose key is taken or whose parent is missing is left out.
template <typename AddNode>
void fillPhase(app::MDIForm1* main, const QString& status, jet::Recordset rows, AddNode addNode)
{
    QProgressBar* progress = main ? main->progressBar1() : nullptr;
    if (main) {
        main->statusBar1()->setPanelText(1, status);
        main->statusBar1()->repaint();
    }
    if (progress) {
        progress->setValue(0);
        progress->setMaximum(std::max(1, rows.recordCount()));
        progress->setVisible(true);
    }
    int done = 0;
    const int total = rows.recordCount();
    for (; !rows.eof(); rows.moveNext()) {
        try {
            addNode(rows);
        } catch (const controls::TreeError&) {
            // duplicate key or missing parent: this node is not shown
        }
        // Repainting the bar for every row would cost more than the fill itself.
        if (progress && (++done % 256 == 0 || done == total))
            progress->setValue(done);
    }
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
        fillPhase(main, QStringLiteral("Loading Headings ... "), db::QueryHeadings(db), [&](jet::Recordset& r) {
            const QVariant slot = r.field(QStringLiteral("Slot"));
            if (!slot.isNull())
                tree->addNode(QStringLiteral("Title"), HeadingKey(slot.toString()), slot.toString(), 3, 4);
        });
        fillPhase(main, QStringLiteral("Loading Sub-Headings ... "), db::QuerySubHeadingsWithHeadings(db),
                  [&](jet::Recordset& r) {
                      const QVariant key = r.field(QStringLiteral("Key"));
                      if (!key.isNull())
                          tree->addNode(HeadingKey(r.field(QStringLiteral("Slot")).toString()),
                                        SubHeadingKey(key.toString()), key.toString(), 5, 6);
                  });
        fillPhase(main, QStringLiteral("Loading Links ... "), db::QueryLinks(db), [&](jet::Recordset& r) {
            // A Link with an empty end is listed both ways round: neither way is shown.
            const QVariant from = r.field(QStringLiteral("LinkFrom"));
            const QVariant toValue = r.field(QStringLiteral("LinkTo"));
            if (from.isNull() || toValue.isNull())
                return;
            const QString to = toValue.toString();
            tree->addNode(SubHeadingKey(from.toString()), LinkKey(from.toString(), to), to, 7, 8);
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
