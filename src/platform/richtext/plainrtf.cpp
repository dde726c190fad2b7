/*
 * Turns plain text into a one-font RTF document. A fixed header opens it, each code point is
 * either escaped or written as it is, and a single closing brace ends it.
 */
#include "platform/richtext/plainrtf.h"

#include <QList>

namespace richtext {

QString rtfFromPlainText(const QString& text)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ");
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case U'\\': rtf += QStringLiteral("\\\\"); break;
        case U'{': rtf += QStringLiteral("\\{"); break;
        case U'}': rtf += QStringLiteral("\\}"); break;
        case U'\n': rtf += QStringLiteral("\\par\n"); break;
        // A CR is dropped so that a CRLF line end gives one \par, not two.
        case U'\r': break;
        case U'\t': rtf += QStringLiteral("\\tab "); break;
        default:
            if (c < 0x80) {
                rtf += QChar(char16_t(c));
            } else {
                // \uN takes a signed 16-bit number; characters beyond take a surrogate pair.
                const QString units = QString::fromUcs4(&c, 1);
                for (const QChar unit : units)
                    rtf += QStringLiteral("\\u%1?").arg(qint16(unit.unicode()));
            }
        }
    }
    rtf += QStringLiteral("}");
    return rtf;
}

} // namespace richtext
