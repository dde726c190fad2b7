#pragma once

#include "platform/controls/closingdialog.h"

class QComboBox;
class QPushButton;

namespace sheet {

// The Datasheet Filter: narrows the Datasheet View to the Notes whose Heading, or
// whose Sub-Heading, holds a text. Closing it removes the filter.
class frmSearchSheet : public controls::ClosingDialog {
    Q_OBJECT
public:
    explicit frmSearchSheet(QWidget* parent = nullptr);
    ~frmSearchSheet() override;

    static frmSearchSheet* instance();
    // Shows the one filter window, made on first use.
    static void showFilter();

    QComboBox* DBComboSlots;
    QComboBox* DBComboKeys;
    QPushButton* cmdHeading;
    QPushButton* cmdSubHeading;
    QPushButton* cmdClear;
    QPushButton* cmdCancel;

    void cmdHeading_Click();
    void cmdSubHeading_Click();
    void cmdClear_Click();

protected:
    void closing() override;

private:
    void filterBy(bool heading);
    void showActive(QPushButton* active);
};

} // namespace sheet
