#pragma once

#include "db/programstate.h"
#include "platform/controls/closingdialog.h"

class QLineEdit;
class QPushButton;

namespace app {

class FolderPicker;

// The folder for a new project; its OK makes the file from the template and then
// asks for the project's title (frmOptions).
class frmNewDB : public controls::ClosingDialog {
    Q_OBJECT
public:
    // newFileName: the name the user gave, with ".tdb" added.
    explicit frmNewDB(const QString& newFileName, QWidget* parent = nullptr);

    FolderPicker* picker;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void cmdOK_Click();
    QString newFileName() const { return newFileName_; }

private:
    QString newFileName_;
};

// The title of a new project, and the view to open it in.
class frmOptions : public controls::ClosingDialog {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);

    QLineEdit* txtTitle;
    QPushButton* cmdOutline;
    QPushButton* cmdDatasheet;
    QPushButton* cmdCancel;

    void chooseView(db::ViewChoice choice);
    void cmdCancel_Click();

protected:
    // However it is left without a view chosen, the project keeps a title.
    void cancelled() override;
};

// File › New Database: asks for a name, then for the folder and the title.
void NewDatabase();

} // namespace app
