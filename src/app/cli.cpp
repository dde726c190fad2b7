/*
 * Answers the command-line requests that need no window. The caller asks isDesktopRequest first,
 * and otherwise calls run, which prints help or the version with status 0, or rejects the
 * arguments with status 2.
 */
#include "app/cli.h"

#include <cstdio>

namespace app::cli {

namespace {

const char kUsage[] =
    "Usage: thesaro [PROJECT.tdb]\n"
    "       thesaro --help | --version\n"
    "\n"
    "Thesaro ME: write an essay or a research paper from your notes.\n"
    "\n"
    "  thesaro               start the desktop program\n"
    "  thesaro PROJECT.tdb   start it and open the project in the Tree View\n"
    "  --help                show this text\n"
    "  --version             show the program's version\n";

void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

bool isDesktopRequest(const QStringList& arguments)
{
    // Drops the program name. A single argument with no leading dash counts as a project path, so
    // "-x" alone, or two paths, go to run instead.
    const QStringList args = arguments.mid(1);
    return args.isEmpty() || (args.size() == 1 && !args.first().startsWith(QLatin1Char('-')));
}

int run(const QStringList& arguments)
{
    const QStringList args = arguments.mid(1);
    const QString first = args.value(0);
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        print(stdout, QString::fromUtf8(kUsage));
        return 0;
    }
    if (first == QLatin1String("--version")) {
        print(stdout, QStringLiteral("Thesaro ME %1\n").arg(QStringLiteral(THESARO_VERSION)));
        return 0;
    }
    // Unknown arguments go to standard error, followed by the full usage text.
    print(stderr, QStringLiteral("thesaro: unknown arguments: %1\n\n").arg(args.join(QLatin1Char(' ')))
                      + QString::fromUtf8(kUsage));
    return 2;
}

} // namespace app::cli
