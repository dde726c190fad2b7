#pragma once

#include "db/merge.h"
#include "platform/controls/closingdialog.h"

#include <QSet>

class QLabel;
class QListWidget;
class QPushButton;

namespace app {

// File › Merge Another Project: every difference the other copy holds, each with a
// check box, before anything is written. What would replace this project's own comes
// unchecked.
class frmMerge : public controls::ClosingDialog {
    Q_OBJECT
public:
    frmMerge(const QString& otherPath, const db::MergePlan& plan, QWidget* parent = nullptr);

    QLabel* lblMerge;
    QListWidget* lstDifferences;
    QLabel* lblKeptHere;
    QPushButton* cmdAll;
    QPushButton* cmdMerge;
    QPushButton* cmdCancel;

    // The differences checked, by their ids.
    QSet<QString> chosen() const;

private:
    void showCount();
    QString file_;
    QList<db::MergeItem> items_;
};

// Merges another copy of the open project into it, the writer choosing what comes in;
// asks for the file when none is given. One step of Edit › Undo. True when something
// was merged.
bool MergeAnotherProject(const QString& otherPath = {});

} // namespace app
