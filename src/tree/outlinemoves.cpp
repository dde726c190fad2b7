/*
 * Moves Heading and Sub-Heading nodes and writes their order to the project database.
 * PlaceChildren writes a parent's child names, in tree order, at the level below that parent.
 * MoveUnder builds the new order for a dragged Sub-Heading and writes it without touching the
 * tree. MoveAmongSiblings moves the node in the tree first, then writes the order, and puts the
 * node back if the write throws.
 */
#include "tree/outlinemoves.h"

#include "app/history.h"
#include "db/opening.h"
#include "db/ownorder.h"
#include "db/programstate.h"
#include "tree/treeimages.h"

#include <QTreeWidgetItem>

namespace tree {

bool HasPlace(const QTreeWidgetItem* node) { return node && (IsHeadingNode(node) || IsSubHeadingNode(node)); }

void PlaceChildren(QTreeWidgetItem* parent, const QString& added)
{
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i)
        names << parent->child(i)->text(0);
    // A name not yet in the tree is written last.
    if (!added.isEmpty())
        names << added;
    db::OpenProjectDatabase();
    // A Heading parent orders its Sub-Headings. Any other parent orders the Headings.
    db::PlaceInOrder(db::programState().dbProject, IsHeadingNode(parent) ? db::OrderLevel::SubHeading : db::OrderLevel::Heading, names);
}

bool MoveUnder(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    if (!dragged || !target || !IsSubHeadingNode(dragged) || dragged == target)
        return false;
    QTreeWidgetItem* heading = IsHeadingNode(target) ? target : IsSubHeadingNode(target) ? target->parent() : nullptr;
    if (!heading)
        return false;
    QStringList names;
    for (int i = 0; i < heading->childCount(); ++i) {
        if (heading->child(i) != dragged)
            names << heading->child(i)->text(0);
    }
    // With children A, B, C and X dropped on B, the list A, B, C becomes A, B, X, C. Dropped on
    // the Heading itself, X goes first.
    names.insert(IsHeadingNode(target) ? 0 : names.indexOf(target->text(0)) + 1, dragged->text(0));
    const app::Change change(QStringLiteral("Move '%1'").arg(dragged->text(0)));
    db::OpenProjectDatabase();
    db::MoveSubHeading(db::programState().dbProject, dragged->text(0), heading->text(0), names);
    return true;
}

bool MoveAmongSiblings(QTreeWidgetItem* node, int by)
{
    QTreeWidgetItem* parent = HasPlace(node) ? node->parent() : nullptr;
    if (!parent)
        return false;
    const int at = parent->indexOfChild(node);
    const int to = at + by;
    // For example, the first child moved by -1 gives -1, so nothing moves.
    if (to < 0 || to >= parent->childCount())
        return false;
    const auto putAt = [&](int from, int place) {
        const bool expanded = node->isExpanded();
        parent->takeChild(from);
        parent->insertChild(place, node);
        node->setExpanded(expanded);
        node->treeWidget()->setCurrentItem(node); // taken out, it lost the selection
    };
    putAt(at, to);
    try {
        const app::Change change(QStringLiteral("Move '%1'").arg(node->text(0)));
        PlaceChildren(parent);
    } catch (...) {
        putAt(to, at);
        throw;
    }
    return true;
}

} // namespace tree
