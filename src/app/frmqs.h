#pragma once

#include <QDialog>

namespace app {

// "Thesaro Help": getting started in a few lines.
class frmQS : public QDialog {
    Q_OBJECT
public:
    explicit frmQS(QWidget* parent = nullptr);
};

} // namespace app
