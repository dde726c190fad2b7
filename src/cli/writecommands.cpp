/*
 * Runs the export and compile commands. Each checks its own arguments before anything is opened,
 * then runs its job through onProject with read-only access. Both use the project path as title
 * when the project has none, and both refuse any --only Heading the project lacks before writing.
 * They show progress on a terminal, and they warn on standard error of unknown citations while
 * still succeeding.
 */
#include "cli/writecommands.h"

#include "cli/clikit.h"
#include "db/notes.h"
#include "db/projecttitle.h"
#include "export/compile.h"
#include "export/essay.h"
#include "export/pandoccitations.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <optional>

namespace cli {

namespace {

// Splits the ONLY argument at newlines and drops empty lines, so an empty argument gives an empty
// list, which stands for every Heading.
QStringList headingsNamed(const QString& lines) { return lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

// The refusal of a Heading the project lacks (letter case aside), before anything is written.
std::optional<QString> missingHeading(const jet::Database& project, const QStringList& wanted)
{
    const QStringList headings = db::HeadingList(project);
    // Each wanted name is matched regardless of letter case. The first one absent is named in the
    // refusal, and an empty wanted list always passes.
    for (const QString& heading : wanted) {
        if (!headings.contains(heading, Qt::CaseInsensitive))
            return QStringLiteral("The project has no Heading \"%1\".").arg(heading);
    }
    return std::nullopt;
}

} // namespace

int exportFile(const QStringList& args)
{
    // Maps the KIND argument, args[0], to its export format; an unknown kind is a usage error with
    // status 2.
    static const QHash<QString, exporter::Format> kinds{
        {QStringLiteral("essay-text"), exporter::Format::EssayText},
        {QStringLiteral("essay-html"), exporter::Format::EssayHtml},
        {QStringLiteral("outline-text"), exporter::Format::OutlineText},
        {QStringLiteral("outline-html"), exporter::Format::OutlineHtml},
        {QStringLiteral("essay-rtf"), exporter::Format::EssayRtf},
        {QStringLiteral("essay-md"), exporter::Format::EssayMarkdown},
        {QStringLiteral("essay-odt"), exporter::Format::EssayOdt},
        {QStringLiteral("essay-docx"), exporter::Format::EssayDocx},
        {QStringLiteral("essay-pdf"), exporter::Format::EssayPdf},
    };
    if (!kinds.contains(args[0]))
        return usage(QStringLiteral("export needs essay-text, essay-html, essay-rtf, essay-odt, essay-docx, essay-md, "
                                    "essay-pdf, outline-text or outline-html"));
    // A non-empty ONLY is accepted only for formats that KeepsFormatting reports true, and this is
    // checked before the project is opened.
    if (!args[3].isEmpty() && !exporter::KeepsFormatting(kinds.value(args[0])))
        return usage(
            QStringLiteral("--only writes a part of a draft: essay-rtf, essay-odt, essay-docx, essay-md or essay-pdf"));
    return onProject(args[1], Access::Reads, [&](const jet::Database& project) {
        QString title = db::ReadTitle(project);
        // An empty stored title falls back to the project path given on the command line.
        if (title.isEmpty())
            title = args[1];
        exporter::Essay essay = exporter::OpenEssay(project, title);
        essay.onlyHeadings = headingsNamed(args[3]);
        // The Heading check runs before WriteEssay, so no output is started for a mistaken --only.
        if (const std::optional<QString> missing = missingHeading(project, essay.onlyHeadings))
            return failed(*missing);
        // The older-database warning is printed only for formats that do not keep formatting.
        if (essay.olderDatabase && !exporter::KeepsFormatting(kinds.value(args[0])))
            print(stderr, exporter::kOlderDatabaseWarning);
        QStringList unknown;
        try {
            // The progress label names only the output's file name, not its folder; a CompileError
            // ends the job with status 1 and its message.
            unknown =
                exporter::WriteEssay(essay, kinds.value(args[0]), args[2], QDateTime::currentDateTime(),
                                     terminalProgress(QStringLiteral("writing %1").arg(QFileInfo(args[2]).fileName())));
        } catch (const exporter::CompileError& e) {
            return failed(QString::fromStdString(e.what()));
        }
        // Unknown citations only warn: the export still returns 0.
        if (!unknown.isEmpty())
            print(stderr, exporter::UnknownCitationsWarning(unknown));
        return 0;
    });
}

int compile(const QStringList& args)
{
    std::optional<exporter::CslStyle> style;
    try {
        // The style is resolved before the project is opened. A style that cannot be read fails
        // with status 1, and a name with no match is a usage error with status 2.
        style = exporter::FindStyle(args[2]);
    } catch (const exporter::CslStyleError& e) {
        return failed(QString::fromStdString(e.what()));
    }
    if (!style)
        return usage(QStringLiteral("no citation style is called \"%1\": give an installed style's name or title, "
                                    "or a .csl file")
                         .arg(args[2]));
    return onProject(args[0], Access::Reads, [&](const jet::Database& project) {
        QString title = db::ReadTitle(project);
        if (title.isEmpty())
            title = args[0];
        // args[4] is ONLY; args[3], the reference document, goes to Compile unchanged together
        // with the style and the Heading list.
        const QStringList only = headingsNamed(args[4]);
        if (const std::optional<QString> missing = missingHeading(project, only))
            return failed(*missing);
        QStringList unknown;
        try {
            unknown = exporter::Compile(project, title, {*style, args[3], only}, args[1],
                                        terminalProgress(QStringLiteral("writing the essay for pandoc")));
        } catch (const exporter::CompileError& e) {
            return failed(QString::fromStdString(e.what()));
        }
        if (!unknown.isEmpty())
            print(stderr, exporter::UnknownCitationsWarning(unknown));
        // The message uses the found style's title, not necessarily the text given in args[2].
        return done(QStringLiteral("Compiled %1 in %2.").arg(args[1], style->title));
    });
}

} // namespace cli
