/*
 * Tests controls::KeyedTree, a tree of QTreeWidgetItem nodes looked up by a string key. Refused
 * calls throw TreeError, and errorOf turns that into its error number. This lets a test compare
 * codes such as kKeyNotUnique and then check that the tree was left unchanged. The keys mix Greek,
 * Japanese and an emoji, so lookup is tested beyond ASCII.
 */
#include "platform/controls/keyedtree.h"

#include <QTest>

using controls::KeyedTree;
using controls::TreeError;

namespace {

// The error number a call raises, 0 when none.
template <typename F> int errorOf(F&& call)
{
    // Only TreeError is caught; any other exception passes up to the test framework.
    try {
        call();
    } catch (const TreeError& e) {
        return e.number();
    }
    return 0;
}

// The keys share one long non-ASCII prefix and differ only in i.
QString key(int i) { return QStringLiteral("level2 ελληνικά 日本 \U0001F4DA %1").arg(i); }

} // namespace

class TestKeyedTree : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keys_areUniqueAndParentsMustExist();
    void removedAndRenamedNodes_freeTheirKeys();
};

void TestKeyedTree::keys_areUniqueAndParentsMustExist()
{
    KeyedTree tree;
    // The tree is filled in one batch between beginFill and endFill. The duplicate and
    // missing-parent checks run after endFill, against that batch.
    tree.beginFill();
    tree.addNode({}, QStringLiteral("Title"), QStringLiteral("T"), 1, 2);
    for (int i = 0; i < 5000; ++i)
        tree.addNode(QStringLiteral("Title"), key(i), QStringLiteral("Sub \U0001F4DA %1").arg(i), 5, 6);
    tree.endFill();
    QCOMPARE(errorOf([&] { tree.addNode(QStringLiteral("Title"), key(42), QStringLiteral("again"), 5, 6); }),
             controls::kKeyNotUnique);
    // A parent key that was never added is refused with kElementNotFound.
    QCOMPARE(errorOf([&] { tree.addNode(QStringLiteral("nobody"), QStringLiteral("x"), QStringLiteral("x"), 5, 6); }),
             controls::kElementNotFound);
    QCOMPARE(tree.node(QStringLiteral("Title"))->childCount(), 5000); // the refused node is nowhere
    for (int i = 0; i < 5000; ++i)
        QVERIFY(tree.node(key(i))->text(0) == QStringLiteral("Sub \U0001F4DA %1").arg(i));
    QCOMPARE(KeyedTree::keyOf(tree.node(key(7))), key(7));
    QVERIFY(!tree.hasNode(key(5000)));
}

void TestKeyedTree::removedAndRenamedNodes_freeTheirKeys()
{
    KeyedTree tree;
    tree.addNode({}, QStringLiteral("Title"), QStringLiteral("T"), 1, 2);
    for (int i = 0; i < 3000; ++i) {
        QTreeWidgetItem* sub = tree.addNode(QStringLiteral("Title"), key(i), QStringLiteral("Sub"), 5, 6);
        // Each second-level node gets a child, and that child's key must disappear when its parent
        // is removed.
        tree.addChild(sub, QStringLiteral("level3 %1").arg(i), QStringLiteral("Link"), 7, 8);
    }
    // Every other node goes, with what is under it; the others stay findable.
    for (int i = 0; i < 3000; i += 2)
        tree.removeNode(key(i));
    for (int i = 0; i < 3000; ++i) {
        QCOMPARE(tree.hasNode(key(i)), i % 2 == 1);
        QCOMPARE(tree.hasNode(QStringLiteral("level3 %1").arg(i)), i % 2 == 1);
    }
    // Removal freed key(0), so adding it again must succeed and give the new text.
    tree.addNode(QStringLiteral("Title"), key(0), QStringLiteral("back"), 5, 6);
    QCOMPARE(tree.node(key(0))->text(0), QStringLiteral("back"));

    QTreeWidgetItem* renamed = tree.node(key(1));
    // Renaming to a key another node holds is refused. A fresh key then moves the same item and
    // frees key(1).
    QCOMPARE(errorOf([&] { tree.setKey(renamed, key(3)); }), controls::kKeyNotUnique);
    tree.setKey(renamed, key(10001));
    QVERIFY(!tree.hasNode(key(1)));
    QCOMPARE(tree.node(key(10001)), renamed);
    QCOMPARE(KeyedTree::keyOf(renamed), key(10001));
    // clearNodes must empty the key lookup as well as the items.
    tree.clearNodes();
    QVERIFY(!tree.hasNode(key(3)));
}

QTEST_MAIN(TestKeyedTree)
#include "tst_keyedtree.moc"
