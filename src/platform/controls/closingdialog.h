#pragma once

#include <QDialog>

namespace controls {

// A dialog with one way out. Close, the close box, Esc (reject), accept and the
// program's exit all pass through done(), so the dialog's closing rules hold whichever
// route the user takes.
class ClosingDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    void done(int result) override;

protected:
    // Asked first; false keeps the dialog open.
    virtual bool mayClose() { return true; }
    // The dialog is going: its last work.
    virtual void closing() {}
    // It is going without its work done (Cancel, the close box, Esc): what it began is undone.
    virtual void cancelled() {}
};

} // namespace controls
