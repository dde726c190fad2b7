/*
 * Wires the main window's Search, Find, Find Next and Replace menu items to free functions that
 * work on the open Note view. Find and Find Next share their state through two dynamic properties
 * on the main window: the word last asked for, and the position the next search begins at. Find
 * sets both; Find Next reads them and falls back to Find when no word is stored or no view is
 * open.
 */
#include "search/searchcommands.h"

#include "app/commandkeys.h"
#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/mdiform1.h"
#include "app/noteview.h"
#include "search/frmreplace.h"
#include "search/frmsearch.h"

#include <QAction>
#include <QTextDocument>
#include <QTextEdit>

namespace search {

namespace {

// The word Find last asked for and where Find Next starts: the main window's, for as
// long as it lives.
const char* const kWord = "findWord";
const char* const kStart = "findStart";

using app::mainWindow;

// Selects the word's next whole-word occurrence from `start`; remembers where the next
// search starts.
void findFrom(QTextEdit* note, const QString& word, int start)
{
    const QTextCursor found = note->document()->find(word, start, QTextDocument::FindWholeWords);
    if (!found.isNull())
        note->setTextCursor(found);
    const QTextCursor now = note->textCursor();
    // The next search begins one past the selection's end: a match at 10 to 15 stores 16. When
    // nothing is found the cursor is unchanged, and the position comes from it instead.
    mainWindow().setProperty(kStart, now.selectionStart() + (now.selectionEnd() - now.selectionStart()) + 1);
}

} // namespace

void mnuSearch_Click()
{
    app::NoteView* view = app::OpenNoteView();
    if (!view)
        return;
    if (view->searchLabel() == QLatin1String("Link")) {
        app::msgBox(QStringLiteral("You cannot conduct a search from a link.") + QLatin1Char('\n')
                        + QStringLiteral("Click on a note and then select Search."),
                    app::kAppTitle, QMessageBox::Information);
        return;
    }
    // An empty label means no click has chosen a field yet; the dialog is then titled for
    // Headings.
    const QString label = view->searchLabel().isEmpty() ? QStringLiteral("Heading") : view->searchLabel();
    frmSearch dialog(view->searchField(), label, &mainWindow());
    app::dialogs().execModal(dialog);
}

void mnuFind_Click()
{
    app::NoteView* view = app::OpenNoteView();
    if (!view)
        return;
    QTextEdit* note = view->noteText();
    note->setFocus();
    const std::optional<QString> word =
        app::dialogs().inputBox(QStringLiteral("Enter the whole word to find."), app::kAppTitle, {});
    QTextCursor cursor = note->textCursor();
    // The insertion point moves to the start of any selection before the empty-word check, so even
    // a cancelled prompt leaves it there, and the search includes the selected word itself.
    if (!note->document()->isEmpty() && cursor.hasSelection()) {
        cursor.setPosition(cursor.selectionStart());
        note->setTextCursor(cursor);
    }
    if (!word || word->isEmpty())
        return;
    QAction* findNext = mainWindow().menuItem(app::menu::mnuFindNext);
    // Find Next stays disabled while the word is stored and searched for.
    findNext->setEnabled(false);
    mainWindow().setProperty(kWord, *word);
    findFrom(note, *word, note->textCursor().position());
    findNext->setEnabled(true);
}

void mnuFindNext_Click()
{
    const QString word = mainWindow().property(kWord).toString();
    app::NoteView* view = app::OpenNoteView();
    if (word.isEmpty() || !view) {
        mnuFind_Click();
        return;
    }
    view->noteText()->setFocus();
    findFrom(view->noteText(), word, mainWindow().property(kStart).toInt());
}

void RegisterSearch(app::MDIForm1& main)
{
    main.setCommand(app::menu::mnuSearch, mnuSearch_Click);
    main.setCommand(app::menu::mnuFind, mnuFind_Click);
    main.setCommand(app::menu::mnuFindNext, mnuFindNext_Click);
    main.setCommand(app::menu::mnuReplace, ReplaceInNote);
}

} // namespace search
