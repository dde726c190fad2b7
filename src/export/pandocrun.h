#pragma once

#include "export/compile.h"
#include "export/essay.h"

#include <QString>
#include <QStringList>
#include <functional>

// Running pandoc and LibreOffice, for Compile and for the PDF draft.
namespace exporter {

// The PDF engine pandoc is given, those with the least to install first; empty when
// none is installed.
QString PdfEngine();
// Whether the engine prints pandoc's HTML (and reads a page's style sheet).
bool PrintsHtml(const QString& engine);

// Runs pandoc (or LibreOffice) in a scratch folder to its end, telling the progress it is
// alive; stops it when the progress throws. It dies with the program, killed or not.
// Throws CompileError, its text what `failure` makes of the tool's own words.
void RunTool(const QString& program, const QStringList& arguments, const QString& folder,
             const ExportProgress& progress, const std::function<QString(const QString& words)>& failure);

} // namespace exporter
