/*
 * Builds the About dialog: it sets the window's name and title, then passes the program name and
 * two named lines, the version and a description, to LayOutInfoDialog.
 */
#include "app/frmabout.h"

#include "app/infodialog.h"

namespace app {

frmAbout::frmAbout(QWidget* parent) : ClosingDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Thesaro ME"));
    LayOutInfoDialog(
        *this, QStringLiteral("Thesaro ME"),
        {{"lblVersion", QStringLiteral("Version %1").arg(QStringLiteral(THESARO_VERSION))},
         {"lblDescription", QStringLiteral("Write an essay or a research paper from your notes: build an outline of "
                                           "Headings and Sub-Headings, keep a Note with its source under each "
                                           "Sub-Heading, link them, and write the essay out in outline order.")}});
}

} // namespace app
