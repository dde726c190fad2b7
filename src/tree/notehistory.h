#pragma once

#include "platform/controls/closingdialog.h"

class QListWidget;
class QPushButton;
class QTextEdit;

namespace tree {

class frmTree;

// Data › Note History: the chosen Note's earlier versions, newest first, each shown
// read-only; Restore This Version saves it as the Note, one step of Edit › Undo.
class frmNoteHistory : public controls::ClosingDialog {
    Q_OBJECT
public:
    frmNoteHistory(qint64 noteId, const QString& subHeading, bool mayRestore, QWidget* parent = nullptr);

    QListWidget* lstVersions;
    QTextEdit* txtVersion;
    QPushButton* cmdRestore;
    QPushButton* cmdClose;

    void cmdRestore_Click();
    bool restored() const { return restored_; }

private:
    void showVersion(int row);

    QString subHeading_;
    bool restored_ = false;
};

// Shows the history of the Tree View's current Note, and the Note again when a version
// was restored.
void ShowNoteHistory(frmTree& view);

} // namespace tree
