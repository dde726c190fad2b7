// Compiling with a citation style (thesaro compile, Chicago notes, to Word) at 200, 2,000
// and 20,000 Notes, against pandoc alone making the same file from the same Markdown and
// sources: the program's own part (the Markdown and the CSL JSON written, pandoc started,
// the file put in place) should stay within a tenth of the whole. The peak memory of the
// program's part is that of writing the Markdown, run on its own.

#include "benchkit.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "export/cslstyles.h"
#include "export/draft.h"
#include "export/draftsettings.h"
#include "export/pandoccitations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstring>
#include <sqlite3.h>

namespace {

const char kStyle[] = "chicago-note-bibliography";

// A copy of the bench project whose Notes' sources are all in its Bibliography.
QString projectWithSources(int notes)
{
    const QString path =
        QStringLiteral("%1/compile-%2.tdb").arg(QFileInfo(bench::Project(notes)).absolutePath()).arg(notes);
    if (QFileInfo::exists(path))
        return path;
    QFile::copy(bench::Project(notes), path + QStringLiteral(".part"));
    QFile::setPermissions(path + QStringLiteral(".part"), QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path + QStringLiteral(".part")).constData(), &db);
    sqlite3_exec(
        db,
        "INSERT INTO tblSources (SourceShortName, SourceType, Author, SourceTitle, PlacePublished, Publisher, "
        "YearPublished) "
        "SELECT DISTINCT SourceShortName, 'Book', 'Smith, Ann and Jones, Bob', 'On ' || SourceShortName, 'Zürich', "
        "'Pub & Co', '2001' FROM Notes WHERE SourceShortName IS NOT NULL",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::rename(path + QStringLiteral(".part"), path);
    return path;
}

// The program's part on its own: the Markdown and the sources pandoc is given.
int writeMarkdown(const char* project, const char* folder)
{
    db::programState().setProjectPath(QString::fromLocal8Bit(project));
    const jet::Database db = db::OpenProjectFile();
    exporter::PandocCitations citations(db);
    QFile md(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("essay.md")));
    QFile json(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("sources.json")));
    if (!md.open(QIODevice::WriteOnly) || !json.open(QIODevice::WriteOnly))
        return 1;
    const std::unique_ptr<exporter::DraftWriter> writer =
        exporter::MarkdownWriter(md, exporter::ReadDraftSettings(db), &citations);
    exporter::WalkDraft(db, QStringLiteral("Benchmark"), *writer);
    return writer->finish() && json.write(citations.citedJson()) > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "markdown") == 0)
        return writeMarkdown(argv[2], argv[3]);
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    const std::optional<exporter::CslStyle> style = exporter::FindStyle(QString::fromLatin1(kStyle));
    if (pandoc.isEmpty() || !style) {
        std::printf("pandoc and the CSL styles are needed (scripts/setup.sh installs them)\n");
        return 1;
    }
    const QString folder = QFileInfo(bench::Project(bench::kSizes[0])).absolutePath();
    for (const int notes : {200, 2000, 20000}) {
        const QString project = projectWithSources(notes);
        const QString out = QStringLiteral("%1/compiled-%2.docx").arg(folder).arg(notes);
        const QString scratch = QStringLiteral("%1/compile-%2").arg(folder).arg(notes);
        QDir().mkpath(scratch);
        const bench::Run markdown = bench::Child({QStringLiteral("markdown"), project, scratch});
        const int tries = notes < 20000 ? 5 : 1; // pandoc's own time varies by more than the program's part
        const auto [compiled, alone] = bench::FastestInTurns(
            tries,
            [&] {
                return bench::Child(
                    {QStringLiteral("compile"), project, out, QStringLiteral("--style"), QString::fromLatin1(kStyle)},
                    bench::ProgramExe());
            },
            [&] {
                return bench::Child({scratch + QStringLiteral("/essay.md"), QStringLiteral("--from=markdown"),
                                     QStringLiteral("--to=docx"), QStringLiteral("--standalone"),
                                     QStringLiteral("--toc"), QStringLiteral("--citeproc"),
                                     QStringLiteral("--csl=") + style->file,
                                     QStringLiteral("--bibliography=") + scratch + QStringLiteral("/sources.json"),
                                     QStringLiteral("--output=") + out},
                                    pandoc);
            });
        const double own = compiled.ms - alone.ms;
        std::printf(
            "compile %-6d %10.1f ms | pandoc alone %10.1f ms | the program's part %8.1f ms = %4.1f %% (<= 10 %% %s) | "
            "writing the Markdown %8.1f ms %6.1f MiB%s\n",
            notes, compiled.ms, alone.ms, own, 100 * own / compiled.ms, own <= compiled.ms / 10 ? "met" : "NOT met",
            markdown.ms, markdown.peakMiB, compiled.ok && alone.ok && markdown.ok ? "" : "  FAILED RUN");
        std::fflush(stdout);
    }
    return 0;
}
