#pragma once

#include "platform/controls/closingdialog.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace links {

// The Halvion Link Generator: links every Sub-Heading that a word or phrase matches to
// every other one. A long generation shows its progress and can be cancelled, which
// leaves Links as it was.
class frmHalvionWizard : public controls::ClosingDialog {
    Q_OBJECT
public:
    explicit frmHalvionWizard(QWidget* parent = nullptr);

    // Accepts the chosen project; false when it refused it (it has said why).
    bool load();

    QListWidget* lstFields;
    QLineEdit* txtLinkString;
    QPushButton *cmdOK, *cmdClose, *cmdCancelGeneration;
    QLabel* lblMessage;
    QLabel* lblLinksAdded; // how many Links the last generation added
    QLabel* ImgHalvion;
    QProgressBar* progress;

    void OK();

protected:
    bool mayClose() override;

private:
    void message(const QString& text);
    bool generating_ = false;
    bool cancelRequested_ = false;
};

// Makes the link generator the view of choice 4.
void RegisterLinkGenerator();

// Data › Link Generator: the link generator on the open project, the view staying open;
// the views show what it added.
void ShowLinkGenerator();

} // namespace links
