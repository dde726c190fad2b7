/*
 * Tests the application's main frame window, which each test gets fresh in a frame-only GuiSession
 * created in init() and destroyed in cleanup(). The tests read menu items and toolbar buttons by
 * object name, and check their captions, shortcuts, order and visible, enabled and checked states,
 * at start and after app::SetMenuStates moves between situations. Dialogs go to the session's
 * recorder, and each test reads back their kind, title and text. Addresses opened on the desktop
 * are recorded too, and the tests check them. Further tests drive the status bars, splash screen,
 * help, printing, MDI window layout, saved frame size and the folding edit panel through real
 * widgets.
 */
#include "app/commandkeys.h"
#include "app/editpanel.h"
#include "app/editroutines.h"
#include "app/frmsplash.h"
#include "app/mdiform1.h"
#include "app/menustates.h"
#include "app/programicon.h"
#include "db/folders.h"
#include "guisession.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/richtext/fontfamily.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

using app::MDIForm1;

// A hidden item always reads as disabled: show it for a moment to read its own state.
static bool enabledWhenShown(QAction* item)
{
    // Visibility is restored afterwards, so the check leaves the item as it found it.
    const bool visible = item->isVisible();
    item->setVisible(true);
    const bool enabled = item->isEnabled();
    item->setVisible(visible);
    return enabled;
}

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void dialogs_fitOnTheScreen();
    void startMenuStates_data();
    void startMenuStates();
    void separators_standWhereTheyBelong();
    void toolbar_hasItsButtonsInOrder();
    void commandKeys_areTheFramesItems();
    void toolbar_forwardsToTheMenuCommand();
    void panels_atStart();
    void fontList_leavesOutTheFirstFont();
    void menuStates_bySituation_data();
    void menuStates_bySituation();
    void fileMenu_enablesCloseDatabaseOnlyWithTreeView();
    void statusBarClick_opensOnlyWebAndFileAddresses_data();
    void statusBarClick_opensOnlyWebAndFileAddresses();
    void splash_showsMainWindowAndClosesAfterSixTicks();
    void splash_closesOnClick();
    void helpCommands();
    void printActiveWindow();
    void windows_openAndCascadeAtAReadableSize();
    void mainWindow_remembersItsSize();
    void mainWindow_firstOpensWithinTheScreen();
    void fieldBar_foldsWhereTheWindowIsNarrow();
    void toolbarCommand_togglesToolbar();
    void laterCommands_sayTheyAreNotAvailable();
    void rightClickOnBackground_dropsWindowMenu();

private:
    // Replaced before every test, so recorded dialogs, open MDI windows and menu states never
    // carry over from one test to the next.
    std::unique_ptr<GuiSession> gui_;
};

void TestMainWindow::init() { gui_ = std::make_unique<GuiSession>(GuiSession::FrameOnly); }

void TestMainWindow::cleanup() { gui_.reset(); }

void TestMainWindow::startMenuStates_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("state"); // letters: h hidden, d disabled, t ticked

    // Each row holds an object name, caption, shortcut and state letters. Shortcuts are in
    // QKeySequence's portable text form. An empty caption on a recent-file item means it has no
    // text before any file is opened.
    const char* rows[][4] = {
        {"mnuFile", "&File", "", ""},
        {"mnuNewDB", "&New Database...", "Ctrl+D", ""},
        {"mnuOpenDB", "&Open Database...", "Ctrl+O", ""},
        {"mnuCloseDB", "&Close Database", "", "d"},
        {"mnuCloseDSheet", "&Close Datasheet", "", "hd"},
        {"mnuOutline", "Close &Database and Open Outline...", "", "h"},
        {"mnuDatasheet", "Close Database and &Open Datasheet...", "", "h"},
        {"mnuCloseDSOpenDB", "&Close Datasheet and &Open Database", "", "hd"},
        {"mnuPrintForm", "Print Active &Window...", "", ""},
        {"mnuPrint", "&Print Essay to File", "", "h"},
        {"mnuPrintEssayText", "To &Text File...", "", ""},
        {"mnuPrintEssayHTML", "To &HTML File...", "", ""},
        {"mnuCompile", "Co&mpile with Citation Style...", "", "h"},
        {"mnuMergeProject", "Mer&ge Another Project...", "", "h"},
        {"mnuRestoreBackup", "&Restore from Backup...", "", ""},
        {"mnuPrinterSetup", "Print &Setup ...", "Ctrl+P", ""},
        {"mnuBiblio", "&Bibliography...", "", "h"},
        {"mnuText", "Open &Text File...", "Ctrl+T", "d"},
        {"mnuHTML", "Open &HTML File...", "Ctrl+H", ""},
        {"mnuExit", "E&xit", "Ctrl+Q", ""},
        {"mnuRecentFile0", "", "", "h"},
        {"mnuRecentFile3", "", "", "h"},
        {"mnuEdit", "&Edit", "", "h"},
        {"mnuUndo", "Und&o", "Ctrl+Z", "d"},
        {"mnuRedo", "Redo", "Ctrl+Shift+Z", "d"}, // and Ctrl+Y
        {"mnuECut", "Cu&t", "Ctrl+X", ""},
        {"mnuECopy", "&Copy", "Ctrl+C", ""},
        {"mnuEPaste", "&Paste", "Ctrl+V", ""},
        {"mnuEDelete", "De&lete", "Del", ""},
        {"mnuESelectAll", "Select &All", "", ""},
        {"mnuETime", "Time/&Date", "", ""},
        {"mnuFind", "&Find...", "", ""},
        {"mnuFindNext", "Find &Next", "F3", "d"},
        {"mnuBold", "&Bold", "Ctrl+B", ""},
        {"mnuItalic", "&Italic", "Ctrl+J", ""},
        {"mnuUnderline", "&Underline", "Ctrl+U", ""},
        {"mnuStrikethrough", "&Strikethrough", "", ""},
        {"mnuLeft", "Align &Left", "", ""},
        {"mnuCenter", "Align &Center", "", ""},
        {"mnuRight", "Align &Right", "", ""},
        {"mnuData", "&Data", "", "h"},
        {"mnuNew", "&New Note", "Ctrl+N", ""},
        {"mnuEditNote", "&Edit Note", "Ctrl+E", "d"},
        {"mnuCancel", "&Cancel", "Ctrl+K", "d"},
        {"mnuDelete", "&Delete Note", "Shift+Del", ""},
        {"mnuSave", "&Save Note", "Ctrl+S", "d"},
        {"mnuLinks", "&Links...", "Ctrl+L", ""},
        {"mnuSearch", "&Search...", "", ""},
        {"mnuWordCount", "&Word Count...", "", ""},
        {"mnuSaveAs", "Save Note &As...", "", ""},
        {"mnuNoteHistory", "Note &History...", "", ""},
        {"mnuRefreshTree", "&Refresh DataTree", "Ctrl+R", ""},
        {"mnuMoveUp", "Move U&p", "Alt+Up", ""},
        {"mnuMoveDown", "Mo&ve Down", "Alt+Down", ""},
        {"mnuMoveToHeading", "&Move to Heading...", "", "d"},
        {"mnuOpenURL", "Open &URL", "", "d"},
        {"mnuChangeDBTitle", "Change Database &Title", "", ""},
        {"mnuOptions", "&Options", "", "h"},
        {"mnuVertical", "&Vertical", "F2", "h"},
        {"sep7", "", "", "h"},
        {"mnuPicture", "&Background Picture", "", "h"},
        {"mnuAutoSize", "&Auto Size", "", "h"},
        {"mnuControl", "&Control", "", "h"},
        {"mnuControls0", "&List Boxes", "", "hd"},
        {"mnuControls1", "&Text Boxes", "", "hd"},
        {"mnuControls2", "&Picture Box", "", ""},
        {"mnuNPToolbar", "&Toolbar", "", "t"},
        {"mnuUtils", "&Utilities", "", ""},
        {"mnuBackup", "&Backup Database...", "", ""},
        {"mnuCompact", "&Compact Database...", "", ""},
        {"mnuRepair", "&Repair Database...", "", ""},
        {"mnuImport", "&Import Fennick Notes", "", ""},
        {"mnuUtilsRestore", "Res&tore from Backup...", "", ""},
        {"mnuFilter", "&Filter...", "", "h"},
        {"mnuSort", "&Sort...", "", "h"},
        {"mnuWindows", "&Window", "", "h"},
        {"mnuCascade", "&Cascade", "F4", ""},
        {"mnuTile", "&Tile", "F5", ""},
        {"mnuHelp", "&Help", "", ""},
        {"mnuHelpContents", "&Contents", "F1", ""},
        {"mnuWhatsNew", "&What's New", "", "h"},
        {"mnuQS", "&Quick Start", "", ""},
        {"mnuAbout", "&About Thesaro", "", ""},
    };
    // The object name becomes the data tag, which startMenuStates uses to find the item.
    for (const auto& r : rows)
        QTest::newRow(r[0]) << QString::fromUtf8(r[1]) << QString::fromLatin1(r[2]) << QString::fromLatin1(r[3]);
}

void TestMainWindow::startMenuStates()
{
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(QString, state);
    // findChild searches the frame's whole object tree, so items inside menus are found too.
    auto* item = gui_->main.findChild<QAction*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(item);
    QCOMPARE(item->text(), caption);
    // shortcut() gives only the primary key, so a second key such as mnuRedo's isn't compared.
    QCOMPARE(item->shortcut().toString(), shortcut);
    // The letters are independent: "hd" asks for an item that is hidden and would be disabled if
    // shown.
    QCOMPARE(!item->isVisible(), state.contains(QLatin1Char('h')));
    QCOMPARE(!enabledWhenShown(item), state.contains(QLatin1Char('d')));
    QCOMPARE(item->isChecked(), state.contains(QLatin1Char('t')));
}

void TestMainWindow::separators_standWhereTheyBelong()
{
    // Lists a menu's entries in order, each separator as "|" and every other entry by object name,
    // joined by spaces.
    auto layout = [&](const char* menu) {
        QStringList names;
        for (QAction* a : gui_->main.menu(QString::fromLatin1(menu))->actions())
            names << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
        return names.join(QLatin1Char(' '));
    };
    QCOMPARE(layout("mnuFile"),
             QStringLiteral("mnuNewDB mnuOpenDB mnuCloseDB mnuCloseDSheet mnuOutline mnuDatasheet mnuCloseDSOpenDB | "
                            "mnuPrintForm | mnuPrint mnuDraftSettings mnuCompile mnuMergeProject mnuRestoreBackup "
                            "mnuPrinterSetup | mnuBiblio mnuText "
                            "mnuHTML | mnuExit | "
                            "mnuRecentFile0 mnuRecentFile1 mnuRecentFile2 mnuRecentFile3"));
    QCOMPARE(layout("mnuEdit"),
             QStringLiteral("mnuUndo mnuRedo | mnuECut mnuECopy mnuEPaste mnuEDelete | mnuESelectAll mnuETime | "
                            "mnuFind mnuFindNext mnuReplace mnuSpelling mnuSpellingLanguage mnuInsertCitation | "
                            "mnuBold mnuItalic mnuUnderline mnuStrikethrough | mnuLeft mnuCenter mnuRight"));
    QCOMPARE(layout("mnuData"),
             QStringLiteral("mnuNew mnuEditNote mnuCancel | mnuDelete mnuSave | mnuLinks mnuLinkGenerator | mnuSearch "
                            "mnuWordCount | mnuSaveAs mnuNoteHistory "
                            "mnuRefreshTree mnuMoveUp mnuMoveDown mnuMoveToHeading | mnuOpenURL | mnuChangeDBTitle"));
    QCOMPARE(layout("mnuUtils"), QStringLiteral("mnuBackup mnuCompact mnuRepair | mnuImport | mnuUtilsRestore"));
    QCOMPARE(layout("mnuHelp"), QStringLiteral("mnuHelpContents mnuWhatsNew | mnuQS | mnuAbout"));
    // This separator carries an object name, so it is checked by name rather than through the
    // layouts above.
    QCOMPARE(gui_->main.menuItem(QStringLiteral("sep1a"))->isSeparator(), true);

    QStringList bar;
    // Top-level menus in their order on the menu bar.
    for (QAction* a : gui_->main.menuBar()->actions())
        bar << a->objectName();
    QCOMPARE(bar.join(QLatin1Char(' ')),
             QStringLiteral("mnuFile mnuEdit mnuData mnuOptions mnuUtils mnuFilter mnuSort mnuWindows mnuHelp"));
}

// The names code reaches the frame's items by are exactly the items' names: none that
// finds nothing, none missing.
void TestMainWindow::commandKeys_areTheFramesItems()
{
    QStringList keys, names;
    // Every name code uses must find an item. The sorted list must then equal every "mnu" action
    // plus every menu in the frame.
    for (const char* key : app::menu::kAll) {
        keys << QString::fromLatin1(key);
        QVERIFY2(gui_->main.menuItem(keys.last()), key);
    }
    for (QAction* a : gui_->main.findChildren<QAction*>()) {
        if (a->objectName().startsWith(QLatin1String("mnu")))
            names << a->objectName();
    }
    for (QMenu* m : gui_->main.findChildren<QMenu*>())
        names << m->objectName();
    // Duplicates are dropped, so the comparison is of the two sets of names.
    names.removeDuplicates();
    names.sort();
    keys.sort();
    QCOMPARE(names, keys);

    keys.clear();
    names.clear();
    for (const char* key : app::tool::kAll) {
        keys << QString::fromLatin1(key);
        QVERIFY2(gui_->main.toolButton(keys.last()), key);
    }
    // Toolbar positions run from 1 to 33. Separators have empty names and are skipped.
    for (int i = 1; i <= 33; ++i) {
        if (gui_->main.toolButton(i) && !gui_->main.toolButton(i)->objectName().isEmpty())
            names << gui_->main.toolButton(i)->objectName();
    }
    keys.sort();
    names.sort();
    QCOMPARE(names, keys);
}

void TestMainWindow::toolbar_hasItsButtonsInOrder()
{
    // Row i - 1 describes button i. An empty name marks a separator, whose tooltip isn't checked.
    // The double space in "Save  Note" is part of the expected text.
    const QString expected[33][2] = {
        {"", ""},
        {"newdb", "New Database"},
        {"opendb", "Open Database"},
        {"", ""},
        {"text", "Open Text/RTF File and insert into a Note"},
        {"html", "Open URL/HTML file"},
        {"", ""},
        {"newnote", "New Note"},
        {"", ""},
        {"editnote", "Edit Note"},
        {"", ""},
        {"saveas", "Save current Note as a text/rtf file"},
        {"", ""},
        {"search", "Search the Database"},
        {"", ""},
        {"bold", "Bold"},
        {"italic", "Italic"},
        {"underline", "Underline"},
        {"strikethru", "Strikethrough"},
        {"", ""},
        {"left", "Align Left"},
        {"center", "Align Center"},
        {"right", "Align Right"},
        {"", ""},
        {"savein", "Save  Note"},
        {"canceledit", "Cancel edit"},
        {"", ""},
        {"link", "Add a Link"},
        {"vertical", "Toggle Horizontal/Vertical Screen Split"},
        {"", ""},
        {"", ""},
        {"datasheetFilter", "Datasheet Filter"},
        {"datasheetSort", "Datasheet Sort"},
    };
    QCOMPARE(gui_->main.npToolbar()->objectName(), QStringLiteral("NPToolbar"));
    for (int i = 1; i <= 33; ++i) {
        QAction* b = gui_->main.toolButton(i);
        QVERIFY2(b, qPrintable(QString::number(i)));
        QCOMPARE(b->objectName(), expected[i - 1][0]);
        // Only named buttons need a tooltip, an icon and a widget of the same name inside the
        // toolbar.
        if (!expected[i - 1][0].isEmpty()) {
            QCOMPARE(b->toolTip(), expected[i - 1][1]);
            QVERIFY(!b->icon().isNull());
            QVERIFY(gui_->main.npToolbar()->findChild<QWidget*>(expected[i - 1][0]));
        }
    }
    // The formatting and alignment buttons stay pressed or released, so they must be checkable.
    for (const char* twoState : {"bold", "italic", "underline", "strikethru", "left", "center", "right"})
        QVERIFY(gui_->main.toolButton(QString::fromLatin1(twoState))->isCheckable());
    QVERIFY(gui_->main.toolButton(QStringLiteral("newdb"))->isEnabled());
    QVERIFY(!gui_->main.toolButton(QStringLiteral("editnote"))->isEnabled());
    QVERIFY(!gui_->main.toolButton(QStringLiteral("bold"))->isVisible());
}

void TestMainWindow::toolbar_forwardsToTheMenuCommand()
{
    gui_->main.NPToolbar_ButtonClick(6); // html: Open HTML File
    QCOMPARE(gui_->dialogs.last().kind, QStringLiteral("open"));
    QCOMPARE(gui_->dialogs.last().title, QStringLiteral("Open HTML File"));
    // Counted before the two clicks that must show nothing.
    const int shown = gui_->dialogs.shown.size();
    gui_->main.NPToolbar_ButtonClick(33); // "Datasheet Sort" runs nothing
    gui_->main.NPToolbar_ButtonClick(1);  // a separator runs nothing
    QCOMPARE(gui_->dialogs.shown.size(), shown);
}

void TestMainWindow::panels_atStart()
{
    QCOMPARE(gui_->main.windowTitle(), QStringLiteral("Thesaro ME"));
    // The program's own icon, for every window.
    QVERIFY(!QApplication::windowIcon().isNull());
    // Icons have no equality, so both are compared as 32-pixel images.
    QCOMPARE(QApplication::windowIcon().pixmap(32).toImage(), app::ProgramIcon().pixmap(32).toImage());
    auto* bar1 = gui_->main.findChild<controls::PanelStatusBar*>(QStringLiteral("StatusBar1"));
    auto* bar2 = gui_->main.findChild<controls::PanelStatusBar*>(QStringLiteral("StatusBar2"));
    QVERIFY(bar1 && bar2);
    // Panels are numbered from 1.
    QCOMPARE(bar1->panelCount(), 4);
    QCOMPARE(bar1->panelText(1), QStringLiteral("Hint: Right-click your mouse for context-sensitive popup menus"));
    QCOMPARE(bar2->panelCount(), 3);
    QCOMPARE(bar2->panelText(1), QStringLiteral("SubH:"));
    QCOMPARE(
        bar2->panel(2)->toolTip(),
        QStringLiteral("Clicking on a SubHeading in this panel will open a link to an HTTP address if it is a URL"));
    // A text a panel may be too narrow for is there whole as its tip; a panel's own tip stays.
    const QString hint = QStringLiteral("Double-click in a Note to create a clone of the Note.");
    // Panel 4 has no tip of its own, so the text becomes its tip. Panel 2 keeps the tip it had at
    // start even after its text changes.
    bar1->setPanelText(4, hint);
    QCOMPARE(bar1->panel(4)->toolTip(), hint);
    bar2->setPanelText(2, QStringLiteral("A Sub-Heading"));
    QVERIFY(bar2->panel(2)->toolTip().startsWith(QLatin1String("Clicking on a SubHeading")));
    QVERIFY(gui_->main.findChild<QWidget*>(QStringLiteral("ProgressBar1"))->isHidden());
    QVERIFY(gui_->main.findChild<QWidget*>(QStringLiteral("picEditToolBar"))->isHidden());
    for (const char* field : {"DBComboSlots", "txtKeys", "DBComboSource", "txtPageReference", "DBComboNoteTypes",
                              "cmdAddType", "chkFootnote", "lblDate"})
        QVERIFY2(gui_->main.picEditToolBar()->findChild<QWidget*>(QString::fromLatin1(field)), field);
    // The caption's spaces and mnemonic are compared exactly.
    QCOMPARE(gui_->main.cmdEditMode()->text(), QStringLiteral(" &Cancel    Edit"));
}

void TestMainWindow::fontList_leavesOutTheFirstFont()
{
    // The system's families, each once however many foundries make it.
    QStringList families;
    // A family offered by several foundries appears once under its plain name, in the system's
    // order.
    for (const QString& name : QFontDatabase::families()) {
        if (!families.contains(richtext::PlainFamily(name)))
            families << richtext::PlainFamily(name);
    }
    QStringList listed;
    for (int i = 0; i < gui_->main.cmbFont()->count(); ++i)
        listed << gui_->main.cmbFont()->itemText(i);
    // The combo box holds every family except the first.
    QCOMPARE(listed, families.mid(1));
}

void TestMainWindow::menuStates_bySituation_data()
{
    QTest::addColumn<int>("situation");
    QTest::addColumn<QString>("visible"); // items expected shown
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("disabled");
    // Each column lists item names separated by spaces. An empty list checks nothing.
    QTest::newRow("tree") << int(app::Situation::TreeView)
                          << "mnuOutline mnuDatasheet mnuPrint mnuCompile mnuMergeProject mnuBiblio mnuData mnuWindows"
                          << "mnuUtils mnuCloseDSheet mnuCloseDSOpenDB sep1a mnuFilter mnuRestoreBackup"
                          << "mnuCloseDB mnuVertical"
                          << "mnuNewDB mnuOpenDB mnuLinks";
    QTest::newRow("outline") << int(app::Situation::OutlineView)
                             << "mnuPrint mnuCompile mnuMergeProject mnuBiblio mnuData mnuWindows"
                             << "mnuOutline mnuDatasheet mnuUtils mnuCloseDSheet"
                             << "mnuCloseDB"
                             << "mnuNewDB mnuOpenDB";
    QTest::newRow("datasheet")
        << int(app::Situation::DatasheetView)
        << "mnuCloseDSheet mnuCloseDSOpenDB mnuPrint mnuCompile mnuMergeProject mnuBiblio mnuWindows"
        << "mnuData mnuUtils mnuOutline mnuDatasheet"
        << "mnuCloseDSheet mnuCloseDSOpenDB mnuVertical"
        << "mnuNewDB mnuOpenDB mnuCloseDB";
    // Returning to NoProject after the tree view checks that items a view showed are hidden again.
    QTest::newRow("no project again")
        << int(app::Situation::NoProject) << "mnuUtils mnuRestoreBackup"
        << "mnuPrint mnuCompile mnuMergeProject mnuBiblio mnuData mnuWindows mnuOutline mnuCloseDSheet"
        << "mnuNewDB mnuOpenDB"
        << "mnuCloseDB";
}

void TestMainWindow::menuStates_bySituation()
{
    QFETCH(int, situation);
    QFETCH(QString, visible);
    QFETCH(QString, hidden);
    QFETCH(QString, enabled);
    QFETCH(QString, disabled);
    // A tree view is set first, so every row tests a move from an open view rather than only the
    // start state.
    app::SetMenuStates(gui_->main, app::Situation::TreeView); // a view was open before
    app::SetMenuStates(gui_->main, static_cast<app::Situation>(situation));
    // Applies the predicate to each named item and names the item in any failure.
    auto check = [&](const QString& names, auto pred, const char* what) {
        for (const QString& name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QVERIFY2(pred(gui_->main.menuItem(name)), qPrintable(name + QLatin1Char(' ') + QLatin1String(what)));
    };
    check(
        visible, [](QAction* a) { return a->isVisible(); }, "shown");
    check(
        hidden, [](QAction* a) { return !a->isVisible(); }, "hidden");
    // Enabled and disabled are read through enabledWhenShown, because a hidden item would
    // otherwise always read as disabled.
    check(enabled, enabledWhenShown, "enabled");
    check(
        disabled, [](QAction* a) { return !enabledWhenShown(a); }, "disabled");
}

// Opening the File menu works out mnuCloseDB again: it is forced on first, and must turn off while
// no tree window is open.
void TestMainWindow::fileMenu_enablesCloseDatabaseOnlyWithTreeView()
{
    QAction* closeDB = gui_->main.menuItem(QStringLiteral("mnuCloseDB"));
    closeDB->setEnabled(true);
    Q_EMIT gui_->main.menu(QStringLiteral("mnuFile"))->aboutToShow();
    QVERIFY(!closeDB->isEnabled());

    // A plain widget is enough: the File menu check goes by the MDI child's object name,
    // "frmTree".
    auto* tree = new QWidget;
    tree->setObjectName(QStringLiteral("frmTree"));
    gui_->main.mdiArea()->addSubWindow(tree)->show();
    Q_EMIT gui_->main.menu(QStringLiteral("mnuFile"))->aboutToShow();
    QVERIFY(closeDB->isEnabled());
}

void TestMainWindow::statusBarClick_opensOnlyWebAndFileAddresses_data()
{
    QTest::addColumn<QString>("panelText");
    QTest::addColumn<bool>("opens");
    QTest::newRow("web address, blanks trimmed") << "  http://example.org/notes  " << true;
    QTest::newRow("file address") << "file:///tmp/essay.html" << true;
    QTest::newRow("secure web address") << "https://example.org" << false;
    QTest::newRow("bare host name") << "www.example.org" << false;
    QTest::newRow("other scheme") << "ftp://example.org" << false;
    QTest::newRow("a Sub-Heading") << "Background" << false;
}

void TestMainWindow::statusBarClick_opensOnlyWebAndFileAddresses()
{
    QFETCH(QString, panelText);
    QFETCH(bool, opens);
    gui_->main.statusBar2()->setPanelText(2, panelText);
    QTest::mouseClick(gui_->main.statusBar2()->panel(2), Qt::LeftButton);
    const auto browsers = gui_->main.mdiArea()->subWindowList();
    // An address that opens gives exactly one browser window; anything else gives none.
    QCOMPARE(browsers.size(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(browsers.first()->widget()->objectName(), QStringLiteral("frmHTMLBrowser"));
    // A web address is also passed, trimmed, to the desktop recorder.
    if (panelText.trimmed().startsWith(QLatin1String("http://")))
        QCOMPARE(gui_->desktop.opened, QStringList{panelText.trimmed()});
}

void TestMainWindow::splash_showsMainWindowAndClosesAfterSixTicks()
{
    // QPointer becomes null once the splash is deleted, which is how its closing is detected.
    QPointer<app::frmSplash> splash = new app::frmSplash(&gui_->main);
    splash->show();
    QVERIFY(gui_->main.isVisible());
    // Five ticks must leave the splash open; the sixth closes it.
    for (int tick = 0; tick < 5; ++tick)
        splash->Timer1_Timer();
    QVERIFY(splash->isVisible());
    splash->Timer1_Timer();
    // QTRY_VERIFY keeps processing events while it waits, so a deferred deletion still counts.
    QTRY_VERIFY(!splash);
}

void TestMainWindow::splash_closesOnClick()
{
    QPointer<app::frmSplash> splash = new app::frmSplash(&gui_->main);
    splash->show();
    // A click on the version label is enough to close the splash, and the main window stays shown.
    QTest::mouseClick(splash->findChild<QWidget*>(QStringLiteral("lblVersion")), Qt::LeftButton);
    QTRY_VERIFY(!splash);
    QVERIFY(gui_->main.isVisible());
}

void TestMainWindow::helpCommands()
{
    // Quick Start and About are recorded with the form's name as their text. Printer setup is
    // recorded as a "printer" dialog.
    gui_->main.menuItem(QStringLiteral("mnuQS"))->trigger();
    gui_->main.menuItem(QStringLiteral("mnuAbout"))->trigger();
    gui_->main.menuItem(QStringLiteral("mnuPrinterSetup"))->trigger();
    QCOMPARE(gui_->dialogs.shown.size(), 3);
    QCOMPARE(gui_->dialogs.shown[0].text, QStringLiteral("frmQS"));
    QCOMPARE(gui_->dialogs.shown[0].title, QStringLiteral("Thesaro Help"));
    QCOMPARE(gui_->dialogs.shown[1].text, QStringLiteral("frmAbout"));
    QCOMPARE(gui_->dialogs.shown[1].title, QStringLiteral("About Thesaro ME"));
    QCOMPARE(gui_->dialogs.shown[2].kind, QStringLiteral("printer"));
    QCOMPARE(gui_->dialogs.shown[2].title, QStringLiteral("Printer Setup"));

    // Contents opens no dialog; it opens one MDI window whose browser shows the local help page.
    gui_->main.menuItem(QStringLiteral("mnuHelpContents"))->trigger();
    const auto windows = gui_->main.mdiArea()->subWindowList();
    QCOMPARE(windows.size(), 1);
    auto* page = windows.first()->widget()->findChild<QTextBrowser*>();
    QVERIFY(page->source().toLocalFile().endsWith(QLatin1String("/thesarohlp.html")));
    QVERIFY(page->toPlainText().contains(QLatin1String("Thesaro ME")));
}

void TestMainWindow::printActiveWindow()
{
    // With no active window there is nothing to print, only a message.
    gui_->main.menuItem(QStringLiteral("mnuPrintForm"))->trigger();
    QCOMPARE(gui_->dialogs.texts(), QStringList{QStringLiteral("The form can't be printed.")});

    gui_->main.show();
    // Once an active browser window exists, printing writes a non-empty PDF into the session's
    // folder.
    gui_->main.openBrowser(QStringLiteral("about:blank"));
    gui_->main.menuItem(QStringLiteral("mnuPrintForm"))->trigger();
    QCOMPARE(gui_->dialogs.shown.size(), 1);
    QVERIFY(QFileInfo(gui_->dir.filePath(QStringLiteral("printed.pdf"))).size() > 0);
}

void TestMainWindow::windows_openAndCascadeAtAReadableSize()
{
    gui_->main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gui_->main));
    gui_->main.openBrowser(QStringLiteral("about:blank"));
    gui_->main.openBrowser(QStringLiteral("about:blank"));
    const QSize area = gui_->main.mdiArea()->viewport()->size();
    const auto readable = [&] {
        for (QMdiSubWindow* sub : gui_->main.mdiArea()->subWindowList()) {
            // Each window must cover two thirds of the area both ways: a 900x600 viewport needs at
            // least 600x400.
            if (sub->width() < area.width() * 2 / 3 || sub->height() < area.height() * 2 / 3)
                return false;
        }
        return true;
    };
    QVERIFY(readable());
    gui_->main.menuItem(QStringLiteral("mnuCascade"))->trigger();
    QVERIFY(readable());
    // Two tiled windows share the area without covering each other.
    gui_->main.menuItem(QStringLiteral("mnuTile"))->trigger();
    const auto windows = gui_->main.mdiArea()->subWindowList();
    QVERIFY(!windows[0]->geometry().intersects(windows[1]->geometry()));
    for (QMdiSubWindow* sub : windows)
        QVERIFY(sub->width() * sub->height() >= area.width() * area.height() * 2 / 5);
}

void TestMainWindow::mainWindow_remembersItsSize()
{
    gui_->main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gui_->main));
    gui_->main.resize(777, 555);
    // Closing stores the size; the next session's frame must open at it.
    gui_->main.close();
    gui_.reset();
    gui_ = std::make_unique<GuiSession>(GuiSession::FrameOnly);
    QCOMPARE(gui_->main.size(), QSize(777, 555));
}

void TestMainWindow::mainWindow_firstOpensWithinTheScreen()
{
    gui_.reset();
    // Without the saved "Window" settings, the frame opens with its first-run geometry.
    db::programSettings()->remove(QStringLiteral("Window"));
    gui_ = std::make_unique<GuiSession>(GuiSession::FrameOnly);
    gui_->main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gui_->main));
    const QRect work = gui_->main.screen()->availableGeometry();
    QVERIFY(work.contains(gui_->main.geometry()));
    // At least three quarters of the usable width, e.g. 1440 pixels on a 1920-pixel screen.
    QVERIFY(gui_->main.width() >= work.width() * 3 / 4);
}

void TestMainWindow::fieldBar_foldsWhereTheWindowIsNarrow()
{
    app::EditPanel& panel = *gui_->main.picEditToolBar();
    // A long entry makes the combo box ask for a wide field.
    panel.DBComboSlots->setEditText(QStringLiteral("Counter-arguments of the Sub-Headings"));
    panel.show();
    gui_->main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gui_->main));
    gui_->main.resize(2000, gui_->main.height());
    // The panel lays itself out after resizes, so the checks wait with QTRY.
    QTRY_VERIFY(!panel.isFolded());
    // As narrow as the window may become: two rows, and no field below its readable width.
    gui_->main.resize(gui_->main.minimumSizeHint().width(), gui_->main.height());
    QTRY_VERIFY(panel.isFolded());
    const auto fieldsWhole = [&] {
        for (QWidget* field : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // A field whose maximum width is below its hint can only reach the maximum, so the
            // smaller of the two is the bar.
            if (field->width() < std::min(field->minimumSizeHint().width(), field->maximumWidth()))
                return false;
        }
        return true;
    };
    QTRY_VERIFY(fieldsWhole());
}

void TestMainWindow::toolbarCommand_togglesToolbar()
{
    gui_->main.show();
    QAction* item = gui_->main.menuItem(QStringLiteral("mnuNPToolbar"));
    // The toolbar starts shown and ticked, so the first trigger hides it and the second shows it
    // again.
    item->trigger();
    QVERIFY(!item->isChecked());
    QVERIFY(gui_->main.npToolbar()->isHidden());
    item->trigger();
    QVERIFY(item->isChecked());
    QVERIFY(!gui_->main.npToolbar()->isHidden());
}

void TestMainWindow::laterCommands_sayTheyAreNotAvailable()
{
    gui_->main.menuItem(QStringLiteral("mnuBiblio"))->trigger();
    // The message quotes the caption without its mnemonic ampersand.
    QCOMPARE(gui_->dialogs.texts(),
             QStringList{QStringLiteral("\"Bibliography\" is not available in this version of Thesaro ME.")});
}

void TestMainWindow::rightClickOnBackground_dropsWindowMenu()
{
    gui_->main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gui_->main));
    // A right-click on the empty MDI background pops up the Window menu.
    QTest::mouseClick(gui_->main.mdiArea()->viewport(), Qt::RightButton);
    QMenu* windows = gui_->main.menu(QStringLiteral("mnuWindows"));
    QTRY_VERIFY(windows->isVisible());
    // Hidden again so no open popup is left behind.
    windows->hide();
}

void TestMainWindow::dialogs_fitOnTheScreen()
{
    gui_->main.show();
    QApplication::setActiveWindow(&gui_->main);
    const QRect screen = gui_->main.screen()->availableGeometry();
    QDialog huge(&gui_->main);
    // Three times the screen both ways; the frame must shrink it to fit once it is shown.
    huge.resize(screen.width() * 3, screen.height() * 3);
    huge.show();
    QVERIFY(huge.width() <= screen.width() && huge.height() <= screen.height());

    // A long prompt wraps: the box stays on the screen, and its field keeps a usable width.
    app::setDialogs(nullptr); // the real input box
    QString prompt;
    for (int i = 0; i < 40; ++i)
        prompt += QStringLiteral("Enter a file name for your bibliography - do not add an extension. ");
    QSize seen;
    int field = 0;
    // A zero-delay timer fires inside the input box's own event loop. It measures the box and its
    // field, then rejects the box so inputBox returns.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen = box->frameGeometry().size();
        field = box->findChild<QLineEdit*>()->width();
        box->reject();
    });
    // Rejected, so inputBox must report no answer.
    QVERIFY(!app::dialogs().inputBox(prompt, QStringLiteral("Thesaro 32"), QStringLiteral("Essay_Biblio")));
    QVERIFY2(seen.width() <= screen.width() && seen.height() <= screen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(seen.width()).arg(seen.height())));
    QVERIFY(field >= 200);
    // The recorder is put back so cleanup and later code use it again.
    app::setDialogs(&gui_->dialogs);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
