/*
 * Lists every project's automatic backups as a two-level tree. Each top row is a project and holds
 * its last path; each child row is one backup and holds that backup file's path, both under
 * kPathRole. Only child rows count as chosen, so Open and Restore are enabled only for them. Open
 * makes a copy of the backup and closes the dialog, and ShowBackups then shows that copy in the
 * Tree View. Restore either puts the backup over the existing project or writes it to a new file,
 * and then refills the list.
 */
#include "app/frmbackups.h"

#include "app/dialogs.h"
#include "app/frmbackupoptions.h"
#include "app/mdiform1.h"
#include "app/namedbutton.h"
#include "app/viewdispatch.h"
#include "app/waitcursor.h"
#include "db/backups.h"
#include "db/folders.h"
#include "db/programstate.h"
#include "db/utilities.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace app {

namespace {

const QString kTitle = QStringLiteral("Restore from Backup");
// Item data role that holds a path: a project's last path on a top row, the backup file's path on
// a child row.
constexpr int kPathRole = Qt::UserRole;

} // namespace

frmBackups::frmBackups(QWidget* parent) : ClosingDialog(parent)
{
    setObjectName(QStringLiteral("frmBackups"));
    setWindowTitle(kTitle);
    auto* hint = new QLabel(QStringLiteral("Thesaro ME backs up a project when you close it and every %1 minutes "
                                           "while it changes, in %2.")
                                .arg(QString::number(db::backups::MinutesSetting()), db::backups::Folder()),
                            this);
    hint->setWordWrap(true);
    hint->setTextFormat(Qt::PlainText);
    lstBackups = new QTreeWidget(this);
    lstBackups->setObjectName(QStringLiteral("lstBackups"));
    lstBackups->setAccessibleName(QStringLiteral("Backups"));
    lstBackups->setHeaderLabels({QStringLiteral("Project and time"), QStringLiteral("Size"), QStringLiteral("Notes")});
    lstBackups->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstBackups->setRootIsDecorated(true);
    cmdOpen = NamedButton(this, "cmdOpen", QStringLiteral("&Open"));
    cmdRestore = NamedButton(this, "cmdRestore", QStringLiteral("&Restore..."));
    cmdSettings = NamedButton(this, "cmdSettings", QStringLiteral("&Settings..."));
    cmdClose = NamedButton(this, "cmdClose", QStringLiteral("&Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSettings);
    buttons->addStretch();
    for (QPushButton* b : {cmdOpen, cmdRestore, cmdClose})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(lstBackups, 1);
    layout->addLayout(buttons);
    connect(cmdOpen, &QPushButton::clicked, this, &frmBackups::cmdOpen_Click);
    connect(cmdRestore, &QPushButton::clicked, this, &frmBackups::cmdRestore_Click);
    // The options dialog is parented to this one and runs modally over it.
    connect(cmdSettings, &QPushButton::clicked, this, [this] {
        frmBackupOptions settings(this);
        dialogs().execModal(settings);
    });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // Keeps Open and Restore in step with the selection. A project row or the placeholder gives an
    // empty path, so both buttons are disabled.
    connect(lstBackups, &QTreeWidget::currentItemChanged, this, [this] {
        const bool chosen = !chosenBackup().isEmpty();
        cmdOpen->setEnabled(chosen);
        cmdRestore->setEnabled(chosen);
    });
    // Double-click or Enter on a backup row acts as Open; on a top row it does nothing.
    connect(lstBackups, &QTreeWidget::itemActivated, this, [this] {
        if (!chosenBackup().isEmpty())
            cmdOpen_Click();
    });
    resize(620, 420);
    fill();
}

// Rebuilds the tree from db::backups::ListAll. It runs at start and again after each restore, so
// the list shows the backups as they are after it.
void frmBackups::fill()
{
    lstBackups->clear();
    const QLocale locale;
    for (const db::backups::ProjectBackups& project : db::backups::ListAll()) {
        auto* top = new QTreeWidgetItem(lstBackups, {project.name});
        top->setToolTip(0, project.lastPath);
        top->setData(0, kPathRole, project.lastPath);
        for (const db::backups::Backup& b : project.backups) {
            auto* row = new QTreeWidgetItem(top, {locale.toString(b.when, QLocale::ShortFormat),
                                                  locale.formattedDataSize(b.size),
                                                  b.notes < 0 ? QStringLiteral("damaged") : locale.toString(b.notes)});
            row->setData(0, kPathRole, b.path);
        }
    }
    // The first project row is expanded and its first backup selected. child(0) is null for a
    // project with no backups, which leaves nothing chosen. With no projects at all, a lone
    // placeholder row is added; it has no parent and so can never be chosen.
    if (QTreeWidgetItem* newest = lstBackups->topLevelItem(0)) {
        newest->setExpanded(true);
        lstBackups->setCurrentItem(newest->child(0));
    } else {
        new QTreeWidgetItem(lstBackups, {QStringLiteral("No project has been backed up yet.")});
    }
    // The buttons are set directly from the final selection, whatever signals the clearing and
    // refilling did or did not emit.
    cmdOpen->setEnabled(!chosenBackup().isEmpty());
    cmdRestore->setEnabled(!chosenBackup().isEmpty());
}

QString frmBackups::chosenBackup() const
{
    const QTreeWidgetItem* row = lstBackups->currentItem();
    // A row with a parent is a backup row. Top rows, whether projects or the placeholder, give an
    // empty string.
    return row && row->parent() ? row->data(0, kPathRole).toString() : QString();
}

QString frmBackups::chosenProject() const
{
    const QTreeWidgetItem* row = lstBackups->currentItem();
    // The project's path comes from the parent row, the place it was last backed up from.
    return row && row->parent() ? row->parent()->data(0, kPathRole).toString() : QString();
}

// A MaintenanceError shows the path and the detail and leaves the dialog open, so another backup
// can be tried.
void frmBackups::cmdOpen_Click()
{
    QString copy;
    try {
        // The wait cursor is limited to the try block so it is gone before any message box
        // appears.
        WaitCursor wait;
        copy = db::backups::OpenCopy(chosenBackup());
    } catch (const db::maintenance::MaintenanceError& e) {
        msgBox(QStringLiteral("The backup %1 cannot be opened: %2").arg(e.path(), e.detail()), kTitle,
               QMessageBox::Warning);
        return;
    }
    // openedCopy_ is set only on success. ShowBackups reads it after exec returns.
    openedCopy_ = copy;
    accept();
}

void frmBackups::cmdRestore_Click()
{
    const QString backup = chosenBackup();
    QString project = chosenProject();
    // If the project file no longer exists, the writer picks where to save, starting in the user
    // folder with the old file name; cancelling returns. Otherwise the writer must confirm the
    // replacement, and any answer but Yes returns.
    if (project.isEmpty() || !QFileInfo(project).isFile()) {
        // The project is gone: the backup becomes a project where the writer says.
        project = dialogs().saveFileName(QStringLiteral("Restore the Project as"),
                                         db::userFolder() + QLatin1Char('/') + QFileInfo(project).fileName(),
                                         QStringLiteral("Thesaro ME Projects (*.tdb)"));
        if (project.isEmpty())
            return;
    } else if (msgBox(QStringLiteral("Put the backup of %1 in the place of %2? The project as it is now is kept as "
                                     "one more backup.")
                          .arg(lstBackups->currentItem()->text(0), project),
                      kTitle, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes) {
        return;
    }
    db::utilities::Outcome outcome;
    {
        WaitCursor wait;
        // The file is checked for again here. A save path the writer chose that already exists
        // still goes through RestoreBackup, while a new path gets CopyBackup.
        outcome = QFileInfo(project).isFile() ? db::utilities::RestoreBackup(project, backup)
                                              : db::utilities::CopyBackup(backup, project);
    }
    // The outcome carries its own message; ok picks the information icon or the critical one.
    msgBox(outcome.message, kTitle, outcome.ok ? QMessageBox::Information : QMessageBox::Critical);
    fill();
}

void ShowBackups()
{
    // Does nothing while the main window has any view open.
    if (MDIForm1* main = MDIForm1::instance(); main && main->anyViewOpen())
        return;
    frmBackups window(MDIForm1::instance());
    dialogs().execModal(window);
    if (window.openedCopy().isEmpty())
        return;
    db::ProgramState& s = db::programState();
    // The copy becomes the program's project path, with quick start on and the Tree View chosen,
    // before ShowChosenView opens it. A refused view is reported.
    s.setProjectPath(window.openedCopy());
    s.bQuickStart = true; // shown as the sample is: looked at, never changed
    s.iViewChoice = db::TreeViewChoice;
    if (ShowChosenView() == ViewOutcome::Refused)
        ReportRefusedView();
}

} // namespace app
