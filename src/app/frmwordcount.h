#pragma once

#include "db/wordcount.h"
#include "platform/controls/closingdialog.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace app {

// Data › Word Count: the essay's words as the drafts write it (with and without the
// footnote Notes), each Heading's, the Notes' total, and the project's target.
class frmWordCount : public controls::ClosingDialog {
    Q_OBJECT
public:
    frmWordCount(const db::WordCount& count, const std::optional<db::WordTarget>& target, QWidget* parent = nullptr);

    QLabel* lblEssay;
    QTableWidget* lstHeadings;
    QSpinBox* spnTarget; // 0: no target
    QCheckBox* chkTargetDate;
    QDateEdit* dtTarget;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    std::optional<db::WordTarget> target() const;
};

// Counts the open project's words and shows them; a target the writer sets is kept in
// the project.
void ShowWordCount();

} // namespace app
