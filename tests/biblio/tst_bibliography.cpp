#include "app/mdiform1.h"
#include "biblio/frmbibliography.h"
#include "biblio/frminsertcitation.h"
#include "db/folders.h"
#include "db/programstate.h"
#include "fixtures.h"
#include "guisession.h"
#include "nodes/filltree.h"
#include "platform/controls/datacontrol.h"
#include "sources/bibliofile.h"
#include "tree/frmtree.h"
#include "tree/treeview.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using biblio::frmBibliography;

// Each private slot is one test case run by QTest, with init before it and cleanup after it.
class TestBibliography : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void file_linesAsTheyHaveAlwaysBeen();
    void fileName_staysInTheFolder_data();
    void fileName_staysInTheFolder();
    void createBiblioFile_fromTheWindow();
    void addSaveCancelDelete();
    void opens_inTheTablesOwnOrder();
    void emptyShortName_saidOnce();
    void goTo_findsBySomeOfItsWords();
    void typingIntoAnEmptyShortName_startsASource();
    void numberFields_takeDigitsOnly();
    void duplicateShortName_keepsTheRow();
    void closingWithAnEdit_asks();
    void changedField_isWrittenOrAsked_data();
    void changedField_isWrittenOrAsked();
    void newSource_isWrittenOnMove_neverWiped();
    void screenReaderChange_beginsAnEdit();
    void insertCitation_putsTheChosenSourceAtTheCursor();
    void sourcesFromAndToFiles();

private:
    // Opens its own connection for every query, so a check sees only what the window has already
    // written; each row comes back as one string with its columns joined by '|', as in "Jones|1".
    QStringList rows(const QString& sql) { return fixtures::rows(fixtures::open(path_), sql); }

    // Made new for each test; its temporary folder holds the project file and the files the tests
    // write.
    std::unique_ptr<GuiSession> gui_;
    QString path_;
};

void TestBibliography::init()
{
    gui_ = std::make_unique<GuiSession>();
    path_ = fixtures::newProject(gui_->dir.path());
    const jet::Database d = fixtures::open(path_);
    // 'Short' has only its short name, so every other field of it stays NULL; it is the first row
    // in the table's own order.
    d.execute(QStringLiteral("INSERT INTO tblSources (SourceShortName) VALUES ('Short')"));
    // The second source fills the columns the bibliography file writes, with quotes, an ampersand,
    // angle brackets and non-Latin letters, so any escaping or encoding slip shows in the outputs.
    d.execute(
        QStringLiteral("INSERT INTO tblSources (SourceShortName, SourceType, Author, Editor, Compiler, Translator, "
                       "ArticleTitle, SourceTitle, Volumes, PlacePublished, Publisher, YearPublished, ISBN) VALUES "
                       "('Smith \"2001\"', 'Book', 'Smith, Ann', 'Ed', 'Comp', 'Trans', 'On <rivers> & lakes', "
                       "'Ποταμοί', '2', 'Zürich', 'Pub', '2001', '1-23')"));
    // The windows take the project and its title from program state; the title Essay is what the
    // file heading and the offered file name Essay_Biblio are built from.
    db::ProgramState& s = db::programState();
    s.setProjectPath(path_);
    s.stDBTitle = QStringLiteral("Essay");
}

// Dropping the session before the next init gives each test its own project and folder.
void TestBibliography::cleanup() { gui_.reset(); }

void TestBibliography::file_linesAsTheyHaveAlwaysBeen()
{
    const QString out = gui_->dir.filePath(QStringLiteral("b.txt"));
    // A fixed date makes the heading line known; it goes through the system locale's short format,
    // as the expected line does, so the test holds in any locale.
    const QDate date(2026, 12, 13);
    sources::WriteBiblioFile(fixtures::open(path_), QStringLiteral("Essay"), out, date);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Every line, the last included, ends in CRLF, and no LF stands alone: the count of LF equals
    // the count of CRLF.
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    // Splitting on CRLF leaves one empty entry after the final CRLF, which is the last "" of the
    // expected list.
    const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    // The file begins with an empty line, the heading and two empty lines; the Smith block then
    // holds its short name, type, author, compiler, translator, both titles, volumes, place,
    // publisher, year and ISBN in this order, with empty lines between some of them.
    const QStringList expected{
        "", "Essay Bibliography as of " + QLocale::system().toString(date, QLocale::ShortFormat), "", "",
        // only a short name: its line and nine empty ones
        "Short", "", "", "", "", "", "", "", "", "", "Smith \"2001\"", "", "Book", "", "Smith, Ann", "", "Comp", "",
        "Trans", "", "On <rivers> & lakes", "Ποταμοί", "2", "", "Zürich", "Pub", "2001", "", "1-23", "", "", ""};
    QCOMPARE(lines, expected);
}

void TestBibliography::fileName_staysInTheFolder_data()
{
    // Each row gives the name typed and the file name that must come out under the folder.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "Essay_Biblio"
                           << "Essay_Biblio.txt";
    // Every slash becomes an underscore while the dots stay, so "../../etc/x" ends as the single
    // name ".._.._etc_x.txt" inside the folder.
    QTest::newRow("up and out") << "../../etc/x"
                                << ".._.._etc_x.txt";
    // The leading slash is replaced too, so an absolute path cannot lead out of the folder.
    QTest::newRow("absolute") << "/tmp/x"
                              << "_tmp_x.txt";
    // Non-Latin letters, spaces and double quotes pass through unchanged; only the slashes are
    // replaced.
    QTest::newRow("non-Latin and quotes") << "Ποταμοί \"b\""
                                          << "Ποταμοί \"b\".txt";
}

void TestBibliography::fileName_staysInTheFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    // The folder has a space in it; the result is the folder, a slash, the name as it was made
    // safe and ".txt".
    QCOMPARE(sources::BiblioFilePath(QStringLiteral("/home/w/Documents/Thesaro ME"), name),
             QStringLiteral("/home/w/Documents/Thesaro ME/") + file);
}

void TestBibliography::createBiblioFile_fromTheWindow()
{
    frmBibliography window;
    // An empty answer to the name prompt is refused with a message, and nothing is written or
    // opened.
    gui_->dialogs.answers << QVariant(QString());
    window.cmdBiblioFile->click();
    QCOMPARE(gui_->dialogs.offeredText, QStringLiteral("Essay_Biblio"));
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("You have not entered a file name."));
    QVERIFY(gui_->desktop.opened.isEmpty());

    // The name answered here gets ".txt" and is written to the user folder, then opened through
    // the desktop as a file URL.
    gui_->dialogs.answers << QStringLiteral("My biblio");
    window.cmdBiblioFile->click();
    const QString written = db::userFolder() + QStringLiteral("/My biblio.txt");
    QVERIFY(QFile::exists(written));
    QCOMPARE(gui_->desktop.opened, QStringList({QUrl::fromLocalFile(written).toString()}));
    // The file lies in the user folder, not the temporary one, so it would outlast the test.
    QFile::remove(written);
}

void TestBibliography::addSaveCancelDelete()
{
    frmBibliography window;
    // The caption starts with two spaces.
    QCOMPARE(window.DataBiblio->caption(), QStringLiteral("  Bibliography"));
    QCOMPARE(window.txtSourceShortName->text(), QStringLiteral("Short"));
    // Browsing a saved source: Add is on and Save is off until something changes.
    QVERIFY(window.cmdAdd->isEnabled() && !window.cmdSave->isEnabled());

    // Add clears the fields and turns Add and Delete off and Save on until the new source is saved
    // or cancelled.
    window.cmdAdd->click();
    QVERIFY(!window.cmdAdd->isEnabled() && window.cmdSave->isEnabled() && !window.cmdDelete->isEnabled());
    QVERIFY(window.txtSourceShortName->text().isEmpty());
    window.cmdSave->click(); // no short name
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("You have not entered a Short Name."));
    // The refused save wrote nothing: still the two sources from init.
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM tblSources")), QStringList({"2"}));
    window.txtSourceShortName->setText(QStringLiteral("Jones & <Co>"));
    window.txtAuthor->setText(QStringLiteral("Jones"));
    // A type chosen from the list makes SourceType non-NULL, which the query reads as 1.
    window.DBComboSourceType->setCurrentIndex(0);
    window.cmdSave->click();
    // After the save the window stays on the new source and is back to browsing.
    QVERIFY(window.cmdAdd->isEnabled());
    QCOMPARE(window.txtSourceShortName->text(), QStringLiteral("Jones & <Co>"));
    QCOMPARE(rows(QStringLiteral(
                 "SELECT Author, SourceType IS NOT NULL FROM tblSources WHERE SourceShortName = 'Jones & <Co>'")),
             QStringList({"Jones|1"}));

    window.cmdAdd->click();
    window.txtSourceShortName->setText(QStringLiteral("Dropped"));
    window.cmdCancel->click();
    QVERIFY(window.cmdAdd->isEnabled());
    // Cancel dropped "Dropped": three rows are the two from init and "Jones & <Co>".
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM tblSources")), QStringList({"3"}));

    // No to "Are you sure?" keeps the row.
    gui_->dialogs.answers << int(QMessageBox::No);
    window.cmdDelete->click();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("Are you sure?"));
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM tblSources")), QStringList({"3"}));
    // The last row in table order is "Jones & <Co>"; after it goes, the window shows the last
    // source left.
    window.DataBiblio->moveLast();
    gui_->dialogs.answers << int(QMessageBox::Yes);
    window.cmdDelete->click();
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM tblSources")), QStringList({"2"}));
    QCOMPARE(window.txtSourceShortName->text(), QStringLiteral("Smith \"2001\"")); // the last one left
}

// The sources in the order they were written, not their short names': SQLite would read
// them through the short names' unique index without an order.
void TestBibliography::opens_inTheTablesOwnOrder()
{
    // "Aaron" would come first by name; it is written after both rows of init, so it must be last.
    fixtures::open(path_).execute(QStringLiteral("INSERT INTO tblSources (SourceShortName) VALUES ('Aaron')"));
    frmBibliography window;
    QCOMPARE(window.txtSourceShortName->text(), QStringLiteral("Short"));
    window.DataBiblio->moveLast();
    QCOMPARE(window.txtSourceShortName->text(), QStringLiteral("Aaron"));
}

// An empty short name is said once: a box or another window taking the focus from the
// field is not the writer leaving it.
void TestBibliography::emptyShortName_saidOnce()
{
    frmBibliography window;
    window.cmdAdd->click();
    QVERIFY(window.cmdSave->isEnabled());
    for (const Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent away(QEvent::FocusOut, reason);
        QApplication::sendEvent(window.txtSourceShortName, &away);
    }
    QVERIFY(gui_->dialogs.shown.isEmpty());
    // Leaving by Tab is the writer leaving the field: exactly one box, since a second one would
    // make the list longer.
    QFocusEvent tabbed(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(window.txtSourceShortName, &tabbed);
    QCOMPARE(gui_->dialogs.texts(), QStringList{QStringLiteral("You must enter a Short Name before proceeding.")});
}

// The window says which source of how many it shows, and goes to the first whose short
// name, author or title holds what is typed.
void TestBibliography::goTo_findsBySomeOfItsWords()
{
    frmBibliography window;
    // The position counts from 1 over the sources the window holds.
    QCOMPARE(window.lblPosition->text(), QStringLiteral("Source 1 of 2"));
    window.txtFindSource->setText(QStringLiteral("ποταμ")); // the title Ποταμοί, another case
    QTest::keyClick(window.txtFindSource, Qt::Key_Return);
    QCOMPARE(window.txtSourceShortName->text(), QStringLiteral("Smith \"2001\""));
    QCOMPARE(window.lblPosition->text(), QStringLiteral("Source 2 of 2"));
    // When no source holds the text, the window stays on the source it was on and the label
    // carries the message, with no box shown.
    window.txtFindSource->setText(QStringLiteral("100%2 <none>"));
    QTest::keyClick(window.txtFindSource, Qt::Key_Return);
    QCOMPARE(window.txtSourceShortName->text(), QStringLiteral("Smith \"2001\""));
    QCOMPARE(window.lblPosition->text(), QStringLiteral("No source holds \"100%2 <none>\"."));
    QVERIFY(gui_->dialogs.shown.isEmpty());
}

void TestBibliography::typingIntoAnEmptyShortName_startsASource()
{
    // With the table empty the window opens on blank fields, and typing a short name begins a new
    // source without Add.
    fixtures::open(path_).execute(QStringLiteral("DELETE FROM tblSources"));
    frmBibliography window;
    QVERIFY(window.txtSourceShortName->text().isEmpty());
    QTest::keyClicks(window.txtSourceShortName, QStringLiteral("New"));
    QVERIFY(window.cmdSave->isEnabled());
    QCOMPARE(window.txtSourceShortName->text(), QStringLiteral("New"));
    window.cmdSave->click();
    QCOMPARE(rows(QStringLiteral("SELECT SourceShortName FROM tblSources")), QStringList({"New"}));
}

void TestBibliography::numberFields_takeDigitsOnly()
{
    frmBibliography window;
    window.txtYearPublished->clear();
    // Letters and the hyphen are dropped as typed: "19a8-4" becomes "1984".
    QTest::keyClicks(window.txtYearPublished, QStringLiteral("19a8-4"));
    QCOMPARE(window.txtYearPublished->text(), QStringLiteral("1984"));
    QTest::keyClick(window.txtYearPublished, Qt::Key_Backspace);
    QCOMPARE(window.txtYearPublished->text(), QStringLiteral("1984"));
    // Text inserted at once is filtered too; the ISBN field keeps digits and hyphens, so "ISBN
    // 0-19-x852" becomes "0-19-852".
    window.txtISBN->clear();
    window.txtISBN->insert(QStringLiteral("ISBN 0-19-x852"));
    QCOMPARE(window.txtISBN->text(), QStringLiteral("0-19-852"));
}

void TestBibliography::duplicateShortName_keepsTheRow()
{
    frmBibliography window;
    window.cmdAdd->click();
    // "SHORT" differs from 'Short' only in case and is refused as a duplicate.
    window.txtSourceShortName->setText(QStringLiteral("SHORT"));
    window.txtAuthor->setText(QStringLiteral("typed"));
    window.cmdSave->click();
    // One box and the new source stays on the form, Save still on and the typed author kept, so
    // the writer only needs a new name.
    QCOMPARE(gui_->dialogs.shown.size(), 1);
    QVERIFY(gui_->dialogs.last().text.contains(QLatin1String("duplicate")));
    QVERIFY(window.cmdSave->isEnabled());
    QCOMPARE(window.txtAuthor->text(), QStringLiteral("typed"));
    window.txtSourceShortName->setText(QStringLiteral("Short 2"));
    window.cmdSave->click();
    QCOMPARE(rows(QStringLiteral("SELECT Author FROM tblSources WHERE SourceShortName = 'Short 2'")),
             QStringList({"typed"}));
}

void TestBibliography::closingWithAnEdit_asks()
{
    // Made on the heap because closing it is part of the test.
    auto* window = new frmBibliography;
    window->cmdAdd->click();
    window->txtSourceShortName->setText(QStringLiteral("Pending"));
    // No keeps the window open, so close() returns false.
    gui_->dialogs.answers << int(QMessageBox::No);
    QVERIFY(!window->close());
    QCOMPARE(gui_->dialogs.last().text,
             QStringLiteral("You have not saved your edits. Do you still want to exit the Bibliography?"));
    // Yes closes it and the pending new source is dropped: still two rows.
    gui_->dialogs.answers << int(QMessageBox::Yes);
    QVERIFY(window->close());
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM tblSources")), QStringList({"2"}));
}

void TestBibliography::changedField_isWrittenOrAsked_data()
{
    // The names of the record navigator's buttons, found by object name, or the two routes through
    // Save and close.
    QTest::addColumn<QString>("route");
    QTest::newRow("next record") << "cmdNext";
    // First while already on the first source: the edit must be written even though the record
    // does not change.
    QTest::newRow("first record (the row it is on)") << "cmdFirst";
    QTest::newRow("Save") << "save";
    QTest::newRow("close, kept open") << "close";
}

void TestBibliography::changedField_isWrittenOrAsked()
{
    QFETCH(QString, route);
    auto* window = new frmBibliography;
    QCOMPARE(window->txtSourceShortName->text(), QStringLiteral("Short"));
    // A key event carrying a whole string, as an input method hands over composed text, must count
    // as typing.
    QTest::sendKeyEvent(QTest::Click, window->txtAuthor, Qt::Key_unknown, QStringLiteral("Ποταμοί"), Qt::NoModifier);
    QTest::keyClicks(window->txtAuthor, QStringLiteral(" & <\"more\">"));
    // Down in the combo picks the next type from the list.
    QTest::keyClick(window->DBComboSourceType, Qt::Key_Down); // a type chosen from the list
    // Any of these changes puts the window into editing: Save and Cancel on, Add off.
    QVERIFY(window->cmdSave->isEnabled() && window->cmdCancel->isEnabled() && !window->cmdAdd->isEnabled());
    const QString stored =
        QStringLiteral("SELECT Author, SourceType IS NOT NULL FROM tblSources WHERE SourceShortName = 'Short'");
    // No keeps the window open with the typed text intact; Save then writes it.
    if (route == QLatin1String("close")) {
        gui_->dialogs.answers << int(QMessageBox::No);
        QVERIFY(!window->close());
        QCOMPARE(gui_->dialogs.last().text,
                 QStringLiteral("You have not saved your edits. Do you still want to exit the Bibliography?"));
        QCOMPARE(window->txtAuthor->text(), QStringLiteral("Ποταμοί & <\"more\">"));
        window->cmdSave->click();
    } else if (route == QLatin1String("save")) {
        window->cmdSave->click();
    } else {
        window->DataBiblio->findChild<QAbstractButton*>(route)->click();
    }
    // Every route must leave the author stored and a type set, then return to browsing.
    QCOMPARE(rows(stored), QStringList{QStringLiteral("Ποταμοί & <\"more\">|1")});
    QVERIFY(!window->cmdSave->isEnabled() && window->cmdAdd->isEnabled());
    // With nothing pending, closing asks nothing and no answer is queued.
    QVERIFY(window->close());
}

// A screen reader or voice control sets a field's text without typing it.
void TestBibliography::screenReaderChange_beginsAnEdit()
{
    frmBibliography window;
    // Moving away and back fills the fields from the record; that must not turn Save on.
    window.DataBiblio->moveNext();
    window.DataBiblio->moveFirst(); // the window's own filling of the fields is no edit
    QVERIFY(!window.cmdSave->isEnabled());
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(window.txtPublisher);
    QVERIFY(field && field->editableTextInterface());
    // Text inserted through the accessibility interface into the empty Publisher field of 'Short'
    // must turn Save on as typing does.
    field->editableTextInterface()->insertText(0, QStringLiteral("Éditions & <Rivière>"));
    QVERIFY(window.cmdSave->isEnabled());
    window.cmdSave->click();
    QCOMPARE(rows(QStringLiteral("SELECT Publisher FROM tblSources WHERE SourceShortName = 'Short'")),
             QStringList{QStringLiteral("Éditions & <Rivière>")});
    QVERIFY(!window.cmdSave->isEnabled());
}

// Insert Citation narrows the sources by the words typed and writes the chosen one's
// citation at the cursor of the Note being edited, as the drafts and Compile read it.
void TestBibliography::insertCitation_putsTheChosenSourceAtTheCursor()
{
    fixtures::addTitleRow(fixtures::open(path_), QStringLiteral("Essay"));
    // A note Nile under Rivers with the text "Long", so the citation lands after known text.
    fixtures::addNote(fixtures::open(path_), QStringLiteral("Rivers"), QStringLiteral("Nile"), QStringLiteral("Long"));
    QVERIFY(tree::OpenTreeView());
    tree::frmTree* view = tree::frmTree::instance();
    view->selectByKey(nodes::SubHeadingKey(QStringLiteral("Nile")));
    gui_->main.menuItem(QStringLiteral("mnuEditNote"))->trigger();
    // The cursor at the end puts the citation after "Long".
    view->txtNote->moveCursor(QTextCursor::End);
    // Runs when the dialog is shown modally, while the menu action that opened it is still
    // waiting.
    gui_->dialogs.onModal = [](QDialog& d) {
        auto& window = dynamic_cast<biblio::frmInsertCitation&>(d);
        QCOMPARE(window.lstSources->count(), 2);
        // The words may be in any case and come from different fields: the title holds "ποταμοί"
        // and the short name "2001", so only Smith is left and becomes current.
        window.txtFind->setText(QStringLiteral("ποταμοί 2001"));
        QCOMPARE(window.lstSources->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("Smith \"2001\""));
        window.txtPages->setText(QStringLiteral("12–14"));
        // Return in the find field inserts the current source with its pages.
        QTest::keyClick(window.txtFind, Qt::Key_Return);
    };
    gui_->main.menuItem(QStringLiteral("mnuInsertCitation"))->trigger();
    // The citation is "[@{" short name "}, " pages "]", with the short name's quotes kept as they
    // are.
    QCOMPARE(view->txtNote->toPlainText(), QStringLiteral("Long[@{Smith \"2001\"}, 12–14]"));

    // The Note editor's own menu offers it too.
    gui_->dialogs.onModal = [](QDialog& d) {
        auto& window = dynamic_cast<biblio::frmInsertCitation&>(d);
        // The last row of the list is chosen and inserted with the button.
        window.lstSources->setCurrentRow(window.lstSources->count() - 1);
        window.cmdInsert->click();
    };
    // The context menu runs its own loop, so a zero timer acts inside it: it triggers the menu's
    // last action and closes the menu.
    QTimer::singleShot(0, view, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        menu->actions().constLast()->trigger();
        menu->close();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2),
                            view->txtNote->viewport()->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(view->txtNote->viewport(), &click);
    // Two "[@" now stand in the note; on failure the note's text is printed.
    QVERIFY2(view->txtNote->toPlainText().count(QStringLiteral("[@")) == 2, qPrintable(view->txtNote->toPlainText()));
}

void TestBibliography::newSource_isWrittenOnMove_neverWiped()
{
    frmBibliography window;
    QAbstractButton* next = window.DataBiblio->findChild<QAbstractButton*>(QStringLiteral("cmdNext"));
    window.cmdAdd->click();
    QTest::keyClicks(window.txtSourceShortName, QStringLiteral("New one"));
    QTest::keyClicks(window.txtAuthor, QStringLiteral("Writer"));
    // Moving on writes the new source without Save and leaves browsing.
    next->click();
    QCOMPARE(rows(QStringLiteral("SELECT Author FROM tblSources WHERE SourceShortName = 'New one'")),
             QStringList{QStringLiteral("Writer")});
    QVERIFY(!window.cmdSave->isEnabled());
    // Without its short name a new source stays on the form, as typed.
    window.cmdAdd->click();
    QTest::keyClicks(window.txtAuthor, QStringLiteral("Nameless"));
    // A new source without a short name is not written when moving: a box, the typed author kept
    // and Save still on.
    next->click();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("You have not entered a Short Name."));
    QCOMPARE(window.txtAuthor->text(), QStringLiteral("Nameless"));
    QVERIFY(window.cmdSave->isEnabled());
    // Three rows: the two from init and "New one".
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM tblSources")), QStringList{QStringLiteral("3")});
}

// The .bib entry's key 'short' clashes with 'Short', so it is stored as 'short (2)' and the
// message counts it.
void TestBibliography::sourcesFromAndToFiles()
{
    frmBibliography window;
    const QString bib = fixtures::writeFile(gui_->dir.filePath(QStringLiteral("in.bib")),
                                            "@book{short, title = {Another}, author = {Doe, Jo}}\n");
    // The queued answer is the file chosen in the open dialog.
    gui_->dialogs.answers << bib;
    window.cmdImportSources->click();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("1 source(s) added, 1 of them under a new short name."));
    QCOMPARE(rows(QStringLiteral("SELECT SourceTitle FROM tblSources WHERE SourceShortName = 'short (2)'")),
             QStringList({"Another"}));
    // The navigator counts the imported source at once, without reopening the window.
    QCOMPARE(window.DataBiblio->recordCount(), 3);

    // The name is answered without extension; the RIS filter chosen adds ".ris".
    const QString ris = gui_->dir.filePath(QStringLiteral("out"));
    gui_->dialogs.answers << ris;
    gui_->dialogs.selectedFilter = QStringLiteral("RIS (*.ris)");
    window.cmdExportSources->click();
    QFile written(ris + QStringLiteral(".ris"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    // One "TY  - " record for each of the three sources.
    QCOMPARE(written.readAll().count("TY  - "), 3);
}

// QTEST_MAIN builds the application and runs the slots; the moc include is needed because the
// class with Q_OBJECT lives in this .cpp.
QTEST_MAIN(TestBibliography)
#include "tst_bibliography.moc"
