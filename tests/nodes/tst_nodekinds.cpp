#include "nodes/nodekinds.h"
#include "platform/controls/keyedtree.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QTest>

namespace {

// How far the drawn lines stand from the ground, in lightness (0 to 255): the mean of
// the icon's opaque pixels against the palette's base colour.
int contrast(const QIcon& icon, const QPalette& palette)
{
    const QImage image = icon.pixmap(QSize(16, 16), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
    long long sum = 0, count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200) {
                sum += c.lightness();
                ++count;
            }
        }
    }
    return count == 0 ? 0 : std::abs(int(sum / count) - palette.color(QPalette::Base).lightness());
}

} // namespace

Q_DECLARE_METATYPE(nodes::NodeKind)

// The tree's pictures are sharp at 200 % and stand out on a light and a dark ground.
class TestNodeKinds : public QObject {
    Q_OBJECT
private slots:
    void pictures_data()
    {
        QTest::addColumn<QPalette>("palette");
        QPalette light(Qt::black, QColor(239, 239, 239), Qt::white, Qt::darkGray, Qt::gray, Qt::black, Qt::white);
        light.setColor(QPalette::Base, Qt::white);
        QPalette dark(QColor(230, 230, 230), QColor(45, 45, 48), QColor(70, 70, 70), Qt::black, QColor(60, 60, 60),
                      QColor(230, 230, 230), QColor(30, 30, 30));
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        QTest::newRow("light") << light;
        QTest::newRow("dark") << dark;
    }

    void pictures()
    {
        QFETCH(QPalette, palette);
        QApplication::setPalette(palette);
        const QList<QIcon> images = nodes::MainMenuImageList();
        QCOMPARE(images.size(), 12);
        for (const QIcon& icon : images) {
            const QPixmap sharp = icon.pixmap(QSize(16, 16), 2.0);
            QCOMPARE(sharp.size(), QSize(32, 32)); // drawn at twice the size, not scaled up
            QCOMPARE(sharp.devicePixelRatio(), 2.0);
        }
        // The Link's two rings, the thinnest picture, unselected.
        QVERIFY2(contrast(images[6], palette) > 90, qPrintable(QString::number(contrast(images[6], palette))));
    }

    // A node is told by either of its pictures, as itself and selected.
    void kinds_data()
    {
        QTest::addColumn<nodes::NodeKind>("kind");
        QTest::newRow("title") << nodes::NodeKind::Title;
        QTest::newRow("heading") << nodes::NodeKind::Heading;
        QTest::newRow("sub-heading") << nodes::NodeKind::SubHeading;
        QTest::newRow("link") << nodes::NodeKind::Link;
    }

    void kinds()
    {
        QFETCH(nodes::NodeKind, kind);
        controls::KeyedTree tree;
        tree.setImageList(nodes::MainMenuImageList());
        QTreeWidgetItem* node = nodes::AddNode(tree, QString(), kind, QStringLiteral("k"), QStringLiteral("Text"));
        QCOMPARE(nodes::KindOf(node), kind);
        QTreeWidgetItem* selected = tree.addChild(nullptr, {}, QStringLiteral("Other"), nodes::PictureOf(kind) + 1, 1);
        QCOMPARE(nodes::KindOf(selected), kind);
        QCOMPARE(nodes::IsHeadingNode(node), kind == nodes::NodeKind::Heading);
        QCOMPARE(nodes::IsSubHeadingNode(node), kind == nodes::NodeKind::SubHeading);
        QCOMPARE(nodes::KindOf(nullptr), nodes::NodeKind::None);
    }
};

QTEST_MAIN(TestNodeKinds)
#include "tst_nodekinds.moc"
