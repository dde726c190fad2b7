#pragma once

#include "export/draftsettings.h"
#include "platform/controls/closingdialog.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QPushButton;

namespace app {

// File › Draft Settings...: the page the drafts for a word processor are laid out on
// (what a school or a journal asks for), kept in the open project.
class frmDraftSettings : public controls::ClosingDialog {
    Q_OBJECT
public:
    explicit frmDraftSettings(const exporter::DraftSettings& settings, QWidget* parent = nullptr);

    QFontComboBox* cboBodyFont;
    QDoubleSpinBox* spnBodySize;
    QComboBox* cboLineSpacing;
    QDoubleSpinBox* spnFirstIndent;
    QComboBox* cboPageSize;
    QDoubleSpinBox* spnMargins;
    QCheckBox* chkPageNumbers;
    QCheckBox* chkTitlePage;
    QCheckBox* chkContents;
    QCheckBox* chkWorksCitedNewPage;
    QCheckBox* chkKeepNoteFonts;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // The settings as the window shows them.
    exporter::DraftSettings settings() const;
};

// Opens the window on the open project's settings and keeps what OK confirms.
void ShowDraftSettings();

} // namespace app
