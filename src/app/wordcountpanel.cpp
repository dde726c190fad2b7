#include "app/wordcountpanel.h"

#include "app/mdiform1.h"
#include "db/opening.h"
#include "db/wordcount.h"
#include "platform/jet/jeterror.h"

#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace app {

namespace {

QPointer<QTextEdit> followed;
const QObject* followedId = nullptr; // compared once the editor is going, when it is no QTextEdit
QString essayPart;                   // empty without a target

QString words(qint64 n) { return n == 1 ? QStringLiteral("1 word") : QLocale().toString(n) + QStringLiteral(" words"); }

void show()
{
    MDIForm1* main = MDIForm1::instance();
    if (!main)
        return;
    QString note;
    if (followed && !followed->document()->isEmpty()) {
        const QTextCursor cursor = followed->textCursor();
        note = cursor.hasSelection()
                   ? QStringLiteral("Selection: ") + words(db::CountWords(cursor.selection().toPlainText()))
                   : QStringLiteral("Note: ") + words(db::CountWords(followed->toPlainText()));
    }
    main->wordsLabel()->setText(note.isEmpty() || essayPart.isEmpty() ? note + essayPart
                                                                      : note + QStringLiteral("  |  ") + essayPart);
}

} // namespace

void FollowNoteWords(QTextEdit* editor)
{
    followed = editor;
    followedId = editor;
    QObject::connect(editor, &QTextEdit::textChanged, editor, show);
    QObject::connect(editor, &QTextEdit::selectionChanged, editor, show);
    QObject::connect(editor, &QObject::destroyed, [gone = static_cast<const QObject*>(editor)] {
        if (followedId == gone) {
            followed.clear();
            followedId = nullptr;
            essayPart.clear();
            show();
        }
    });
    show();
}

void RefreshEssayWords()
{
    essayPart.clear();
    try {
        const jet::Database project = db::OpenProjectFile();
        if (const std::optional<db::WordTarget> target = db::ReadWordTarget(project)) {
            const qint64 essay = db::CountProjectWords(project).essay;
            essayPart = QStringLiteral("Essay: %1 of %2").arg(QLocale().toString(essay), words(target->words));
            if (target->by.isValid())
                essayPart += QStringLiteral(" by ") + QLocale().toString(target->by, QLocale::ShortFormat);
        }
    } catch (const jet::JetError&) {
        // no count shown: the view that opened the project reports what is wrong with it
    }
    show();
}

} // namespace app
