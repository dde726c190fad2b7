#include "db/schema.h"

#include "platform/jet/jeterror.h"

#include <QFile>
#include <QRegularExpression>

namespace db {

QByteArray SchemaScript(const char* name)
{
    QFile f(QStringLiteral(":/schema/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        throw jet::JetError(jet::ReservedError, QStringLiteral("The project schema %1 is missing").arg(QLatin1String(name)));
    return f.readAll();
}

void AddMissingIndexes(const jet::Database& db)
{
    static const QRegularExpression kIndex(QStringLiteral(R"(CREATE INDEX IF NOT EXISTS (\w+)[^;]*;)"));
    try {
        const QString script = QString::fromUtf8(SchemaScript("indexes.sql"));
        for (auto it = kIndex.globalMatch(script); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (db.openRecordset(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"),
                                 {m.captured(1)})
                    .eof())
                db.execute(m.captured(0));
        }
    } catch (const jet::JetError&) {
        // Read-only, busy or damaged: the project still opens, and the next opening tries again.
    }
}

} // namespace db
