/*
 * Builds and runs the program's main MDI window. The constructor restores the last geometry,
 * builds the menus, toolbar, edit panel, MDI area and two status bars, and wires the menu
 * commands. Menu items are looked up by name in items_ and menus_. wireCommands connects the known
 * commands and points every remaining item at a not-available message, which setCommand can later
 * replace. Views register their own menus with setChildMenus, and the bar swaps between those and
 * the window's own menus as subwindows activate. Closing first asks the views to discard, then
 * waits for backups, saves the geometry, closes the other top-level windows and quits.
 */
#include "app/mdiform1.h"

#include "app/autobackup.h"
#include "app/childframe.h"
#include "app/commandkeys.h"
#include "app/dialogs.h"
#include "app/editpanel.h"
#include "app/editroutines.h"
#include "app/errorreports.h"
#include "app/frmabout.h"
#include "app/frmbackupoptions.h"
#include "app/frmbackups.h"
#include "app/frmcompile.h"
#include "app/frmdraftsettings.h"
#include "app/frmhtmlbrowser.h"
#include "app/frmloaddb.h"
#include "app/frmloadrecent.h"
#include "app/frmmerge.h"
#include "app/frmnewdb.h"
#include "app/frmqs.h"
#include "app/frmutils.h"
#include "app/history.h"
#include "app/menustates.h"
#include "app/printessay.h"
#include "app/programicon.h"
#include "app/viewcommands.h"
#include "app/viewdispatch.h"
#include "app/waitcursor.h"
#include "app/writtenfile.h"
#include "db/folders.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "db/quickstart.h"
#include "db/recentfiles.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/shell/desktop.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace app {

namespace {
// Set by the constructor and cleared by the destructor. instance() returns it, so code such as
// JobProgress finds null before the window exists and after it is gone.
MDIForm1* theMainWindow = nullptr;
// Settings key: the constructor reads the geometry from it and closeEvent writes it back.
const QString kGeometrySetting = QStringLiteral("Window/MainGeometry");
} // namespace

MDIForm1* MDIForm1::instance() { return theMainWindow; }

MDIForm1::MDIForm1()
{
    // Set first, so code called during construction already reaches this window through
    // instance().
    theMainWindow = this;
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Thesaro ME"));
    QApplication::setWindowIcon(ProgramIcon()); // every window's, the views' too
    KeepDialogsOnScreen();
    // The size and place it had last time, or a good size within the screen's work area.
    if (!restoreGeometry(db::programSettings()->value(kGeometrySetting).toByteArray())) {
        QSize size(1100, 760);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // Most of a large screen; on a small one, room left for the window manager's
            // frame, so the status bars stay on screen.
            const QRect work = screen->availableGeometry();
            // Example: on a 1920×1040 work area, 1100×760 grows to 80%, 1536×832, and stays within
            // the 90% bound of 1728×936. On a 1280×700 area it stays 1100 wide but is cut to 630
            // high by the 90% bound.
            size = size.expandedTo(work.size() * 0.8).boundedTo(work.size() * 0.9);
            // Centres the frame on the work area using the size just computed.
            move(work.center() - QPoint(size.width() / 2, size.height() / 2));
        }
        resize(size);
    }

    buildMenus();
    buildToolbar();
    buildPanels();
    wireCommands();
    WireEditRoutines(*this);
    WireHistory(*this);
    // Snapshot of the window's own top-level menus, taken once all are built, so showMenusFor can
    // put them back after a view's menus have replaced them.
    ownMenus_ = menuBar()->actions();
    // Each activation makes the bar switch to the active view's registered menus, or back to the
    // window's own.
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, &MDIForm1::showMenusFor);

    // A failure while loading the recent list or setting the start states leaves the window open
    // with an error box, rather than ending start-up.
    try {
        db::ProgramState& s = db::programState();
        s.bNewProject = false;
        s.bDatasheetMode = false;
        // With no list, the four recent slots keep the hidden start state from the menu table.
        if (const auto recent = db::recent::LoadRecentFileMenu())
            applyRecentCaptions(*recent);
        fillFontList();
        SetMenuStates(*this, Situation::NoProject);
        // The font list and the edit-mode button appear while a Note is edited.
        showEditControls(false);
    } catch (const std::exception&) {
        msgBox(QStringLiteral("System error. Try restarting Thesaro ME."), QStringLiteral("System Error"),
               QMessageBox::Critical);
    }
}

MDIForm1::~MDIForm1()
{
    // The windows inside go while the frame they report to is whole.
    qDeleteAll(mdiArea_->subWindowList());
    // The other children outlive this object's members: they may no longer report to it.
    disconnect(mdiArea_, nullptr, this, nullptr);
    for (QWidget* child : childMenus_.keys())
        disconnect(child, &QObject::destroyed, this, nullptr);
    // Cleared only if it still points here, so a newer window already registered stays reachable.
    if (theMainWindow == this)
        theMainWindow = nullptr;
    // The views' last backups, made as they closed, are waited for (without a window to show them in).
    AutoBackup::FinishAll();
}

// Both return null for an unknown name. wire and most other callers use the result at once, so the
// name must be one from kMenuTree.
QAction* MDIForm1::menuItem(const QString& name) const { return items_.value(name); }
QMenu* MDIForm1::menu(const QString& name) const { return menus_.value(name); }

void MDIForm1::buildPanels()
{
    // Hidden until a Note is edited; in the layout it sits above the MDI area.
    editPanel_ = new EditPanel(this);
    editPanel_->hide();

    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    // A window opened over a maximized view keeps its own size: the view stays in sight.
    mdiArea_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // Right-button releases on the empty MDI area reach eventFilter below, which opens the Window
    // menu there.
    mdiArea_->viewport()->installEventFilter(this);

    // Panel 4 holds the longest hints.
    statusBar1_ = new controls::PanelStatusBar(QStringLiteral("StatusBar1"), {3, 1, 1, 5}, this);
    statusBar1_->setPanelText(1, kStartupHint);
    progressBar1_ = new QProgressBar(this);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setMaximumWidth(220);
    progressBar1_->hide();
    statusBar1_->addPermanentWidget(progressBar1_);
    lblWords_ = new QLabel(this);
    lblWords_->setObjectName(QStringLiteral("lblWords"));
    statusBar1_->addPermanentWidget(lblWords_);

    statusBar2_ = new controls::PanelStatusBar(QStringLiteral("StatusBar2"), {0, 1, 1}, this);
    statusBar2_->setPanelText(1, QStringLiteral("SubH:"));
    statusBar2_->panel(2)->setToolTip(
        QStringLiteral("Clicking on a SubHeading in this panel will open a link to an HTTP address if it is a URL"));
    // A click on StatusBar2 opens panel 2's text in a browser when it reads as an address.
    connect(statusBar2_, &controls::PanelStatusBar::clicked, this, &MDIForm1::StatusBar2_Click);

    auto* frame = new QWidget(this);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(editPanel_);
    // Stretch 1 gives all spare height to the MDI area; the panel and the status bars keep their
    // natural height.
    layout->addWidget(mdiArea_, 1);
    layout->addWidget(statusBar1_);
    layout->addWidget(statusBar2_);
    setCentralWidget(frame);
}

// Connects a menu item to a member slot and records its name in wired_, so the catch-all loop at
// the end of wireCommands leaves that item alone.
void MDIForm1::wire(const QString& name, void (MDIForm1::*command)())
{
    connect(menuItem(name), &QAction::triggered, this, command);
    wired_.insert(name);
}

// Every command connected here, through wire or by hand with wired_.insert, must be added before
// the final loop. An item connected after it would run both its command and the not-available
// message.
void MDIForm1::wireCommands()
{
    wire(menu::mnuExit, &MDIForm1::mnuExit_Click);
    wire(menu::mnuCascade, &MDIForm1::mnuCascade_Click);
    wire(menu::mnuTile, &MDIForm1::mnuTile_Click);
    wire(menu::mnuHelpContents, &MDIForm1::mnuHelpContents_Click);
    wire(menu::mnuQS, &MDIForm1::mnuQS_Click);
    wire(menu::mnuAbout, &MDIForm1::mnuAbout_Click);
    wire(menu::mnuPrintForm, &MDIForm1::mnuPrintForm_Click);
    wire(menu::mnuPrinterSetup, &MDIForm1::mnuPrinterSetup_Click);
    wire(menu::mnuHTML, &MDIForm1::mnuHTML_Click);
    wire(menu::mnuNPToolbar, &MDIForm1::mnuNPToolbar_Click);
    wire(menu::mnuOpenDB, &MDIForm1::mnuOpenDB_Click);
    wire(menu::mnuNewDB, &MDIForm1::mnuNewDB_Click);
    for (const char* utility : {menu::mnuBackup, menu::mnuCompact, menu::mnuRepair, menu::mnuImport})
        wire(QString::fromLatin1(utility), &MDIForm1::mnuUtilities_Click);
    wire(menu::mnuCloseDB, &MDIForm1::mnuCloseDB_Click);
    // The tick is set before the toggled connection exists, so restoring the start value is not
    // written back to the setting.
    menuItem(menu::mnuOpenWritten)->setChecked(OpenWrittenFiles());
    connect(menuItem(menu::mnuOpenWritten), &QAction::toggled, this, &SetOpenWrittenFiles);
    wired_.insert(menu::mnuOpenWritten);
    connect(menuItem(menu::mnuBackupOptions), &QAction::triggered, this, &ShowBackupOptions);
    wired_.insert(menu::mnuBackupOptions);
    for (const char* restore : {menu::mnuRestoreBackup, menu::mnuUtilsRestore}) {
        connect(menuItem(QString::fromLatin1(restore)), &QAction::triggered, this, &ShowBackups);
        wired_.insert(QString::fromLatin1(restore));
    }
    wire(menu::mnuPrintEssayText, &MDIForm1::mnuPrintEssayText_Click);
    wire(menu::mnuPrintEssayHTML, &MDIForm1::mnuPrintEssayHTML_Click);
    // Each export format gets its own lambda, which captures the format by value.
    for (const auto& [item, format] : {std::pair{menu::mnuPrintEssayRTF, exporter::Format::EssayRtf},
                                       std::pair{menu::mnuPrintEssayODT, exporter::Format::EssayOdt},
                                       std::pair{menu::mnuPrintEssayMarkdown, exporter::Format::EssayMarkdown},
                                       std::pair{menu::mnuPrintEssayDOCX, exporter::Format::EssayDocx},
                                       std::pair{menu::mnuPrintEssayPDF, exporter::Format::EssayPdf}}) {
        connect(menuItem(QString::fromLatin1(item)), &QAction::triggered, this, [format] { PrintEssay(format); });
        wired_.insert(QString::fromLatin1(item));
    }
    connect(menuItem(menu::mnuDraftSettings), &QAction::triggered, this, &ShowDraftSettings);
    wired_.insert(menu::mnuDraftSettings);
    connect(menuItem(menu::mnuCompile), &QAction::triggered, this, &CompileEssay);
    wired_.insert(menu::mnuCompile);
    connect(menuItem(menu::mnuMergeProject), &QAction::triggered, this, [] { MergeAnotherProject(); });
    wired_.insert(menu::mnuMergeProject);
    wire(menu::mnuCloseDSheet, &MDIForm1::mnuCloseDSheet_Click);
    wire(menu::mnuCloseDSOpenDB, &MDIForm1::mnuCloseDSOpenDB_Click);
    // The four recent slots pass their index. The path itself is read from the item's text at
    // click time.
    for (int i = 0; i < 4; ++i) {
        const QString name = QStringLiteral("mnuRecentFile%1").arg(i);
        connect(menuItem(name), &QAction::triggered, this, [this, i] { mnuRecentFile_Click(i); });
        wired_.insert(name);
    }

    // The File menu refreshes its items each time it opens, and the Window menu rebuilds its list
    // of views.
    connect(menu(menu::mnuFile), &QMenu::aboutToShow, this, &MDIForm1::mnuFile_Opening);
    connect(menu(menu::mnuWindows), &QMenu::aboutToShow, this, &MDIForm1::refreshWindowList);

    // Commands whose windows are not built yet say so rather than doing nothing.
    for (auto it = items_.cbegin(); it != items_.cend(); ++it) {
        QAction* item = it.value();
        // Skipped are items already wired, separators, submenu titles, and items with no text.
        if (wired_.contains(it.key()) || item->isSeparator() || item->menu() || item->text().isEmpty())
            continue;
        // The connection is kept in commands_, so that setCommand can disconnect it and put the
        // real command in its place.
        commands_.insert(it.key(), connect(item, &QAction::triggered, this, [this, item] { notYetAvailable(item); }));
    }
}

// Disconnecting the default connection that commands_.value returns for an unstored name does
// nothing, so this also works for an item that had no stored connection. Items connected through
// wire are never stored in commands_, so for them the new command is added alongside the first
// one.
void MDIForm1::setCommand(const QString& name, std::function<void()> command)
{
    disconnect(commands_.value(name));
    commands_.insert(name, connect(menuItem(name), &QAction::triggered, this, std::move(command)));
}

void MDIForm1::showEditControls(bool visible)
{
    // Both are toolbar widgets, so they are shown and hidden through their actions, which also
    // frees their space on the toolbar.
    fontAction_->setVisible(visible);
    editModeAction_->setVisible(visible);
}

void MDIForm1::notYetAvailable(QAction* item)
{
    // Example: "Chec&k Spelling" becomes "Check Spelling", and "&Find..." becomes "Find", in the
    // message.
    QString caption = item->text();
    caption.remove(QLatin1Char('&'));
    caption.remove(QStringLiteral("..."));
    msgBox(QStringLiteral("\"%1\" is not available in this version of Thesaro ME.").arg(caption.trimmed()), kAppTitle,
           QMessageBox::Information);
}

// Reads the four slot captions back from the menu, empty ones included, in slot order.
QStringList MDIForm1::recentCaptions() const
{
    QStringList captions;
    for (int i = 0; i < 4; ++i)
        captions << menuItem(QStringLiteral("mnuRecentFile%1").arg(i))->text();
    return captions;
}

void MDIForm1::UpdateFileMenu(const QString& stLastFile)
{
    // The db layer works out the new list from the current captions and stLastFile;
    // applyRecentCaptions then shows the result.
    applyRecentCaptions(db::recent::UpdateFileMenu(recentCaptions(), stLastFile));
}

// Records the menus a view shows while it is active. The destroyed handler drops the entry and
// restores the window's own menus if that view's menus were on the bar. The last line applies them
// at once when the view is already active.
void MDIForm1::setChildMenus(QWidget* child, const QList<QMenu*>& menus)
{
    childMenus_.insert(child, menus);
    connect(child, &QObject::destroyed, this, [this, child] {
        childMenus_.remove(child);
        if (menusShownFor_ == child)
            showMenusFor(nullptr);
    });
    showMenusFor(mdiArea_->activeSubWindow());
}

void MDIForm1::showMenusFor(QMdiSubWindow* active)
{
    QWidget* child = active ? active->widget() : nullptr;
    // A subwindow with no registered menus counts like no active subwindow, so the window's own
    // menus return.
    if (!childMenus_.contains(child))
        child = nullptr;
    // Nothing is rebuilt while the same set of menus stays due, for example when moving between
    // two windows that registered none.
    if (child == menusShownFor_)
        return;
    menusShownFor_ = child;
    QMenuBar* bar = menuBar();
    bar->clear();
    if (child) {
        for (QMenu* menu : childMenus_.value(child))
            bar->addMenu(menu);
    } else {
        bar->addActions(ownMenus_);
    }
}

// Puts the window into its no-project look: project buttons and items disabled, status panels
// reset, the second status bar and the progress bar hidden. SetMenuStates runs before the three
// items below, so those end up disabled whatever it sets.
void MDIForm1::ShowNoProject()
{
    toolButton(tool::newdb)->setEnabled(true);
    toolButton(tool::opendb)->setEnabled(true);
    for (const char* key :
         {tool::newnote, tool::editnote, tool::saveas, tool::search, tool::savein, tool::link, tool::vertical})
        toolButton(QString::fromLatin1(key))->setEnabled(false);
    SetMenuStates(*this, Situation::NoProject);
    for (const char* name : {menu::mnuLinks, menu::mnuVertical, menu::mnuCloseDB})
        menuItem(QString::fromLatin1(name))->setEnabled(false);
    statusBar1_->setPanelText(1, kStartupHint);
    for (int panel = 2; panel <= 4; ++panel)
        statusBar1_->setPanelText(panel, {});
    statusBar2_->setPanelText(2, {});
    statusBar2_->hide();
    progressBar1_->hide();
    showEditControls(false);
}

// A project counts as open while any of the three named views exists; browser windows and other
// children do not count.
bool MDIForm1::anyViewOpen() const
{
    for (const char* name : {"frmTree", "frmOutline", "frmSheetView"}) {
        if (childWindow(QString::fromLatin1(name)))
            return true;
    }
    return false;
}

// The subwindow's widget is the ChildFrame that wraps window, not window itself.
QMdiSubWindow* MDIForm1::addChildWindow(QWidget* window) { return mdiArea_->addSubWindow(new ChildFrame(window)); }

QList<QWidget*> MDIForm1::childWindows() const
{
    QList<QWidget*> windows;
    // Creation order keeps the result the same whichever window happens to be active.
    for (QMdiSubWindow* sub : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->widget())
            windows << sub->widget();
    }
    return windows;
}

QWidget* MDIForm1::childWindow(const QString& name) const
{
    for (QWidget* window : childWindows()) {
        if (window->objectName() == name)
            return window;
    }
    return nullptr;
}

// Empty captions leave their slot as it was, and sep1a is touched only when at least one caption
// was set. Example: {"a.db", "", "b.db"} fills slots 0 and 2, and these and sep1a are visible only
// while no view is open.
void MDIForm1::applyRecentCaptions(const QStringList& captions)
{
    // The entries are shown only while no project is open.
    const bool show = !anyViewOpen();
    bool any = false;
    for (int i = 0; i < 4 && i < captions.size(); ++i) {
        if (captions[i].isEmpty())
            continue;
        QAction* entry = menuItem(QStringLiteral("mnuRecentFile%1").arg(i));
        entry->setText(captions[i]);
        entry->setVisible(show);
        any = true;
    }
    if (any)
        menuItem(QStringLiteral("sep1a"))->setVisible(show);
}

// Created on first use and kept afterwards, so a chooser that was cancelled comes back in its last
// state.
frmLoadDB* MDIForm1::projectChooser()
{
    if (!chooser_)
        chooser_ = new frmLoadDB(this);
    return chooser_;
}

void MDIForm1::mnuOpenDB_Click()
{
    menuItem(menu::mnuWindows)->setVisible(true);
    frmLoadDB* chooser = projectChooser();
    if (dialogs().execModal(*chooser) == QDialog::Accepted) {
        // A view was chosen: the chooser is done with; Cancel only hides it.
        chooser_ = nullptr;
        // deleteLater lets the dialog finish the events in progress before it is destroyed.
        chooser->deleteLater();
    }
}

void MDIForm1::mnuNewDB_Click() { NewDatabase(); }

void MDIForm1::mnuPrintEssayText_Click() { PrintEssay(exporter::Format::EssayText); }

void MDIForm1::mnuPrintEssayHTML_Click() { PrintEssay(exporter::Format::EssayHtml); }

// Backup, Compact, Repair and Import all open the same utilities dialog, which lives on the stack
// until it closes.
void MDIForm1::mnuUtilities_Click()
{
    frmUtils utilities(this);
    dialogs().execModal(utilities);
}

// A quick-start project opens straight in the tree view; any other path goes through frmLoadRecent
// to choose a view.
void MDIForm1::mnuRecentFile_Click(int index)
{
    db::ProgramState& s = db::programState();
    const QString path = menuItem(QStringLiteral("mnuRecentFile%1").arg(index))->text();
    if (path.isEmpty()) {
        msgBox(QStringLiteral("You have not selected a database file."), kAppTitle, QMessageBox::Warning);
        return;
    }
    if (!db::FileExists(path)) {
        msgBox(QStringLiteral("The file has been moved or deleted.") + QLatin1Char('\n')
                   + QStringLiteral("Locate the database in the File Open dialog."),
               kAppTitle, QMessageBox::Critical);
        return;
    }
    s.setProjectPath(path);
    s.bQuickStart = db::IsQuickStart(path);
    if (s.bQuickStart) {
        s.iViewChoice = db::TreeViewChoice;
        ShowChosenView();
        return;
    }
    frmLoadRecent chooser(this);
    dialogs().execModal(chooser);
}

// DiscardViews returns false when a view keeps its pending edit, and then the history is left
// alone.
void MDIForm1::mnuCloseDB_Click()
{
    if (DiscardViews({"frmTree", "frmOutline"}))
        History::instance().clear(); // the history lasts while the project is open
}

void MDIForm1::mnuCloseDSheet_Click()
{
    if (DiscardViews({"frmSheetView"}))
        History::instance().clear();
}

void MDIForm1::mnuCloseDSOpenDB_Click()
{
    if (!DiscardViews({"frmSheetView"}))
        return; // a row that cannot be written keeps the Datasheet View open
    db::programState().iViewChoice = db::TreeViewChoice;
    ShowChosenView();
}

void MDIForm1::mnuFile_Opening()
{
    // A file chosen for a utility is no project opened.
    if (anyViewOpen())
        UpdateFileMenu(db::programState().stDBPath);
    // Close Database is enabled only while the tree view is open, whatever start state the menu
    // table gave it.
    menuItem(menu::mnuCloseDB)->setEnabled(childWindow(QStringLiteral("frmTree")) != nullptr);
}

// Each browser deletes itself when closed. A link that asks for a new window opens another browser
// through this same method.
void MDIForm1::openBrowser(const QString& address)
{
    auto* browser = new frmHTMLBrowser;
    browser->setAttribute(Qt::WA_DeleteOnClose);
    connect(browser, &frmHTMLBrowser::newWindowRequested, this, &MDIForm1::openBrowser);
    QMdiSubWindow* sub = addChildWindow(browser);
    sub->setWindowIcon(QIcon::fromTheme(QStringLiteral("text-html")));
    browser->navigate(address);
    showReadable(sub);
}

// Sizes the subwindow to at least two thirds of the viewport but no more than all of it, then
// centres it. Example: in a 900×600 viewport a 300×200 window becomes 600×400 and moves to (150,
// 100).
void MDIForm1::showReadable(QMdiSubWindow* sub)
{
    const QSize area = mdiArea_->viewport()->size();
    // showNormal comes first, so a maximized subwindow does not keep overriding the size set next.
    sub->showNormal();
    sub->resize(std::min(std::max(sub->width(), area.width() * 2 / 3), area.width()),
                std::min(std::max(sub->height(), area.height() * 2 / 3), area.height()));
    sub->move((area.width() - sub->width()) / 2, (area.height() - sub->height()) / 2);
    mdiArea_->setActiveSubWindow(sub);
}

void MDIForm1::mnuExit_Click() { close(); }

void MDIForm1::mnuCascade_Click()
{
    mdiArea_->cascadeSubWindows();
    // Cascaded windows keep a size one can read: two thirds of the work area.
    const QSize area = mdiArea_->viewport()->size();
    for (QMdiSubWindow* sub : mdiArea_->subWindowList())
        sub->resize(std::max(sub->width(), area.width() * 2 / 3), std::max(sub->height(), area.height() * 2 / 3));
}

void MDIForm1::mnuTile_Click() { mdiArea_->tileSubWindows(); }

void MDIForm1::mnuHelpContents_Click() { openBrowser(db::programFile(QStringLiteral("thesarohlp.html"))); }

void MDIForm1::mnuQS_Click()
{
    // The About and Quick Start windows are modal, live on the stack and go when the method
    // returns.
    frmQS window(this);
    dialogs().execModal(window);
}

void MDIForm1::mnuAbout_Click()
{
    frmAbout window(this);
    dialogs().execModal(window);
}

void MDIForm1::mnuPrintForm_Click()
{
    QMdiSubWindow* sub = mdiArea_->currentSubWindow();
    PrintWindowPicture(sub);
}

void MDIForm1::mnuPrinterSetup_Click()
{
    dialogs().printerSetup(shell::desktop().printer(), QStringLiteral("Printer Setup"));
}

void MDIForm1::mnuHTML_Click()
{
    const QString file = dialogs().openFileName(QStringLiteral("Open HTML File"), db::userFolder(),
                                                QStringLiteral("HTML files (*.htm *.html);;All files (*)"));
    if (!file.isEmpty())
        openBrowser(file);
}

void MDIForm1::mnuNPToolbar_Click()
{
    // The item toggles its own tick before this runs: the toolbar follows it.
    npToolbar_->setVisible(menuItem(menu::mnuNPToolbar)->isChecked());
}

void MDIForm1::StatusBar2_Click()
{
    const QString address = statusBar2_->panelText(2).trimmed();
    if (!address.startsWith(QLatin1String("file://")) && !address.startsWith(QLatin1String("http://")))
        return;
    // The wait cursor covers the browser's creation and its first navigation.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    openBrowser(address);
    QApplication::restoreOverrideCursor();
}

// Rebuilds the numbered list of views at the foot of the Window menu each time it opens. The
// entries from the last opening are deleted first, so Cascade and Tile stay while the list never
// doubles. Entries read "&1 title", "&2 title", with the active view ticked.
void MDIForm1::refreshWindowList()
{
    QMenu* windows = menu(menu::mnuWindows);
    qDeleteAll(windowEntries_);
    windowEntries_.clear();
    const QList<QMdiSubWindow*> subs = mdiArea_->subWindowList();
    if (subs.isEmpty())
        return;
    windowEntries_ << windows->addSeparator();
    for (int i = 0; i < subs.size(); ++i) {
        QMdiSubWindow* sub = subs[i];
        QAction* entry = windows->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(sub->windowTitle()));
        entry->setCheckable(true);
        entry->setChecked(sub == mdiArea_->activeSubWindow());
        connect(entry, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub) // closed since the menu was shown
                mdiArea_->setActiveSubWindow(sub);
        });
        windowEntries_ << entry;
    }
}

bool MDIForm1::eventFilter(QObject* watched, QEvent* event)
{
    // A right-button release on the empty MDI area pops up the Window menu at the cursor and
    // consumes the event; every other event goes on to the base class.
    if (watched == mdiArea_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            menu(menu::mnuWindows)->popup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MDIForm1::closeEvent(QCloseEvent* event)
{
    // The views ask about a pending edit first; the answer No keeps everything open.
    if (!DiscardViews({"frmTree", "frmOutline", "frmSheetView"})) {
        event->ignore();
        return;
    }
    // Closing the frame then ends the program, whatever else is open, once the projects
    // just closed are backed up.
    AutoBackup::FinishAll();
    event->accept();
    // The geometry is saved only after the close is accepted, so a refused close changes nothing.
    db::programSettings()->setValue(kGeometrySetting, saveGeometry());
    // Other visible top-level windows, such as free dialogs, are closed before the quit, so their
    // own close handling runs.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible())
            w->close();
    }
    QCoreApplication::quit();
}

} // namespace app
