#pragma once

#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <QVector>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QMdiSubWindow;
class QProgressBar;
class QPushButton;
class QToolBar;

namespace controls {
class PanelStatusBar;
}

namespace app {

class EditPanel;
class frmLoadDB;

// The main window: the frame that holds every view as a child window, with the menu
// bar, the toolbar, the note-editing panel and the two status bars. Closing it ends
// the program.
class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    MDIForm1();
    ~MDIForm1() override;

    // The first panel's text while no project is open.
    static inline const QString kStartupHint =
        QStringLiteral("Hint: Right-click your mouse for context-sensitive popup menus");

    // The one main window of this run (nullptr before it exists).
    static MDIForm1* instance();

    // Menu items and menus by their names (app/commandkeys.h: menu::mnuNewDB …).
    QAction* menuItem(const QString& name) const;
    QMenu* menu(const QString& name) const;
    // Toolbar buttons by index (1 to 33) or by key (tool::newdb …).
    QAction* toolButton(int index) const;
    QAction* toolButton(const QString& key) const;

    QMdiArea* mdiArea() const { return mdiArea_; }
    // Puts a window in the frame, in a frame of its own that closes with it (not shown yet).
    QMdiSubWindow* addChildWindow(QWidget* window);
    // Shows a window opened over the views, not maximized with them: at a size one can
    // read (two thirds of the work area, or all of a small one), centred, active.
    void showReadable(QMdiSubWindow* sub);
    // The windows in the frame, oldest first, and the one with this object name (or nullptr).
    QList<QWidget*> childWindows() const;
    QWidget* childWindow(const QString& name) const;
    QToolBar* npToolbar() const { return npToolbar_; }
    QComboBox* cmbFont() const { return cmbFont_; }
    QPushButton* cmdEditMode() const { return cmdEditMode_; }
    // The toolbar's place of the Edit Mode button, shown or hidden with it.
    QAction* editModeAction() const { return editModeAction_; }
    EditPanel* picEditToolBar() const { return editPanel_; }
    controls::PanelStatusBar* statusBar1() const { return statusBar1_; }
    controls::PanelStatusBar* statusBar2() const { return statusBar2_; }
    QProgressBar* progressBar1() const { return progressBar1_; }
    // The words of the Note shown, and of the essay against its target (app/wordcountpanel).
    QLabel* wordsLabel() const { return lblWords_; }

    // Records a path in the recent-file list (unless an entry shows it) and rebuilds
    // the File menu's recent entries.
    void UpdateFileMenu(const QString& stLastFile);
    // The captions of the recent entries 0 to 3.
    QStringList recentCaptions() const;

    // Gives a menu item its command, replacing the one it had (views wire the
    // commands that act on them).
    void setCommand(const QString& name, std::function<void()> command);
    // Shows or hides the font list and the edit-mode button of the toolbar.
    void showEditControls(bool visible);
    // A child window's own menus, which take the place of the frame's menus in the one
    // menu bar while the child is the active window.
    void setChildMenus(QWidget* child, const QList<QMenu*>& menus);

    // The frame as it is while no project is open: menus, toolbar and status texts.
    void ShowNoProject();
    // A Tree, Outline or Datasheet View is open.
    bool anyViewOpen() const;

    // The project chooser; made on first use and kept while it is only hidden.
    frmLoadDB* projectChooser();

    // Opens an address or local file in a new browser window.
    void openBrowser(const QString& address);

    // The frame commands.
    void mnuExit_Click();
    void mnuCascade_Click();
    void mnuTile_Click();
    void mnuHelpContents_Click();
    void mnuQS_Click();
    void mnuAbout_Click();
    void mnuPrintForm_Click();
    void mnuPrinterSetup_Click();
    void mnuHTML_Click();
    void mnuNPToolbar_Click();
    void mnuOpenDB_Click();
    void mnuNewDB_Click();
    void mnuPrintEssayText_Click();
    void mnuPrintEssayHTML_Click();
    void mnuUtilities_Click();
    void mnuRecentFile_Click(int index);
    void mnuCloseDB_Click();
    void mnuCloseDSheet_Click();
    void mnuCloseDSOpenDB_Click();
    void StatusBar2_Click();
    void mnuFile_Opening();
    void NPToolbar_ButtonClick(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildPanels();
    void wireCommands();
    void wire(const QString& name, void (MDIForm1::*command)());
    void fillFontList();
    void refreshWindowList();
    void notYetAvailable(QAction* item);
    void applyRecentCaptions(const QStringList& captions);
    void showMenusFor(QMdiSubWindow* active);

    QHash<QString, QAction*> items_;
    QHash<QString, QMenu*> menus_;
    QSet<QString> wired_;
    QHash<QString, QMetaObject::Connection> commands_;
    QVector<QAction*> buttons_; // index 1 to 33; [0] unused
    QVector<QAction*> windowEntries_;
    QList<QAction*> ownMenus_; // the frame's menu bar entries, in their order
    QHash<QWidget*, QList<QMenu*>> childMenus_;
    QWidget* menusShownFor_ = nullptr;
    frmLoadDB* chooser_ = nullptr;

    QMdiArea* mdiArea_ = nullptr;
    QToolBar* npToolbar_ = nullptr;
    QComboBox* cmbFont_ = nullptr;
    QPushButton* cmdEditMode_ = nullptr;
    QAction* fontAction_ = nullptr;
    QAction* editModeAction_ = nullptr;
    EditPanel* editPanel_ = nullptr;
    controls::PanelStatusBar* statusBar1_ = nullptr;
    controls::PanelStatusBar* statusBar2_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    QLabel* lblWords_ = nullptr;
};

// The main window, which lives as long as any window that asks for it.
inline MDIForm1& mainWindow() { return *MDIForm1::instance(); }

} // namespace app
