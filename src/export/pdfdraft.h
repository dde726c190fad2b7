#pragma once

#include "export/essay.h"

#include <QString>
#include <QStringList>

namespace exporter {

// The draft as PDF, laid out by the draft settings: LibreOffice's print of the
// OpenDocument draft when LibreOffice is installed, else pandoc's of the Markdown draft
// through its PDF engine. Replaces the file only once the whole of it is made; returns
// the keys cited in the Notes that name no source. Throws CompileError (saying what is
// missing when neither can print), db::FileError and jet::JetError.
QStringList WritePdfDraft(const Essay& essay, const QString& path, const ExportProgress& progress = {});

} // namespace exporter
