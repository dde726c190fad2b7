/*
 * Lists a Note's saved earlier versions in a dialog, shows the chosen one read-only, and can
 * restore it. The constructor fills the list from the project database and keeps each version's id
 * in its row's data. Choosing a row reads that version's text by id. Restore writes the version
 * inside a transaction and marks the dialog restored before accepting it. ShowNoteHistory refuses
 * while an edit is open or when no Note is shown, runs the dialog modally, and reloads the view
 * only after a restore.
 */
#include "tree/notehistory.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/history.h"
#include "app/namedbutton.h"
#include "db/noteversions.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "platform/jet/database.h"
#include "platform/jet/jeterror.h"
#include "platform/richtext/rtfreader.h"
#include "tree/frmtree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tree {

namespace {

const QString kTitle = QStringLiteral("Note History");
// The data role under which each list row keeps its version's id. Both showVersion and
// cmdRestore_Click read the id back from here.
constexpr int kVersionRole = Qt::UserRole;

} // namespace

frmNoteHistory::frmNoteHistory(qint64 noteId, const QString& subHeading, bool mayRestore, QWidget* parent)
    : ClosingDialog(parent), subHeading_(subHeading)
{
    setObjectName(QStringLiteral("frmNoteHistory"));
    setWindowTitle(QStringLiteral("%1: %2").arg(kTitle, subHeading));
    lstVersions = new QListWidget(this);
    lstVersions->setObjectName(QStringLiteral("lstVersions"));
    lstVersions->setAccessibleName(QStringLiteral("Earlier versions"));
    auto* listLabel = new QLabel(QStringLiteral("&Earlier versions, newest first:"), this);
    listLabel->setBuddy(lstVersions);
    txtVersion = new QTextEdit(this);
    txtVersion->setObjectName(QStringLiteral("txtVersion"));
    txtVersion->setAccessibleName(QStringLiteral("The version chosen"));
    txtVersion->setReadOnly(true);
    cmdRestore = app::NamedButton(this, "cmdRestore", QStringLiteral("&Restore This Version"));
    cmdClose = app::NamedButton(this, "cmdClose", QStringLiteral("&Close"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listLabel);
    layout->addWidget(lstVersions, 1);
    layout->addWidget(txtVersion, 2);
    layout->addLayout(app::ButtonRow({cmdRestore, cmdClose}));
    const QLocale locale;
    // A database error is reported and the dialog still opens. The list is then empty or partly
    // filled, and the checks below treat it as it stands.
    try {
        db::OpenProjectDatabase();
        for (const db::NoteVersion& v : db::NoteVersions(db::programState().dbProject, noteId)) {
            auto* row = new QListWidgetItem(
                QStringLiteral("%1   %2").arg(locale.toString(v.savedAt, QLocale::ShortFormat), v.firstWords),
                lstVersions);
            row->setData(kVersionRole, v.id);
        }
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
    }
    if (lstVersions->count() == 0)
        txtVersion->setPlainText(QStringLiteral("This Note has no earlier version: each save keeps the one before."));
    // Restore needs both the caller's permission and at least one row. An empty list leaves only
    // Close.
    cmdRestore->setEnabled(mayRestore && lstVersions->count() > 0);
    connect(lstVersions, &QListWidget::currentRowChanged, this, &frmNoteHistory::showVersion);
    connect(cmdRestore, &QPushButton::clicked, this, &frmNoteHistory::cmdRestore_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // This is connected first, so selecting row 0 shows the newest listed version at once. With no
    // rows, showVersion gets no valid row.
    lstVersions->setCurrentRow(0);
    resize(640, 520);
}

void frmNoteHistory::showVersion(int row)
{
    // The list sends -1 when no row is current.
    if (row < 0)
        return;
    try {
        db::OpenProjectDatabase(); // what ran since may have closed it
        const db::VersionText text =
            db::NoteVersionText(db::programState().dbProject, lstVersions->item(row)->data(kVersionRole).toLongLong());
        // A version stored without RTF is shown as its plain text.
        if (text.rtf.isEmpty())
            txtVersion->setPlainText(text.plain);
        else
            richtext::readRtf(text.rtf, txtVersion->document());
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
    }
}

void frmNoteHistory::cmdRestore_Click()
{
    const QListWidgetItem* row = lstVersions->currentItem();
    if (!row)
        return;
    try {
        db::OpenProjectDatabase();
        const jet::Database& project = db::programState().dbProject;
        // The Change spans the write, so the restore is one step of the history.
        const app::Change change(QStringLiteral("Restore a Version of '%1'").arg(subHeading_));
        jet::Transaction transaction(project);
        db::RestoreNoteVersion(project, row->data(kVersionRole).toLongLong(), QDateTime::currentDateTime());
        transaction.commit();
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
        // After a failed restore, restored_ stays false, so ShowNoteHistory does not reload the
        // view.
        return;
    }
    restored_ = true;
    accept();
}

void ShowNoteHistory(frmTree& view)
{
    // The label holds the shown Note's id. It is empty when no Note is on show.
    const QString noteId = view.lblNoteID->text();
    if (view.state.editMode) {
        app::msgBox(QStringLiteral("Save or cancel the edit of this Note first."), app::kAppTitle,
                    QMessageBox::Information);
        return;
    }
    if (noteId.isEmpty()) {
        app::msgBox(QStringLiteral("Choose a Sub-Heading first: its Note's earlier versions are shown."),
                    app::kAppTitle, QMessageBox::Information);
        return;
    }
    // The sample project opened by quick start may only be looked at, so Restore stays disabled
    // there.
    frmNoteHistory window(noteId.toLongLong(), view.currentNodeText(), !db::programState().bQuickStart, &view);
    app::dialogs().execModal(window);
    if (window.restored())
        view.reloadKeepingPlace();
}

} // namespace tree
