#include "export/essay.h"

#include "db/fileerror.h"
#include "platform/files/workfile.h"
#include "platform/jet/jeterror.h"

#include <QLocale>
#include <QFile>
#include <sys/stat.h>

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
    try {
        // A file that is replaced keeps its permissions; a new one gets the usual ones.
        struct stat old {};
        const mode_t umaskNow = ::umask(0);
        ::umask(umaskNow);
        const mode_t mode = ::stat(QFile::encodeName(path).constData(), &old) == 0 ? old.st_mode & 07777 : 0666 & ~umaskNow;
        files::WorkFile work(path, QStringLiteral("part"), mode);
        QFile file;
        if (!file.open(work.handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            throw db::FileError::from(file);
        if (!WriteEssayTo(essay, format, file, now) || !file.flush())
            throw db::FileError::from(file);
        file.close();
        work.replaceTarget();
    } catch (const files::SystemError& e) {
        throw db::FileError::from(e);
    }
}

} // namespace exporter
