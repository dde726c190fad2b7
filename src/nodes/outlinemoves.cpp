/*
 * Keeps the writer's own order of Headings and Sub-Headings in step with the tree. Each move
 * changes the nodes first, then sends the labels of one parent's children, in the order shown, to
 * the project database. MoveAmongSiblings and MoveUnder work on tree nodes. MoveToChosenHeading
 * lists the other Headings under the same title and asks which one to use. PlaceChildren writes
 * the order of one parent's children. Each write runs while an app::Change is alive and opens the
 * project database just before it.
 */
#include "nodes/outlinemoves.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/history.h"
#include "db/opening.h"
#include "db/ownorder.h"
#include "db/programstate.h"
#include "nodes/nodekinds.h"
#include "platform/controls/keyedtree.h"

#include <QTreeWidgetItem>

namespace nodes {

// Only these two kinds are reordered, so title nodes, Link nodes and null give false.
bool HasPlace(const QTreeWidgetItem* node) { return node && (IsHeadingNode(node) || IsSubHeadingNode(node)); }

// Names are read in tree order, so a Heading with children A and B and added "C" sends A, B, C. A
// Heading parent writes the Sub-Heading level; any other parent writes the Heading level.
void PlaceChildren(QTreeWidgetItem* parent, const QString& added)
{
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i)
        names << parent->child(i)->text(0);
    if (!added.isEmpty())
        names << added;
    db::OpenProjectDatabase();
    db::PlaceInOrder(db::programState().dbProject,
                     IsHeadingNode(parent) ? db::OrderLevel::SubHeading : db::OrderLevel::Heading, names);
}

bool MoveUnder(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    if (!dragged || !target || !IsSubHeadingNode(dragged) || dragged == target)
        return false;
    // A Heading target takes the Sub-Heading itself, and a Sub-Heading target stands for its own
    // Heading. Any other target names no place, so nothing is written.
    QTreeWidgetItem* heading = IsHeadingNode(target) ? target : IsSubHeadingNode(target) ? target->parent() : nullptr;
    if (!heading)
        return false;
    // The Heading's children are read first so that the list holds each of its Sub-Headings.
    controls::KeyedTree::readChildren(heading);
    QStringList names;
    for (int i = 0; i < heading->childCount(); ++i) {
        if (heading->child(i) != dragged)
            names << heading->child(i)->text(0);
    }
    // Example: children A, B, C with C dropped on A. The list without C is A, B, and A sits at 0,
    // so C goes to 1, giving A, C, B. Dropped on the Heading itself, it gives C, A, B.
    names.insert(IsHeadingNode(target) ? 0 : names.indexOf(target->text(0)) + 1, dragged->text(0));
    const app::Change change(QStringLiteral("Move '%1'").arg(dragged->text(0)));
    db::OpenProjectDatabase();
    db::MoveSubHeading(db::programState().dbProject, dragged->text(0), heading->text(0), names);
    return true;
}

bool MoveToChosenHeading(const QTreeWidgetItem* subHeading)
{
    if (!IsSubHeadingNode(subHeading))
        return false;
    // The title is the Sub-Heading's grandparent. Its own Heading is left out of the choice, as is
    // any child that is not a Heading.
    const QTreeWidgetItem* title = subHeading->parent() ? subHeading->parent()->parent() : nullptr;
    QStringList headings;
    for (int i = 0; title && i < title->childCount(); ++i) {
        if (title->child(i) != subHeading->parent() && IsHeadingNode(title->child(i)))
            headings << title->child(i)->text(0);
    }
    const QString name = subHeading->text(0);
    if (headings.isEmpty()) {
        app::msgBox(QStringLiteral("There is no other Heading to move \"%1\" to.").arg(name), app::kAppTitle);
        return false;
    }
    const std::optional<QString> heading =
        app::dialogs().chooseItem(QStringLiteral("Move \"%1\" and its Note to the Heading:").arg(name),
                                  QStringLiteral("Move to Heading"), headings);
    if (!heading)
        return false;
    const app::Change change(QStringLiteral("Move '%1'").arg(name));
    db::OpenProjectDatabase();
    db::MoveSubHeadingToEnd(db::programState().dbProject, name, *heading);
    return true;
}

bool MoveAmongSiblings(QTreeWidgetItem* node, int by)
{
    QTreeWidgetItem* parent = HasPlace(node) ? node->parent() : nullptr;
    if (!parent)
        return false;
    const int at = parent->indexOfChild(node);
    const int to = at + by;
    // From the first child, by -1 gives -1, and from the last, by 1 gives childCount. Both are
    // refused before anything changes.
    if (to < 0 || to >= parent->childCount())
        return false;
    const auto putAt = [&](int from, int place) {
        // Taking a node out of the tree loses its expanded state, so the state is saved and set
        // again.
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
        // On a failed write the node goes back to its old place before the error passes on, so the
        // tree again matches the project.
        putAt(to, at);
        throw;
    }
    return true;
}

} // namespace nodes
