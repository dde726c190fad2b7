#pragma once

#include "db/programstate.h"
#include "platform/controls/closingdialog.h"

class QLabel;
class QPushButton;

namespace app {

// The recent-file chooser "Load Thesaro ME Database": the view to open a recent
// project in.
class frmLoadRecent : public controls::ClosingDialog {
    Q_OBJECT
public:
    explicit frmLoadRecent(QWidget* parent = nullptr);

    QLabel* lblSourceFile;
    QPushButton* cmdDBase;
    QPushButton* cmdOutline;
    QPushButton* cmdDatasheet;
    QPushButton* cmdLinks;
    QPushButton* cmdCancel;

    // A view button: opens the view; the chooser stays open if the view refuses the file.
    void chooseView(db::ViewChoice choice);
    void cmdCancel_Click();

protected:
    // No view is chosen, whichever way the chooser is left.
    void cancelled() override;
};

} // namespace app
