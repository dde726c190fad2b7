/*
 * done() asks mayClose, runs closing, runs cancelled only for a rejection, and only then lets
 * QDialog end the dialog.
 */
#include "platform/controls/closingdialog.h"

namespace controls {

void ClosingDialog::done(int result)
{
    if (!mayClose())
        return;
    closing();
    if (result == Rejected)
        cancelled();
    QDialog::done(result);
}

} // namespace controls
