/*
 * Makes or removes a Link between two Sub-Headings in the project and mirrors it in a KeyedTree.
 * The database is written first, and the tree changes only after that succeeds. Link nodes are
 * keyed by LinkKey of their own Sub-Heading and the other end, so one Link can show under both
 * ends.
 */
#include "nodes/treelinks.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/history.h"
#include "db/folders.h"
#include "db/opening.h"
#include "db/outline.h"
#include "db/programstate.h"
#include "nodes/filltree.h"
#include "nodes/nodekinds.h"
#include "platform/controls/keyedtree.h"
#include "platform/jet/jeterror.h"
#include "platform/shell/desktop.h"

namespace nodes {

bool AddShownLink(controls::KeyedTree& tree, const QString& from, const QString& to)
{
    try {
        const app::Change change(QStringLiteral("Link '%1' and '%2'").arg(from, to));
        db::OpenProjectDatabase();
        db::AddLink(db::programState().dbProject, from, to);
    } catch (const jet::JetError& e) {
        // A duplicate Link and an empty end get their own messages. Every failure returns false
        // before the tree is touched.
        if (e.number() == jet::DuplicateValue)
            app::msgBox(QStringLiteral("Data Entry Error. You have entered a duplicate Sub-Heading."), app::kAppTitle,
                        QMessageBox::Information);
        else if (e.number() == jet::ZeroLengthString)
            app::msgBox(QStringLiteral("You have not entered a Link."), app::kAppTitle, QMessageBox::Information);
        else
            app::StandardErrorReport(e);
        return false;
    }
    // Both directions are handled: each end the tree shows gets a Link node labelled with the
    // other end. An end not yet read into the tree gets no node.
    for (const auto& [end, other] : {std::pair{from, to}, std::pair{to, from}}) {
        if (QTreeWidgetItem* node = tree.findNode(SubHeadingKey(end))) {
            try {
                AddNode(tree, node, NodeKind::Link, LinkKey(end, other), other);
            } catch (const controls::TreeError&) {
                // shown already
            }
        }
    }
    // The sound plays only after the Link is written.
    shell::desktop().playSound(db::programFile(db::kLinkSoundFile));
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
    // Both keys are tried because the Link can hang under either Sub-Heading. A key with no node
    // is skipped.
    for (const QString& key : {LinkKey(one, other), LinkKey(other, one)}) {
        if (QTreeWidgetItem* node = tree.findNode(key))
            tree.removeItem(node);
    }
    return true;
}

} // namespace nodes
