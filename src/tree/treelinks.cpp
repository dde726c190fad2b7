/*
 * Adds and removes a link between two Sub-Headings, first in the project database and then among
 * the nodes the tree shows. Each writes the database inside an app::Change named for the pair. The
 * tree is touched only after the database call succeeds; a JetError is reported to the writer and
 * returns false with the tree unchanged. The tree side is symmetric: each end's node gains or
 * loses a child keyed by LinkKey(end, other).
 */
#include "tree/treelinks.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/history.h"
#include "db/folders.h"
#include "db/opening.h"
#include "db/outline.h"
#include "db/programstate.h"
#include "platform/controls/keyedtree.h"
#include "platform/jet/jeterror.h"
#include "tree/datatree.h"

namespace tree {

bool AddShownLink(controls::KeyedTree& tree, const QString& from, const QString& to)
{
    try {
        const app::Change change(QStringLiteral("Link '%1' and '%2'").arg(from, to));
        db::OpenProjectDatabase();
        db::AddLink(db::programState().dbProject, from, to);
    } catch (const jet::JetError& e) {
        // A duplicate or an empty link is a writer's mistake, so it gets a plain message instead
        // of the standard error report.
        if (e.number() == jet::DuplicateValue)
            app::msgBox(QStringLiteral("Data Entry Error. You have entered a duplicate Sub-Heading."), app::kAppTitle,
                        QMessageBox::Information);
        else if (e.number() == jet::ZeroLengthString)
            app::msgBox(QStringLiteral("You have not entered a Link."), app::kAppTitle, QMessageBox::Information);
        else
            app::StandardErrorReport(e);
        return false;
    }
    // Both directions: linking A and B adds LinkKey(A,B) with caption B under A's Sub-Heading, and
    // LinkKey(B,A) under B's. An end whose Sub-Heading node is not in the tree is skipped.
    for (const auto& [end, other] : {std::pair{from, to}, std::pair{to, from}}) {
        if (QTreeWidgetItem* node = tree.findNode(SubHeadingKey(end))) {
            try {
                // 7 and 8 are the Link picture and its selected form.
                tree.addChild(node, LinkKey(end, other), other, 7, 8);
            } catch (const controls::TreeError&) {
                // shown already
            }
        }
    }
    PlayWave(db::programFile(db::kLinkSoundFile));
    return true;
}

bool DeleteShownLink(controls::KeyedTree& tree, const QString& one, const QString& other)
{
    try {
        const app::Change change(QStringLiteral("Unlink '%1' and '%2'").arg(one, other));
        db::OpenProjectDatabase();
        db::DeleteLink(db::programState().dbProject, one, other);
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
        return false;
    }
    // A pair whose node is not shown is skipped, so removing works whether or not either end is
    // expanded in the tree.
    for (const QString& key : {LinkKey(one, other), LinkKey(other, one)}) {
        if (QTreeWidgetItem* node = tree.findNode(key))
            tree.removeItem(node);
    }
    return true;
}

} // namespace tree
