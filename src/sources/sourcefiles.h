#pragma once

#include "db/sources.h"
#include "platform/jet/database.h"

#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

// The project's sources in and out as reference managers keep them: BibTeX (and
// BibLaTeX, read by libbibutils), RIS and CSL JSON.
namespace sources {

enum class SourceFormat { BibTeX, Ris, CslJson };

// The format a file's name says (.bib, .ris or .json); nothing for others.
std::optional<SourceFormat> SourceFormatOf(const QString& path);

// More sources than any reference library holds: a file with more is refused before
// its rows fill the memory.
inline constexpr qsizetype kMaxSources = 200000;

// A file that cannot be read as sources; what() names the file and the line.
struct SourceFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SourceImport {
    int added = 0;
    int renamed = 0; // short names that existed, given a distinct one
};

// Told how many of a file's entries have been read of all; it may throw to stop the
// import, which then adds nothing.
using SourceProgress = std::function<void(qint64 done, qint64 total)>;

// Throws SourceFileError when a file named `name` holds more than kMaxSources sources.
void CheckSourceCount(qsizetype count, const QString& name);

// Every source of a file, as the file names it. Throws SourceFileError (and what the
// progress throws).
QList<db::SourceRow> ReadSourceFile(const QString& path, SourceFormat format, const SourceProgress& progress = {});

// Adds every source of a file in one transaction: all or nothing. Throws
// SourceFileError and jet::JetError (and what the progress throws).
SourceImport ImportSources(const jet::Database& db, const QString& path, SourceFormat format,
                           const SourceProgress& progress = {});

// Writes every source of the project; returns how many. Throws SourceFileError.
int ExportSources(const jet::Database& db, const QString& path, SourceFormat format);

} // namespace sources
