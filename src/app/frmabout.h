#pragma once

#include <QDialog>

namespace app {

// "About Thesaro ME": what the program is and its version.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
};

} // namespace app
