#pragma once

#include <QIcon>
#include <QList>
#include <QString>

class QTreeWidgetItem;
namespace controls {
class KeyedTree;
}

namespace nodes {

// The twelve pictures of the data trees (indexes from 1): 3/4 Heading, 5/6 Sub-Heading,
// 7/8 Link, 11/12 Title, each as itself and selected.
QList<QIcon> MainMenuImageList();

// What a node stands for. Its picture tells it: each kind has its own pair of pictures.
enum class NodeKind { None, Title, Heading, SubHeading, Link };

// The picture of a kind (an index into MainMenuImageList); its selected picture is the next one.
int PictureOf(NodeKind kind);
// None for no node.
NodeKind KindOf(const QTreeWidgetItem* node);
inline bool IsHeadingNode(const QTreeWidgetItem* node) { return KindOf(node) == NodeKind::Heading; }
inline bool IsSubHeadingNode(const QTreeWidgetItem* node) { return KindOf(node) == NodeKind::SubHeading; }

// What a click on a node of a kind makes of the Tree View: the field a search looks
// through and how the dialog names it, the field the note panel follows, and the hint
// in the status bar.
struct NodeRole {
    QString searchField, searchLabel, parentField, hint;
};
NodeRole RoleOf(NodeKind kind);

// A node of a kind with its pictures, under the parent (or the node of the parent's key).
// Throws controls::TreeError.
QTreeWidgetItem* AddNode(controls::KeyedTree& tree, QTreeWidgetItem* parent, NodeKind kind, const QString& key,
                         const QString& text);
QTreeWidgetItem* AddNode(controls::KeyedTree& tree, const QString& parentKey, NodeKind kind, const QString& key,
                         const QString& text);

// Headings and Sub-Headings, this node's and those under it, are renamed by editing
// their labels.
void MakeLabelsEditable(QTreeWidgetItem* node);

} // namespace nodes
