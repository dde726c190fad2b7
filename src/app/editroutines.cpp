#include "app/editroutines.h"

#include "app/mdiform1.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QFontInfo>
#include <QTextEdit>

namespace app {

namespace {

// Cut, Copy, Paste and Delete act on the control that has the focus.
template <typename LineCommand, typename TextCommand>
void onFocused(LineCommand line, TextCommand text)
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* l = qobject_cast<QLineEdit*>(focus))
        line(l);
    else if (auto* t = qobject_cast<QTextEdit*>(focus))
        text(t);
}

void applyCharFormat(QTextEdit* editor, const std::function<void(QTextCharFormat&, const QTextCharFormat&)>& change)
{
    QTextCharFormat format;
    change(format, editor->textCursor().charFormat());
    editor->mergeCurrentCharFormat(format);
}

} // namespace

void UpdateFormatButtons(MDIForm1& main, QTextEdit* editor)
{
    if (!editor)
        return;
    const QTextCharFormat f = editor->currentCharFormat();
    const auto show = [&main](const char* key, bool on) { main.toolButton(QString::fromLatin1(key))->setChecked(on); };
    show("bold", f.fontWeight() >= QFont::Bold);
    show("italic", f.fontItalic());
    show("underline", f.fontUnderline());
    show("strikethru", f.fontStrikeOut());
    const Qt::Alignment a = editor->alignment() & Qt::AlignHorizontal_Mask;
    show("left", a & Qt::AlignLeft || a & Qt::AlignJustify);
    show("center", a & Qt::AlignHCenter);
    show("right", a & Qt::AlignRight);
    // The font list names the font the text at the cursor is drawn in.
    const QString family = QFontInfo(f.font().resolve(editor->document()->defaultFont())).family();
    QComboBox* fonts = main.cmbFont();
    int index = fonts->findText(family);
    if (index < 0) {
        fonts->addItem(family);
        index = fonts->count() - 1;
    }
    fonts->setCurrentIndex(index);
}

void WireEditRoutines(MDIForm1& main, std::function<QTextEdit*()> noteEditor)
{
    const auto onEditor = [&main, noteEditor](const char* item, std::function<void(QTextEdit*)> command) {
        main.setCommand(QString::fromLatin1(item), [&main, noteEditor, command] {
            if (QTextEdit* editor = noteEditor()) {
                command(editor);
                UpdateFormatButtons(main, editor);
            }
        });
    };
    main.setCommand(QStringLiteral("mnuECut"), [] { onFocused([](QLineEdit* l) { l->cut(); }, [](QTextEdit* t) { t->cut(); }); });
    main.setCommand(QStringLiteral("mnuECopy"), [] { onFocused([](QLineEdit* l) { l->copy(); }, [](QTextEdit* t) { t->copy(); }); });
    main.setCommand(QStringLiteral("mnuEPaste"), [] { onFocused([](QLineEdit* l) { l->paste(); }, [](QTextEdit* t) { t->paste(); }); });
    main.setCommand(QStringLiteral("mnuEDelete"), [] {
        onFocused([](QLineEdit* l) { l->del(); }, [](QTextEdit* t) { t->textCursor().removeSelectedText(); });
    });
    onEditor("mnuESelectAll", [](QTextEdit* e) { e->selectAll(); });
    onEditor("mnuETime", [](QTextEdit* e) {
        e->textCursor().insertText(QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    });
    onEditor("mnuBold", [](QTextEdit* e) {
        applyCharFormat(e, [](QTextCharFormat& f, const QTextCharFormat& now) {
            f.setFontWeight(now.fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
        });
    });
    onEditor("mnuItalic", [](QTextEdit* e) {
        applyCharFormat(e, [](QTextCharFormat& f, const QTextCharFormat& now) { f.setFontItalic(!now.fontItalic()); });
    });
    onEditor("mnuUnderline", [](QTextEdit* e) {
        applyCharFormat(e, [](QTextCharFormat& f, const QTextCharFormat& now) { f.setFontUnderline(!now.fontUnderline()); });
    });
    onEditor("mnuStrikethrough", [](QTextEdit* e) {
        applyCharFormat(e, [](QTextCharFormat& f, const QTextCharFormat& now) { f.setFontStrikeOut(!now.fontStrikeOut()); });
    });
    onEditor("mnuLeft", [](QTextEdit* e) { e->setAlignment(Qt::AlignLeft); });
    onEditor("mnuCenter", [](QTextEdit* e) { e->setAlignment(Qt::AlignHCenter); });
    onEditor("mnuRight", [](QTextEdit* e) { e->setAlignment(Qt::AlignRight); });
    // The font list sets the whole editor's base font.
    QObject::connect(main.cmbFont(), &QComboBox::textActivated, &main, [noteEditor](const QString& family) {
        if (QTextEdit* editor = noteEditor()) {
            QFont font = editor->document()->defaultFont();
            font.setFamily(family);
            editor->document()->setDefaultFont(font);
        }
    });
}

} // namespace app
