/*
 * Edits how often projects are backed up and how many backups and Note versions are kept. The
 * constructor reads the current settings from db::backups and db and shows them in five spin boxes
 * with fixed ranges. Pressing OK writes all of them back in two calls and closes the dialog.
 * Cancel closes it without writing, so nothing is stored until OK is pressed. ShowBackupOptions
 * runs the dialog modally over the main window.
 */
#include "app/frmbackupoptions.h"

#include "app/dialogs.h"
#include "app/mdiform1.h"
#include "app/namedbutton.h"
#include "db/backups.h"
#include "db/noteversions.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace app {

namespace {

// Makes a named spin box. setRange comes before setValue so that a stored value outside
// least..most is clamped into range; for example, a stored 500 minutes shows as 240.
QSpinBox* numberBox(QWidget* parent, const char* name, int least, int most, int value, const QString& suffix)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(least, most);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}

} // namespace

frmBackupOptions::frmBackupOptions(QWidget* parent) : ClosingDialog(parent)
{
    setObjectName(QStringLiteral("frmBackupOptions"));
    setWindowTitle(QStringLiteral("Backups and Versions"));
    const db::backups::Retention kept = db::backups::KeptSetting();
    const db::VersionsKept versions = db::VersionsKeptSetting();
    spnMinutes = numberBox(this, "spnMinutes", 1, 240, db::backups::MinutesSetting(), QStringLiteral(" minutes"));
    spnLatest = numberBox(this, "spnLatest", 1, 100, kept.latest, QStringLiteral(" backups"));
    // The days box alone may be 0; the other four need at least 1.
    spnDays = numberBox(this, "spnDays", 0, 365, kept.days, QStringLiteral(" days"));
    spnVersionDays = numberBox(this, "spnVersionDays", 1, 3650, versions.days, QStringLiteral(" days"));
    spnPerNote = numberBox(this, "spnPerNote", 1, 1000, versions.perNote, QStringLiteral(" versions"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Back up an open project that changed &every:"), spnMinutes);
    form->addRow(QStringLiteral("Keep the &newest:"), spnLatest);
    form->addRow(QStringLiteral("And the newest of each day for the &last:"), spnDays);
    form->addRow(QStringLiteral("Keep a Note's earlier &versions for:"), spnVersionDays);
    form->addRow(QStringLiteral("But at &most, for each Note:"), spnPerNote);
    auto* folder = new QLabel(QStringLiteral("The backups are kept in %1.").arg(db::backups::Folder()), this);
    folder->setTextFormat(Qt::PlainText);
    folder->setWordWrap(true);
    cmdOK = NamedButton(this, "cmdOK", QStringLiteral("&OK"));
    cmdCancel = NamedButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    cmdOK->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(folder);
    layout->addLayout(ButtonRow({cmdOK, cmdCancel}));
    connect(cmdOK, &QPushButton::clicked, this, &frmBackupOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmBackupOptions::cmdOK_Click()
{
    // The boxes' ranges already bound the values. Backup frequency and backup retention are
    // written together, and Note-version retention is written after them.
    db::backups::SetBackupSettings(spnMinutes->value(), {spnLatest->value(), spnDays->value()});
    db::SetVersionsKept({spnVersionDays->value(), spnPerNote->value()});
    accept();
}

void ShowBackupOptions()
{
    // The dialog lives on the stack. execModal returns only once it has closed, so the dialog
    // outlives every use of it.
    frmBackupOptions window(MDIForm1::instance());
    dialogs().execModal(window);
}

} // namespace app
