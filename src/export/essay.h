#pragma once

#include "platform/jet/database.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The essay and the outline written out in outline order, as text or as HTML.
namespace exporter {

// A value of one row of qdfPrintEssay: its UTF-8 text, or nothing for Null. It stays
// valid only while its row is being visited.
using EssayValue = std::optional<QByteArrayView>;

struct EssayRow {
    EssayValue slot, key, source, pages, noteType, footnote, text;
};

// Walks the rows in outline order, each once, from the first; a writer may walk them
// more than once. Without notes, only the Heading and the Sub-Heading are read.
using EssayRowVisitor = std::function<void(const EssayRow&)>;
using EssayRows = std::function<void(bool withNotes, const EssayRowVisitor& visit)>;

struct Essay {
    jet::Database db;
    QString title;
    bool olderDatabase = false; // no plain-text copy: the rich text is written instead
    EssayRows rows;
    QStringList onlyHeadings; // a draft of these Headings alone (letter case aside); empty: all
};

enum class Format {
    EssayText,
    EssayHtml,
    OutlineText,
    OutlineHtml,
    EssayRtf,
    EssayMarkdown,
    EssayOdt,
    EssayDocx,
    EssayPdf // the draft printed: WriteEssay alone writes it
};

// The drafts for a word processor read each Note's formatting, not its plain text.
inline bool KeepsFormatting(Format format)
{
    return format == Format::EssayRtf || format == Format::EssayMarkdown || format == Format::EssayOdt
           || format == Format::EssayDocx || format == Format::EssayPdf;
}

// The essay of an open project, read from qdfPrintEssay as it is written; the project
// must stay open until then. Throws jet::JetError.
Essay OpenEssay(const jet::Database& db, const QString& title);

// How far a long export has come, in rows done of all. A callback may throw to stop
// the export: the file it would replace is then left as it was.
using ExportProgress = std::function<void(qint64 done, qint64 total)>;

// Writes the essay or the outline to a file, replacing it only once the whole file is
// written; returns the keys of the citations typed in the Notes that name no source (a
// draft's footnotes cite the others). Throws db::FileError, and for the PDF draft
// CompileError.
QStringList WriteEssay(const Essay& essay, Format format, const QString& path, const QDateTime& now,
                       const ExportProgress& progress = {});

// The same into any device, but the PDF draft; false when writing failed.
bool WriteEssayTo(const Essay& essay, Format format, QIODevice& sink, const QDateTime& now,
                  const ExportProgress& progress = {}, QStringList* unknownCitations = nullptr);

// Writes a file through `write`, replacing it only once the whole file is written (and
// `write` returned true). Throws db::FileError.
void ReplaceFile(const QString& path, const std::function<bool(QIODevice&)>& write);
// The same with the bytes of a file made elsewhere (by pandoc), open for reading.
void ReplaceFileWith(const QString& path, QIODevice& made);

// The file dialog's preset name and filter for a format.
QString PresetFileName(Format format, const QString& title);
QString FileFilter(Format format);
QString FileExtension(Format format); // ".txt" …

// Shown once per export of a project made by an earlier version.
inline const QString kOlderDatabaseWarning = QStringLiteral(
    "This database was created in a previous version of Thesaro.\r\nThe essay will contain note formatting codes.");

} // namespace exporter
