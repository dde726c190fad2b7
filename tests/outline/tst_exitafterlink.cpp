// The program ends cleanly after a Link was made, with the real sound played: nothing
// of the multimedia system may outlive the application object.

#include "app/mdiform1.h"
#include "childprocess.h"
#include "db/programstate.h"
#include "fixtures.h"
#include "outline/frmoutline.h"
#include "outline/outlineview.h"
#include "platform/controls/keyedtree.h"
#include "scripteddialogs.h"
#include "tree/treeview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// One test makes a Link in a program built directly, without a GuiSession; the other runs that
// test in a child process so that its exit can be checked.
class TestExitAfterLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void makeALinkByDragging();
    void programEndsCleanlyAfterALink();
};

void TestExitAfterLink::makeALinkByDragging()
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    const QString path = fixtures::newProject(dir.path());
    {
        const jet::Database d = fixtures::open(path);
        fixtures::addTitleRow(d, QStringLiteral("Exit"));
        fixtures::addNote(d, QStringLiteral("Alpha"), QStringLiteral("A one"));
        fixtures::addNote(d, QStringLiteral("Beta"), QStringLiteral("B one"));
    }
    app::MDIForm1 main;
    tree::RegisterTreeView(main);
    outline::RegisterOutlineView(main);
    db::programState().setProjectPath(path);
    QVERIFY(outline::OpenOutlineView());
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTreeWidget* tree = outline::frmOutline::instance()->TreeViewOutline;
    controls::KeyedTree::readAllUnder(tree->topLevelItem(0));
    // Expanded so both items have on-screen rectangles to press and release on.
    tree->expandAll();
    const QPoint start =
        tree->visualItemRect(tree->findItems(QStringLiteral("A one"), Qt::MatchExactly | Qt::MatchRecursive).value(0))
            .center();
    const QPoint end =
        tree->visualItemRect(tree->findItems(QStringLiteral("B one"), Qt::MatchExactly | Qt::MatchRecursive).value(0))
            .center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, start);
    // The move is sent by hand with the left button held, between press and release, so the tree
    // sees a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(end), tree->viewport()->mapToGlobal(QPointF(end)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, end);
    QTest::qWait(300); // the sound plays on while the user goes on
    // A one and B one sit under different Headings, so the drop stored exactly one Link.
    QCOMPARE(fixtures::rows(fixtures::open(path), QStringLiteral("SELECT COUNT(*) FROM Links")),
             QStringList{QStringLiteral("1")});
}

void TestExitAfterLink::programEndsCleanlyAfterALink()
{
    // Runs this same binary with only makeALinkByDragging; -nocrashhandler leaves a crash at exit
    // to show in the status.
    const child::Run self = child::run(QCoreApplication::applicationFilePath(),
                                       {QStringLiteral("-nocrashhandler"), QStringLiteral("makeALinkByDragging")});
    // Any nonzero status fails, with the child's output attached.
    QVERIFY2(self.status == 0, qPrintable(self.err + self.out));
}

QTEST_MAIN(TestExitAfterLink)
#include "tst_exitafterlink.moc"
