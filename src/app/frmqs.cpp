#include "app/frmqs.h"

#include "app/errorreports.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

frmQS::frmQS(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQS"));
    setWindowTitle(QStringLiteral("Thesaro Help"));

    auto* title = new QLabel(QStringLiteral("<h2>Thesaro ME Quick Start</h2>"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    auto* tip = new QLabel(QStringLiteral("Tip: Use the Halvion Link Generator to auto- generate links."), this);
    tip->setObjectName(QStringLiteral("lblTip"));
    tip->setWordWrap(true);
    auto* advice = new QLabel(
        QStringLiteral("Open the Quick Start database in your Thesaro ME folder to see a finished "
                       "project. Read the two status bars at the foot of the window: they tell you "
                       "what each click did and what you can do next. Right-click anywhere for "
                       "pop-up menus, and hover over a toolbar button to see what it does. To link "
                       "two Notes, drag a SubHeading onto another SubHeading."),
        this);
    advice->setObjectName(QStringLiteral("lblAdvice"));
    advice->setWordWrap(true);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(tip);
    layout->addWidget(advice);
    layout->addWidget(ok, 0, Qt::AlignRight);
    resize(460, 260);
    CentreWindow(this);
}

} // namespace app
