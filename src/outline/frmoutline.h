#pragma once

#include <QList>
#include <QPoint>
#include <QWidget>

class QAction;
class QMenu;
class QTreeWidgetItem;

namespace controls {
class DragFollower;
class KeyedTree;
} // namespace controls

namespace outline {

// The Outline View: where Headings and Sub-Headings are created, renamed, deleted and
// linked. It shows no Notes.
class frmOutline : public QWidget {
    Q_OBJECT
public:
    explicit frmOutline(QWidget* parent = nullptr);
    ~frmOutline() override;

    static frmOutline* instance();

    // Accepts the project and fills the window; false when it refused the project.
    bool load();

    controls::KeyedTree* TreeViewOutline;
    // File, Outline and Help: in the main window's menu bar while this view is active.
    QList<QMenu*> menus_;
    QAction* menuItem(const QString& name) const;

    // Form state.
    QString NodeType = QStringLiteral("Top");
    QTreeWidgetItem* CurrentNode = nullptr;
    QString OldText;
    bool EditPending = false;

    void TreeViewOutline_NodeClick(QTreeWidgetItem* node);
    void LoadSubHeadings(QTreeWidgetItem* node);
    void LoadLinks(QTreeWidgetItem* node);
    void RefreshOutlineTree();

    void mnuNewH_Click();
    void mnuNewSubH_Click();
    void mnuDelete_Click();
    void mnuMoveToHeading_Click();
    void mnuChangeDBTitle_Click();
    void mnuPrintScreen_Click();
    // A label edit begins on this node; it is the one renamed when the edit ends.
    void BeginRename(QTreeWidgetItem* node);
    // Ends a label edit with the text the node now shows.
    void Rename(QTreeWidgetItem* node);
    // A Sub-Heading dropped on another: a new Link, shown under both.
    void DropOn(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    // Outline › Keep My Own Order: the writer's order of Headings and Sub-Headings, or
    // their text's.
    void mnuOwnOrder_Click(bool keep);
    // Moves the selected Heading or Sub-Heading among its siblings, up (-1) or down (1).
    void MoveNode(int by);
    // A Sub-Heading dropped on a Heading, or after another Sub-Heading, with Alt held:
    // moved there, its Note with it.
    void MoveSubHeadingTo(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    bool ownOrder() const { return ownOrder_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void setOutlineMenu();
    void unload();
    void revertLabel(QTreeWidgetItem* node);
    // The node renamed keeps its place in the key index under its new name.
    void renameKey(QTreeWidgetItem* node, const QString& key);
    // Without status texts or the progress bar: " Loading ... please wait " stands meanwhile.
    void BuildOutlineTree();

    QHash<QString, QAction*> items_;
    bool settingText_ = false;
    bool loaded_ = false;
    bool unloaded_ = false;
    controls::DragFollower* dragFollower_;
    QTreeWidgetItem* editing_ = nullptr; // the node whose label is being edited
    bool ownOrder_ = false;              // the project keeps the writer's order
};

} // namespace outline
