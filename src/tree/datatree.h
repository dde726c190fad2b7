#pragma once

#include "platform/jet/database.h"

#include <QString>

namespace controls { class KeyedTree; }

namespace tree {

class frmTree;

// Fills the empty data tree from the open project: the title, the Headings, their
// Sub-Headings and the Links, with the progress bar and status texts. Closes the
// connection when done.
void BuildDataTree(frmTree& view);

// The fill itself, shared with the Outline View (its progress on the main window when asked): the
// title, Headings, Sub-Headings and Links of an open project.
void FillDataTree(controls::KeyedTree& tree, const jet::Database& db, bool showProgress);

// Empties the tree, opens the project again and fills it.
void RefreshDataTree(frmTree& view);

// Plays a sound file without waiting for it; a missing file or sound device is ignored.
void PlayWave(const QString& fileName);

// The keys of the tree's nodes.
QString HeadingKey(const QString& heading);
QString SubHeadingKey(const QString& subHeading);
QString LinkKey(const QString& from, const QString& to);

} // namespace tree
