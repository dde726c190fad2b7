#pragma once

#include "platform/jet/database.h"

#include <QList>
#include <QSet>
#include <QString>

class QTreeWidgetItem;

namespace controls { class KeyedTree; }

// The outline of a project as nodes of a keyed tree, as the Tree View and the Outline
// View show it.
namespace nodes {

// Fills an empty tree (its progress on the main window when asked): the title, the
// Headings, their Sub-Headings and the Links of an open project.
void FillDataTree(controls::KeyedTree& tree, const jet::Database& db, bool showProgress);

// What a double-click opens: the Sub-Headings of a Heading node, or the Links of a
// Sub-Heading or Link node (without the Link back to its parent), added under it without
// keys; the nodes added. Throws jet::JetError.
QList<QTreeWidgetItem*> AddSubHeadingsOf(controls::KeyedTree& tree, QTreeWidgetItem* heading);
void AddLinksOf(controls::KeyedTree& tree, QTreeWidgetItem* node);

// Where the writer is in a tree (its expanded nodes and its current one, by key), to be
// found again once the tree is built anew.
struct TreePlace {
    QSet<QString> expanded;
    QString current;
};
TreePlace PlaceIn(controls::KeyedTree& tree);
// Expands again the nodes that still exist; the current one is the caller's to choose.
void ExpandAgain(controls::KeyedTree& tree, const TreePlace& place);

// The keys of the tree's nodes.
QString HeadingKey(const QString& heading);
QString SubHeadingKey(const QString& subHeading);
QString LinkKey(const QString& from, const QString& to);

} // namespace nodes
