#pragma once

#include "platform/controls/closingdialog.h"
#include "platform/richtext/replacetext.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace search {

// Edit › Replace: find text in the Note being edited and replace it, one match at a time
// or all at once (one step of the editor's Undo).
class frmReplace : public controls::ClosingDialog {
    Q_OBJECT
public:
    frmReplace(QTextEdit& note, QWidget* parent = nullptr);

    QLineEdit* txtFind;
    QLineEdit* txtReplace;
    QCheckBox* chkMatchCase;
    QCheckBox* chkWholeWord;
    QPushButton* cmdReplace;
    QPushButton* cmdReplaceAll;
    QPushButton* cmdClose;
    QLabel* lblResult;

private:
    richtext::Replacement replacement() const;
    QTextEdit& note_;
};

// Opens Replace on the Note being edited; says so when no Note is.
void ReplaceInNote();

} // namespace search
