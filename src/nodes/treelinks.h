#pragma once

#include <QString>

namespace controls {
class KeyedTree;
}

// Links made and removed in a tree of the project (the Tree View's or the Outline
// View's): written at once, and shown or hidden under both Sub-Headings, so that the
// tree need not be built again.
namespace nodes {

// Writes a Link from one Sub-Heading to another; says why when it cannot (the Link
// exists, an end is empty, any other failure). True when written.
bool AddShownLink(controls::KeyedTree& tree, const QString& from, const QString& to);

// Removes the Link between two Sub-Headings, whichever way round it is stored, with
// both of its nodes. Reports a failure; true when done.
bool DeleteShownLink(controls::KeyedTree& tree, const QString& one, const QString& other);

} // namespace nodes
