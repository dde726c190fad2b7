#pragma once

#include "platform/jet/database.h"

#include <QString>

namespace controls { class KeyedTree; }

// The outline of a project as nodes of a keyed tree, as the Tree View and the Outline
// View show it.
namespace nodes {

// Fills an empty tree (its progress on the main window when asked): the title, the
// Headings, their Sub-Headings and the Links of an open project.
void FillDataTree(controls::KeyedTree& tree, const jet::Database& db, bool showProgress);

// The keys of the tree's nodes.
QString HeadingKey(const QString& heading);
QString SubHeadingKey(const QString& subHeading);
QString LinkKey(const QString& from, const QString& to);

} // namespace nodes
