#pragma once

#include "platform/jet/database.h"

#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QVariant>
#include <vector>

// The essay and the outline written out in outline order, as text or as HTML.
namespace exporter {

// One row of qdfPrintEssay: a Heading, a Sub-Heading and its Note. Null stays Null.
struct EssayRow {
    QVariant slot, key, source, pages, noteType, footnote, text;
};

struct Essay {
    QString title;
    bool olderDatabase = false; // no plain-text copy: the rich text is written instead
    std::vector<EssayRow> rows;
};

enum class Format { EssayText, EssayHtml, OutlineText, OutlineHtml };

// The rows of qdfPrintEssay on an open project. Throws jet::JetError.
Essay ReadEssay(const jet::Database& db, const QString& title);

// Writes the essay or the outline to a file, replacing it only once the whole file is
// written. Throws db::FileError.
void WriteEssay(const Essay& essay, Format format, const QString& path, const QDateTime& now);

// The same into any device; false when writing failed.
bool WriteEssayTo(const Essay& essay, Format format, QIODevice& sink, const QDateTime& now);


// The file dialog's preset name and filter for a format.
QString PresetFileName(Format format, const QString& title);
QString FileFilter(Format format);

// Shown once per export of a project made by an earlier version.
inline const QString kOlderDatabaseWarning = QStringLiteral(
    "This database was created in a previous version of Thesaro.\r\nThe essay will contain note formatting codes.");

} // namespace exporter
