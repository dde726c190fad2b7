#pragma once

#include "platform/controls/closingdialog.h"

#include <QPointer>

class QComboBox;
class QPushButton;

namespace sheet {

class frmSheetView;

// The Datasheet Filter: narrows the Datasheet View to the Notes whose Heading, or
// whose Sub-Heading, holds a text. Closing it removes the filter.
class frmSearchSheet : public controls::ClosingDialog {
    Q_OBJECT
public:
    // Filters the view; without one it only shows itself.
    explicit frmSearchSheet(frmSheetView* view, QWidget* parent = nullptr);
    ~frmSearchSheet() override;

    static frmSearchSheet* instance();
    // Shows the one filter window of the view, made on first use.
    static void showFilter(frmSheetView& view);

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

    QPointer<frmSheetView> view_;
};

} // namespace sheet
