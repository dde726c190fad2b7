/*
 * GUI tests of the search dialog and of the Find commands in the tree view. init builds a fresh
 * project with a title row, three notes and one link from Soil to Painting, makes it the current
 * project and opens the tree view, and cleanup drops the session so that every test starts over. A
 * search accepted in frmSearch puts the view into a results mode whose caption pages through the
 * matches. The tests leave that mode through a question, through the dialog's Cancel, Esc and
 * close, and check that a search finding nothing leaves it. The session records every message box
 * shown and answers each from a queue that the test fills beforehand.
 */
#include "app/editpanel.h"
#include "app/mdiform1.h"
#include "db/programstate.h"
#include "db/searchindex.h"
#include "fixtures.h"
#include "guisession.h"
#include "platform/controls/datacontrol.h"
#include "platform/controls/keyedtree.h"
#include "platform/controls/panelstatusbar.h"
#include "search/frmsearch.h"
#include "search/searchcommands.h"
#include "tree/frmtree.h"
#include "tree/treeview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using search::frmSearch;
using tree::frmTree;

class TestSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void headings_fragmentFindsEveryCase_andPagesThrough();
    void enter_searchesWhatTheBoxShows();
    void texts_data();
    void texts();
    void nothingFound_keepsTheDialog();
    void fromALink_isRefused();
    void clearingTheResults_isAsked();
    void leavingTheDialog_givesTheTreeBack_data();
    void leavingTheDialog_givesTheTreeBack();
    void findAndFindNext_wholeWords();

private:
    void click(const QString& text);
    QString caption() { return view_->DataOutline->caption(); }

    // Holds the application windows and the temporary project folder for one test, and is reset in
    // cleanup.
    std::unique_ptr<GuiSession> gui_;
    // The tree view that init opened, not owned here.
    frmTree* view_ = nullptr;
};

void TestSearch::init()
{
    gui_ = std::make_unique<GuiSession>();
    const QString path = fixtures::newProject(gui_->dir.path());
    const jet::Database d = fixtures::open(path);
    fixtures::addTitleRow(d, QStringLiteral("Search & <find>"));
    fixtures::addNote(d, QStringLiteral("Earth"), QStringLiteral("Soil"), QStringLiteral("river rivers river"));
    fixtures::addNote(d, QStringLiteral("Art"), QStringLiteral("Painting"), QStringLiteral("Colour & <light>"));
    fixtures::addNote(d, QStringLiteral("Music"), QStringLiteral("Ωδή \"quoted\""),
                      QStringLiteral("*star* 100%2 [x] Ελληνικά"));
    fixtures::addLink(d, QStringLiteral("Soil"), QStringLiteral("Painting"));
    db::programState().setProjectPath(path);
    QVERIFY(tree::OpenTreeView());
    view_ = frmTree::instance();
}

void TestSearch::cleanup() { gui_.reset(); }

// Nodes under the first top-level item are read in first, because findItems sees only items
// already in the tree. The first exact match is made current and its click handler is called
// directly, since setCurrentItem emits no click.
void TestSearch::click(const QString& text)
{
    controls::KeyedTree::readAllUnder(view_->TreeView1->topLevelItem(0));
    const QList<QTreeWidgetItem*> found = view_->TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    view_->TreeView1->setCurrentItem(found.first());
    view_->TreeView1_NodeClick(found.first());
}

void TestSearch::headings_fragmentFindsEveryCase_andPagesThrough()
{
    click(QStringLiteral("Search & <find>"));
    // Clicking the title row sets the search field to Slot, and a dialog built from that field
    // searches headings.
    QCOMPARE(view_->state.searchField, QStringLiteral("Slot"));
    frmSearch dialog(view_->state.searchField, view_->state.searchLabel);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Heading Search"));
    QCOMPARE(dialog.cmbSelection->count(), 3);
    // The fragment matches in any case and anywhere in a heading, so "art" finds Art and also
    // Earth. That gives two records, and the first one shown is Art's.
    dialog.cmbSelection->setEditText(QStringLiteral("art"));
    dialog.cmdOK_Click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(view_->showingSearchResults());
    QCOMPARE(caption(), QStringLiteral("Search Results for 'art': Record 1 of 2"));
    QCOMPARE(view_->txtNote->toPlainText(), QStringLiteral("Colour & <light>"));
    QCOMPARE(gui_->main.picEditToolBar()->txtKeys->text(), QStringLiteral("Painting"));
    QCOMPARE(gui_->main.statusBar1()->panelText(3), QStringLiteral("IDNo: 2"));
    QCOMPARE(gui_->main.statusBar1()->panelText(4), QStringLiteral("Heading: Art"));
    // The second status bar hides while results are shown, and clearing them shows it again, as a
    // later test checks.
    QVERIFY(gui_->main.statusBar2()->isHidden());
    view_->DataOutline->findChild<QToolButton*>(QStringLiteral("cmdNext"))->click();
    QCOMPARE(caption(), QStringLiteral("Search Results for 'art': Record 2 of 2"));
    QCOMPARE(view_->txtNote->toPlainText(), QStringLiteral("river rivers river"));
    QCOMPARE(gui_->main.picEditToolBar()->txtKeys->text(), QStringLiteral("Soil")); // it follows the results
    // No message box was needed at any step.
    QVERIFY(gui_->dialogs.shown.isEmpty());
}

// Typing that the list completes is searched for with the first Enter, as the box shows it.
void TestSearch::enter_searchesWhatTheBoxShows()
{
    click(QStringLiteral("Search & <find>"));
    frmSearch dialog(view_->state.searchField, view_->state.searchLabel);
    dialog.show();
    // The dialog must be the active window for the typed keys to reach its line edit and
    // completer.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Typing Ea lets the combo box fill in Earth, and Return must then search for Earth rather
    // than the two letters typed.
    QTest::keyClicks(dialog.cmbSelection->lineEdit(), QStringLiteral("Ea"));
    QCOMPARE(dialog.cmbSelection->currentText(), QStringLiteral("Earth"));
    QTest::keyClick(dialog.cmbSelection->lineEdit(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(caption(), QStringLiteral("Search Results for 'Earth': Record 1 of 1"));
}

// Key rows search Sub-Headings and Note rows search the note text. For example, s*r finds two
// notes: "s river" in the Soil note and "star" in the Music note, while the Colour note has no s
// at all.
void TestSearch::texts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("found");
    QTest::newRow("a quote in a Sub-Heading") << "Key"
                                              << "\"quoted" << 1;
    QTest::newRow("Greek Sub-Heading, other case") << "Key"
                                                   << "ΩΔΉ" << 1;
    QTest::newRow("a star is a wildcard") << "Note"
                                          << "s*r" << 2;
    QTest::newRow("a question mark is one character") << "Note"
                                                      << "c?lour" << 1;
    QTest::newRow("a bracket is a list") << "Note"
                                         << "[x]" << 1;
    // The search text also goes into the caption through arg, where %2 must stay as typed.
    QTest::newRow("percent is a character, and %2 no placeholder") << "Note"
                                                                   << "100%2" << 1;
    QTest::newRow("Greek text, other case") << "Note"
                                            << "ελληνικά" << 1;
    QTest::newRow("markup characters") << "Note"
                                       << "& <light>" << 1;
    // Rows that expect 0 require that rtf1 and fonttbl, which are in no note's visible text, match
    // nothing.
    QTest::newRow("an RTF control word is no text") << "Note"
                                                    << "rtf1" << 0;
    QTest::newRow("nor a font name") << "Note"
                                     << "fonttbl" << 0;
}

void TestSearch::texts()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, found);
    frmSearch dialog(field, field);
    dialog.cmbSelection->setEditText(text);
    dialog.cmdOK_Click();
    QCOMPARE(view_->showingSearchResults(), found > 0);
    if (found)
        QCOMPARE(view_->DataOutline->caption(),
                 QStringLiteral("Search Results for '%1': Record 1 of %2").arg(text, QString::number(found)));
    // A search that finds nothing shows exactly one message, and a search that finds something
    // shows none.
    QCOMPARE(gui_->dialogs.texts(), found ? QStringList() : QStringList({"String not found."}));
    // The first search of the Notes leaves the index behind; other searches leave none.
    QCOMPARE(db::HasSearchIndex(fixtures::open(db::programState().stDBPath)), field == QLatin1String("Note"));
}

void TestSearch::nothingFound_keepsTheDialog()
{
    // An empty search string is refused with a message before any search runs.
    frmSearch dialog(QStringLiteral("Slot"), QStringLiteral("Heading"));
    dialog.cmdOK_Click();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("You have not entered a search string."));
    dialog.cmbSelection->setEditText(QStringLiteral("glacier"));
    dialog.cmdOK_Click();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("String not found."));
    // After a search that finds nothing, the result is still Rejected and the same dialog takes a
    // new string.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The heading search ignores case, so MUSIC finds Music.
    dialog.cmbSelection->setEditText(QStringLiteral("MUSIC"));
    dialog.cmdOK_Click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(caption(), QStringLiteral("Search Results for 'MUSIC': Record 1 of 1"));
    // Nothing found while results are shown: they stay as they were.
    frmSearch again(QStringLiteral("Slot"), QStringLiteral("Heading"));
    again.cmbSelection->setEditText(QStringLiteral("glacier"));
    again.cmdOK_Click();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("String not found."));
    QVERIFY(view_->showingSearchResults());
    QCOMPARE(caption(), QStringLiteral("Search Results for 'MUSIC': Record 1 of 1"));
    QCOMPARE(view_->txtNote->toPlainText(), QStringLiteral("*star* 100%2 [x] Ελληνικά"));
}

void TestSearch::fromALink_isRefused()
{
    click(QStringLiteral("Soil"));
    const QList<QTreeWidgetItem*> links =
        view_->TreeView1->findItems(QStringLiteral("Painting"), Qt::MatchExactly | Qt::MatchRecursive);
    QTreeWidgetItem* link = nullptr;
    // Painting appears twice in the tree, as its own note and as the link under Soil. The link is
    // told apart by an image index of 7 or more, and the last such item wins.
    for (QTreeWidgetItem* n : links)
        link = controls::KeyedTree::imageOf(n) >= 7 ? n : link;
    QVERIFY(link);
    view_->TreeView1_NodeClick(link);
    // The button is forced on so that the trigger reaches the search command, which must itself
    // refuse a link and say so in an information box.
    gui_->main.toolButton(QStringLiteral("search"))->setEnabled(true);
    gui_->main.toolButton(QStringLiteral("search"))->trigger();
    QCOMPARE(gui_->dialogs.texts(),
             QStringList({"You cannot conduct a search from a link.\nClick on a note and then select Search."}));
    QCOMPARE(gui_->dialogs.last().icon, QMessageBox::Information);
}

void TestSearch::clearingTheResults_isAsked()
{
    frmSearch dialog(QStringLiteral("Note"), QStringLiteral("Note"));
    dialog.cmbSelection->setEditText(QStringLiteral("river"));
    dialog.cmdOK_Click();
    QVERIFY(view_->showingSearchResults());
    QTreeWidget* tree = view_->TreeView1;
    const QPoint at = tree->visualItemRect(tree->topLevelItem(0)).center();
    // Answers are queued before the press because the question is asked during it. No keeps both
    // the results and the note shown.
    gui_->dialogs.answers << int(QMessageBox::No);
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("Do you wish to clear the Search Results for: river?"));
    QVERIFY(view_->showingSearchResults());
    QCOMPARE(view_->txtNote->toPlainText(), QStringLiteral("river rivers river"));
    gui_->dialogs.answers << int(QMessageBox::Yes);
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(!view_->showingSearchResults());
    QVERIFY(!gui_->main.statusBar2()->isHidden());
    // Only the two questions were shown, and clearing asked nothing more.
    QCOMPARE(gui_->dialogs.shown.size(), 2);
}

void TestSearch::leavingTheDialog_givesTheTreeBack_data()
{
    QTest::addColumn<QString>("way");
    for (const char* way : {"Cancel", "Esc", "close box"})
        QTest::newRow(way) << way;
}

void TestSearch::leavingTheDialog_givesTheTreeBack()
{
    QFETCH(QString, way);
    // A first search puts the view into results, and a second dialog is then left without
    // searching. Each way of leaving must end the results and enable the tree again.
    frmSearch first(QStringLiteral("Note"), QStringLiteral("Note"));
    first.cmbSelection->setEditText(QStringLiteral("river"));
    first.cmdOK_Click();
    QVERIFY(view_->showingSearchResults());
    frmSearch dialog(QStringLiteral("Note"), QStringLiteral("Note"));
    dialog.show();
    if (way == QLatin1String("Cancel"))
        dialog.cmdCancel->click();
    else if (way == QLatin1String("Esc"))
        QTest::keyClick(dialog.cmbSelection, Qt::Key_Escape);
    else
        dialog.close();
    QVERIFY(dialog.isHidden());
    QVERIFY(!view_->showingSearchResults());
    QVERIFY(view_->TreeView1->isEnabled());
}

void TestSearch::findAndFindNext_wholeWords()
{
    click(QStringLiteral("Soil"));
    QTextEdit* note = view_->txtNote;
    QCOMPARE(note->toPlainText(), QStringLiteral("river rivers river"));
    note->moveCursor(QTextCursor::Start);
    QAction* findNext = gui_->main.menuItem(QStringLiteral("mnuFindNext"));
    // With no word yet, Find Next asks as Find does.
    gui_->dialogs.answers << QStringLiteral("RIVER");
    search::mnuFindNext_Click();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("Enter the whole word to find."));
    QCOMPARE(note->textCursor().selectionStart(), 0);
    QCOMPARE(note->textCursor().selectedText(), QStringLiteral("river"));
    QVERIFY(findNext->isEnabled());
    findNext->trigger(); // "rivers" is no whole-word match
    // In "river rivers river" the candidates start at 0, 6 and 13, and the one at 6 is followed by
    // s, so the next whole word is the one at 13.
    QCOMPARE(note->textCursor().selectionStart(), 13);
    findNext->trigger(); // no more: the selection stays
    QCOMPARE(note->textCursor().selectionStart(), 13);
    QCOMPARE(note->textCursor().selectedText(), QStringLiteral("river"));
    // Find starts at the insertion point: a selection collapses to its start.
    gui_->dialogs.answers << QStringLiteral("river");
    // Find from the selection at 13 starts at 13 itself, so it finds that same river rather than
    // moving past it.
    gui_->main.menuItem(QStringLiteral("mnuFind"))->trigger();
    QCOMPARE(note->textCursor().selectionStart(), 13);
    gui_->dialogs.answers << QVariant(); // cancelled
    gui_->main.menuItem(QStringLiteral("mnuFind"))->trigger();
    // Even with the prompt cancelled, the selection has already collapsed to its start, and
    // nothing is selected.
    QCOMPARE(note->textCursor().position(), 13);
    QVERIFY(!note->textCursor().hasSelection());
}

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
