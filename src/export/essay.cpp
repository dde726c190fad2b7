/*
 * Opens a project's essay for export and writes it to a file in the chosen format. OpenEssay packs
 * the database and a row source into an Essay; each call of its rows runs the print query afresh,
 * so a writer may walk the rows again. WriteEssay hands the PDF draft to WritePdfDraft and sends
 * every other format through WriteEssayTo inside ReplaceFile, which puts the new file in the
 * target's place only once writing succeeded. The filter, extension and preset name serve the file
 * dialog.
 */
#include "export/essay.h"

#include "db/essayrows.h"
#include "db/fileerror.h"
#include "export/pdfdraft.h"
#include "platform/files/workfile.h"
#include "platform/jet/jeterror.h"

#include <QFile>
#include <QLocale>
#include <sys/stat.h>

namespace exporter {

Essay OpenEssay(const jet::Database& db, const QString& title)
{
    Essay essay;
    essay.db = db;
    essay.title = title;
    const db::EssayLayout layout = db::EssayLayoutOf(db);
    essay.olderDatabase = !layout.textNote;
    // The lambda holds its own copies of the database handle and layout, so the Essay can outlive
    // this call while the project stays open.
    essay.rows = [db, layout](bool withNotes, const EssayRowVisitor& visit) {
        jet::Cursor rows = db::PrintEssayRows(db, layout, withNotes);
        const auto value = [&rows](int column) {
            return rows.isNull(column) ? EssayValue() : EssayValue(rows.utf8(column));
        };
        // One row is reused for every step; without notes its last five values are never set and
        // stay Null.
        EssayRow row;
        while (rows.next()) {
            // Columns come in the query's order: slot and key, then source, pages, note type,
            // footnote and text.
            row.slot = value(0);
            row.key = value(1);
            if (withNotes) {
                row.source = value(2);
                row.pages = value(3);
                row.noteType = value(4);
                row.footnote = value(5);
                row.text = value(6);
            }
            visit(row);
        }
    };
    return essay;
}

QString PresetFileName(Format format, const QString& title)
{
    return format == Format::OutlineText || format == Format::OutlineHtml ? QStringLiteral("Outline of ") + title
                                                                          : title;
}

QString FileFilter(Format format)
{
    switch (format) {
    case Format::EssayText:
    case Format::OutlineText: return QStringLiteral("Text File (*.txt)");
    case Format::EssayHtml:
    case Format::OutlineHtml: return QStringLiteral("Text File (*.htm)");
    case Format::EssayRtf: return QStringLiteral("Rich Text Format (*.rtf)");
    case Format::EssayMarkdown: return QStringLiteral("Markdown (*.md)");
    case Format::EssayOdt: return QStringLiteral("OpenDocument Text (*.odt)");
    case Format::EssayDocx: return QStringLiteral("Word Document (*.docx)");
    case Format::EssayPdf: return QStringLiteral("PDF Document (*.pdf)");
    }
    return {};
}

QString FileExtension(Format format)
{
    const QString filter = FileFilter(format);
    // The extension lies between the filter's '*' and its closing parenthesis: "Word Document
    // (*.docx)" gives ".docx".
    return filter.mid(filter.indexOf(QLatin1Char('*')) + 1).chopped(1);
}

void ReplaceFile(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    try {
        // A file that is replaced keeps its permissions; a new one gets the usual ones.
        struct stat old {};
        // umask can only be read by setting it, so it is set to zero and at once put back.
        const mode_t umaskNow = ::umask(0);
        ::umask(umaskNow);
        // An existing file's permission bits are kept; a new one gets 0666 less the umask, so 0644
        // under a umask of 022.
        const mode_t mode =
            ::stat(QFile::encodeName(path).constData(), &old) == 0 ? old.st_mode & 07777 : 0666 & ~umaskNow;
        files::WorkFile work(path, QStringLiteral("part"), mode);
        QFile file;
        // DontCloseHandle means closing the QFile leaves the work file's handle open for
        // replaceTarget.
        if (!file.open(work.handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            throw db::FileError::from(file);
        // A false from write or a failed flush throws before replaceTarget, so the target is left
        // as it was.
        if (!write(file) || !file.flush())
            throw db::FileError::from(file);
        file.close();
        work.replaceTarget();
    } catch (const files::SystemError& e) {
        throw db::FileError::from(e);
    }
}

void ReplaceFileWith(const QString& path, QIODevice& made)
{
    ReplaceFile(path, [&made](QIODevice& out) {
        while (!made.atEnd()) {
            // Copies at most 1 MiB at a time; an empty read before the end, or a short write,
            // counts as failure.
            const QByteArray bytes = made.read(1 << 20);
            if (bytes.isEmpty() || out.write(bytes) != bytes.size())
                return false;
        }
        return true;
    });
}

QStringList WriteEssay(const Essay& essay, Format format, const QString& path, const QDateTime& now,
                       const ExportProgress& progress)
{
    if (format == Format::EssayPdf)
        return WritePdfDraft(essay, path, progress);
    QStringList unknown;
    // unknown gathers the citation keys that WriteEssayTo finds naming no source.
    ReplaceFile(path, [&](QIODevice& file) { return WriteEssayTo(essay, format, file, now, progress, &unknown); });
    return unknown;
}

} // namespace exporter
