#pragma once

#include "db/utilities.h"

#include "platform/controls/closingdialog.h"

class QLabel;
class QPushButton;

namespace app {

class FolderPicker;

// "Thesaro ME Database Utilities": backup, compact, repair and notes import of a
// project that no view has open.
class frmUtils : public controls::ClosingDialog {
    Q_OBJECT
public:
    explicit frmUtils(QWidget* parent = nullptr);

    FolderPicker* picker;
    QPushButton* cmdBackup;
    QPushButton* cmdCompact;
    QPushButton* cmdRepair;
    QPushButton* cmdImport;
    QPushButton* cmdCancel;
    QLabel* lblHint;

    void cmdBackup_Click();
    void cmdCompact_Click();
    void cmdRepair_Click();
    void cmdImport_Click();

private:
    // The chosen file's path, after recording it as the project; empty (and said so)
    // when none is selected.
    QString chosenFile();
    // Runs a utility on the chosen file under the hourglass and shows what it says.
    // Runs a job on the chosen project with its progress on the main window.
    void runUtility(const QString& what, const QString& unit,
                    db::utilities::Outcome (*utility)(const QString&, const db::maintenance::Progress&));
};

} // namespace app
