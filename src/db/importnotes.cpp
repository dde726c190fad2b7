#include "db/importnotes.h"

#include "db/fileerror.h"
#include "db/folders.h"
#include "db/opening.h"
#include "platform/jet/workspace.h"

#include <QDateTime>
#include <QFile>
#include <QStringDecoder>
#include <algorithm>

namespace db {

namespace {

struct Record {
    int line; // where the record starts
    QStringList fields;
};

ImportFileError badLine(int line, const QString& what)
{
    return ImportFileError(QStringLiteral("The file %1 cannot be imported: line %2 %3. Nothing was imported.")
                               .arg(kImportFile)
                               .arg(line)
                               .arg(what));
}

// RFC 4180 records; blank lines between records are skipped.
QList<Record> parseCsv(const QString& text)
{
    QList<Record> records;
    Record current{1, {}};
    QString field;
    bool quoted = false, wasQuoted = false, fieldStarted = false;
    int line = 1;
    int quoteLine = 1;
    const auto endField = [&] {
        current.fields << field;
        field.clear();
        wasQuoted = false;
        fieldStarted = false;
    };
    const auto endRecord = [&] {
        if (fieldStarted || wasQuoted || !current.fields.isEmpty())
            endField();
        if (!current.fields.isEmpty())
            records << current;
        current = Record{line + 1, {}};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // SQLite would end the text at the first NUL.
        if (c.isNull())
            throw badLine(line, QStringLiteral("holds a NUL character (code 0), which no note can hold"));
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char(',')) {
            endField();
            fieldStarted = true; // a comma always opens one more field
        } else if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                continue;
            throw badLine(line, QStringLiteral("ends with a carriage return alone, as old Mac files do; save the file "
                                               "with LF or CR LF line ends"));
        } else if (c == QLatin1Char('\n')) {
            endRecord();
            ++line;
        } else if (c == QLatin1Char('"')) {
            if (wasQuoted || !field.isEmpty())
                throw badLine(line, QStringLiteral("has a quote inside a field that does not start with one"));
            quoted = wasQuoted = fieldStarted = true;
            quoteLine = line;
        } else {
            if (wasQuoted)
                throw badLine(line, QStringLiteral("has text after the closing quote of a field"));
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted)
        throw badLine(quoteLine, QStringLiteral("opens a quoted field that is never closed"));
    endRecord();
    return records;
}

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError::from(file);
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    if (decode.hasError())
        throw ImportFileError(
            QStringLiteral("The file %1 cannot be imported: it is not UTF-8 text. Nothing was imported.").arg(kImportFile));
    return text;
}

QDateTime parseCreated(QString value)
{
    value = value.trimmed();
    if (value.size() > 10 && value[10] == QLatin1Char(' '))
        value[10] = QLatin1Char('T');
    if (value.size() == 10) {
        const QDate date = QDate::fromString(value, Qt::ISODate);
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    return QDateTime::fromString(value, Qt::ISODate);
}

struct Note {
    int line;
    QDateTime created;
    QString heading;
    QString contents;
};

QList<Note> readNotes(const QString& path)
{
    const QList<Record> records = parseCsv(readText(path));
    if (records.isEmpty())
        throw ImportFileError(QStringLiteral("The file %1 is empty. Nothing was imported.").arg(kImportFile));
    const QStringList header = records.first().fields;
    auto column = [&](const QString& name) {
        for (int i = 0; i < header.size(); ++i) {
            if (header[i].trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        throw ImportFileError(QStringLiteral("The file %1 cannot be imported: its first line names no column %2. "
                                             "Nothing was imported.")
                                  .arg(kImportFile, name));
    };
    const int date = column(QStringLiteral("Date_Created"));
    const int heading = column(QStringLiteral("Heading"));
    const int contents = column(QStringLiteral("Contents"));

    QList<Note> notes;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const Record& rec = records[r];
        if (rec.fields.size() != header.size())
            throw badLine(rec.line, QStringLiteral("has %1 fields where the first line has %2")
                                        .arg(rec.fields.size())
                                        .arg(header.size()));
        const QDateTime created = parseCreated(rec.fields[date]);
        if (!created.isValid())
            throw badLine(rec.line, QStringLiteral("has the date \"%1\", which is not an ISO 8601 date such as 2024-03-01")
                                        .arg(rec.fields[date]));
        QString text = rec.fields[contents];
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        notes << Note{rec.line, created, rec.fields[heading].trimmed(), text};
    }
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.created < b.created; });
    return notes;
}

bool keyTaken(const jet::Database& db, const QString& key)
{
    return !db.openRecordset(QStringLiteral("SELECT 1 FROM Notes WHERE \"Key\" = ?"), {key}).eof();
}

} // namespace

ImportResult ImportNotes(const QString& project, const QString& notesFile)
{
    const QList<Note> notes = readNotes(notesFile);
    const jet::Database db = jet::Workspace::logOn(programFile(kWorkgroupFile), kOrdinaryAccount,
                                                   accountPassword(kOrdinaryAccount))
                                 .openDatabase(project);
    ImportResult result;
    jet::Transaction transaction(db);
    for (const Note& note : notes) {
        const QString base = note.heading.isEmpty() ? QStringLiteral("Imported note") : note.heading;
        QString key = base;
        for (int n = 2; keyTaken(db, key); ++n)
            key = base + QStringLiteral(" (%1)").arg(n);
        if (key != note.heading)
            ++result.renamed;
        db.execute(QStringLiteral("INSERT INTO Notes (\"Date\", Slot, \"Key\", Note, TextNote) VALUES (?, ?, ?, ?, ?)"),
                   {note.created.date().toString(Qt::ISODate), kImportHeading, key,
                    note.contents, note.contents});
        ++result.imported;
    }
    transaction.commit();
    return result;
}

QString ImportSucceededMessage(const ImportResult& result)
{
    QString message = QStringLiteral("Import succeeded.");
    message += QStringLiteral("\n%1 note(s) were added under the Heading %2.").arg(result.imported).arg(kImportHeading);
    if (result.renamed > 0)
        message += QStringLiteral("\n%1 of them got a new Sub-Heading, because theirs was empty or already in use.")
                       .arg(result.renamed);
    return message;
}

} // namespace db
