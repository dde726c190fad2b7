#pragma once

#include "app/noteview.h"
#include "platform/jet/database.h"
#include "tree/datatree.h"
#include "tree/frmnote.h"
#include "tree/notedesk.h"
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

// The Tree View: the data tree of the project beside the note panel.
class frmTree : public QWidget, public app::NoteView, public NoteDesk {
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
    void emptyNotePanel() override;
    // What the note commands see of it.
    controls::KeyedTree& tree() override { return *TreeView1; }
    QTextEdit& notePanel() override { return *txtNote; }
    controls::DataControl& rows() override { return *DataOutline; }
    TreeState& treeState() override { return state; }
    const TreeState& treeState() const override { return state; }
    void rebuildTree() override { RefreshDataTree(*this); }
    void showCaption(const QString& caption) override { setWindowTitle(caption); }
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
