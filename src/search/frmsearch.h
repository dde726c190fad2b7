#pragma once

#include "platform/controls/closingdialog.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace search {

// The Search dialog: finds the Notes whose Heading, Sub-Heading or text holds a text
// and hands them to the Tree View's note panel.
class frmSearch : public controls::ClosingDialog {
    Q_OBJECT
public:
    // `field` and `label`: what the Tree View's last click chose ("Slot"/"Heading" …).
    frmSearch(const QString& field, const QString& label, QWidget* parent = nullptr);

    QLabel* lblSchString;
    QComboBox* cmbSelection;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    // Cancel, Esc and the close box give the Tree View back as it was before searching.
    void cancelled() override;
    // Enter in the box searches for what it shows, a completion the list offered included.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString field_;
};

} // namespace search
