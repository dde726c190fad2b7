// Times the four exports of a project of 20,000 Notes of 2 KB against the floor:
// reading the same rows of qdfPrintEssay and writing them unformatted to a file.

#include "benchproject.h"
#include "db/folders.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "export/essay.h"
#include "platform/jet/database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kNotes = 20000;

void makeProject(const QString& path)
{
    const jet::Database d = NewBenchProject(path);
    jet::Transaction t(d);
    d.execute(QStringLiteral("INSERT INTO tblThesaro (Title) VALUES ('Benchmark')"));
    const QString text = QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit.\n").repeated(36).left(2048);
    for (int i = 0; i < kNotes; ++i)
        d.execute(QStringLiteral("INSERT INTO Notes (\"Date\", Slot, \"Key\", SourceShortName, PageReference, NoteType, "
                                 "Footnote, TextNote) VALUES ('2026-01-01', ?, ?, 'Source', '12', 'Idea', ?, ?)"),
                  {QStringLiteral("Heading %1").arg(i / 10, 5, 10, QLatin1Char('0')), QStringLiteral("Sub-Heading %1").arg(i),
                   i % 7 == 0 ? -1 : 0, text});
    t.commit();
}

double floorMs(const QString& out)
{
    QElapsedTimer timer;
    timer.start();
    const jet::Database d = db::OpenProjectFile();
    jet::Recordset rs = d.openRecordset(QStringLiteral("SELECT * FROM qdfPrintEssay"));
    QByteArray bytes;
    for (; !rs.eof(); rs.moveNext()) {
        for (const QString& name : rs.fieldNames())
            bytes += rs.field(name).toString().toUtf8() + '\n';
    }
    QFile f(out);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    return double(timer.nsecsElapsed()) / 1e6;
}

double exportMs(exporter::Format format, const QString& out)
{
    QElapsedTimer timer;
    timer.start();
    const jet::Database d = db::OpenProjectFile();
    exporter::WriteEssay(exporter::ReadEssay(d, QStringLiteral("Benchmark")), format, out, QDateTime::currentDateTime());
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("Building a project of %d Notes of 2 KB...\n", kNotes);
    makeProject(dir.filePath(QStringLiteral("bench.tdb")));
    const QString out = dir.filePath(QStringLiteral("out"));
    double best = 1e9;
    for (int i = 0; i < 3; ++i)
        best = std::min(best, floorMs(out));
    std::printf("floor (read qdfPrintEssay, write unformatted): %8.1f ms\n", best);
    const struct {
        const char* name;
        exporter::Format format;
    } kinds[] = {{"essay as text", exporter::Format::EssayText}, {"essay as HTML", exporter::Format::EssayHtml},
                 {"outline as text", exporter::Format::OutlineText}, {"outline as HTML", exporter::Format::OutlineHtml}};
    for (const auto& k : kinds) {
        double ms = 1e9;
        for (int i = 0; i < 3; ++i)
            ms = std::min(ms, exportMs(k.format, out));
        std::printf("%-16s %8.1f ms   ratio %.2f   target <= 1.50 -> %s\n", k.name, ms, ms / best,
                    ms / best <= 1.5 ? "met" : "NOT met");
    }
    return 0;
}
