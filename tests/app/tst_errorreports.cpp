/*
 * Tests the file-error box and the follow-up that decides from its result code whether work goes
 * on. The file-error box maps an error number to a warning text and buttons, and turns the user's
 * answer into that result code. ScriptedDialogs, created in each test before the code under test
 * runs, records every box the code shows and supplies queued answers, so no user is needed.
 * StandardErrorReport's text format is checked through the boxes it leaves. CentreWindow's
 * placement on the primary screen is checked through the widget's position and size.
 */
#include "app/errorreports.h"
#include "platform/jet/jeterror.h"
#include "scripteddialogs.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

using B = QMessageBox;
// Registers the flag type with the meta-type system so addColumn and QFETCH can carry a set of
// buttons as a data column.
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)

class TestErrorReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileErrorDialog_data();
    void fileErrorDialog();
    void continueAfterFileError_data();
    void continueAfterFileError();
    void standardErrorReport_joinsNumberAndDescription();
    void centreWindow_data();
    void centreWindow();
};

void TestErrorReports::fileErrorDialog_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message"); // empty: no box
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result");
    const QString illegal = QStringLiteral("That file name is illegal.");
    // Result codes as the rows expect them: Retry gives 0, Ignore gives 1, and Abort, Cancel or Ok
    // give 2. Code 3 is kept for an error number that has no box.
    QTest::newRow("52") << 52 << illegal << B::StandardButtons(B::Ok) << int(B::Ok) << 2;
    QTest::newRow("64 same as 52") << 64 << illegal << B::StandardButtons(B::Ok) << int(B::Ok) << 2;
    const auto ari = B::StandardButtons(B::Abort | B::Retry | B::Ignore);
    QTest::newRow("54 retry") << 54 << "Can't open your file for that type of access." << ari << int(B::Retry) << 0;
    QTest::newRow("54 ignore") << 54 << "Can't open your file for that type of access." << ari << int(B::Ignore) << 1;
    QTest::newRow("54 abort") << 54 << "Can't open your file for that type of access." << ari << int(B::Abort) << 2;
    QTest::newRow("55") << 55 << "This file is already open." << B::StandardButtons(B::Ok) << int(B::Ok) << 2;
    const auto rc = B::StandardButtons(B::Retry | B::Cancel);
    QTest::newRow("57 cancel") << 57 << "Internal disk error." << rc << int(B::Cancel) << 2;
    QTest::newRow("61 ignore") << 61 << "Disk is full. Continue?" << ari << int(B::Ignore) << 1;
    QTest::newRow("62") << 62
                        << "This file has a nonstandard end-of-file marker, or an attempt was made to read beyond the "
                           "end-of-file marker."
                        << B::StandardButtons(B::Ok) << int(B::Ok) << 2;
    QTest::newRow("68 retry") << 68 << "That device appears unavailable." << rc << int(B::Retry) << 0;
    QTest::newRow("71 cancel") << 71 << "Insert a disk in the drive and close the door." << rc << int(B::Cancel) << 2;
    QTest::newRow("76") << 76 << "That path doesn't exist." << B::StandardButtons(B::Ok) << int(B::Ok) << 2;
    // 53 has no entry, so no box is shown, the queued answer 0 is never read, and the result is 3.
    QTest::newRow("53 unrecognised") << 53 << QString() << B::StandardButtons() << 0 << 3;
}

void TestErrorReports::fileErrorDialog()
{
    QFETCH(int, error);
    QFETCH(QString, message);
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(int, answer);
    QFETCH(int, result);
    ScriptedDialogs dialogs;
    dialogs.answers << answer;
    // The queued answer is what the box returns, and the number compared is the result code
    // derived from it, not the button value.
    QCOMPARE(app::FileErrorDialog(error), result);
    if (message.isEmpty()) {
        QVERIFY(dialogs.shown.isEmpty());
        return;
    }
    // Exactly one box is shown, with the same title and warning icon whatever the error.
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.last().text, message);
    QCOMPARE(dialogs.last().title, QStringLiteral("Disk Error"));
    QCOMPARE(dialogs.last().icon, B::Warning);
    QCOMPARE(dialogs.last().buttons, buttons);
}

void TestErrorReports::continueAfterFileError_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    // 0 and 1 continue without any box. 2 and 3 stop with a critical box, and any other value,
    // such as 9, stops with an internal-error box that has no icon.
    QTest::newRow("retry") << 0 << true << QString() << 0;
    QTest::newRow("ignore") << 1 << true << QString() << 0;
    QTest::newRow("given up") << 2 << false << "Unrecoverable Error." << int(B::Critical);
    QTest::newRow("unrecognised") << 3 << false << "Unrecognized Error." << int(B::Critical);
    QTest::newRow("impossible") << 9 << false << "Internal Error: should not reach this place." << int(B::NoIcon);
}

void TestErrorReports::continueAfterFileError()
{
    QFETCH(int, result);
    QFETCH(bool, goOn);
    QFETCH(QString, message);
    QFETCH(int, icon);
    ScriptedDialogs dialogs;
    QCOMPARE(app::ContinueAfterFileError(result), goOn);
    // texts() lists every box text in order, so an empty list proves that the continuing cases
    // show nothing.
    QCOMPARE(dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(dialogs.last().title, QStringLiteral("Thesaro 32"));
        QCOMPARE(int(dialogs.last().icon), icon);
    }
}

void TestErrorReports::standardErrorReport_joinsNumberAndDescription()
{
    ScriptedDialogs dialogs;
    // Both overloads build the text from "Error", the number, a full stop, the description and a
    // closing full stop, so 3022 and "Duplicate value" give "Error 3022. Duplicate value."
    app::StandardErrorReport(jet::JetError(3022, QStringLiteral("Duplicate value")), B::Critical);
    app::StandardErrorReport(91, QStringLiteral("Object variable not set"));
    QCOMPARE(dialogs.texts(), (QStringList{QStringLiteral("Error 3022. Duplicate value."),
                                           QStringLiteral("Error 91. Object variable not set.")}));
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Thesaro 32"));
    QCOMPARE(dialogs.shown[0].icon, B::Critical);
    // The second call passes no icon or buttons, and its box carries only Ok.
    QCOMPARE(dialogs.shown[1].buttons, B::StandardButtons(B::Ok));
}

void TestErrorReports::centreWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("small") << QSize(401, 301);
    QTest::newRow("wider than the work area") << QSize(6000, 200);
}

void TestErrorReports::centreWindow()
{
    QFETCH(QSize, size);
    QWidget w;
    w.resize(size);
    app::CentreWindow(&w);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The expected position uses integer division. For example, a 401 by 301 window in a 1920 by
    // 1040 area at the origin goes to (759, 369).
    QCOMPARE(w.pos(),
             QPoint(area.left() + (area.width() - w.width()) / 2, area.top() + (area.height() - w.height()) / 2));
    QCOMPARE(w.size(), size);
    // A window wider than the area gets a negative offset, (area width - 6000) / 2, and is neither
    // pulled back into the area nor resized.
    if (size.width() > area.width())
        QVERIFY(w.x() < area.left());
}

QTEST_MAIN(TestErrorReports)
#include "tst_errorreports.moc"
