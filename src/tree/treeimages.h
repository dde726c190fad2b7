#pragma once

#include <QIcon>
#include <QList>

class QTreeWidgetItem;

namespace tree {

// The twelve pictures of the data trees (indexes from 1): 3/4 Heading, 5/6 Sub-Heading,
// 7/8 Link, 11/12 Title, each as itself and selected.
QList<QIcon> MainMenuImageList();

// A node's kind, as its picture shows it.
bool IsHeadingNode(const QTreeWidgetItem* node);
bool IsSubHeadingNode(const QTreeWidgetItem* node);

} // namespace tree
