#include "sources/bibliofile.h"

#include "db/sources.h"
#include "platform/files/workfile.h"

#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <stdexcept>

namespace sources {

namespace {

// What a source's lines are made of: a field (on its line when it is not Null) or an
// empty line, in the order the file has always had. The Editor is not written.
constexpr int kBlank = -1;
const int kLayout[] = {db::ShortName, kBlank,         db::Type, kBlank,      db::Author, kBlank,      db::Compiler,
                       kBlank,        db::Translator, kBlank,   db::Article, db::Title,  db::Volumes, kBlank,
                       db::Place,     db::Publisher,  db::Year, kBlank,      db::Isbn,   kBlank,      kBlank};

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
    // Each source's lines in the order the project stores them.
    for (const db::SourceRow& source : db::ReadSources(db, db::SourceOrder::Stored)) {
        for (const int field : kLayout) {
            if (field == kBlank)
                line({});
            else if (!source[field].isNull() || field == db::ShortName) // the short name's line is always there
                line(source[field]);
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
    files::syncFolder(QFileInfo(path).absolutePath()); // the new name is on the disk too
}

} // namespace sources
