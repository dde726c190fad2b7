#pragma once

#include <QString>

class QTreeWidgetItem;

// Moves in the writer's own order, as the Tree View and the Outline View make them: the
// tree shows the new order at once and the project's places follow, one step of the
// history each.
namespace nodes {

// True for the nodes of Headings and of Sub-Headings, the ones that have places.
bool HasPlace(const QTreeWidgetItem* node);

// Moves a Heading or Sub-Heading node up (-1) or down (1) among its siblings; false
// when it cannot go that way. Throws jet::JetError (the tree is then as it was).
bool MoveAmongSiblings(QTreeWidgetItem* node, int by);

// A Sub-Heading dragged onto a Heading (to its first place) or onto a Sub-Heading (to
// right after it): moved under that Heading, its Note with it, its Links staying. False
// when the drop names no such place. Throws jet::JetError.
bool MoveUnder(QTreeWidgetItem* dragged, QTreeWidgetItem* target);

// Move to Heading...: asks for another Heading from the tree's and moves the Sub-Heading
// node's Sub-Heading there, last among its Sub-Headings, its Note with it, its Links
// staying. True when it moved; the caller shows the project anew. Throws jet::JetError.
bool MoveToChosenHeading(const QTreeWidgetItem* subHeading);

// Writes the places of a Heading's Sub-Headings, or of the title's Headings, as the
// tree shows them, `added` after them. Part of the caller's change. Throws jet::JetError.
void PlaceChildren(QTreeWidgetItem* parent, const QString& added = {});

} // namespace nodes
