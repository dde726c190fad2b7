/*
 * Runs Edit › Insert Citation. InsertCitation first makes sure a writable Note is the target, then
 * reads the project's sources sorted by short name and shows the dialog modally. Each list row
 * keeps the source's short name and a case-folded search text in its item data. As words are
 * typed, narrow hides the rows that do not hold every word and selects the first row still shown.
 * Insert turns the current row's short name and the pages into the citation text and accepts;
 * InsertCitation then puts that text at the Note's cursor.
 */
#include "biblio/frminsertcitation.h"

#include "app/dialogs.h"
#include "app/editroutines.h"
#include "app/errorreports.h"
#include "app/mdiform1.h"
#include "app/namedbutton.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "platform/jet/jeterror.h"
#include "platform/richtext/citationsyntax.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace biblio {

namespace {

// Insert uses the short name stored here, not the shown label with its author and title.
constexpr int kShortNameRole = Qt::UserRole;
// Holds all searched fields, joined and case-folded once when the row is built, so narrow does not
// fold them again on each keystroke.
constexpr int kSearchedRole = Qt::UserRole + 1;

} // namespace

frmInsertCitation::frmInsertCitation(const QList<db::SourceRow>& sources, QWidget* parent) : ClosingDialog(parent)
{
    setObjectName(QStringLiteral("frmInsertCitation"));
    setWindowTitle(QStringLiteral("Insert Citation"));
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setClearButtonEnabled(true);
    txtFind->setPlaceholderText(QStringLiteral("Words of the author, year, title or short name"));
    lstSources = new QListWidget(this);
    lstSources->setObjectName(QStringLiteral("lstSources"));
    lstSources->setAccessibleName(QStringLiteral("Sources"));
    for (const db::SourceRow& s : sources) {
        // An article title made only of spaces counts as none, so the source title is shown
        // instead.
        const QString title = s[db::Article].trimmed().isEmpty() ? s[db::Title] : s[db::Article];
        // Keeps only fields with a non-space character. For example, author "Smith", a blank year
        // and title "Roots" give "smith2001 — Smith, Roots"; when all three are blank the row
        // shows just the short name.
        const QStringList shown =
            QStringList{s[db::Author], s[db::Year], title}.filter(QRegularExpression(QStringLiteral("\\S")));
        auto* row = new QListWidgetItem(
            shown.isEmpty() ? s[db::ShortName]
                            : QStringLiteral("%1 — %2").arg(s[db::ShortName], shown.join(QStringLiteral(", "))),
            lstSources);
        row->setData(kShortNameRole, s[db::ShortName]);
        row->setData(kSearchedRole,
                     QStringList{s[db::ShortName], s[db::Author], s[db::Year], s[db::Article], s[db::Title]}
                         .join(QLatin1Char(' '))
                         .toCaseFolded());
    }
    txtPages = new QLineEdit(this);
    txtPages->setObjectName(QStringLiteral("txtPages"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Find a source:"), txtFind);
    form->addRow(QStringLiteral("&Sources:"), lstSources);
    form->addRow(QStringLiteral("&Pages:"), txtPages);
    cmdInsert = app::NamedButton(this, "cmdInsert", QStringLiteral("&Insert"));
    cmdCancel = app::NamedButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    for (QPushButton* b : {cmdInsert, cmdCancel})
        b->setAutoDefault(false); // Enter in a box inserts, once
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(app::ButtonRow({cmdInsert, cmdCancel}));
    connect(txtFind, &QLineEdit::textChanged, this, &frmInsertCitation::narrow);
    // Enter where the words are typed inserts the source they found.
    connect(txtFind, &QLineEdit::returnPressed, this, &frmInsertCitation::cmdInsert_Click);
    connect(txtPages, &QLineEdit::returnPressed, this, &frmInsertCitation::cmdInsert_Click);
    connect(lstSources, &QListWidget::itemActivated, this, &frmInsertCitation::cmdInsert_Click);
    connect(cmdInsert, &QPushButton::clicked, this, &frmInsertCitation::cmdInsert_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter with nothing typed inserts the first source. InsertCitation opens the dialog only when
    // there is at least one source, so row 0 exists.
    lstSources->setCurrentRow(0);
    resize(560, 420);
}

// Only the sources that hold every word typed, the first of them chosen.
void frmInsertCitation::narrow()
{
    // Empty or all-space text gives no words; all_of over no words is true, so every row is shown
    // again.
    const QStringList words = txtFind->text().toCaseFolded().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QListWidgetItem* first = nullptr;
    for (int i = 0; i < lstSources->count(); ++i) {
        QListWidgetItem* row = lstSources->item(i);
        const QString searched = row->data(kSearchedRole).toString();
        // Plain substring tests on the folded text: "smi 200" matches a row whose search text
        // holds "smith2001".
        const bool shown =
            std::all_of(words.cbegin(), words.cend(), [&](const QString& w) { return searched.contains(w); });
        row->setHidden(!shown);
        if (shown && !first)
            first = row;
    }
    // When no row matches, first is null and the list is left with no current item.
    lstSources->setCurrentItem(first);
}

void frmInsertCitation::cmdInsert_Click()
{
    const QListWidgetItem* row = lstSources->currentItem();
    // Covers an empty match, where narrow left no current item, so Insert says nothing was found
    // and stays open.
    if (!row || row->isHidden()) {
        app::msgBox(QStringLiteral("No source holds \"%1\".").arg(txtFind->text()), app::kAppTitle,
                    QMessageBox::Information);
        return;
    }
    // citation_ is set only here, so it stays empty when the dialog is cancelled or closed.
    citation_ = richtext::CitationOf(row->data(kShortNameRole).toString(), txtPages->text());
    accept();
}

void InsertCitation()
{
    QTextEdit* note = app::TargetEditor();
    if (!note || note->isReadOnly()) {
        app::msgBox(QStringLiteral("Insert Citation works in the Note being edited. Edit a Note first."),
                    app::kAppTitle, QMessageBox::Information);
        return;
    }
    QList<db::SourceRow> sources;
    try {
        // A database error is reported and the dialog is never opened.
        db::OpenProjectDatabase();
        sources = db::ReadSources(db::programState().dbProject, db::SourceOrder::ByShortName);
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
        return;
    }
    if (sources.isEmpty()) {
        app::msgBox(QStringLiteral("The project has no sources yet: add them in the Bibliography first."),
                    app::kAppTitle, QMessageBox::Information);
        return;
    }
    frmInsertCitation window(sources, app::MDIForm1::instance());
    app::dialogs().execModal(window);
    note->setFocus();
    // An empty citation means the dialog was cancelled, so nothing is inserted.
    if (!window.citation().isEmpty())
        note->textCursor().insertText(window.citation());
}

} // namespace biblio
