#include "app/frmabout.h"

#include "app/errorreports.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

frmAbout::frmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Thesaro ME"));

    auto* title = new QLabel(QStringLiteral("<h2>Thesaro ME</h2>"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    auto* version = new QLabel(QStringLiteral("Version %1").arg(QStringLiteral(THESARO_VERSION)), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    auto* description = new QLabel(
        QStringLiteral("Write an essay or a research paper from your notes: build an outline of "
                       "Headings and Sub-Headings, keep a Note with its source under each "
                       "Sub-Heading, link them, and write the essay out in outline order."),
        this);
    description->setObjectName(QStringLiteral("lblDescription"));
    description->setWordWrap(true);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(description);
    layout->addWidget(ok, 0, Qt::AlignRight);
    resize(420, 220);
    CentreWindow(this);
}

} // namespace app
