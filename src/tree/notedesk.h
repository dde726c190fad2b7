#pragma once

#include <QString>
#include <QStringList>

class QTextEdit;
class QTreeWidgetItem;

namespace controls {
class DataControl;
class KeyedTree;
} // namespace controls

namespace tree {

// What the Tree View shares with the main window's commands and the dialogs.
struct TreeState {
    bool editMode = false; // a Note is being created or edited: the tree stands still
    bool existingNoteEdit = false;
    bool newNote = false;
    bool subHeadingSelected = false; // the last clicked node is a Sub-Heading
    QTreeWidgetItem* currentNode = nullptr;
    QString currentNodeText; // also the current Sub-Heading of the Links window
    QTreeWidgetItem* selectedNode = nullptr;
    QString searchField = QStringLiteral("Slot");
    QString searchLabel;
    QString parentField;
    QString url; // the node text when it is a web or file address
    bool loadFailed = false;
    // The Note being edited, as it was.
    QString oldHeading, oldSubHeading;
    QString savedHint;
    // The edit panel's fields when the edit began, and whether the Note's text changed
    // since: a click away from an untouched edit need not ask.
    QStringList fieldsAtStart;
    bool noteChanged = false;
};

// What the note commands are given of the view they work in: its tree, its note
// panel, the rows bound to the panel and the state they share with the tree, and no
// other part of the window.
class NoteDesk {
public:
    virtual controls::KeyedTree& tree() = 0;
    virtual QTextEdit& notePanel() = 0;
    virtual controls::DataControl& rows() = 0;
    virtual TreeState& treeState() = 0;
    virtual const TreeState& treeState() const = 0;
    virtual void showNotesOf(const QString& subHeading) = 0;
    virtual void emptyNotePanel() = 0;
    // Builds the tree again from the project's rows.
    virtual void rebuildTree() = 0;
    virtual void showCaption(const QString& caption) = 0;

protected:
    ~NoteDesk() = default;
};

} // namespace tree
