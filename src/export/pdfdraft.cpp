/*
 * Prints the draft as PDF through whichever external tool is installed. LibreOffice, converting
 * the OpenDocument draft, is preferred; otherwise pandoc renders the Markdown draft through the
 * first PDF engine found, adding a page style sheet when that engine prints HTML. The draft, the
 * tool's output draft.pdf and LibreOffice's profile all live in a scratch folder, and only the
 * finished PDF is copied over the target path.
 */
#include "export/pdfdraft.h"

#include "export/draft.h"
#include "export/draftsettings.h"
#include "export/pandocrun.h"
#include "platform/files/scratchfolder.h"
#include "platform/files/workfile.h"

#include <QFile>
#include <QStandardPaths>
#include <QUrl>
#include <optional>

namespace exporter {

namespace {

QString installed(std::initializer_list<const char*> names)
{
    // Returns the full path of the first name found, trying names in the given order.
    for (const char* name : names) {
        const QString program = QStandardPaths::findExecutable(QLatin1String(name));
        if (!program.isEmpty())
            return program;
    }
    return {};
}

} // namespace

QStringList WritePdfDraft(const Essay& essay, const QString& path, const ExportProgress& progress)
{
    const QString office = installed({"soffice", "libreoffice"});
    const QString pandoc = installed({"pandoc"});
    const QString engine = PdfEngine();
    // LibreOffice alone suffices; pandoc also needs an engine. Without pandoc the message says
    // neither is installed and adds pandoc to the install line, otherwise it says no PDF engine
    // is.
    if (office.isEmpty() && (pandoc.isEmpty() || engine.isEmpty()))
        throw CompileError(
            QStringLiteral("A PDF needs LibreOffice, or pandoc with a PDF engine, and %1 installed. Install one "
                           "(on Debian: sudo apt install weasyprint%2), or write the draft for your word processor "
                           "and make the PDF there.")
                .arg(pandoc.isEmpty() ? QStringLiteral("neither is") : QStringLiteral("no PDF engine is"),
                     pandoc.isEmpty() ? QStringLiteral(" pandoc") : QString())
                .toStdString());
    // Held in an optional so that its construction can sit inside the try while the folder
    // outlives it.
    std::optional<files::ScratchFolder> dir;
    try {
        dir.emplace(QStringLiteral("pdf"));
    } catch (const files::SystemError& e) {
        throw CompileError(
            QStringLiteral("No scratch folder could be made in %1: %2").arg(e.path(), e.text()).toStdString());
    }
    // The tools are given names inside the scratch folder only, where they run.
    const QString draft = office.isEmpty() ? QStringLiteral("draft.md") : QStringLiteral("draft.odt");
    QStringList unknown;
    {
        // The block closes the file before any tool reads it.
        QFile file(dir->filePath(draft));
        if (!file.open(QIODevice::WriteOnly)
            || !WriteDraftTo(essay.db, essay.title, office.isEmpty() ? DraftFormat::Markdown : DraftFormat::Odt, file,
                             progress, &unknown, essay.onlyHeadings)
            || !file.flush())
            throw CompileError(QStringLiteral("The draft could not be written to the scratch folder %1.")
                                   .arg(dir->path())
                                   .toStdString());
    }
    // LibreOffice names its output after its input, so draft.odt also ends as draft.pdf here.
    const QString made = QStringLiteral("draft.pdf");
    if (!office.isEmpty()) {
        // A profile of its own, so that a LibreOffice the writer has open is left alone.
        RunTool(office,
                {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir->filePath("profile")).toString(),
                 QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                 QStringLiteral("--outdir"), QStringLiteral("."), draft},
                dir->path(), progress,
                [](const QString& words) { return QStringLiteral("LibreOffice could not print the draft: ") + words; });
    } else {
        // Read only on the pandoc path, for the table of contents and the style sheet.
        const DraftSettings settings = ReadDraftSettings(essay.db);
        // markdown-smart turns off pandoc's smart punctuation, so quotes and dashes are read as
        // typed.
        QStringList arguments{draft,
                              QStringLiteral("--from=markdown-smart"),
                              QStringLiteral("--standalone"),
                              QStringLiteral("--resource-path=."),
                              QStringLiteral("--pdf-engine=") + engine,
                              QStringLiteral("--output=") + made};
        if (settings.contents)
            arguments << QStringLiteral("--toc");
        // Only wkhtmltopdf and weasyprint get the CSS file; the LaTeX engines get no page style.
        if (PrintsHtml(engine)) {
            QFile css(dir->filePath(QStringLiteral("page.css")));
            const QByteArray page = PageCss(settings);
            if (!css.open(QIODevice::WriteOnly) || css.write(page) != page.size() || !css.flush())
                throw CompileError(QStringLiteral("%1 could not be written.").arg(css.fileName()).toStdString());
            arguments << QStringLiteral("--css=page.css");
        }
        RunTool(pandoc, arguments, dir->path(), progress,
                [](const QString& words) { return QStringLiteral("pandoc could not print the draft: ") + words; });
    }
    QFile result(dir->filePath(made));
    // A tool that exits cleanly but makes no draft.pdf fails here.
    if (!result.open(QIODevice::ReadOnly))
        throw CompileError(QStringLiteral("No PDF was made (%1).").arg(result.errorString()).toStdString());
    // The target is replaced only now, so a failed print leaves the old file as it was.
    ReplaceFileWith(path, result);
    return unknown;
}

} // namespace exporter
