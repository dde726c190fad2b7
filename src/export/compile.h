#pragma once

#include "export/cslstyles.h"
#include "export/essay.h"
#include "platform/jet/database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>

// The essay compiled by pandoc in a citation style: written as pandoc's Markdown with
// real citations and its cited sources as CSL JSON, then made into the file the writer
// asked for (Word, OpenDocument, HTML, EPUB, PDF) by pandoc, run as a child process.
namespace exporter {

struct CompileOptions {
    CslStyle style;
    QString referenceDoc;     // a document whose page and paragraph styles the output takes
    QStringList onlyHeadings; // these Headings alone (letter case aside); empty: all
};

// What stops a compilation, in plain words: no pandoc, no PDF engine, pandoc's own error.
struct CompileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The kinds of file pandoc can make here, as file dialog filters: PDF only when a PDF
// engine is installed.
QStringList CompileFilters();

// Compiles the essay of an open project into `output`, replacing that file only once
// pandoc has made the whole of it. Progress: Notes written of all, then (0, 0) while
// pandoc works; a callback that throws stops pandoc, and the exception goes on.
// Returns the keys cited in the Notes' text that name no source (written as typed).
// Throws CompileError, db::FileError and jet::JetError.
QStringList Compile(const jet::Database& db, const QString& title, const CompileOptions& options, const QString& output,
                    const ExportProgress& progress = {});

} // namespace exporter
