#pragma once

#include <QString>

namespace richtext {

// A plain text as an RTF document: one paragraph per line, every character kept
// (non-ASCII letters as \uN escapes).
QString rtfFromPlainText(const QString& text);

} // namespace richtext
