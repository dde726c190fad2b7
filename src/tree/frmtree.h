#pragma once

#include "app/noteview.h"
#include "platform/jet/database.h"
#include "tree/frmnote.h"
#include "tree/searchresults.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QSplitter;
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

// The Tree View: the data tree of the project beside the note panel.
class frmTree : public QWidget, public app::NoteView {
    Q_OBJECT
public:
    explicit frmTree(QWidget* parent = nullptr);
    ~frmTree() override;

    // The one Tree View, or nullptr.
    static frmTree* instance();

    // Accepts the project and fills the window; false when it refused the project
    // (it has said why and will close).
    bool load();

    controls::KeyedTree* TreeView1;
    QTextEdit* txtNote;
    controls::DataControl* DataOutline;
    QSplitter* pbBack;
    QLabel *lblSlot, *lblKey, *lblNoteID, *lblDate, *lblSourceShortName, *lblPageReference, *lblNoteType, *chkFootnote;
    TreeState state;
    NotePads notePads{this};

    void TreeView1_NodeClick(QTreeWidgetItem* node);
    // Makes the node the tree's one current node, as a click on it does.
    void selectNode(QTreeWidgetItem* node);
    // The same for the node of a key, after the tree was built again; false when no
    // node has it now.
    bool selectByKey(const QString& key);
    // Shows the node (its parents expanded) and selects it; false for none.
    bool selectShown(QTreeWidgetItem* node);
    void ExpandHeading(QTreeWidgetItem* node);
    void ShowNoteFields(QTreeWidgetItem* node);
    void ExpandLinks(QTreeWidgetItem* node);
    // A Sub-Heading dropped on another: a Link between them.
    void DropOn(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    // The Delete key on the tree: removes the selected Link.
    void DeleteKey();
    void NewSplit();
    // What the windows it opens see of it.
    controls::KeyedTree& outlineTree() override { return *TreeView1; }
    QTextEdit* noteText() override { return txtNote; }
    QString currentNodeText() const override { return state.currentNodeText; }
    bool subHeadingSelected() const override { return state.subHeadingSelected; }
    QString searchField() const override { return state.searchField; }
    QString searchLabel() const override { return state.searchLabel; }
    void showNotesOf(const QString& subHeading) override;
    int ShowSearchResults(const jet::RecordSource& results, const QString& text) override;
    bool showingSearchResults() const override { return searchResults_.shown(); }
    void HideSearchResults() override { searchResults_.hide(); }
    // Asks whether to clear the results; false when the user keeps them.
    bool AskClearSearchResults();
    void emptyNotePanel();
    // Builds the tree again after its rows changed under it (undo, redo), keeping the
    // expanded nodes and the current one where they still exist.
    void reloadKeepingPlace();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void DataOutline_Reposition();
    void copyFieldsToEditPanel();
    void unload();
    void treeMouseDown();

    bool unloaded_ = false;
    SearchResults searchResults_;
};

} // namespace tree
