/*
 * Fills and refills the Tree View's data tree from the project connection held in the program
 * state. BuildDataTree closes that connection when it is done, so RefreshDataTree reopens the
 * project before every rebuild.
 */
#include "tree/datatree.h"

#include "app/errorreports.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "nodes/filltree.h"
#include "platform/controls/keyedtree.h"
#include "platform/jet/jeterror.h"
#include "tree/frmtree.h"

namespace tree {

void BuildDataTree(frmTree& view)
{
    db::ProgramState& s = db::programState();
    nodes::FillDataTree(*view.TreeView1, s.dbProject, true);
    s.dbProject.close();
}

void RefreshDataTree(frmTree& view)
{
    view.TreeView1->clearNodes();
    // Cleared together with the nodes, so neither pointer refers into the emptied tree.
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

} // namespace tree
