/*
 * Exercises the routes out of the main window's views and child windows, driving menus, buttons
 * and keys as a user does, and checks after each step which views and frames remain in the MDI
 * area. project builds a database with a title, three notes, a link and a source, and choose opens
 * it through the project chooser with a named button. openView first runs posted events and
 * deferred deletions through settle, then reports the open views and flags any frame whose widget
 * is gone. The same main window is reused across project switches within a test, so leftovers from
 * earlier steps show up in later counts.
 */
#include "app/folderpicker.h"
#include "app/frmloaddb.h"
#include "app/mdiform1.h"
#include "biblio/frmbibliography.h"
#include "db/programstate.h"
#include "fixtures.h"
#include "guisession.h"
#include "links/frmhalvionwizard.h"
#include "links/frmlinks.h"
#include "outline/frmoutline.h"
#include "outline/outlineview.h"
#include "platform/controls/filelists.h"
#include "platform/controls/keyedtree.h"
#include "search/searchcommands.h"
#include "sheet/frmsearchsheet.h"
#include "sheet/frmsheetview.h"
#include "sheet/notessheetmodel.h"
#include "sheet/sheetview.h"
#include "tree/frmnote.h"
#include "tree/frmtree.h"
#include "tree/treeview.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Every way out of every window: the window's own closing rules run once, its frame goes
// with it, and switching views back and forth with other windows opened and closed in
// between leaves nothing behind (run under the sanitizers by scripts/test).
class TestClosing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void everyViewSwitch_inOneRun();
    void closeCommands_takeTheFrameAlong_data();
    void closeCommands_takeTheFrameAlong();
    void escape_keepsTheClosingRules_data();
    void escape_keepsTheClosingRules();
    void bibliographyWithAnEdit_keepsTheViewOpen();

private:
    QString project(const QString& name, const QString& title);
    void choose(const QString& path, const char* button);
    void trigger(const char* item) { gui_->main.menuItem(QString::fromLatin1(item))->trigger(); }
    // Queued commands run, closed windows go.
    static void settle()
    {
        // Posted events go before deferred deletions, so queued commands that close windows have
        // scheduled their deletions before those are run.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The one view open now ("" for none); fails on a frame left without its window.
    QString openView();
    void openTreeOn(const QString& path);
    // Chooses an item of the Outline View's own File menu with the keyboard, as a user does.
    void outlineFileMenu(const char* item);
    void selectSubHeading(const QString& subHeading);

    std::unique_ptr<GuiSession> gui_;
};

void TestClosing::init()
{
    gui_ = std::make_unique<GuiSession>();
    // A fixed size gives the MDI area and the popped-up menus known screen coordinates.
    gui_->main.resize(1366, 768);
    gui_->main.show();
}

void TestClosing::cleanup()
{
    gui_.reset();
    // Deletions scheduled while the session's windows closed are run before the next test builds a
    // new session.
    settle();
    gui_.reset();
}

QString TestClosing::project(const QString& name, const QString& title)
{
    const QString path = fixtures::newProject(gui_->dir.path(), name);
    const jet::Database d = fixtures::open(path);
    fixtures::addTitleRow(d, title);
    // An ampersand and angle brackets in a note and Greek text in a sub-heading travel along every
    // route.
    fixtures::addNote(d, QStringLiteral("Rivers"), QStringLiteral("Rhine"), QStringLiteral("Long & <wide>"));
    fixtures::addNote(d, QStringLiteral("Rivers"), QStringLiteral("Δούναβης"), QStringLiteral("Blue"));
    fixtures::addNote(d, QStringLiteral("Lakes"), QStringLiteral("Constance"), QStringLiteral("Deep"));
    fixtures::addLink(d, QStringLiteral("Rhine"), QStringLiteral("Constance"));
    // One source with author Ann, which the Bibliography test edits.
    d.execute(QStringLiteral("INSERT INTO tblSources (SourceShortName, Author) VALUES ('Smith', 'Ann')"));
    return path;
}

void TestClosing::choose(const QString& path, const char* button)
{
    trigger("mnuOpenDB"); // the chooser is modal: the scripted dialogs only note it
    app::frmLoadDB* chooser = gui_->main.projectChooser();
    chooser->picker->showFolder(QFileInfo(path).absolutePath());
    chooser->picker->filFind->selectFile(QFileInfo(path).fileName());
    QTRY_COMPARE(chooser->picker->filFind->fileName(), QFileInfo(path).fileName());
    // The button is found by object name, so button must name one of the chooser's commands, such
    // as cmdDBase.
    chooser->findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

QString TestClosing::openView()
{
    settle();
    QStringList views;
    for (QMdiSubWindow* sub : gui_->main.mdiArea()->subWindowList()) {
        // A frame whose widget was deleted counts as left behind; the returned text makes any view
        // comparison fail.
        if (!sub->widget()) {
            qWarning("a frame without its window");
            return QStringLiteral("empty frame");
        }
        const QString name = sub->widget()->objectName();
        // Only the three main views are listed; frames of notes, Links or the Bibliography are
        // ignored.
        if (name == QLatin1String("frmTree") || name == QLatin1String("frmOutline")
            || name == QLatin1String("frmSheetView"))
            views << name;
    }
    return views.join(QLatin1Char(','));
}

void TestClosing::openTreeOn(const QString& path)
{
    db::programState().setProjectPath(path);
    QVERIFY(tree::OpenTreeView());
}

void TestClosing::outlineFileMenu(const char* item)
{
    outline::frmOutline* view = outline::frmOutline::instance();
    QVERIFY(view);
    auto* file = view->findChild<QMenu*>(QStringLiteral("mnuFile"));
    // The menu is popped up as a real window so the key travels the same path as a user's.
    file->popup(gui_->main.mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    // Activating the item and pressing Return triggers it through the menu rather than by calling
    // trigger directly.
    file->setActiveAction(view->menuItem(QString::fromLatin1(item)));
    QTest::keyClick(file, Qt::Key_Return);
}

void TestClosing::selectSubHeading(const QString& subHeading)
{
    tree::frmTree* view = tree::frmTree::instance();
    // Nodes are keyed by level2 plus the lower-cased sub-heading.
    QTreeWidgetItem* node = view->TreeView1->node(QStringLiteral("level2") + subHeading.toLower());
    view->TreeView1->setCurrentItem(node);
    // setCurrentItem emits no click, so the click handler is called as a user's click would call
    // it.
    view->TreeView1_NodeClick(node);
}

void TestClosing::everyViewSwitch_inOneRun()
{
    const QString first = project(QStringLiteral("first.tdb"), QStringLiteral("First & <one>"));
    const QString second = project(QStringLiteral("Δεύτερο.tdb"), QStringLiteral("Second"));

    choose(first, "cmdDBase");
    QCOMPARE(openView(), QStringLiteral("frmTree"));
    // The Bibliography, closed with its own Close command, then the Outline View.
    trigger("mnuBiblio");
    // The Bibliography closed by its own menu command must leave only the Tree View's frame.
    biblio::frmBibliography::instance()->findChild<QAction*>(QStringLiteral("mnuClose"))->trigger();
    QCOMPARE(openView(), QStringLiteral("frmTree"));
    QCOMPARE(gui_->main.mdiArea()->subWindowList().size(), 1);
    trigger("mnuOutline");
    QCOMPARE(openView(), QStringLiteral("frmOutline"));
    // Back from the Outline View's own menu.
    outlineFileMenu("mnuOpenDB");
    QCOMPARE(openView(), QStringLiteral("frmTree"));

    // A note window, the Links window and the Search dialog come and go.
    selectSubHeading(QStringLiteral("Rhine"));
    // FileNew opens one note window, which is then cancelled with its own button.
    tree::FileNew(*tree::frmTree::instance());
    QCOMPARE(gui_->main.findChildren<tree::frmNote*>().size(), 1);
    gui_->main.findChild<tree::frmNote*>()->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    QCOMPARE(openView(), QStringLiteral("frmTree"));
    QCOMPARE(gui_->main.mdiArea()->subWindowList().size(), 1);
    {
        // Links is built on the stack and closed with Esc, outside the MDI area.
        links::frmLinks window(*tree::frmTree::instance(), tree::frmTree::instance());
        window.show();
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }
    trigger("mnuSearch");
    trigger("mnuDatasheet");
    QCOMPARE(openView(), QStringLiteral("frmSheetView"));

    // The filter sheet, left with Esc, then back to the Tree View.
    trigger("mnuFilter");
    QVERIFY(sheet::frmSearchSheet::instance());
    QTest::keyClick(sheet::frmSearchSheet::instance(), Qt::Key_Escape);
    settle();
    QVERIFY(!sheet::frmSearchSheet::instance());
    trigger("mnuCloseDSOpenDB");
    QCOMPARE(openView(), QStringLiteral("frmTree"));

    // A note window and the Bibliography open while the view is switched: they go first.
    selectSubHeading(QStringLiteral("Δούναβης"));
    tree::FileNew(*tree::frmTree::instance());
    trigger("mnuBiblio");
    // Switching to the datasheet with a note window and the Bibliography open must close both
    // first, leaving one frame.
    trigger("mnuDatasheet");
    QCOMPARE(openView(), QStringLiteral("frmSheetView"));
    QCOMPARE(gui_->main.mdiArea()->subWindowList().size(), 1);
    trigger("mnuBiblio");
    // Closing the datasheet outright, with the Bibliography open, leaves no view and no frames.
    trigger("mnuCloseDSheet");
    QCOMPARE(openView(), QString());
    QVERIFY(gui_->main.mdiArea()->subWindowList().isEmpty());

    // A second project in the same run, in every view.
    choose(second, "cmdOutline");
    QCOMPARE(openView(), QStringLiteral("frmOutline"));
    QCOMPARE(db::programState().stDBPath, second);
    trigger("mnuBiblio");
    outlineFileMenu("mnuClose");
    QCOMPARE(openView(), QString());
    QVERIFY(gui_->main.mdiArea()->subWindowList().isEmpty());
    choose(second, "cmdDatasheet");
    QCOMPARE(openView(), QStringLiteral("frmSheetView"));
    trigger("mnuCloseDSOpenDB");
    QCOMPARE(openView(), QStringLiteral("frmTree"));
    trigger("mnuOutline");
    outlineFileMenu("mnuOpenDB");
    QCOMPARE(openView(), QStringLiteral("frmTree"));

    // Exit with windows open.
    trigger("mnuBiblio");
    selectSubHeading(QStringLiteral("Rhine"));
    tree::FileNew(*tree::frmTree::instance());
    // Exit with the Bibliography and a note window open must clear every frame.
    trigger("mnuExit");
    QCOMPARE(openView(), QString());
    QVERIFY(gui_->main.mdiArea()->subWindowList().isEmpty());
}

void TestClosing::closeCommands_takeTheFrameAlong_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("route");
    // Six rows: each child window paired with each route out.
    for (const char* window : {"bibliography", "note"}) {
        for (const char* route : {"command", "close box", "Exit"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(window), QLatin1String(route))))
                << window << route;
    }
}

void TestClosing::closeCommands_takeTheFrameAlong()
{
    QFETCH(QString, window);
    QFETCH(QString, route);
    openTreeOn(project(QStringLiteral("p.tdb"), QStringLiteral("P")));
    QWidget* child = nullptr;
    if (window == QLatin1String("bibliography")) {
        trigger("mnuBiblio");
        child = biblio::frmBibliography::instance();
    } else {
        selectSubHeading(QStringLiteral("Rhine"));
        tree::FileNew(*tree::frmTree::instance());
        child = gui_->main.findChild<tree::frmNote*>();
    }
    QVERIFY(child);
    // Two frames: the Tree View and the child just opened.
    QCOMPARE(gui_->main.mdiArea()->subWindowList().size(), 2);
    if (route == QLatin1String("command")) {
        // A window with a Close action is closed through it; otherwise the Cancel button is
        // clicked.
        if (auto* close = child->findChild<QAction*>(QStringLiteral("mnuClose")))
            close->trigger();
        else
            child->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    } else if (route == QLatin1String("close box")) {
        // Closing the frame, as its close box does, must be accepted.
        QVERIFY(qobject_cast<QMdiSubWindow*>(child->parentWidget())->close());
    } else {
        trigger("mnuExit");
    }
    settle();
    for (QMdiSubWindow* sub : gui_->main.mdiArea()->subWindowList())
        QVERIFY(sub->widget());
    // Every remaining frame must still hold its widget; only the Tree View's remains unless Exit
    // closed everything.
    QCOMPARE(gui_->main.mdiArea()->subWindowList().size(), route == QLatin1String("Exit") ? 0 : 1);
}

void TestClosing::escape_keepsTheClosingRules_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("Links with an addition pending: asked, No keeps it") << "links";
    QTest::newRow("filter sheet: the filter goes with it") << "filter";
    QTest::newRow("link generator while generating: cancelled, stays") << "generator";
}

void TestClosing::escape_keepsTheClosingRules()
{
    QFETCH(QString, dialog);
    const QString path = project(QStringLiteral("p.tdb"), QStringLiteral("P"));
    const auto linkCount = [&] {
        return fixtures::rows(fixtures::open(path), QStringLiteral("SELECT count(*) FROM Links"));
    };
    if (dialog == QLatin1String("links")) {
        openTreeOn(path);
        selectSubHeading(QStringLiteral("Rhine"));
        links::frmLinks window(*tree::frmTree::instance(), tree::frmTree::instance());
        window.show();
        // AddLink leaves an unsaved addition, so Esc must ask before leaving.
        window.AddLink();
        // No keeps the window open; the next Esc, answered Yes, closes it.
        gui_->dialogs.answers << int(QMessageBox::No);
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(gui_->dialogs.last().text,
                 QStringLiteral("You have not saved your edits. Do you still want to exit Links?"));
        QVERIFY(window.isVisible());
        gui_->dialogs.answers << int(QMessageBox::Yes);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    } else if (dialog == QLatin1String("filter")) {
        db::programState().setProjectPath(path);
        db::programState().bDatasheetMode = true;
        QVERIFY(sheet::OpenSheetView());
        sheet::frmSheetView* view = sheet::frmSheetView::instance();
        // The unfiltered row count, compared after the filter is applied and again after Esc.
        const int all = view->model()->rowCount();
        trigger("mnuFilter");
        sheet::frmSearchSheet* filter = sheet::frmSearchSheet::instance();
        filter->DBComboSlots->setEditText(QStringLiteral("Lakes"));
        filter->cmdHeading->click();
        QVERIFY(view->model()->rowCount() < all);
        QTest::keyClick(filter, Qt::Key_Escape);
        QCOMPARE(view->model()->rowCount(), all);
        // Esc drops the filter along with the filter window.
        QCOMPARE(view->model()->filter().by, db::SheetFilter::All);
    } else {
        const jet::Database d = fixtures::open(path);
        // Thirty extra notes contain salt, so generation has links to write when Esc arrives.
        for (int i = 0; i < 30; ++i)
            fixtures::addNote(d, QStringLiteral("Seas"), QStringLiteral("Sea %1").arg(i), QStringLiteral("salt water"));
        db::programState().setProjectPath(path);
        links::frmHalvionWizard window;
        QVERIFY(window.load());
        window.show();
        window.txtLinkString->setText(QStringLiteral("salt"));
        window.lstFields->setCurrentRow(2); // the Notes
        // Esc pressed while the Links are written.
        QTimer::singleShot(0, &window, [&window] { QTest::keyClick(&window, Qt::Key_Escape); });
        window.OK();
        QCOMPARE(window.lblMessage->text(), QStringLiteral("Generation cancelled: no Links were added."));
        QVERIFY(window.isVisible());
        // Only the fixture's one link remains: the cancelled run added none.
        QCOMPARE(linkCount(), QStringList{QStringLiteral("1")});
        // With nothing running, a second Esc closes the window.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }
}

void TestClosing::bibliographyWithAnEdit_keepsTheViewOpen()
{
    const QString path = project(QStringLiteral("p.tdb"), QStringLiteral("P"));
    openTreeOn(path);
    trigger("mnuBiblio");
    biblio::frmBibliography* window = biblio::frmBibliography::instance();
    // Appends to the existing author Ann, leaving an unsaved edit.
    QTest::keyClicks(window->txtAuthor, QStringLiteral(" Jr."));
    // No: the Bibliography keeps its edit and the view stays with it.
    gui_->dialogs.answers << int(QMessageBox::No);
    // Switching views must ask about the edit; answering No keeps the Tree View and the typed
    // text.
    trigger("mnuOutline");
    QCOMPARE(gui_->dialogs.last().text,
             QStringLiteral("You have not saved your edits. Do you still want to exit the Bibliography?"));
    QCOMPARE(openView(), QStringLiteral("frmTree"));
    QCOMPARE(window->txtAuthor->text(), QStringLiteral("Ann Jr."));
    // After saving, the same switch reaches the Outline View and the edit is in the database.
    window->cmdSave->click();
    trigger("mnuOutline");
    QCOMPARE(openView(), QStringLiteral("frmOutline"));
    QCOMPARE(fixtures::rows(fixtures::open(path), QStringLiteral("SELECT Author FROM tblSources")),
             QStringList{QStringLiteral("Ann Jr.")});
}

QTEST_MAIN(TestClosing)
#include "tst_closing.moc"
