#pragma once

#include "platform/controls/closingdialog.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace app {
class MDIForm1;
class NoteView;
} // namespace app

namespace links {

// The Links window: the Links of the Tree View's current Sub-Heading, adding one to
// another Sub-Heading and deleting one, each written at once and mirrored in the tree.
class frmLinks : public controls::ClosingDialog {
    Q_OBJECT
public:
    explicit frmLinks(app::NoteView& view, QWidget* parent = nullptr);

    QLabel* lblKeyFrom;
    QListWidget* DBListLinks;
    QComboBox* DBComboAddLink;
    QPushButton *cmdAddLink, *cmdSaveLink, *cmdCancelLink, *cmdZapLink, *cmdClose;

    void AddLink();
    void SaveLink();
    void CancelLink();
    void ZapLink();
    void ChooseLink(bool backToCurrent); // a click on the list, or a double-click
    // Removes the Links with an empty end from the project; nothing in this window calls it.
    static void ZapEmptyLinks();

protected:
    bool mayClose() override;

private:
    QString current() const;
    void requery();
    void browsing();

    app::NoteView& view_;
};

// The main window's Links command: the window while a Sub-Heading of the Tree View is
// selected. The sample's Links can be looked at, not changed.
void OpenLinks(app::NoteView& view);
void RegisterLinks(app::MDIForm1& main);

} // namespace links
