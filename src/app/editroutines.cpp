/*
 * Connects the Edit menu, the formatting commands and the font list of the main window to the note
 * editors, and keeps the formatting toolbar in step with the text at the cursor. Views register a
 * function that finds their editor. TargetEditor picks the Datasheet or Tree one by
 * bDatasheetMode, and each formatting command acts on it only if it exists and is not read-only;
 * UpdateFormatButtons then reads the selection back onto the buttons. Cut, Copy, Paste and Delete
 * act instead on the line or text edit that has the focus, and Select All acts on the active child
 * window's Note. FormatTools shows the tools of the editor in use.
 */
#include "app/editroutines.h"

#include "app/commandkeys.h"
#include "app/mdiform1.h"
#include "app/mixedbutton.h"
#include "app/notespelling.h"
#include "app/notezoom.h"
#include "app/wordcountpanel.h"
#include "db/programstate.h"
#include "platform/richtext/fontfamily.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QFontInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>

namespace app {

namespace {

// One finder per NoteEditor value, indexed by its int. An empty function stands for a view that
// never registered, and editor() gives nullptr for it just as for a view that is closed.
std::function<QTextEdit*()> editors[2];

QTextEdit* editor(NoteEditor which)
{
    // The enum must keep its two values in this order for the index to stay inside the array.
    const auto& find = editors[int(which)];
    return find ? find() : nullptr;
}

// Cut, Copy, Paste and Delete act on the control that has the focus.
template <typename LineCommand, typename TextCommand> void onFocused(LineCommand line, TextCommand text)
{
    // A focus on any other widget, or on none, makes the command do nothing.
    QWidget* focus = QApplication::focusWidget();
    if (auto* l = qobject_cast<QLineEdit*>(focus))
        line(l);
    else if (auto* t = qobject_cast<QTextEdit*>(focus))
        text(t);
}

// An attribute of the selection: on or off throughout, or mixed.
enum class Tri { Off, On, Mixed };
using Attribute = bool (*)(const QTextCharFormat&);

// Any weight at or above QFont::Bold counts, so ExtraBold and Black text also show as bold.
bool isBold(const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; }
bool isItalic(const QTextCharFormat& f) { return f.fontItalic(); }
bool isUnderline(const QTextCharFormat& f) { return f.fontUnderline(); }
bool isStrikeOut(const QTextCharFormat& f) { return f.fontStrikeOut(); }

// With no selection, the format that typing would use decides. Otherwise each fragment overlapping
// the selection is tested.
Tri selectionState(const QTextEdit* e, Attribute attribute)
{
    const QTextCursor cursor = e->textCursor();
    if (!cursor.hasSelection())
        return attribute(e->currentCharFormat()) ? Tri::On : Tri::Off;
    const int start = cursor.selectionStart(), end = cursor.selectionEnd();
    bool on = false, off = false;
    // Blocks are walked from the one holding the start up to the first block that begins at or
    // after end.
    for (QTextBlock block = e->document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Fragments wholly before start, or starting at or after end, are skipped. A fragment
            // that overlaps only partly counts as a whole: with a selection of 5 to 9, a fragment
            // at 3 of length 4 is tested.
            if (fragment.position() + fragment.length() <= start || fragment.position() >= end)
                continue;
            (attribute(fragment.charFormat()) ? on : off) = true;
            // The scan stops at the first pair of differing fragments, since nothing later can
            // change the answer.
            if (on && off)
                return Tri::Mixed;
        }
    }
    // A selection that overlaps no fragment reads as Off.
    return on ? Tri::On : Tri::Off;
}

// The selection gets the attribute's opposite; a mixed selection reads as neither,
// and its opposite is applied as not set.
void toggle(QTextEdit* e, Attribute attribute, void (*set)(QTextCharFormat&, bool))
{
    // The format is empty but for this one property, so merging it changes that attribute and
    // leaves the font, size and colour of the text alone.
    QTextCharFormat format;
    set(format, selectionState(e, attribute) == Tri::Off);
    // This formats the selection, or the text typed next when nothing is selected.
    e->mergeCurrentCharFormat(format);
}

void align(MDIForm1& main, QTextEdit* e, Qt::Alignment alignment)
{
    e->setAlignment(alignment);
    // The three alignment buttons act as a group: after this, only the button of the chosen
    // alignment is checked.
    main.toolButton(tool::left)->setChecked(alignment == Qt::AlignLeft);
    main.toolButton(tool::center)->setChecked(alignment == Qt::AlignHCenter);
    main.toolButton(tool::right)->setChecked(alignment == Qt::AlignRight);
}

// A Note shown read-only (navigation mode, the sample project, a note window) is only
// looked at: no command changes it, whatever a widget would let through.
bool writable(const QTextEdit* e) { return e && !e->isReadOnly(); }

// The selection as plain text, which is all the clipboard commands carry.
QString selectedText(const QTextEdit* t) { return t->textCursor().selection().toPlainText(); }

QTextEdit* activeChildNote(MDIForm1& main)
{
    QMdiSubWindow* active = main.mdiArea()->activeSubWindow();
    // findChild searches the active window's widget and its descendants for the editor named
    // txtNote. The result is nullptr when no window is active or the window holds no such editor.
    return active && active->widget() ? active->widget()->findChild<QTextEdit*>(QStringLiteral("txtNote")) : nullptr;
}

} // namespace

// A later registration for the same editor replaces the earlier one.
void RegisterNoteEditor(NoteEditor which, std::function<QTextEdit*()> find) { editors[int(which)] = std::move(find); }

void FollowNoteEditor(QTextEdit* editor)
{
    FollowNoteWords(editor);
    FollowNoteZoom(editor);
    FollowNoteSpelling(editor);
    RefreshEssayWords();
}

QTextEdit* TargetEditor()
{
    // The mode is read at each call, so a switch takes effect with the next command without wiring
    // anything again.
    return editor(db::programState().bDatasheetMode ? NoteEditor::Datasheet : NoteEditor::Tree);
}

void UpdateFormatButtons(MDIForm1& main)
{
    // With no target editor, the buttons keep the states they have.
    QTextEdit* e = TargetEditor();
    if (!e)
        return;
    // Each toolbar key is paired with the test its checked state follows.
    const std::pair<const char*, Attribute> pairs[] = {{tool::bold, isBold},
                                                       {tool::italic, isItalic},
                                                       {tool::underline, isUnderline},
                                                       {tool::strikethru, isStrikeOut}};
    for (const auto& [key, attribute] : pairs) {
        QAction* button = main.toolButton(QString::fromLatin1(key));
        const Tri state = selectionState(e, attribute);
        SetMixed(button, state == Tri::Mixed);
        if (state != Tri::Mixed) // a mixed button keeps the value it had
            button->setChecked(state == Tri::On);
    }
    // Only the horizontal bits count; justified text checks the Left button.
    const Qt::Alignment a = e->alignment() & Qt::AlignHorizontal_Mask;
    main.toolButton(tool::left)->setChecked(a & Qt::AlignLeft || a & Qt::AlignJustify);
    main.toolButton(tool::center)->setChecked(a & Qt::AlignHCenter);
    main.toolButton(tool::right)->setChecked(a & Qt::AlignRight);
    // The font list names the font the text at the cursor is drawn in.
    const QString family =
        richtext::PlainFamily(QFontInfo(e->currentCharFormat().font().resolve(e->document()->defaultFont())).family());
    // findText gives -1 for a family not in the list, and index -1 leaves the list with no current
    // item.
    main.cmbFont()->setCurrentIndex(main.cmbFont()->findText(family)); // none for a family not listed
}

void FormatTools(MDIForm1& main)
{
    // Bold to strikethrough, the alignment buttons, the filter button, the filter menu item and
    // the edit-mode action show only in Datasheet mode; the link button shows only in Tree mode.
    const bool sheet = db::programState().bDatasheetMode;
    main.menuItem(menu::mnuFilter)->setVisible(sheet);
    main.editModeAction()->setVisible(sheet);
    for (const char* key : {tool::bold, tool::italic, tool::underline, tool::strikethru, tool::left, tool::center,
                            tool::right, tool::datasheetFilter})
        main.toolButton(QString::fromLatin1(key))->setVisible(sheet);
    main.toolButton(tool::link)->setVisible(!sheet);
}

void WireEditRoutines(MDIForm1& main)
{
    // The formatting commands act on the target editor; Time/Date on the Tree View's.
    const auto onEditor = [&main](const char* item, QTextEdit* (*target)(), std::function<void(QTextEdit*)> command) {
        // Each command finds its editor when it runs, not when it is wired, and refreshes the
        // buttons only after it has made a change. The main window is captured by reference, so it
        // must outlive its commands.
        main.setCommand(QString::fromLatin1(item), [&main, target, command] {
            if (QTextEdit* e = target(); writable(e)) {
                command(e);
                UpdateFormatButtons(main);
            }
        });
    };
    // Time/Date always targets the Tree View's editor, even in Datasheet mode.
    const auto treeEditor = [] { return editor(NoteEditor::Tree); };
    // The clipboard carries text: what is copied with nothing selected is an empty text,
    // and a paste brings the text of whatever was copied, not its pictures or tables.
    main.setCommand(menu::mnuECut, [] {
        onFocused(
            [](QLineEdit* l) {
                // A read-only field copies nothing either. With nothing selected, the clipboard is
                // still set, to an empty text.
                if (!l->isReadOnly()) {
                    QApplication::clipboard()->setText(l->selectedText());
                    l->insert({});
                }
            },
            [](QTextEdit* t) {
                if (writable(t)) {
                    QApplication::clipboard()->setText(selectedText(t));
                    // textCursor() returns a copy, but removing text through it still edits the
                    // document.
                    t->textCursor().removeSelectedText();
                }
            });
    });
    main.setCommand(menu::mnuECopy, [] {
        // Copy also works in read-only fields, since it changes nothing.
        onFocused([](QLineEdit* l) { QApplication::clipboard()->setText(l->selectedText()); },
                  [](QTextEdit* t) { QApplication::clipboard()->setText(selectedText(t)); });
    });
    main.setCommand(menu::mnuEPaste, [] {
        onFocused(
            [](QLineEdit* l) {
                if (!l->isReadOnly())
                    l->paste();
            },
            [](QTextEdit* t) {
                if (writable(t)) {
                    // Only plain text is inserted, replacing any selection, and the view scrolls
                    // to the cursor.
                    t->textCursor().insertText(QApplication::clipboard()->text());
                    t->ensureCursorVisible();
                }
            });
    });
    main.setCommand(menu::mnuEDelete, [] {
        onFocused(
            [](QLineEdit* l) {
                // del removes the selection, or the character after the cursor when nothing is
                // selected. In a text edit, Delete removes only a selection.
                if (!l->isReadOnly())
                    l->del();
            },
            [](QTextEdit* t) {
                if (writable(t))
                    t->textCursor().removeSelectedText();
            });
    });
    // Select All ignores the focus: it selects in the Note of the active child window, whether
    // that Note is read-only or not.
    main.setCommand(menu::mnuESelectAll, [&main] {
        if (QTextEdit* e = activeChildNote(main))
            e->selectAll();
    });
    onEditor(menu::mnuETime, treeEditor, [](QTextEdit* e) {
        // Inserted at the cursor, replacing any selection, in the system locale's short date and
        // time format.
        e->textCursor().insertText(QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    });
    onEditor(menu::mnuBold, TargetEditor, [](QTextEdit* e) {
        toggle(e, isBold, [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    });
    onEditor(menu::mnuItalic, TargetEditor,
             [](QTextEdit* e) { toggle(e, isItalic, [](QTextCharFormat& f, bool on) { f.setFontItalic(on); }); });
    onEditor(menu::mnuUnderline, TargetEditor,
             [](QTextEdit* e) { toggle(e, isUnderline, [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); }); });
    onEditor(menu::mnuStrikethrough, TargetEditor,
             [](QTextEdit* e) { toggle(e, isStrikeOut, [](QTextCharFormat& f, bool on) { f.setFontStrikeOut(on); }); });
    // Like onEditor but without refreshing the format buttons, since align sets the three
    // alignment buttons itself.
    const auto alignCommand = [&main](const char* item, Qt::Alignment alignment) {
        main.setCommand(QString::fromLatin1(item), [&main, alignment] {
            if (QTextEdit* e = TargetEditor(); writable(e))
                align(main, e, alignment);
        });
    };
    alignCommand(menu::mnuLeft, Qt::AlignLeft);
    alignCommand(menu::mnuCenter, Qt::AlignHCenter);
    alignCommand(menu::mnuRight, Qt::AlignRight);
    // The font list sets the font of the Tree View's Note: of the text selected, or of
    // the whole Note and what is typed next. Only the text is changed, never the
    // editor's own font, which would carry on into the next Note.
    QObject::connect(main.cmbFont(), &QComboBox::textActivated, &main, [&main](const QString& family) {
        QTextEdit* e = editor(NoteEditor::Tree);
        if (!writable(e))
            return;
        QTextCharFormat format;
        format.setFontFamilies({family});
        // Without a selection the whole document gets the family first, then the current format
        // does, so that text typed next matches.
        if (!e->textCursor().hasSelection()) {
            QTextCursor all(e->document());
            all.select(QTextCursor::Document);
            all.mergeCharFormat(format);
        }
        e->mergeCurrentCharFormat(format);
        UpdateFormatButtons(main);
    });
    // The menu item starts with SpellingOn's state. Its command reads the check state, which the
    // action has already toggled by the time the command runs.
    main.menuItem(menu::mnuSpelling)->setChecked(SpellingOn());
    main.setCommand(menu::mnuSpelling, [&main] { SetSpellingOn(main.menuItem(menu::mnuSpelling)->isChecked()); });
    main.setCommand(menu::mnuSpellingLanguage, ChooseSpellingLanguage);
    main.setCommand(menu::mnuZoomIn, [] { ZoomNotes(1); });
    main.setCommand(menu::mnuZoomOut, [] { ZoomNotes(-1); });
    main.setCommand(menu::mnuZoomNormal, [] { ZoomNotes(0); });
}

} // namespace app
