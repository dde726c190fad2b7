#pragma once

#include <QString>

class QTextDocument;

namespace app {

// Asks where to save a Note and writes it as RTF, plain text (UTF-8) or, where
// `htmlTitle` is given, HTML with its formatting; the format follows the file's
// extension, else the filter chosen. Tells the user when it cannot be written. Returns
// the path written, or nothing when the user cancelled or writing failed.
QString SaveNoteAs(const QTextDocument& note, const QString& caption, const QString& suggestedName,
                   const QString& htmlTitle = {});

} // namespace app
