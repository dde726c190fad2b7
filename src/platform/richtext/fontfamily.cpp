/*
 * Strips a trailing bracketed foundry and the blanks before it from the family.
 */
#include "platform/richtext/fontfamily.h"

#include <QRegularExpression>

namespace richtext {

QString PlainFamily(QString family)
{
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    return family.remove(foundry);
}

} // namespace richtext
