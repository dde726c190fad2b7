#include "app/frmloadrecent.h"

#include "app/errorreports.h"
#include "app/namedbutton.h"
#include "app/viewdispatch.h"
#include "db/programstate.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace app {

frmLoadRecent::frmLoadRecent(QWidget* parent) : ClosingDialog(parent)
{
    setObjectName(QStringLiteral("frmLoadRecent"));
    setWindowTitle(QStringLiteral("Load Thesaro ME Database"));
    db::ProgramState& s = db::programState();
    s.bLoadFailed = false;
    s.iViewChoice = db::NoViewChoice;

    lblSourceFile = new QLabel(QStringLiteral("... ") + s.stDBPath.right(50), this);
    lblSourceFile->setObjectName(QStringLiteral("lblSourceFile"));
    lblSourceFile->setTextFormat(Qt::PlainText);
    const auto button = [this](const char* name, const QString& caption) { return NamedButton(this, name, caption); };
    cmdDBase = button("cmdDBase", QStringLiteral("&Database"));
    cmdOutline = button("cmdOutline", QStringLiteral("&Outline"));
    cmdDatasheet = button("cmdDatasheet", QStringLiteral("Data&sheet"));
    cmdLinks = button("cmdLinks", QStringLiteral("&Halvion"));
    cmdCancel = button("cmdCancel", QStringLiteral("&Cancel"));
    cmdDBase->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblSourceFile, 0, 0, 1, 5);
    layout->addWidget(cmdDBase, 1, 0);
    layout->addWidget(cmdOutline, 1, 1);
    layout->addWidget(cmdDatasheet, 1, 2);
    layout->addWidget(cmdLinks, 1, 3);
    layout->addWidget(cmdCancel, 1, 4);

    connect(cmdDBase, &QPushButton::clicked, this, [this] { chooseView(db::TreeViewChoice); });
    connect(cmdOutline, &QPushButton::clicked, this, [this] { chooseView(db::OutlineViewChoice); });
    connect(cmdDatasheet, &QPushButton::clicked, this, [this] { chooseView(db::DatasheetViewChoice); });
    connect(cmdLinks, &QPushButton::clicked, this, [this] { chooseView(db::LinkGeneratorChoice); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmLoadRecent::cmdCancel_Click);
    CentreWindow(this);
}

void frmLoadRecent::chooseView(db::ViewChoice choice)
{
    db::ProgramState& s = db::programState();
    s.iViewChoice = choice;
    if (choice == db::DatasheetViewChoice)
        s.bDatasheetMode = true;
    if (ShowChosenView() == ViewOutcome::Refused) {
        ReportRefusedView();
        return;
    }
    accept();
}

void frmLoadRecent::cmdCancel_Click() { reject(); }

void frmLoadRecent::cancelled() { db::programState().iViewChoice = db::ChooserCancelled; }

} // namespace app
