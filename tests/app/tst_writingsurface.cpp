/*
 * Drives the Note editor through the real views and checks what reaches the stored project. init
 * shows the main window and makes a project with an awkward file name, holding two Notes under
 * Rivers: Rhine "long" and Danube "wide". Each test first calls reach, which opens the project by
 * a list of steps, and then editNote, which starts editing Rhine's Note in whichever view is open.
 * save stores the Note the way that view does, and storedFormat reads the stored Note back as the
 * program reads it. Modal boxes are answered and recorded by the GUI session's scripted dialogs,
 * through answers, onModal, shown and texts().
 */
#include "app/folderpicker.h"
#include "app/frmloaddb.h"
#include "app/frmloadrecent.h"
#include "app/frmnewdb.h"
#include "app/frmwordcount.h"
#include "app/mdiform1.h"
#include "app/notespelling.h"
#include "app/notezoom.h"
#include "db/datasheet.h"
#include "db/programstate.h"
#include "db/projectsettings.h"
#include "db/wordcount.h"
#include "fixtures.h"
#include "guisession.h"
#include "outline/frmoutline.h"
#include "platform/controls/filelists.h"
#include "platform/controls/keyedtree.h"
#include "platform/richtext/rtfreader.h"
#include "platform/richtext/rtfwriter.h"
#include "platform/spelling/speller.h"
#include "search/frmreplace.h"
#include "sheet/frmsheetview.h"
#include "sheet/notessheetmodel.h"
#include "tree/frmtree.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

// The Note editor, where the writer spends the most time: formatting that reaches the
// stored Note whichever way the view was reached, and Undo that takes back typing only.
class TestWritingSurface : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { gui_.reset(); }
    void formatting_reachesTheStoredNote_data();
    void formatting_reachesTheStoredNote();
    void undo_takesBackTypingOnly_data();
    void undo_takesBackTypingOnly();
    void sheet_refusesAnEmptiedNote();
    void wordCount_followsTheNoteAndTheTarget();
    void zoom_showsTheTextLargerAndStoresNothing();
    void replace_inTheNoteBeingEdited_data();
    void replace_inTheNoteBeingEdited();
    void spelling_marksAndOffersWords();

private:
    void trigger(const char* item);
    void reach(const QString& way);
    QTextEdit* editNote();
    void save();
    // The stored Note of the Sub-Heading "Rhine", read back as the program reads it.
    QTextCharFormat storedFormat();

    // The session owns the main window, the temporary folder and the scripted dialogs, and is
    // rebuilt for each test.
    std::unique_ptr<GuiSession> gui_;
    QString path_;
};

void TestWritingSurface::init()
{
    gui_ = std::make_unique<GuiSession>();
    gui_->main.show();
    QVERIFY(QTest::qWaitForWindowActive(&gui_->main));
    path_ = fixtures::newProject(gui_->dir.path(), QStringLiteral("Ärger & <Flüsse>.tdb"));
    const jet::Database d = fixtures::open(path_);
    fixtures::addNote(d, QStringLiteral("Rivers"), QStringLiteral("Rhine"), QStringLiteral("long"));
    fixtures::addNote(d, QStringLiteral("Rivers"), QStringLiteral("Danube"), QStringLiteral("wide"));
}

void TestWritingSurface::trigger(const char* item)
{
    gui_->main.menuItem(QString::fromLatin1(item))->trigger();
    // Menu commands are triggered directly, not clicked, so no menu has to be open.
    QCoreApplication::processEvents(); // commands that close a window run once the menu is done
}

// Opens the project the way the row names; ends in the Tree View or the Datasheet View.
void TestWritingSurface::reach(const QString& way)
{
    db::ProgramState& s = db::programState();
    s.setProjectPath(path_);
    // A way is a list of steps separated by ", ", applied in order. For example, "chooser to Tree,
    // Outline, Tree" opens the Tree View, switches to the Outline and returns.
    const QStringList steps = way.split(QStringLiteral(", "));
    for (const QString& step : steps) {
        // The new-project steps enter a title in frmOptions and pick the Outline or the Datasheet.
        // The project used is the path set on the state above.
        if (step == QLatin1String("new project to Outline") || step == QLatin1String("new project to Datasheet")) {
            app::frmOptions title;
            title.txtTitle->setText(QStringLiteral("Rivers"));
            title.chooseView(step.endsWith(QLatin1String("Outline")) ? db::OutlineViewChoice : db::DatasheetViewChoice);
        } else if (step == QLatin1String("chooser to Tree") || step == QLatin1String("chooser to Datasheet")) {
            // The chooser steps show the temporary folder and select the project file. The test
            // waits until the file-name field holds it, then picks the view.
            app::frmLoadDB* chooser = gui_->main.projectChooser();
            chooser->picker->showFolder(gui_->dir.path());
            chooser->picker->filFind->selectFile(QFileInfo(path_).fileName());
            QTRY_COMPARE(chooser->picker->filFind->fileName(), QFileInfo(path_).fileName());
            chooser->chooseView(step.endsWith(QLatin1String("Tree")) ? db::TreeViewChoice : db::DatasheetViewChoice);
        } else if (step == QLatin1String("recent file to Tree")) {
            // The recent-file chooser opens the project through the path set on the state above.
            app::frmLoadRecent chooser(&gui_->main);
            chooser.chooseView(db::TreeViewChoice);
        } else if (step == QLatin1String("Outline")) {
            trigger("mnuOutline");
        } else if (step == QLatin1String("Datasheet")) {
            trigger("mnuDatasheet");
        } else if (step == QLatin1String("Tree")) {
            // Back to the Tree: from the Outline this uses the Outline's own Open command;
            // otherwise it uses the main window's mnuCloseDSOpenDB.
            if (outline::frmOutline* outline = outline::frmOutline::instance()) {
                outline->menuItem(QStringLiteral("mnuOpenDB"))->trigger();
                QCoreApplication::processEvents();
            } else {
                trigger("mnuCloseDSOpenDB");
            }
        } else {
            // An unknown step fails the row and prints the step's text.
            QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
        }
    }
    // A new project's Tree View starts a new Note: left, for the Note under test.
    if (tree::frmTree* view = tree::frmTree::instance(); view && view->state.newNote)
        trigger("mnuCancel");
}

// Starts editing Rhine's Note in the open view; its editor.
QTextEdit* TestWritingSurface::editNote()
{
    // In the Tree View, Rhine is searched for at any depth.
    if (tree::frmTree* view = tree::frmTree::instance()) {
        QTreeWidgetItem* node =
            view->TreeView1->findItems(QStringLiteral("Rhine"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
        if (!node) {
            // If the branch has not been read yet, everything is expanded, the items under the
            // first top-level node are read, and the search runs again.
            view->TreeView1->expandAll();
            controls::KeyedTree::readAllUnder(view->TreeView1->topLevelItem(0));
            node = view->TreeView1->findItems(QStringLiteral("Rhine"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
        }
        // A null result makes the caller's QVERIFY fail.
        if (!node)
            return nullptr;
        view->TreeView1->setCurrentItem(node);
        // Runs the node-click handler as a click would, then Edit Note.
        view->TreeView1_NodeClick(node);
        trigger("mnuEditNote");
        // The editor is returned only if the view really entered edit mode.
        return view->state.editMode ? view->txtNote : nullptr;
    }
    if (sheet::frmSheetView* view = sheet::frmSheetView::instance()) {
        // In the Datasheet, the row whose Sub-Heading is Rhine is made current, and the sheet's
        // editor then shows its Note.
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            if (view->model()->index(row, db::ColSubHeading).data().toString() == QLatin1String("Rhine"))
                view->DBGridDataheet->setCurrentIndex(view->model()->index(row, db::ColHeading));
        }
        return view->txtNote;
    }
    // No view is open.
    return nullptr;
}

void TestWritingSurface::save()
{
    // The Tree View saves through its menu; the Datasheet stores the current row, which must
    // succeed.
    if (tree::frmTree::instance()) {
        trigger("mnuSave");
    } else if (sheet::frmSheetView* view = sheet::frmSheetView::instance()) {
        QVERIFY(view->saveCurrentRow());
    }
}

QTextCharFormat TestWritingSurface::storedFormat()
{
    // A missing row gives value(0) an empty string, so the document stays empty.
    const QStringList note =
        fixtures::rows(fixtures::open(path_), QStringLiteral("SELECT Note FROM Notes WHERE \"Key\" = 'Rhine'"));
    QTextDocument document;
    richtext::readStoredNote(note.value(0), &document);
    // A cursor's charFormat is that of the character before it, so after one step it returns the
    // first character's format.
    QTextCursor at(document.firstBlock());
    at.movePosition(QTextCursor::NextCharacter);
    return at.charFormat();
}

void TestWritingSurface::formatting_reachesTheStoredNote_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("command");
    // Nine ways times four commands give 36 rows, each named "way; command".
    const char* ways[] = {"new project to Outline, Tree",
                          "new project to Datasheet",
                          "new project to Datasheet, Tree",
                          "chooser to Tree",
                          "chooser to Datasheet",
                          "recent file to Tree",
                          "chooser to Tree, Outline, Tree",
                          "chooser to Tree, Datasheet, Tree",
                          "chooser to Datasheet, Tree, Datasheet"};
    for (const char* way : ways) {
        for (const char* command : {"Bold by the menu", "Bold by its button", "Bold by Ctrl+B", "Italic by the menu"})
            QTest::addRow("%s; %s", way, command) << way << command;
    }
}

void TestWritingSurface::formatting_reachesTheStoredNote()
{
    QFETCH(QString, way);
    QFETCH(QString, command);
    reach(way);
    QTextEdit* editor = editNote();
    QVERIFY(editor);
    editor->setFocus();
    // The whole Note is selected, so the first character carries the command's format.
    editor->selectAll();
    // Four commands: the menu, the toolbar button named "bold", the Ctrl+B key, and the Italic
    // menu item.
    if (command == QLatin1String("Bold by the menu"))
        trigger("mnuBold");
    else if (command == QLatin1String("Bold by its button"))
        gui_->main.toolButton(QStringLiteral("bold"))->trigger();
    else if (command == QLatin1String("Bold by Ctrl+B"))
        QTest::keyClick(editor, Qt::Key_B, Qt::ControlModifier);
    else
        trigger("mnuItalic");
    save();
    // No box may appear while saving; if one does, its texts are printed.
    QVERIFY2(gui_->dialogs.shown.isEmpty(), qPrintable(gui_->dialogs.texts().join(QLatin1Char('\n'))));
    const QTextCharFormat stored = storedFormat();
    // The Bold rows check the stored weight; the Italic row checks the italic flag.
    if (command.startsWith(QLatin1String("Bold")))
        QCOMPARE(stored.fontWeight(), int(QFont::Bold));
    else
        QVERIFY(stored.fontItalic());
}

void TestWritingSurface::undo_takesBackTypingOnly_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Tree View") << "chooser to Tree";
    QTest::newRow("Datasheet View") << "chooser to Datasheet";
}

void TestWritingSurface::undo_takesBackTypingOnly()
{
    QFETCH(QString, way);
    reach(way);
    QTextEdit* editor = editNote();
    QVERIFY(editor);
    QCOMPARE(editor->toPlainText(), QStringLiteral("long"));
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    // " Typo" is five characters, and twelve presses are more than its undo steps could need. The
    // extra presses show that Undo stops at the loaded Note instead of taking it away.
    QTest::keyClicks(editor, QStringLiteral(" Typo"));
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->toPlainText(), QStringLiteral("long"));
    // Nothing is left to undo, so loading the Note is not on the editor's undo stack.
    QVERIFY(!editor->document()->isUndoAvailable());
}

// A Note emptied in the Datasheet is refused as the Tree View refuses it, and the row
// keeps it for the writer to put right.
void TestWritingSurface::sheet_refusesAnEmptiedNote()
{
    reach(QStringLiteral("chooser to Datasheet"));
    auto* view = sheet::frmSheetView::instance();
    QTextEdit* editor = editNote();
    QVERIFY(editor);
    // The row that holds Rhine, to check that the grid stays on it.
    const int row = view->currentRow();
    editor->setFocus();
    editor->selectAll();
    // Deleting empties the Note, and the key press in the grid tries to leave the row: Down from
    // the first row, Up from any other.
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(view->DBGridDataheet, row == 0 ? Qt::Key_Down : Qt::Key_Up);
    // Exactly one box, with the same refusal the Tree View gives.
    QCOMPARE(gui_->dialogs.texts(), QStringList{QStringLiteral("You have not entered a Note.")});
    QCOMPARE(view->currentRow(), row);
    // The stored plain text is still "long", so nothing was written.
    QCOMPARE(
        fixtures::rows(fixtures::open(path_), QStringLiteral("SELECT TextNote FROM Notes WHERE \"Key\" = 'Rhine'")),
        QStringList{QStringLiteral("long")});
}

// The status bar counts the Note shown, or its selection; Data › Word Count shows the
// essay and keeps a target, which the status bar then measures the essay against.
void TestWritingSurface::wordCount_followsTheNoteAndTheTarget()
{
    reach(QStringLiteral("chooser to Tree"));
    QLabel* words = gui_->main.wordsLabel();
    QTextEdit* editor = editNote();
    QVERIFY(editor);
    // Rhine's Note "long" counts as one word.
    QCOMPARE(words->text(), QStringLiteral("Note: 1 word"));
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    // The double space and the tab count as single gaps, so "long and wide" plus the inserted word
    // makes 4 words.
    QTest::keyClicks(editor, QStringLiteral(" and  wide\t"));
    editor->insertPlainText(QStringLiteral("Ελλάδα")); // keyClicks types no letters beyond ASCII
    QCOMPARE(words->text(), QStringLiteral("Note: 4 words"));
    editor->moveCursor(QTextCursor::Start);
    // Two NextWord moves with the anchor kept select "long and ", and the label switches to
    // counting the selection: 2 words.
    editor->moveCursor(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    editor->moveCursor(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    QCOMPARE(words->text(), QStringLiteral("Selection: 2 words"));
    // The Note is saved, so the Word Count window counts what is stored.
    save();

    QString shown;
    // onModal runs while the Word Count window is open: it records the essay label and sets the
    // target to 20.
    gui_->dialogs.onModal = [&shown](QDialog& dialog) {
        auto& count = static_cast<app::frmWordCount&>(dialog);
        shown = count.lblEssay->text();
        count.spnTarget->setValue(20);
    };
    gui_->dialogs.answers << int(QDialog::Accepted);
    trigger("mnuWordCount");
    // Rivers; Danube, wide; Rhine, long and wide Ελλάδα
    QCOMPARE(shown, QStringLiteral("Essay: 8 words (8 with the footnote Notes)\nNotes: 5 words"));
    // The status bar now adds the essay measured against the 20-word target.
    QCOMPARE(words->text(), QStringLiteral("Note: 4 words  |  Essay: 8 of 20 words"));
    // The target is stored in the project.
    QCOMPARE(db::ReadWordTarget(fixtures::open(path_))->words, 20);
}

// The size each piece of the editor's first paragraph is drawn at.
static QList<qreal> shownSizes(QTextEdit* editor)
{
    // For each fragment of the first paragraph, the fragment's own point size is taken first. A
    // layout format that starts at or before the fragment and sets a size replaces it, and the
    // last such range wins. Layout formats change only drawing, so the result is the drawn size.
    QList<qreal> sizes;
    const QTextBlock block = editor->document()->firstBlock();
    const QList<QTextLayout::FormatRange> overlay = block.layout()->formats();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        qreal size = it.fragment().charFormat().fontPointSize();
        for (const QTextLayout::FormatRange& range : overlay) {
            if (range.start <= it.fragment().position() - block.position()
                && range.format.hasProperty(QTextFormat::FontPointSize))
                size = range.format.fontPointSize();
        }
        sizes << size;
    }
    return sizes;
}

// Zoom shows every Note editor's text larger, in every view and the next run, and
// writes nothing: the Note's own sizes stay as they are.
void TestWritingSurface::zoom_showsTheTextLargerAndStoresNothing()
{
    // Starts from a known zoom, because zoom is kept for the next run.
    app::ZoomNotes(0);
    reach(QStringLiteral("chooser to Tree"));
    QTextEdit* editor = editNote();
    QVERIFY(editor);
    QTextCursor big(editor->document());
    // Selects the first character only, so it gets 20 pt while the rest keeps the Note's own size.
    big.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    QTextCharFormat twenty;
    twenty.setFontPointSize(20);
    big.mergeCharFormat(twenty); // "l" at 20 pt, "ong" at the Note's own size
    const QList<qreal> own = shownSizes(editor);
    // The RTF before zooming, compared again after the zoom.
    const QByteArray stored = richtext::writeRtf(*editor->document());
    // Two Zoom In steps end at a factor of 1.2.
    trigger("mnuZoomIn");
    trigger("mnuZoomIn");
    QCOMPARE(app::NoteZoom(), 1.2);
    const QList<qreal> zoomed = shownSizes(editor);
    QCOMPARE(zoomed.size(), own.size());
    for (int i = 0; i < own.size(); ++i)
        QVERIFY2(qFuzzyCompare(zoomed[i], own[i] * 1.2),
                 qPrintable(QStringLiteral("%1 %2").arg(zoomed[i]).arg(own[i])));
    // The RTF is byte-for-byte the same, so zoom changed nothing in the document.
    QCOMPARE(richtext::writeRtf(*editor->document()), stored);
    save();
    // Saving first makes the Datasheet's editor load the 20 pt "l" as stored.
    trigger("mnuDatasheet");
    QTextEdit* sheetEditor = editNote();
    QVERIFY(sheetEditor);
    // The zoom carries over to the Datasheet's editor: its first piece is also drawn at 24 pt.
    QCOMPARE(shownSizes(sheetEditor).value(0), own.value(0) * 1.2);
    trigger("mnuZoomNormal");
    // Normal zoom gives back the Note's own sizes.
    QCOMPARE(shownSizes(sheetEditor), own);
}

void TestWritingSurface::replace_inTheNoteBeingEdited_data()
{
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<int>("replaced");
    QTest::addColumn<QString>("result");
    // In "the Rhine, the rhine & <Rhineland>", matching without case finds 3 matches, including
    // the start of "Rhineland". Match case leaves "Rhine" and "Rhineland", 2. Whole word with case
    // leaves only the first, 1.
    QTest::newRow("as typed") << false << false << 3 << "the Rhein, the Rhein & <Rheinland>";
    QTest::newRow("match case") << true << false << 2 << "the Rhein, the rhine & <Rheinland>";
    QTest::newRow("whole word, match case") << true << true << 1 << "the Rhein, the rhine & <Rhineland>";
}

// Replace All is counted and one step of the editor's Undo; Replace takes one match at a
// time; both in the Note being edited only.
void TestWritingSurface::replace_inTheNoteBeingEdited()
{
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(int, replaced);
    QFETCH(QString, result);
    reach(QStringLiteral("chooser to Tree"));
    trigger("mnuReplace"); // no Note is being edited yet
    // With no Note in edit mode, Replace only explains itself.
    QCOMPARE(gui_->dialogs.texts(),
             QStringList{QStringLiteral("Replace works in the Note being edited. Edit a Note first.")});
    QTextEdit* editor = editNote();
    QVERIFY(editor);
    editor->selectAll();
    // Replaces the whole Note with the sample text the rows are built on.
    editor->insertPlainText(QStringLiteral("the Rhine, the rhine & <Rhineland>"));
    QString said;
    // onModal fills in the Replace window and clicks Replace All. The result label is read while
    // the window is still open.
    gui_->dialogs.onModal = [&](QDialog& dialog) {
        auto& window = static_cast<search::frmReplace&>(dialog);
        window.txtFind->setText(QStringLiteral("Rhine"));
        window.txtReplace->setText(QStringLiteral("Rhein"));
        window.chkMatchCase->setChecked(matchCase);
        window.chkWholeWord->setChecked(wholeWord);
        window.cmdReplaceAll->click();
        said = window.lblResult->text();
    };
    trigger("mnuReplace");
    QCOMPARE(said, QStringLiteral("%1 replacement(s).").arg(replaced));
    QCOMPARE(editor->toPlainText(), result);
    // A single Ctrl+Z undoes all replacements, so Replace All is one undo step.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->toPlainText(), QStringLiteral("the Rhine, the rhine & <Rhineland>"));

    // One match at a time: the first press selects, each next one replaces and moves on.
    gui_->dialogs.onModal = [](QDialog& dialog) {
        auto& window = static_cast<search::frmReplace&>(dialog);
        window.txtFind->setText(QStringLiteral("the"));
        window.txtReplace->setText(QStringLiteral("THE"));
        window.chkMatchCase->setChecked(true);
        // With match case on, the first press selects the first "the" after the cursor. The second
        // press replaces it with "THE" and selects the next "the".
        for (int i = 0; i < 2; ++i)
            window.cmdReplace->click();
    };
    // The search starts from the beginning, so the first "the" is the sentence's first word.
    editor->moveCursor(QTextCursor::Start);
    trigger("mnuReplace");
    QCOMPARE(editor->toPlainText(), QStringLiteral("THE Rhine, the rhine & <Rhineland>"));
    // After the second press, the next lowercase "the" is selected.
    QCOMPARE(editor->textCursor().selectedText(), QStringLiteral("the"));
}

// The words the editor shows with spelling's red wave.
static QStringList markedWords(QTextEdit* editor)
{
    QStringList words;
    // Walks every paragraph of the document, not only the first.
    for (QTextBlock block = editor->document()->firstBlock(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            // Only ranges with the spell-check underline in red count; each gives the text it
            // covers in its paragraph.
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline
                && range.format.underlineColor() == QColor(Qt::red))
                words << block.text().mid(range.start, range.length);
        }
    }
    return words;
}

// Right-clicks the word that starts at `position` and chooses `choice` in the menu.
static void chooseForWord(QTextEdit* editor, int position, const QString& choice)
{
    QTextCursor at(editor->document());
    // One character past the word's start puts the cursor inside the word, and the centre of that
    // cursor rectangle is where the click lands.
    at.setPosition(position + 1);
    const QPoint point = editor->cursorRect(at).center();
    // A context menu shown with exec blocks inside sendEvent, so the choice is made from a
    // zero-delay timer that fires inside the menu's own event loop.
    QTimer::singleShot(0, editor, [choice] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // Texts are compared with their mnemonic ampersand, so a choice such as "&Add to Project
        // Dictionary" must include it.
        for (QAction* action : menu->actions()) {
            if (action->text() == choice)
                action->trigger();
        }
        // Closing the menu ends its event loop, so sendEvent returns.
        menu->close();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, point, editor->viewport()->mapToGlobal(point));
    QApplication::sendEvent(editor->viewport(), &click);
}

// Misspelt words are marked as they are typed, not inside citations or addresses; the
// menu of one replaces it or adds it to the project's words, which the project keeps;
// Edit › Spelling turns the marks off.
void TestWritingSurface::spelling_marksAndOffersWords()
{
    // Without the en_US dictionary the test is skipped, not failed.
    if (!spelling::InstalledLanguages().contains(QStringLiteral("en_US")))
        QSKIP("the en_US dictionary is not installed (scripts/setup.sh installs it)");
    app::SetSpellingOn(true);
    // The spelling language is a project setting, written before the project is opened.
    db::SetProjectSetting(fixtures::open(path_), db::kSpellingLanguage, QStringLiteral("en_US"));
    reach(QStringLiteral("chooser to Tree"));
    QTextEdit* editor = editNote();
    QVERIFY(editor);
    editor->selectAll();
    // Only "rivver" and the free "teh" are marked. "tehh" inside the citation brackets and "teh"
    // inside the address are not.
    editor->insertPlainText(QStringLiteral("The rivver [@tehh] flows to https://teh.org teh sea"));
    QCOMPARE(markedWords(editor), (QStringList{QStringLiteral("rivver"), QStringLiteral("teh")}));

    // Position 4 is where "rivver" starts. Adding it stores it in the project and removes its
    // mark.
    chooseForWord(editor, 4, QStringLiteral("&Add to Project Dictionary"));
    QCOMPARE(markedWords(editor), QStringList{QStringLiteral("teh")});
    QCOMPARE(db::ProjectWords(fixtures::open(path_)), QStringList{QStringLiteral("rivver")});
    // indexOf(" teh ") + 1 is where the free "teh" starts, past the one inside the address;
    // choosing "the" replaces it.
    chooseForWord(editor, int(editor->toPlainText().indexOf(QStringLiteral(" teh ")) + 1), QStringLiteral("the"));
    QCOMPARE(editor->toPlainText(), QStringLiteral("The rivver [@tehh] flows to https://teh.org the sea"));
    QCOMPARE(markedWords(editor), QStringList());

    // A word typed now is marked right away.
    editor->insertPlainText(QStringLiteral(" wrogn"));
    QCOMPARE(markedWords(editor), QStringList{QStringLiteral("wrogn")});
    // The first toggle turns the marks off; the second brings back the mark on "wrogn".
    trigger("mnuSpelling");
    QVERIFY(!app::SpellingOn());
    QCOMPARE(markedWords(editor), QStringList());
    trigger("mnuSpelling");
    QCOMPARE(markedWords(editor), QStringList{QStringLiteral("wrogn")});
}

QTEST_MAIN(TestWritingSurface)
#include "tst_writingsurface.moc"
