#include "app/frmnewdb.h"

#include "app/commandkeys.h"
#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/folderpicker.h"
#include "app/mdiform1.h"
#include "app/namedbutton.h"
#include "app/viewdispatch.h"
#include "app/waitcursor.h"
#include "db/fileerror.h"
#include "db/folders.h"
#include "db/newproject.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "db/projecttitle.h"
#include "db/recentfiles.h"
#include "db/utilitymessages.h"
#include "platform/jet/jeterror.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace app {

namespace {
const QString kNewDatabaseTitle = QStringLiteral("New Thesaro ME Database");
}

void NewDatabase()
{
    if (MDIForm1* main = MDIForm1::instance())
        main->menuItem(menu::mnuWindows)->setVisible(true);
    const std::optional<QString> answer = dialogs().inputBox(
        QStringLiteral("Enter a file name for your database - do not include a file extension. Thesaro ME will add "
                       "the extension '.tdb' to your file name automatically."),
        kNewDatabaseTitle);
    if (!answer || answer->isEmpty())
        return;
    frmNewDB dialog(*answer + QStringLiteral(".tdb"), MDIForm1::instance());
    if (dialogs().execModal(dialog) == QDialog::Accepted) {
        frmOptions title(MDIForm1::instance());
        dialogs().execModal(title);
    }
}

frmNewDB::frmNewDB(const QString& newFileName, QWidget* parent) : ClosingDialog(parent), newFileName_(newFileName)
{
    setObjectName(QStringLiteral("frmNewDB"));
    setWindowTitle(newFileName_);
    picker = new FolderPicker(QString(), this);
    auto* label = new QLabel(QStringLiteral("Select a folder for your new database."), this);
    label->setObjectName(QStringLiteral("Label1"));
    cmdOK = NamedButton(this, "cmdOK", QStringLiteral("&OK"));
    cmdOK->setDefault(true);
    cmdCancel = NamedButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(picker, 1, 0, 1, 2);
    layout->addWidget(cmdOK, 2, 0);
    layout->addWidget(cmdCancel, 2, 1);
    resize(420, 420);
    connect(cmdOK, &QPushButton::clicked, this, &frmNewDB::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    CentreWindow(this);
    picker->showFolder(db::userFolder());
}

void frmNewDB::cmdOK_Click()
{
    db::ProgramState& s = db::programState();
    const QString folder = picker->folder();
    QString destination = folder + newFileName_;
    while (db::ThesaroFileExists(destination, newFileName_)) {
        QApplication::beep();
        const std::optional<QString> answer =
            dialogs().inputBox(newFileName_ + QStringLiteral(" already exists.") + QStringLiteral("\n\n")
                                   + QStringLiteral("Enter a different file name."),
                               kNewDatabaseTitle);
        if (!answer || answer->isEmpty()) {
            reject();
            return;
        }
        newFileName_ = *answer + QStringLiteral(".tdb");
        destination = folder + newFileName_;
    }
    for (;;) {
        try {
            WaitCursor wait;
            db::CopyTemplate(destination);
            break;
        } catch (const db::FileError& e) {
            // Retry copies again; giving up leaves no file behind.
            const int result = FileErrorDialog(e.number());
            if (!ContinueAfterFileError(result))
                return;
            if (result == 1)
                return;
        }
    }
    s.setProjectPath(destination);
    MDIForm1* main = MDIForm1::instance();
    db::recent::PushRecentFile(main ? main->recentCaptions() : QStringList(), s.stDBPath);
    accept();
}

frmOptions::frmOptions(QWidget* parent) : ClosingDialog(parent)
{
    db::ProgramState& s = db::programState();
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("New Thesaro ME Project: ") + s.stDBFile);
    s.bStartNewNote = false;

    auto* label = new QLabel(QStringLiteral("Enter a &Title for your Project"), this);
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    label->setBuddy(txtTitle);
    cmdOutline = NamedButton(this, "cmdOutline", QStringLiteral("&Outline"));
    cmdDatasheet = NamedButton(this, "cmdDatasheet", QStringLiteral("Data&sheet"));
    cmdCancel = NamedButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    cmdOutline->setDefault(true); // a new project's outline comes first
    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0, 1, 3);
    layout->addWidget(txtTitle, 1, 0, 1, 3);
    layout->addWidget(cmdOutline, 2, 0);
    layout->addWidget(cmdDatasheet, 2, 1);
    layout->addWidget(cmdCancel, 2, 2);
    resize(420, 140);
    connect(cmdOutline, &QPushButton::clicked, this, [this] { chooseView(db::OutlineViewChoice); });
    connect(cmdDatasheet, &QPushButton::clicked, this, [this] { chooseView(db::DatasheetViewChoice); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);
    CentreWindow(this);
    txtTitle->setFocus();
}

void frmOptions::chooseView(db::ViewChoice choice)
{
    db::ProgramState& s = db::programState();
    s.bStartNewNote = false;
    s.bNewProject = false;
    const QString title = txtTitle->text();
    if (db::IsRefusedTitle(title)) {
        msgBox(db::messages::kInvalidTitle, QStringLiteral("Thesaro ME Title"), QMessageBox::Warning);
        return;
    }
    s.stDBTitle = title;
    s.bStartNewNote = true;
    s.bNewProject = true;
    s.bDatasheetMode = choice == db::DatasheetViewChoice;
    s.iViewChoice = choice;
    accept();
    ShowChosenView();
}

void frmOptions::cmdCancel_Click() { reject(); }

void frmOptions::cancelled()
{
    db::ProgramState& s = db::programState();
    s.stDBTitle = txtTitle->text().isEmpty() ? s.stDBPath : txtTitle->text();
    WriteTitleOfUnopenedProject(s.stDBTitle);
}

} // namespace app
