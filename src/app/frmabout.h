#pragma once

#include "platform/controls/closingdialog.h"

namespace app {

// "About Thesaro ME": what the program is and its version.
class frmAbout : public controls::ClosingDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
};

} // namespace app
