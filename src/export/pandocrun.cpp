/*
 * Finds a PDF engine for pandoc and runs an external tool to its end in a given folder. RunTool
 * starts the program with no input and polls it every 100 milliseconds, so the progress callback
 * can both show life and stop the tool by throwing. A failed start, a crash or a nonzero exit
 * becomes CompileError, whose text is built from the tool's error output as toolWords trims it to
 * its last twelve non-blank lines.
 */
#include "export/pandocrun.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace exporter {

namespace {

// pandoc's PDF engines, those with the least to install first.
const char* const kPdfEngines[] = {"wkhtmltopdf", "weasyprint", "pdflatex", "xelatex", "lualatex"};

// A tool's own words, less its noise (the call stacks of pandoc's runtime).
QString toolWords(const QByteArray& errors)
{
    QStringList lines;
    for (const QString& line : QString::fromUtf8(errors).split(QLatin1Char('\n'))) {
        // Everything from the first CallStack line on is dropped.
        if (line.startsWith(QLatin1String("CallStack")))
            break;
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    if (lines.size() > 12)
        lines = lines.mid(lines.size() - 12);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString PdfEngine()
{
    for (const char* engine : kPdfEngines) {
        // The first engine found on the PATH, in the list's order, is used.
        if (!QStandardPaths::findExecutable(QLatin1String(engine)).isEmpty())
            return QLatin1String(engine);
    }
    return {};
}

bool PrintsHtml(const QString& engine)
{
    return engine == QLatin1String("wkhtmltopdf") || engine == QLatin1String("weasyprint");
}

void RunTool(const QString& program, const QStringList& arguments, const QString& folder,
             const ExportProgress& progress, const std::function<QString(const QString& words)>& failure)
{
    QProcess tool;
    tool.setProgram(program);
    tool.setArguments(arguments);
    tool.setWorkingDirectory(folder);
    tool.setStandardInputFile(QProcess::nullDevice());
    // Runs in the child before the program starts, asking the kernel to send SIGKILL when this
    // process dies.
    tool.setChildProcessModifier([parent = ::getpid()] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) // the program died before the line above
            ::_exit(127);
    });
    tool.start();
    if (!tool.waitForStarted())
        throw CompileError(QStringLiteral("%1 could not be started: %2")
                               .arg(QFileInfo(program).fileName(), tool.errorString())
                               .toStdString());
    try {
        // waitForFinished also returns false once the tool has ended, hence the state check;
        // progress gets 0 of 0, as no count is known.
        while (!tool.waitForFinished(100)) {
            if (tool.state() == QProcess::NotRunning)
                break;
            if (progress)
                progress(0, 0);
        }
    } catch (...) {
        // A throwing callback stops the tool and reaps it before the exception goes on.
        tool.kill();
        tool.waitForFinished();
        throw;
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        throw CompileError(failure(toolWords(tool.readAllStandardError())).toStdString());
}

} // namespace exporter
