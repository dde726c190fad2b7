/*
 * Gives every command-line command the same plumbing: a line printed in the local encoding, a
 * message turned into an exit status (0 on standard output, 1 on standard error, 2 with the
 * usage), and engine errors formatted as text. onProject is the path each project command takes.
 * For a writing command it first checks another device's lock. It then names the project in the
 * shared program state, opens it and refuses a file that is not a project. Finally it runs the
 * job, turning engine and file errors into a message and the caller's failure status.
 */
#include "cli/clikit.h"

#include "cli/usage.h"
#include "db/acceptance.h"
#include "db/fileerror.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "db/utilitymessages.h"
#include "platform/files/lockfile.h"
#include "platform/jet/jeterror.h"

#include <QElapsedTimer>
#include <unistd.h>

namespace cli {

void print(FILE* stream, const QString& text)
{
    // The newline is added before the conversion, so text and line go out in one write; the flush
    // makes each message appear at once even when the stream is piped.
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

int done(const QString& message)
{
    print(stdout, message);
    return 0;
}

int failed(const QString& message)
{
    print(stderr, message);
    return 1;
}

int usage(const QString& problem)
{
    print(stderr, QStringLiteral("thesaro: %1\n").arg(problem) + QString::fromUtf8(kUsage));
    return 2;
}

QString errorText(int number, const QString& description)
{
    return QStringLiteral("Error %1. %2.").arg(number).arg(description);
}

std::function<void(qint64, qint64)> terminalProgress(const QString& what)
{
    // An empty std::function is returned when standard error is not a terminal.
    if (!::isatty(STDERR_FILENO))
        return {};
    const QByteArray label = what.toLocal8Bit();
    return [label, shown = QElapsedTimer()](qint64 done, qint64 total) mutable {
        // A line is redrawn at most every 200 milliseconds, but the first call always prints (the
        // timer is not yet valid), and so does the final count. E.g. calls at 0, 50 and 250 ms
        // with 1, 2 and 3 of 10 print 1 and 3.
        if (total <= 0 || (done < total && shown.isValid() && shown.elapsed() < 200))
            return; // nothing to count, or shown a moment ago
        shown.start();
        std::fprintf(stderr, "\r%s: %lld of %lld", label.constData(), static_cast<long long>(done),
                     static_cast<long long>(total));
        if (done >= total)
            std::fputc('\n', stderr);
        std::fflush(stderr);
    };
}

std::optional<int> heldElsewhere(const QString& path)
{
    if (const std::optional<files::LockHolder> holder = files::LockFile::heldByOther(path))
        return failed(db::messages::HeldElsewhere(path, *holder));
    return std::nullopt;
}

int onProject(const QString& path, Access access, const std::function<int(const jet::Database&)>& job, int failure)
{
    const auto fail = [failure](const QString& message) {
        print(stderr, message);
        return failure;
    };
    if (access == Access::Writes) {
        if (const std::optional<int> refused = heldElsewhere(path))
            return *refused;
    }
    // OpenProjectFile is called without a path, so the path is set in the program state before it.
    db::programState().setProjectPath(path);
    try {
        const jet::Database project = db::OpenProjectFile();
        if (!db::IsProjectDatabase(project))
            return fail(db::kNotAProjectMessage);
        return job(project);
    } catch (const jet::JetError& e) {
        // A file the engine finds locked gets the in-use message instead of a bare error number.
        if (e.number() == jet::FileLocked)
            return fail(db::messages::ProjectInUse(path));
        return fail(errorText(e.number(), e.description()));
    } catch (const db::FileError& e) {
        return fail(errorText(e.number(), e.description()));
    }
}

} // namespace cli
