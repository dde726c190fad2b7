/*
 * Runs an external program to its end and gathers its exit code, standard output and standard
 * error into a Run. A Start gives the folder, environment, input and timeout; inFolder and
 * withEnvironment each change one of these from the defaults. thesaro and sqlite3 are thin
 * wrappers that pass a fixed program to run. A status of -1 is reserved for a program that did not
 * start, did not finish in time or crashed, and err then says which.
 */
#include "childprocess.h"

#include <QCoreApplication>
#include <QProcess>

namespace child {

Start inFolder(const QString& folder)
{
    Start start;
    start.folder = folder;
    return start;
}

Start withEnvironment(const QProcessEnvironment& environment)
{
    Start start;
    start.environment = environment;
    return start;
}

Run run(const QString& program, const QStringList& arguments, const Start& start)
{
    QProcess p;
    p.setWorkingDirectory(start.folder);
    p.setProcessEnvironment(start.environment);
    p.start(program, arguments);
    // A program that never starts returns status -1 with no output, and err holds the reason
    // QProcess gives.
    if (!p.waitForStarted())
        return {-1, {}, program + QStringLiteral(" did not start: ") + p.errorString()};
    // All of the input is written at once. The write channel is then closed, so a program that
    // reads standard input to its end sees end-of-file instead of waiting.
    p.write(start.input);
    p.closeWriteChannel();
    // On a timeout the process is killed and waited for before its partial standard output is
    // read. Standard error is replaced by the timeout message.
    if (!p.waitForFinished(start.timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, QString::fromUtf8(p.readAllStandardOutput()),
                program + QStringLiteral(" did not end within %1 ms").arg(start.timeoutMs)};
    }
    Run done{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    // A crash keeps whatever output arrived but forces status -1. The crash note is appended after
    // any text the program itself wrote to standard error.
    if (p.exitStatus() == QProcess::CrashExit) {
        done.status = -1;
        done.err += program + QStringLiteral(" crashed");
    }
    return done;
}

QString thesaroPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/thesaro"); }

Run thesaro(const QStringList& arguments, const Start& start) { return run(thesaroPath(), arguments, start); }

QString sqlite3(const QString& file, const QString& statement)
{
    return run(QStringLiteral("sqlite3"), {file, statement}).out.trimmed();
}

} // namespace child
