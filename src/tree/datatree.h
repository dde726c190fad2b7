#pragma once

namespace tree {

class frmTree;

// Fills the empty data tree from the open project: the title, the Headings, their
// Sub-Headings and the Links, with the progress bar and status texts. Closes the
// connection when done.
void BuildDataTree(frmTree& view);

// Empties the tree, opens the project again and fills it.
void RefreshDataTree(frmTree& view);

} // namespace tree
