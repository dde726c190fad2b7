#include "app/frmloaddb.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/folderpicker.h"
#include "app/mdiform1.h"
#include "app/namedbutton.h"
#include "app/viewdispatch.h"
#include "app/waitcursor.h"
#include "db/folders.h"
#include "db/programstate.h"
#include "db/quickstart.h"
#include "db/recentfiles.h"
#include "platform/controls/accesskeylabel.h"
#include "platform/controls/filelists.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace app {

namespace {
const QColor kMagenta(255, 0, 255);
const QColor kLightYellow(255, 255, 128);
} // namespace

frmLoadDB::frmLoadDB(QWidget* parent) : ClosingDialog(parent)
{
    setObjectName(QStringLiteral("frmLoadDB"));
    setWindowTitle(QStringLiteral("Load Thesaro ME Database"));

    picker = new FolderPicker(QStringLiteral("*.tdb"), this);
    const auto button = [this](const char* name, const QString& caption) { return NamedButton(this, name, caption); };
    cmdOutline = button("cmdOutline", QStringLiteral("&Outline"));
    cmdDBase = button("cmdDBase", QStringLiteral("&Database"));
    cmdDatasheet = button("cmdDatasheet", QStringLiteral("Data&sheet"));
    cmdHalvionWizard = button("cmdHalvionWizard", QStringLiteral("&Halvion Link Generator"));
    cmdCancel = button("cmdCancel", QStringLiteral("&Cancel"));
    cmdDBase->setDefault(true); // Enter opens the project as the Tree View button does
    lblHint = new controls::AccessKeyLabel(
        QStringLiteral("  Select               &Outline, or        &Database, or    Data&sheet"), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setAutoFillBackground(true);
    QPalette pal = lblHint->palette();
    pal.setColor(QPalette::Window, kLightYellow);
    lblHint->setPalette(pal);

    auto* layout = new QGridLayout(this);
    layout->addWidget(picker, 0, 0, 1, 5);
    layout->addWidget(lblHint, 1, 0, 1, 5);
    layout->addWidget(cmdOutline, 2, 0);
    layout->addWidget(cmdDBase, 2, 1);
    layout->addWidget(cmdDatasheet, 2, 2);
    layout->addWidget(cmdHalvionWizard, 2, 3);
    layout->addWidget(cmdCancel, 2, 4);
    resize(640, 440);

    connect(cmdDBase, &QPushButton::clicked, this, [this] { chooseView(db::TreeViewChoice); });
    connect(cmdOutline, &QPushButton::clicked, this, [this] { chooseView(db::OutlineViewChoice); });
    connect(cmdDatasheet, &QPushButton::clicked, this, [this] { chooseView(db::DatasheetViewChoice); });
    connect(cmdHalvionWizard, &QPushButton::clicked, this, [this] { chooseView(db::LinkGeneratorChoice); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmLoadDB::cmdCancel_Click);
    connect(picker->filFind, &controls::FileList::fileClicked, this, &frmLoadDB::filFind_Click);
    connect(picker->filFind, &controls::FileList::fileDoubleClicked, this, &frmLoadDB::filFind_DblClick);

    CentreWindow(this);
    picker->showFolder(db::userFolder());
}

void frmLoadDB::chooseView(db::ViewChoice choice)
{
    db::ProgramState& s = db::programState();
    s.iViewChoice = choice;
    if (choice == db::DatasheetViewChoice)
        s.bDatasheetMode = true;
    const QString file = picker->filFind->fileName();
    if (file.isEmpty()) {
        msgBox(QStringLiteral("You have not selected a database file."), kAppTitle, QMessageBox::Warning);
        s.iViewChoice = db::NoViewChoice;
        return;
    }
    s.bQuickStart = db::IsQuickStart(file);
    if (s.bQuickStart && (choice == db::OutlineViewChoice || choice == db::LinkGeneratorChoice)) {
        msgBox(QStringLiteral("You can only view Thesaro ME Quick Start in Database view"), kAppTitle,
               QMessageBox::Warning);
        s.iViewChoice = db::TreeViewChoice;
    }
    {
        WaitCursor wait;
        s.setProjectPath(picker->folder() + file);
        MDIForm1* main = MDIForm1::instance();
        db::recent::PushRecentFile(main ? main->recentCaptions() : QStringList(), s.stDBPath);
    }
    if (ShowChosenView() == ViewOutcome::Refused) {
        ReportRefusedView();
        return; // the chooser stays open
    }
    accept();
}

void frmLoadDB::cmdCancel_Click()
{
    reject(); // hidden, not discarded: it keeps its folder for the next time
}

void frmLoadDB::flipHint()
{
    QPalette pal = lblHint->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Window) == kMagenta ? kLightYellow : kMagenta);
    lblHint->setPalette(pal);
}

void frmLoadDB::filFind_Click()
{
    if (!lblHint->isHidden())
        flipHint();
}

void frmLoadDB::filFind_DblClick()
{
    QApplication::beep();
    if (lblHint->isHidden()) {
        QPalette pal = lblHint->palette();
        pal.setColor(QPalette::Window, kLightYellow);
        lblHint->setPalette(pal);
        lblHint->show();
    } else {
        flipHint();
    }
    // A double-click opens the project, as the Database button does.
    chooseView(db::TreeViewChoice);
}

} // namespace app
