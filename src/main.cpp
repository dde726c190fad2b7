/*
 * Starts the program either as a command-line tool or as the desktop application.
 * cli::desktopProject decides from the arguments. With no value, the command-line path runs under
 * a QCoreApplication and shows no window. With a value, the desktop application starts, and a
 * non-empty value names a project that opens straight in the Tree View.
 */
#include "app/frmsplash.h"
#include "app/mdiform1.h"
#include "app/viewdispatch.h"
#include "cli/cli.h"
#include "db/programstate.h"
#include "db/quickstart.h"
#include "windows/everywindow.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    const std::optional<QString> project = cli::desktopProject(args);
    if (!project) {
        // cli::run's result is the process exit code.
        QCoreApplication core(argc, argv);
        return cli::run(args);
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Thesaro ME"));
    QApplication::setApplicationVersion(QStringLiteral(THESARO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.thesaro.ThesaroME")); // the launcher, icon and file type

    db::InstallQuickStart();
    app::MDIForm1 main;
    windows::RegisterEveryWindow(main);
    // The splash is a child of the main window and is deleted with it.
    auto* splash = new app::frmSplash(&main);
    splash->show();

    if (!project->isEmpty()) {
        // A project handed over by the desktop (file association) opens in the Tree View.
        db::ProgramState& s = db::programState();
        // Path, sample flag and view choice are all set before ShowChosenView, which reads them
        // from program state.
        s.setProjectPath(*project);
        s.bQuickStart = db::IsQuickStart(*project);
        s.iViewChoice = db::TreeViewChoice;
        app::ShowChosenView();
    }
    return application.exec();
}
