#pragma once

#include "db/programstate.h"
#include "platform/controls/closingdialog.h"

class QLabel;
class QPushButton;

namespace app {

class FolderPicker;

// The project chooser "Load Thesaro ME Database": a project file and the view to
// open it in.
class frmLoadDB : public controls::ClosingDialog {
    Q_OBJECT
public:
    explicit frmLoadDB(QWidget* parent = nullptr);

    FolderPicker* picker;
    QPushButton* cmdOutline;
    QPushButton* cmdDBase;
    QPushButton* cmdDatasheet;
    QPushButton* cmdHalvionWizard;
    QPushButton* cmdCancel;
    QLabel* lblHint;

    // A view button: records the file and the view, then opens the view. The chooser
    // stays open when no file is selected or the view refuses the file.
    void chooseView(db::ViewChoice choice);
    void cmdCancel_Click();
    void filFind_Click();
    void filFind_DblClick();

private:
    void flipHint();
};

} // namespace app
