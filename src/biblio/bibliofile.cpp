#include "biblio/bibliofile.h"

#include "platform/files/workfile.h"

#include <QLocale>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace biblio {

namespace {

// What a source's lines are made of: a field (on its line when it is not Null) or an
// empty line, in the order the file has always had. The Editor is not written.
const char* const kLayout[] = {"SourceShortName", "", "SourceType", "", "Author", "", "Compiler", "",
                               "Translator", "", "ArticleTitle", "SourceTitle", "Volumes", "", "PlacePublished",
                               "Publisher", "YearPublished", "", "ISBN", "", ""};

} // namespace

QString BiblioFilePath(const QString& folder, const QString& name)
{
    QString file = name;
    file.replace(QLatin1Char('/'), QLatin1Char('_'));
    file.remove(QChar(0));
    return folder + QLatin1Char('/') + file + QStringLiteral(".txt");
}

void WriteBiblioFile(const jet::Database& db, const QString& title, const QString& path, const QDate& date)
{
    QByteArray text;
    const auto line = [&text](const QString& value) { text += value.toUtf8() + "\r\n"; };
    line({});
    line(title + QStringLiteral(" Bibliography as of ") + QLocale::system().toString(date, QLocale::ShortFormat));
    line({});
    line({});
    jet::Cursor sources = db.openCursor(QStringLiteral("SELECT * FROM tblSources"));
    while (sources.next()) {
        for (const char* field : kLayout) {
            if (!*field) {
                line({});
                continue;
            }
            const int column = sources.column(QString::fromLatin1(field));
            if (!sources.isNull(column) || field == kLayout[0]) // the short name's line is always there
                line(sources.text(column));
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
    files::syncFolder(QFileInfo(path).absolutePath()); // the new name is on the disk too
}

} // namespace biblio
