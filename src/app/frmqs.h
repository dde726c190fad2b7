#pragma once

#include "platform/controls/closingdialog.h"

namespace app {

// "Thesaro Help": getting started in a few lines.
class frmQS : public controls::ClosingDialog {
    Q_OBJECT
public:
    explicit frmQS(QWidget* parent = nullptr);
};

} // namespace app
