#pragma once

#include "platform/controls/closingdialog.h"

class QPushButton;
class QTreeWidget;

namespace app {

// File › Restore from Backup... (and the Utilities menu's): every project's automatic
// backups, by project, with their time, size and number of Notes. Open shows one in the
// Tree View, to look at and copy text out of; Restore puts one in its project's place.
class frmBackups : public controls::ClosingDialog {
    Q_OBJECT
public:
    explicit frmBackups(QWidget* parent = nullptr);

    QTreeWidget* lstBackups;
    QPushButton* cmdOpen;
    QPushButton* cmdRestore;
    QPushButton* cmdSettings;
    QPushButton* cmdClose;

    void cmdOpen_Click();
    void cmdRestore_Click();
    // The copy of a backup Open made, for the Tree View to show once the window closed.
    const QString& openedCopy() const { return openedCopy_; }

private:
    void fill();
    QString chosenBackup() const;
    QString chosenProject() const; // where its project was last backed up from

    QString openedCopy_;
};

// Shows the window while no project is open.
void ShowBackups();

} // namespace app
