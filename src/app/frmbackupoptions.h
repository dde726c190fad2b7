#pragma once

#include "platform/controls/closingdialog.h"

class QPushButton;
class QSpinBox;

namespace app {

// Options › Backups and Versions: how often an open project is backed up, how many
// backups are kept, and how long and how many of a Note's earlier versions.
class frmBackupOptions : public controls::ClosingDialog {
    Q_OBJECT
public:
    explicit frmBackupOptions(QWidget* parent = nullptr);

    QSpinBox* spnMinutes;
    QSpinBox* spnLatest;
    QSpinBox* spnDays;
    QSpinBox* spnVersionDays;
    QSpinBox* spnPerNote;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void cmdOK_Click();
};

void ShowBackupOptions();

} // namespace app
