#include "app/notespelling.h"

#include "app/commandkeys.h"
#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/history.h"
#include "app/mdiform1.h"
#include "db/folders.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "db/projectsettings.h"
#include "platform/jet/jeterror.h"
#include "platform/richtext/noteoverlay.h"
#include "platform/spelling/speller.h"

#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QTextEdit>
#include <memory>

namespace app {

namespace {

const QString kSpellingSetting = QStringLiteral("Spelling");

QList<QPointer<QTextEdit>>& editors()
{
    static QList<QPointer<QTextEdit>> live;
    return live;
}

// The open project's speller, its own words accepted; made again for another project
// or language.
std::shared_ptr<spelling::Speller>& current()
{
    static std::shared_ptr<spelling::Speller> speller;
    return speller;
}
QString& currentProject()
{
    static QString path;
    return path;
}

std::shared_ptr<spelling::Speller> projectSpeller()
{
    const QString path = db::programState().stDBPath;
    if (current() && currentProject() == path)
        return current();
    try {
        const jet::Database project = db::OpenProjectFile();
        const QString language =
            db::ProjectSetting(project, db::kSpellingLanguage).value_or(spelling::DefaultLanguage(QLocale().name()));
        auto speller = std::make_shared<spelling::Speller>(language);
        for (const QString& word : db::ProjectWords(project))
            speller->accept(word);
        current() = speller;
        currentProject() = path;
    } catch (const jet::JetError&) {
        current().reset(); // nothing is checked; the view reports what is wrong with the project
    }
    return current();
}

void applyToAll()
{
    editors().removeAll(nullptr);
    for (QTextEdit* editor : std::as_const(editors()))
        richtext::NoteOverlay::of(editor->document())->setSpeller(SpellingOn() ? projectSpeller() : nullptr);
}

// Spelling's menu for a misspelt word under the mouse; false when there is none.
bool offerSpelling(QTextEdit* editor, const QPoint& at, const QPoint& global)
{
    const std::shared_ptr<spelling::Speller> speller = current();
    if (!speller || !SpellingOn() || editor->isReadOnly())
        return false;
    const QTextCursor under = editor->cursorForPosition(at);
    const QString text = under.block().text();
    const qsizetype inBlock = under.positionInBlock();
    for (const spelling::WordSpan& word : spelling::Misspelt(*speller, text)) {
        if (inBlock < word.start || inBlock > word.start + word.length)
            continue;
        const QString misspelt = text.mid(word.start, word.length);
        QTextCursor wordCursor(under.block());
        wordCursor.setPosition(under.block().position() + int(word.start));
        wordCursor.setPosition(under.block().position() + int(word.start + word.length), QTextCursor::KeepAnchor);
        QMenu menu(editor);
        menu.setObjectName(QStringLiteral("mnuSpellingSuggestions"));
        const QStringList suggestions = speller->suggestions(misspelt).mid(0, 8);
        for (const QString& suggestion : suggestions) {
            menu.addAction(suggestion, editor,
                           [wordCursor, suggestion]() mutable { wordCursor.insertText(suggestion); });
        }
        if (suggestions.isEmpty())
            menu.addAction(QStringLiteral("(no suggestions)"))->setEnabled(false);
        menu.addSeparator();
        menu.addAction(QStringLiteral("&Add to Project Dictionary"), editor, [misspelt, speller] {
            try {
                db::AddProjectWord(db::OpenProjectFile(), misspelt);
            } catch (const jet::JetError& e) {
                StandardErrorReport(e);
                return;
            }
            speller->accept(misspelt);
            for (QTextEdit* e : std::as_const(editors()))
                if (e)
                    richtext::NoteOverlay::of(e->document())->rehighlight();
        });
        menu.addAction(QStringLiteral("&Ignore"), editor, [misspelt, speller] {
            speller->accept(misspelt);
            for (QTextEdit* e : std::as_const(editors()))
                if (e)
                    richtext::NoteOverlay::of(e->document())->rehighlight();
        });
        menu.exec(global);
        return true;
    }
    return false;
}

class SpellingMenu : public QObject {
public:
    explicit SpellingMenu(QTextEdit* editor) : QObject(editor), editor_(editor) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ContextMenu)
            return false;
        auto* asked = static_cast<QContextMenuEvent*>(event);
        if (offerSpelling(editor_, asked->pos(), asked->globalPos()))
            return true;
        // The editor's own menu, and a citation to insert while the Note is edited.
        MDIForm1* main = MDIForm1::instance();
        QAction* cite = main ? main->menuItem(menu::mnuInsertCitation) : nullptr;
        if (!cite || editor_->isReadOnly())
            return false;
        const std::unique_ptr<QMenu> menu(editor_->createStandardContextMenu(asked->pos()));
        menu->addSeparator();
        menu->addAction(cite);
        menu->exec(asked->globalPos());
        return true;
    }

private:
    QTextEdit* editor_;
};

} // namespace

bool SpellingOn() { return db::programSettings()->value(kSpellingSetting, true).toBool(); }

void SetSpellingOn(bool on)
{
    db::programSettings()->setValue(kSpellingSetting, on);
    applyToAll();
}

void FollowNoteSpelling(QTextEdit* editor)
{
    // A merge or Undo may bring the project other words of its own.
    static const QMetaObject::Connection restored = QObject::connect(&History::instance(), &History::rowsRestored, [] {
        current().reset();
        applyToAll();
    });
    editors().removeAll(nullptr);
    editors().append(editor);
    current().reset(); // the project may be another, or its words changed elsewhere
    editor->viewport()->installEventFilter(new SpellingMenu(editor));
    applyToAll();
}

void ChooseSpellingLanguage()
{
    const QStringList installed = spelling::InstalledLanguages();
    if (installed.isEmpty()) {
        msgBox(QStringLiteral("No spelling dictionary is installed (Debian: the hunspell-* packages)."), kAppTitle,
               QMessageBox::Information);
        return;
    }
    const std::optional<QString> chosen =
        dialogs().chooseItem(QStringLiteral("The language this project's Notes are checked in:"),
                             QStringLiteral("Spelling Language"), installed);
    if (!chosen || chosen->isEmpty())
        return;
    try {
        db::SetProjectSetting(db::OpenProjectFile(), db::kSpellingLanguage, *chosen);
    } catch (const jet::JetError& e) {
        StandardErrorReport(e);
        return;
    }
    current().reset();
    applyToAll();
}

} // namespace app
