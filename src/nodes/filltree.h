#pragma once

#include "platform/jet/database.h"

#include <QList>
#include <QString>
#include <QStringList>

class QTreeWidgetItem;

namespace controls {
class KeyedTree;
}

// The outline of a project as nodes of a keyed tree, as the Tree View and the Outline
// View show it.
namespace nodes {

// Fills an empty tree (its progress on the main window when asked, then and as a large
// Heading is opened): the title, the Headings, their Sub-Headings and the Links of an open
// project.
void FillDataTree(controls::KeyedTree& tree, const jet::Database& db, bool showProgress);

// What a double-click opens: the Sub-Headings of a Heading node, or the Links of a
// Sub-Heading or Link node (without the Link back to its parent), added under it without
// keys; the nodes added. Throws jet::JetError.
QList<QTreeWidgetItem*> AddSubHeadingsOf(controls::KeyedTree& tree, QTreeWidgetItem* heading);
void AddLinksOf(controls::KeyedTree& tree, QTreeWidgetItem* node);

// Where the writer is in a tree, by keys, to be found again once the tree is built anew:
// its expanded nodes in the tree's order (parents first), and the keys on the way down
// to its current node (to the nearest one that has a key).
struct TreePlace {
    QStringList expanded;
    QStringList current;
};
TreePlace PlaceIn(controls::KeyedTree& tree);
// Expands again the nodes that still exist, reading the children on the way; the current
// node found again, or nullptr. Choosing it is the caller's.
QTreeWidgetItem* ExpandAgain(controls::KeyedTree& tree, const TreePlace& place);

// The keys of the tree's nodes.
QString HeadingKey(const QString& heading);
QString SubHeadingKey(const QString& subHeading);
QString LinkKey(const QString& from, const QString& to);

} // namespace nodes
