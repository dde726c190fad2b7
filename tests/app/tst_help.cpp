#include "app/mdiform1.h"
#include "biblio/frmbibliography.h"
#include "db/folders.h"
#include "db/programstate.h"
#include "fixtures.h"
#include "guisession.h"
#include "outline/outlineview.h"
#include "sheet/sheetview.h"
#include "tree/treeview.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

namespace {

// A help page as the writer reads it, its blanks made single.
QString pageText(const QString& name)
{
    QFile file(db::programFile(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextDocument page;
    page.setHtml(QString::fromUtf8(file.readAll()));
    return page.toPlainText().simplified();
}

// A caption as the help names it: no access marks, no dots, no key written into it.
QString named(QString caption)
{
    caption.remove(QLatin1Char('&'));
    caption = caption.section(QStringLiteral("  "), 0, 0).trimmed();
    if (caption.endsWith(QLatin1String("...")))
        caption.chop(3);
    return caption.trimmed();
}

// The commands a writer can see on a window's menu bars (the Edit menu counts though it
// shows only while a Note has the keyboard), and their keys.
void collect(const QWidget* window, QStringList& commands, QStringList& keys)
{
    QList<QMenu*> menus;
    for (const QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        for (QAction* a : bar->actions()) {
            if (a->menu() && (a->isVisible() || a->objectName() == QLatin1String("mnuEdit")))
                menus << a->menu();
            else if (a->isVisible())
                commands << named(a->text());
        }
    }
    while (!menus.isEmpty()) {
        QMenu* menu = menus.takeFirst();
        for (QAction* a : menu->actions()) {
            if (!a->isVisible() || a->isSeparator() || a->objectName().startsWith(QLatin1String("mnuRecentFile")))
                continue;
            commands << named(a->text());
            if (a->menu())
                menus << a->menu();
            for (const QKeySequence& key : a->shortcuts())
                keys << key.toString(QKeySequence::PortableText);
        }
    }
}

} // namespace

// Help describes the program as it is: every command a writer can see in a menu or on the
// Bibliography's buttons, and every key of a command, is named in it. A command added
// later brings its page with it.
class TestHelp : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        gui_ = std::make_unique<GuiSession>();
        path_ = gui_->showProject(QStringLiteral("Help"), {{"Alpha", "A one", "First"}});
    }
    void cleanup() { gui_.reset(); }

    void pages_nameEveryCommandAndKey_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("page");
        QTest::newRow("no project") << "none"
                                    << "thesarohlp.html";
        QTest::newRow("Tree View") << "tree"
                                   << "thesarohlp.html";
        QTest::newRow("Datasheet View") << "datasheet"
                                        << "thesarohlp.html";
        QTest::newRow("Bibliography") << "bibliography"
                                      << "thesarohlp.html";
        QTest::newRow("Outline View") << "outline"
                                      << "thesaro2k.html";
    }
    void pages_nameEveryCommandAndKey()
    {
        QFETCH(QString, view);
        QFETCH(QString, page);
        const QString text = pageText(page);
        QVERIFY(!text.isEmpty());
        QStringList commands, keys;
        std::unique_ptr<biblio::frmBibliography> bibliography;
        if (view == QLatin1String("tree"))
            QVERIFY(tree::OpenTreeView());
        else if (view == QLatin1String("datasheet"))
            QVERIFY(sheet::OpenSheetView());
        else if (view == QLatin1String("outline"))
            QVERIFY(outline::OpenOutlineView());
        if (view == QLatin1String("bibliography")) {
            QVERIFY(tree::OpenTreeView());
            bibliography = std::make_unique<biblio::frmBibliography>();
            collect(bibliography.get(), commands, keys);
            for (const QPushButton* b : bibliography->findChildren<QPushButton*>())
                commands << named(b->text());
        } else {
            collect(&gui_->main, commands, keys);
        }
        QStringList missing;
        for (const QString& name : std::as_const(commands) + keys) {
            if (!name.isEmpty() && !text.contains(name) && !missing.contains(name))
                missing << name;
        }
        QCOMPARE(missing.join(QStringLiteral(", ")), QString());
    }

private:
    std::unique_ptr<GuiSession> gui_;
    QString path_;
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
