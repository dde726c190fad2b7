/*
 * Builds the Thesaro Help dialog: a Quick Start heading over a tip and a paragraph of advice, with
 * an OK button, all laid out by LayOutInfoDialog.
 */
#include "app/frmqs.h"

#include "app/infodialog.h"

namespace app {

frmQS::frmQS(QWidget* parent) : ClosingDialog(parent)
{
    setObjectName(QStringLiteral("frmQS"));
    setWindowTitle(QStringLiteral("Thesaro Help"));
    // The two paragraphs appear top to bottom in this order, with lblTip and lblAdvice as their
    // labels' object names, and are shown as plain wrapped text.
    LayOutInfoDialog(
        *this, QStringLiteral("Thesaro ME Quick Start"),
        {{"lblTip", QStringLiteral("Tip: Use the Halvion Link Generator to auto- generate links.")},
         {"lblAdvice",
          QStringLiteral("Open the Quick Start database in your Thesaro ME folder to see a finished project. "
                         "Read the two status bars at the foot of the window: they tell you what each click did "
                         "and what you can do next. Right-click anywhere for pop-up menus, and hover over a "
                         "toolbar button to see what it does. To link two Notes, drag a SubHeading onto another "
                         "SubHeading.")}});
}

} // namespace app
