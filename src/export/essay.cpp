#include "export/essay.h"

#include "db/fileerror.h"
#include "platform/jet/jeterror.h"

#include <QLocale>
#include <QSaveFile>

namespace exporter {

Essay ReadEssay(const jet::Database& db, const QString& title)
{
    Essay essay;
    essay.title = title;
    jet::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM qdfPrintEssay"));
    essay.olderDatabase = !rs.hasField(QStringLiteral("TextNote"));
    const QString textColumn = essay.olderDatabase ? QStringLiteral("Note") : QStringLiteral("TextNote");
    essay.rows.reserve(size_t(rs.recordCount()));
    for (; !rs.eof(); rs.moveNext())
        essay.rows.push_back({rs.field(QStringLiteral("Slot")), rs.field(QStringLiteral("Key")),
                              rs.field(QStringLiteral("SourceShortName")), rs.field(QStringLiteral("PageReference")),
                              rs.field(QStringLiteral("NoteType")), rs.field(QStringLiteral("FNote")),
                              rs.field(textColumn)});
    return essay;
}

QString PresetFileName(Format format, const QString& title)
{
    return format == Format::OutlineText || format == Format::OutlineHtml ? QStringLiteral("Outline of ") + title : title;
}

QString FileFilter(Format format)
{
    return format == Format::EssayText || format == Format::OutlineText ? QStringLiteral("Text File (*.txt)")
                                                                        : QStringLiteral("Text File (*.htm)");
}

void WriteEssay(const Essay& essay, Format format, const QString& path, const QDateTime& now)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw db::FileError::from(file);
    if (!WriteEssayTo(essay, format, file, now) || !file.commit())
        throw db::FileError::from(file);
}

} // namespace exporter
