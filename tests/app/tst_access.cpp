#include "app/folderpicker.h"
#include "app/frmabout.h"
#include "app/frmloaddb.h"
#include "app/frmloadrecent.h"
#include "app/frmnewdb.h"
#include "app/frmutils.h"
#include "app/mdiform1.h"
#include "biblio/frmbibliography.h"
#include "db/programstate.h"
#include "fixtures.h"
#include "guisession.h"
#include "links/frmhalvionwizard.h"
#include "outline/outlineview.h"
#include "platform/controls/filelists.h"
#include "platform/controls/keyedtree.h"
#include "search/frmsearch.h"
#include "sheet/frmsearchsheet.h"
#include "sheet/sheetview.h"
#include "tree/frmtree.h"
#include "tree/treeview.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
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
        if (!w->isVisibleTo(window) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled())
            continue;
        if (qobject_cast<QAbstractItemView*>(w->parentWidget()))
            continue; // an open cell editor: the view names it
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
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
    do {
        w = w->nextInFocusChain();
        if (w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()
            && window->isAncestorOf(w))
            out << w;
    } while (w != window);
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
        gui_ = std::make_unique<GuiSession>();
        path_ = fixtures::newProject(gui_->dir.path());
        const jet::Database d = fixtures::open(path_);
        fixtures::addTitleRow(d, QStringLiteral("Access"));
        fixtures::addNote(d, QStringLiteral("Alpha"), QStringLiteral("A one"), QStringLiteral("First"));
        fixtures::addNote(d, QStringLiteral("Beta"), QStringLiteral("B one"), QStringLiteral("Second"));
        db::programState().setProjectPath(path_);
        gui_->main.show();
    }
    void cleanup() { gui_.reset(); }

    void views_data()
    {
        QTest::addColumn<QString>("view");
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
        QCOMPARE(unnamed(&gui_->main).join(QStringLiteral(", ")), QString());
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
        for (const char* d :
             {"open", "recent", "new", "options", "utilities", "about", "search", "filter", "bibliography", "wizard"})
            QTest::newRow(d) << d;
    }
    void dialogs()
    {
        QFETCH(QString, dialog);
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
        w->show();
        QCOMPARE(unnamed(w.get()).join(QStringLiteral(", ")), QString());
        // Tab goes down the window, and back up only into a column further right.
        const QList<QWidget*> chain = tabChain(w.get());
        QVERIFY(!chain.isEmpty());
        for (qsizetype i = 1; i < chain.size(); ++i) {
            const QPoint before = chain[i - 1]->mapTo(w.get(), QPoint()), at = chain[i]->mapTo(w.get(), QPoint());
            if (at.y() < before.y() - 40 && at.x() <= before.x() + 40)
                QFAIL(qPrintable(QStringLiteral("Tab goes back up from %1 to %2")
                                     .arg(chain[i - 1]->objectName(), chain[i]->objectName())));
        }
        // Esc cancels a dialog.
        if (auto* d = qobject_cast<QDialog*>(w.get())) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Escape);
            QVERIFY(!d->isVisible());
        }
    }

    // Every file the chooser's list draws is a row a screen reader reaches, by its name.
    void projectChooser_filesAreRowsByName()
    {
        QTemporaryDir folder;
        QStringList names{QStringLiteral("Ärger & <Co>.tdb"), QStringLiteral("essay.tdb"), QStringLiteral("zeta.tdb")};
        for (const QString& name : names)
            fixtures::newProject(folder.path(), name);
        app::frmLoadDB chooser(&gui_->main);
        chooser.picker->showFolder(folder.path());
        chooser.show();
        controls::FileList* files = chooser.picker->filFind;
        QTRY_COMPARE(files->model()->rowCount(files->rootIndex()), 3);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(files);
        QVERIFY(list);
        QStringList read;
        for (int i = 0; i < list->childCount(); ++i)
            read << list->child(i)->text(QAccessible::Name);
        read.sort();
        names.sort();
        QCOMPARE(read, names);
    }

private:
    std::unique_ptr<GuiSession> gui_;
    QString path_;
};

QTEST_MAIN(TestAccess)
#include "tst_access.moc"
