#include "app/commandkeys.h"
#include "app/mdiform1.h"
#include "db/programstate.h"
#include "fixtures.h"
#include "guisession.h"
#include "platform/controls/navigationbar.h"
#include "platform/controls/panelstatusbar.h"
#include "sheet/frmsheetview.h"
#include "sheet/sheetview.h"
#include "tree/treeview.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

// On a screen of exactly 640 by 480 pixels the views leave the room to the Note: the
// Tree View has no second status bar and no side-by-side split, the datasheet's
// navigation bar its short caption.
class TestSmallScreen : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        gui_ = std::make_unique<GuiSession>();
        path_ = gui_->showProject(QStringLiteral("Small"), {{"Alpha", "A one", "First"}});
    }
    void cleanup() { gui_.reset(); }

    void treeView_givesUpTheSecondBarAndTheSideBySideSplit()
    {
        QCOMPARE(gui_->main.screen()->size(), QSize(640, 480));
        QVERIFY(tree::OpenTreeView());
        QVERIFY(gui_->main.statusBar2()->isHidden());
        QVERIFY(!gui_->main.menuItem(QString::fromLatin1(app::menu::mnuVertical))->isEnabled());
        QVERIFY(!gui_->main.toolButton(QString::fromLatin1(app::tool::vertical))->isEnabled());
    }

    void datasheet_takesTheShortCaption()
    {
        QVERIFY(sheet::OpenSheetView());
        QVERIFY(sheet::frmSheetView::instance()->DataRecords->caption().endsWith(QLatin1String("end/new>|")));
    }

private:
    std::unique_ptr<GuiSession> gui_;
    QString path_;
};

// The offscreen platform is given one screen of 640 by 480 pixels before the program starts.
int main(int argc, char** argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    fixtures::writeFile(config, R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 640, "height": 480,
                                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestSmallScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_smallscreen.moc"
