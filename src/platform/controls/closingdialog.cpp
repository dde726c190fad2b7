#include "platform/controls/closingdialog.h"

namespace controls {

void ClosingDialog::done(int result)
{
    if (!mayClose())
        return;
    closing();
    QDialog::done(result);
}

} // namespace controls
