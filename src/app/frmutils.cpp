/*
 * Runs the database utilities on a project file picked in a folder browser that opens in the user
 * folder. Each button first passes the selected path through chosenFile, which records it as the
 * project path. Backup, compact and repair then go through runUtility, which runs the utility
 * under a progress window and reports the outcome it returns. Import first checks its notes file
 * and the project's lock, then records the import as one undoable change and reports each kind of
 * failure separately.
 */
#include "app/frmutils.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/folderpicker.h"
#include "app/history.h"
#include "app/jobprogress.h"
#include "app/namedbutton.h"
#include "app/waitcursor.h"
#include "db/fileerror.h"
#include "db/folders.h"
#include "db/importnotes.h"
#include "db/programstate.h"
#include "db/utilities.h"
#include "db/utilitymessages.h"
#include "platform/files/lockfile.h"
#include "platform/jet/jeterror.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace app {

frmUtils::frmUtils(QWidget* parent) : ClosingDialog(parent)
{
    setObjectName(QStringLiteral("frmUtils"));
    setWindowTitle(QStringLiteral("Thesaro ME Database Utilities"));
    // Only files matching *.tdb are offered.
    picker = new FolderPicker(QStringLiteral("*.tdb"), this);
    const auto button = [this](const char* name, const QString& caption) { return NamedButton(this, name, caption); };
    cmdBackup = button("cmdBackup", QStringLiteral("&Backup..."));
    cmdCompact = button("cmdCompact", QStringLiteral("&Compact "));
    cmdRepair = button("cmdRepair", QStringLiteral("&Repair    "));
    cmdImport = button("cmdImport", QStringLiteral("&Import..."));
    cmdCancel = button("cmdCancel", QStringLiteral("&Cancel   "));
    cmdCancel->setDefault(true); // Enter changes no file
    lblHint = new QLabel(QStringLiteral(" Select a      utility:"), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(picker, 0, 0, 7, 1);
    layout->addWidget(lblHint, 0, 1);
    layout->addWidget(cmdBackup, 1, 1);
    layout->addWidget(cmdCompact, 2, 1);
    layout->addWidget(cmdRepair, 3, 1);
    layout->addWidget(cmdImport, 4, 1);
    layout->addWidget(cmdCancel, 5, 1);
    resize(620, 420);

    connect(cmdBackup, &QPushButton::clicked, this, &frmUtils::cmdBackup_Click);
    connect(cmdCompact, &QPushButton::clicked, this, &frmUtils::cmdCompact_Click);
    connect(cmdRepair, &QPushButton::clicked, this, &frmUtils::cmdRepair_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmUtils::cmdImport_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // However the dialog ends (OK, Cancel or closing), the hint label is hidden.
    connect(this, &QDialog::finished, lblHint, &QLabel::hide);
    CentreWindow(this);
    // The browser opens in the user folder, the same folder from which cmdImport reads the notes
    // file.
    picker->showFolder(db::userFolder());
}

QString frmUtils::chosenFile()
{
    const QString path = picker->selectedPath();
    if (path.isEmpty()) {
        msgBox(QStringLiteral("You have not selected a database file."), kAppTitle, QMessageBox::Warning);
        return {};
    }
    // This is recorded before any utility runs, so the chosen file stays the program's project
    // path even if the utility then fails.
    db::programState().setProjectPath(path);
    return path;
}

void frmUtils::runUtility(const QString& what, const QString& unit,
                          db::utilities::Outcome (*utility)(const QString&, const db::maintenance::Progress&))
{
    const QString path = chosenFile();
    if (path.isEmpty())
        return;
    db::utilities::Outcome outcome;
    {
        // The wait cursor and the progress window live only in this block, so both are gone before
        // the result's message box appears.
        WaitCursor wait;
        JobProgress job(what, unit, JobProgress::NotCancellable);
        // The job's callback is handed to the utility so that the utility can report its progress
        // to the window.
        outcome = utility(path, job.callback());
    }
    // A failed outcome gets the critical icon; either way the title and message shown are the ones
    // the utility returned.
    msgBox(outcome.message, outcome.title, outcome.ok ? QMessageBox::Information : QMessageBox::Critical);
}

void frmUtils::cmdBackup_Click()
{
    // Backup counts its progress in pages, while compact and repair pass no unit.
    runUtility(QStringLiteral("Backing up"), QStringLiteral("pages"), db::utilities::Backup);
}
void frmUtils::cmdCompact_Click() { runUtility(QStringLiteral("Compacting"), {}, db::utilities::Compact); }
void frmUtils::cmdRepair_Click() { runUtility(QStringLiteral("Repairing"), {}, db::utilities::Repair); }

void frmUtils::cmdImport_Click()
{
    const QString path = chosenFile();
    if (path.isEmpty())
        return;
    // The notes file has a fixed name in the user folder and is not looked for next to the chosen
    // project.
    const QString notes = db::userFolder() + QLatin1Char('/') + db::kImportFile;
    if (!QFileInfo::exists(notes)) {
        msgBox(db::messages::ImportFileMissing(notes), kAppTitle, QMessageBox::Critical);
        return;
    }
    // A project whose lock is held by someone else is refused before any import starts, and the
    // message names the holder.
    if (const std::optional<files::LockHolder> holder = files::LockFile::heldByOther(path)) {
        msgBox(db::messages::HeldElsewhere(path, *holder), kAppTitle, QMessageBox::Critical);
        return;
    }
    db::ImportResult result;
    try {
        WaitCursor wait;
        JobProgress job(QStringLiteral("Importing notes"), QStringLiteral("notes"), JobProgress::Cancellable);
        // Every row the import writes becomes one history step named Import Notes. Declared last,
        // the Change ends first, while the progress window still shows. On an exception it still
        // ends during unwinding, and if no row ended up different it leaves no step.
        const Change change(QStringLiteral("Import Notes"));
        result = db::ImportNotes(path, notes, job.callback());
    } catch (const JobCancelled&) {
        msgBox(QStringLiteral("Import cancelled: no notes were added."), QStringLiteral("Import FNK Notes"),
               QMessageBox::Information);
        return;
    } catch (const db::ImportFileError& e) {
        msgBox(e.message(), kAppTitle, QMessageBox::Critical);
        return;
    } catch (const db::FileError& e) {
        StandardErrorReport(e.number(), e.description(), QMessageBox::Critical);
        return;
    } catch (const jet::JetError& e) {
        StandardErrorReport(e, QMessageBox::Critical);
        return;
    }
    msgBox(db::ImportSucceededMessage(result), QStringLiteral("Import FNK Notes"), QMessageBox::Information);
}

} // namespace app
