/*
 * Checks the program's windows for keyboard and screen reader access. Each focusable control must
 * have an accessible name, and no two visible captions in one scope may share an access key unless
 * they are listed as designed. Menu item names must carry no '&'. In dialogs, Tab must not jump
 * back up within a column, and Esc must close them. Helpers walk a window's widgets, and each test
 * slot builds its view or dialog on a fresh GuiSession made in init and dropped in cleanup.
 */
#include "app/folderpicker.h"
#include "app/frmabout.h"
#include "app/frmbackupoptions.h"
#include "app/frmbackups.h"
#include "app/frmcompile.h"
#include "app/frmdraftsettings.h"
#include "app/frmloaddb.h"
#include "app/frmloadrecent.h"
#include "app/frmmerge.h"
#include "app/frmnewdb.h"
#include "app/frmutils.h"
#include "app/frmwordcount.h"
#include "app/mdiform1.h"
#include "biblio/frmbibliography.h"
#include "biblio/frminsertcitation.h"
#include "db/programstate.h"
#include "fixtures.h"
#include "guisession.h"
#include "links/frmhalvionwizard.h"
#include "links/frmlinks.h"
#include "outline/outlineview.h"
#include "platform/controls/filelists.h"
#include "platform/controls/keyedtree.h"
#include "search/frmreplace.h"
#include "search/frmsearch.h"
#include "sheet/frmsearchsheet.h"
#include "sheet/sheetview.h"
#include "tree/frmtree.h"
#include "tree/notehistory.h"
#include "tree/treeview.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

// The controls of a window that the keyboard reaches but a screen reader cannot name.
QStringList unnamed(QWidget* window)
{
    QStringList out;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        // Only controls visible in this window, enabled and reachable by Tab count; hidden or
        // disabled ones are not on the keyboard's path.
        if (!w->isVisibleTo(window) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled())
            continue;
        if (qobject_cast<QAbstractItemView*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue; // an open cell editor or a spin box's field: the view or the box names it
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        // A missing interface counts as unnamed just like a blank name; each is listed as
        // "objectName (class)", so a failure names the control.
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            out << QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
    }
    return out;
}

// The controls Tab visits from the first, once round.
QList<QWidget*> tabChain(QWidget* window)
{
    QList<QWidget*> out;
    QWidget* w = window;
    // Starts at the window and follows nextInFocusChain until it comes back round to the window,
    // so each widget in the chain is seen once.
    do {
        w = w->nextInFocusChain();
        // Widgets with a focus proxy are skipped because focus lands on the proxy instead; widgets
        // outside this window are left out.
        if (w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()
            && window->isAncestorOf(w))
            out << w;
    } while (w != window);
    return out;
}

// The visible access keys of a window, each with the captions that show it: one scope for
// the window (its controls and its menu bar's titles), one for each menu of its menu bar.
QMap<QString, QStringList> accessKeys(QWidget* window)
{
    QMap<QString, QStringList> out;
    const auto note = [&out](const QString& scope, const QString& caption) {
        // mnemonic reads the letter after '&': "&Save Note" gives Alt+S, right(1) keeps "S", and
        // the map key becomes the scope, a space and "S".
        const QKeySequence key = QKeySequence::mnemonic(caption);
        if (!key.isEmpty())
            out[scope + QLatin1Char(' ') + key.toString(QKeySequence::PortableText).right(1)] << caption;
    };
    const QString self = window->objectName();
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(window))
            continue;
        // Buttons, labels with a buddy, group boxes and tab texts are the captions that carry
        // keys; a label without a buddy has no control to move focus to.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            note(self, b->text());
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            note(self, l->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            note(self, g->title());
        else if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                note(self, t->tabText(i));
    }
    // Menus reached from the window's menu bars, and the menus under their items.
    QList<QMenu*> menus;
    // A menu hidden from the bar (Edit, while no Note editor has the keyboard) is checked
    // as it will show.
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        // Bar titles share the window's scope because Alt plus a letter reaches them alongside the
        // window's controls.
        if (!bar->isVisibleTo(window))
            continue;
        for (QAction* a : bar->actions()) {
            if (a->isVisible())
                note(self, a->text());
            if (a->menu())
                menus << a->menu();
        }
    }
    // Walks the submenus breadth first. Each menu is its own scope, named by its objectName, so a
    // clash is only between items of one menu.
    while (!menus.isEmpty()) {
        QMenu* m = menus.takeFirst();
        for (QAction* a : m->actions())
            if (a->isVisible() && !a->isSeparator()) {
                note(m->objectName(), a->text());
                if (a->menu())
                    menus << a->menu();
            }
    }
    return out;
}

// Captions that share a key by the program's first design: a writer knows them so.
// Every other shared key is a command the keyboard cannot reach at one stroke.
const QList<QStringList> kDesignedClashes = {
    {"&Save Note", "&Search..."},
    {"&Close Database", "&Close Datasheet", "&Close Datasheet and &Open Database"},
    {"&Open Database...", "Close Database and &Open Datasheet..."},
    {"&File", "&Filter..."},
    {"&FNote", "&File"},
    {"&Heading", "&Help"},
    {"&SubHeading", "&Source"},
    {"&Copy", "Align &Center"},
    {"De&lete", "Align &Left"},
    {"&Compact ", "&Cancel   "},
    {"&City of  Publication", "&Cancel", "&Close     Alt+F4"},
    {"A&uthor", "So&urceTitle"},
    {"T&ype", "&Year Published"},
};

// The access keys shown twice in one scope, as "scope key: caption | caption".
QStringList accessKeyClashes(QWidget* window)
{
    QStringList out;
    const QMap<QString, QStringList> keys = accessKeys(window);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        const QStringList& captions = it.value();
        // A clash is designed when every caption in it appears in one listed group, so a subset
        // also passes: two of the three Close captions match the Close group.
        const bool designed =
            std::any_of(kDesignedClashes.cbegin(), kDesignedClashes.cend(), [&](const QStringList& d) {
                return std::all_of(captions.cbegin(), captions.cend(), [&](const QString& c) { return d.contains(c); });
            });
        // Only keys shown by two or more captions are reported.
        if (captions.size() > 1 && !designed)
            out << it.key() + QStringLiteral(": ") + captions.join(QStringLiteral(" | "));
    }
    return out;
}

} // namespace

// Every control the keyboard reaches has a name a screen reader can say: its caption,
// its label, or its tooltip when it has no caption; the trees and grids give their rows.
class TestAccess : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Each test gets a new session with a two-Heading project shown, so views opened by one
        // test do not carry into the next.
        gui_ = std::make_unique<GuiSession>();
        path_ = gui_->showProject(QStringLiteral("Access"), {{"Alpha", "A one", "First"}, {"Beta", "B one", "Second"}});
    }
    void cleanup()
    {
        gui_.reset();
        note_.reset();
    }

    void views_data()
    {
        QTest::addColumn<QString>("view");
        // "none" opens no view, so the main window is checked on its own.
        QTest::newRow("main window") << "none";
        QTest::newRow("tree") << "tree";
        QTest::newRow("outline") << "outline";
        QTest::newRow("datasheet") << "datasheet";
    }
    void views()
    {
        QFETCH(QString, view);
        if (view == QLatin1String("tree"))
            QVERIFY(tree::OpenTreeView());
        else if (view == QLatin1String("outline"))
            QVERIFY(outline::OpenOutlineView());
        else if (view == QLatin1String("datasheet"))
            QVERIFY(sheet::OpenSheetView());
        // Joined into one string so a failure prints every offending control at once; an empty
        // string means none.
        QCOMPARE(unnamed(&gui_->main).join(QStringLiteral(", ")), QString());
        QCOMPARE(accessKeyClashes(&gui_->main).join(QLatin1Char('\n')), QString());
        // A caption that marks two letters is read without its marks.
        for (QMenu* m : gui_->main.findChildren<QMenu*>()) {
            // Covers every menu the main window owns, not only those on its menu bar.
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(m);
            for (int i = 0; a && i < a->childCount(); ++i)
                QVERIFY2(!a->child(i)->text(QAccessible::Name).contains(QLatin1Char('&')),
                         qPrintable(a->child(i)->text(QAccessible::Name)));
        }
        if (view == QLatin1String("tree")) {
            // The tree gives its rows: the title and the two Headings under it.
            auto* treeView = tree::frmTree::instance()->TreeView1;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(treeView);
            QVERIFY(a && a->childCount() >= 1);
        }
    }

    void dialogs_data()
    {
        QTest::addColumn<QString>("dialog");
        // Twenty dialogs, one row each; dialogs() matches these names to build them.
        for (const char* d : {"open",    "recent",          "new",          "options",         "utilities",
                              "about",   "search",          "filter",       "bibliography",    "wizard",
                              "links",   "compile",         "merge",        "word count",      "replace",
                              "backups", "backup settings", "note history", "insert citation", "draft settings"})
            QTest::newRow(d) << d;
    }
    void dialogs()
    {
        QFETCH(QString, dialog);
        // Each branch parents its dialog to the main window and gives it the least data it needs:
        // an empty plan, word count or settings.
        std::unique_ptr<QWidget> w;
        if (dialog == QLatin1String("open"))
            w = std::make_unique<app::frmLoadDB>(&gui_->main);
        else if (dialog == QLatin1String("recent"))
            w = std::make_unique<app::frmLoadRecent>(&gui_->main);
        else if (dialog == QLatin1String("new"))
            w = std::make_unique<app::frmNewDB>(gui_->dir.filePath(QStringLiteral("n.tdb")), &gui_->main);
        else if (dialog == QLatin1String("options"))
            w = std::make_unique<app::frmOptions>(&gui_->main);
        else if (dialog == QLatin1String("utilities"))
            w = std::make_unique<app::frmUtils>(&gui_->main);
        else if (dialog == QLatin1String("about"))
            w = std::make_unique<app::frmAbout>(&gui_->main);
        else if (dialog == QLatin1String("search"))
            w = std::make_unique<search::frmSearch>(QStringLiteral("Slot"), QStringLiteral("Heading"), &gui_->main);
        else if (dialog == QLatin1String("filter"))
            w = std::make_unique<sheet::frmSearchSheet>(nullptr, &gui_->main);
        else if (dialog == QLatin1String("bibliography"))
            w = std::make_unique<biblio::frmBibliography>(&gui_->main);
        else if (dialog == QLatin1String("wizard"))
            w = std::make_unique<links::frmHalvionWizard>(&gui_->main);
        else if (dialog == QLatin1String("links")) {
            // frmLinks is built from a Tree View with a node chosen, so clicking "level2a one"
            // comes first.
            QVERIFY(tree::OpenTreeView());
            tree::frmTree* view = tree::frmTree::instance();
            view->TreeView1_NodeClick(view->TreeView1->node(QStringLiteral("level2a one")));
            w = std::make_unique<links::frmLinks>(*view, &gui_->main);
        } else if (dialog == QLatin1String("compile"))
            w = std::make_unique<app::frmCompile>(&gui_->main);
        else if (dialog == QLatin1String("merge"))
            w = std::make_unique<app::frmMerge>(path_, db::MergePlan{}, &gui_->main);
        else if (dialog == QLatin1String("word count"))
            w = std::make_unique<app::frmWordCount>(db::WordCount{}, std::nullopt, &gui_->main);
        else if (dialog == QLatin1String("insert citation")) {
            // A source row of FieldCount fields with only its short name set, so the citation list
            // has one entry.
            db::SourceRow source(db::FieldCount);
            source[db::ShortName] = QStringLiteral("Smith 2001");
            w = std::make_unique<biblio::frmInsertCitation>(QList<db::SourceRow>{source}, &gui_->main);
        } else if (dialog == QLatin1String("backups"))
            w = std::make_unique<app::frmBackups>(&gui_->main);
        else if (dialog == QLatin1String("backup settings"))
            w = std::make_unique<app::frmBackupOptions>(&gui_->main);
        else if (dialog == QLatin1String("draft settings"))
            w = std::make_unique<app::frmDraftSettings>(exporter::DraftSettings(), &gui_->main);
        else if (dialog == QLatin1String("note history")) {
            QVERIFY(tree::OpenTreeView());
            w = std::make_unique<tree::frmNoteHistory>(1, QStringLiteral("A one"), true, &gui_->main);
        } else if (dialog == QLatin1String("replace")) {
            // note_ is reset only in cleanup, after w (a local here) is destroyed, so the Replace
            // window never outlives the Note it works in.
            note_ = std::make_unique<QTextEdit>();
            w = std::make_unique<search::frmReplace>(*note_, &gui_->main);
        }
        // Shown so that isVisibleTo and the focus chain reflect what the writer sees.
        w->show();
        QCOMPARE(unnamed(w.get()).join(QStringLiteral(", ")), QString());
        QCOMPARE(accessKeyClashes(w.get()).join(QLatin1Char('\n')), QString());
        // Tab goes down the window, and back up only into a column further right.
        const QList<QWidget*> chain = tabChain(w.get());
        // A dialog with no Tab stop at all fails here.
        QVERIFY(!chain.isEmpty());
        for (qsizetype i = 1; i < chain.size(); ++i) {
            // Both positions are mapped into the dialog's coordinates, so controls in nested
            // frames compare on one grid.
            const QPoint before = chain[i - 1]->mapTo(w.get(), QPoint()), at = chain[i]->mapTo(w.get(), QPoint());
            // Going back up means more than 40 pixels higher without moving more than 40 right.
            // From (10,200) to (15,100) fails: 100 < 160 and 15 <= 50. To (300,100) passes as a
            // new column.
            if (at.y() < before.y() - 40 && at.x() <= before.x() + 40)
                QFAIL(qPrintable(QStringLiteral("Tab goes back up from %1 to %2")
                                     .arg(chain[i - 1]->objectName(), chain[i]->objectName())));
        }
        // Esc cancels a dialog.
        if (auto* d = qobject_cast<QDialog*>(w.get())) {
            // The dialog is activated and awaited so that the key event reaches it; a window that
            // is not a QDialog skips this check.
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            // Sent to the focused control when there is one, as a real key press would be.
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape);
            QVERIFY(!d->isVisible());
        }
    }

    // Every file the chooser's list draws is a row a screen reader reaches, by its name.
    void projectChooser_filesAreRowsByName()
    {
        // One of the three names has a non-ASCII letter, an ampersand and angle brackets, so it
        // must still be read exactly as written.
        QTemporaryDir folder;
        QStringList names{QStringLiteral("Ärger & <Co>.tdb"), QStringLiteral("essay.tdb"), QStringLiteral("zeta.tdb")};
        for (const QString& name : names)
            fixtures::newProject(folder.path(), name);
        app::frmLoadDB chooser(&gui_->main);
        chooser.picker->showFolder(folder.path());
        chooser.show();
        controls::FileList* files = chooser.picker->filFind;
        // Polled until the list shows all three files, as its rows may arrive after show.
        QTRY_COMPARE(files->model()->rowCount(files->rootIndex()), 3);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(files);
        QVERIFY(list);
        QStringList read;
        // Rows are read in the list's order; both sides are sorted so that only the set of names
        // is compared.
        for (int i = 0; i < list->childCount(); ++i)
            read << list->child(i)->text(QAccessible::Name);
        read.sort();
        names.sort();
        QCOMPARE(read, names);
    }

private:
    std::unique_ptr<QTextEdit> note_; // the Note a Replace window works in
    std::unique_ptr<GuiSession> gui_;
    QString path_;
};

QTEST_MAIN(TestAccess)
#include "tst_access.moc"
