#include "search/frmsearch.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/jobprogress.h"
#include "app/mdiform1.h"
#include "app/noteview.h"
#include "app/waitcursor.h"
#include "db/opening.h"
#include "db/search.h"
#include "db/searchindex.h"
#include "platform/controls/keyedtree.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/jet/jeterror.h"
#include "platform/jet/ticks.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

namespace search {

namespace {

// The first search of a project's Notes gives it the index that later searches look
// through first. Stopped, or where the project cannot be written, the search scans.
void indexNotes()
{
    try {
        const jet::Database project = db::OpenProjectFile();
        if (db::HasSearchIndex(project))
            return;
        app::JobProgress job(QStringLiteral("Indexing the Notes for searching"), QStringLiteral("Notes"),
                             app::JobProgress::Cancellable);
        db::EnsureSearchIndex(project, job.callback());
    } catch (const app::JobCancelled&) {
        // the search scans the Notes instead: slower, and nothing missed
    } catch (const jet::JetError&) {
        // the same, where the project cannot be written
    }
}

} // namespace

frmSearch::frmSearch(const QString& field, const QString& label, QWidget* parent) : ClosingDialog(parent), field_(field)
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Thesaro MESearch"));
    lblSchString = new QLabel(QStringLiteral("Enter a Search String:"), this);
    lblSchString->setObjectName(QStringLiteral("lblSchString"));
    cmbSelection = new QComboBox(this);
    cmbSelection->setObjectName(QStringLiteral("cmbSelection"));
    cmbSelection->setEditable(true);
    cmbSelection->setInsertPolicy(QComboBox::NoInsert);
    cmbSelection->setMinimumContentsLength(32);
    cmbSelection->setToolTip(QStringLiteral("Type in a search string or select a Slot or Key from the drop list"));
    lblSchString->setBuddy(cmbSelection);
    cmbSelection->lineEdit()->setAccessibleName(QStringLiteral("Search string")); // where the typing goes
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setToolTip(QStringLiteral("Thesaro will search your database and return all matching records"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(lblSchString, 0, 0, 1, 3);
    grid->addWidget(cmbSelection, 1, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->addWidget(cmdOK, 2, 1);
    grid->addWidget(cmdCancel, 2, 2);
    connect(cmdOK, &QPushButton::clicked, this, &frmSearch::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSearch::cmdCancel_Click);
    cmbSelection->lineEdit()->installEventFilter(this);

    try {
        cmbSelection->addItems(db::SearchList(db::OpenProjectFile(), field));
    } catch (const jet::JetError&) {
        // The list only helps; the text can still be typed.
    }
    cmbSelection->setCurrentIndex(-1);
    setWindowTitle(label + QStringLiteral(" Search"));
    adjustSize();
    app::CentreWindow(this);
    cmbSelection->setFocus();
}

bool frmSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cmbSelection->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdOK_Click();
            return true;
        }
    }
    return controls::ClosingDialog::eventFilter(watched, event);
}

void frmSearch::cmdOK_Click()
{
    const QString text = cmbSelection->currentText();
    if (text.isEmpty()) {
        app::msgBox(QStringLiteral("You have not entered a search string."), app::kAppTitle, QMessageBox::Warning);
        cmbSelection->setFocus();
        return;
    }
    app::NoteView* view = app::OpenNoteView();
    if (!view)
        return;
    // A search from a Link looks through the Sub-Headings: Notes have no Link field.
    const db::SearchIn in = db::SearchInField(field_).value_or(db::SearchIn::SubHeadings);
    if (in == db::SearchIn::Notes)
        indexNotes();
    // A search through every Note of a big project takes seconds: it shows that it is
    // alive, and Cancel stops it where it is.
    app::JobProgress job(QStringLiteral("Searching"), {}, app::JobProgress::Cancellable);
    try {
        const jet::TickScope ticks([&job] {
            job.step(0, 0);
            return true;
        });
        app::WaitCursor wait;
        const jet::Database project = db::OpenProjectFile();
        const QString pattern = QLatin1Char('*') + text + QLatin1Char('*'); // bound, wildcards and all
        // The captions name the text as typed; results shown before keep theirs.
        if (view->ShowSearchResults(db::SearchResults(project, in, pattern), text) == 0) {
            QApplication::restoreOverrideCursor();
            app::msgBox(QStringLiteral("String not found."), app::kAppTitle);
            return;
        }
    } catch (const jet::JetError& e) {
        if (job.cancelled()) {
            view->HideSearchResults();
            return; // the dialog stays, for another search
        }
        if (e.number() != jet::DuplicateValue)
            app::StandardErrorReport(e);
        return;
    }
    accept();
}

void frmSearch::cmdCancel_Click() { reject(); }

void frmSearch::cancelled()
{
    if (app::NoteView* view = app::OpenNoteView()) {
        if (view->showingSearchResults())
            view->HideSearchResults();
        view->outlineTree().setEnabled(true);
    }
    if (app::MDIForm1* main = app::MDIForm1::instance())
        main->statusBar2()->panel(2)->show();
}

} // namespace search
