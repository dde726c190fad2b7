#include "db/importnotes.h"

#include "db/acceptance.h"
#include "db/fileerror.h"
#include "db/folders.h"
#include "db/opening.h"
#include "platform/files/outsidefile.h"
#include "platform/jet/native.h"
#include "platform/jet/workspace.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <functional>
#include <sqlite3.h>

namespace db {

namespace {

using jet::native::Connection;
using jet::native::Statement;

struct Record {
    int line;                 // where the record starts
    QList<QByteArray> fields; // UTF-8
};

ImportFileError badLine(int line, const QString& what)
{
    return ImportFileError(QStringLiteral("The file %1 cannot be imported: line %2 %3. Nothing was imported.")
                               .arg(kImportFile, QString::number(line), what));
}

// RFC 4180 records, read as the bytes arrive: every character the format gives a
// meaning is ASCII, and no byte of a longer UTF-8 sequence is, so the text is split
// as bytes and never decoded. Blank lines between records are skipped.
class CsvReader {
public:
    explicit CsvReader(std::function<void(const Record&)> onRecord) : onRecord_(std::move(onRecord)) {}

    void feed(QByteArrayView bytes)
    {
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        while (p < end) {
            // A run of bytes with no meaning here goes into the field whole.
            const char* run = p;
            if (quoted_ && !quoteInQuoted_) {
                while (p < end && *p != '"' && *p != '\n' && *p != '\0')
                    ++p;
            } else if (!quoteInQuoted_ && !carriageReturn_ && !wasQuoted_) {
                while (p < end && *p != '"' && *p != '\n' && *p != '\r' && *p != ',' && *p != '\0')
                    ++p;
                if (p > run)
                    fieldStarted_ = true;
            }
            field_.append(run, p - run);
            if (p < end)
                take(*p++);
        }
    }

    void finish()
    {
        if (quoteInQuoted_)
            quoteInQuoted_ = quoted_ = false;
        if (quoted_)
            throw badLine(quoteLine_, QStringLiteral("opens a quoted field that is never closed"));
        if (carriageReturn_)
            throw loneCarriageReturn();
        endRecord();
    }

private:
    ImportFileError loneCarriageReturn() const
    {
        return badLine(line_, QStringLiteral("ends with a carriage return alone, as old Mac files do; save the file "
                                             "with LF or CR LF line ends"));
    }

    void take(char c)
    {
        // SQLite would end the text at the first NUL.
        if (c == '\0')
            throw badLine(line_, QStringLiteral("holds a NUL character (code 0), which no note can hold"));
        if (carriageReturn_) {
            carriageReturn_ = false;
            if (c != '\n')
                throw loneCarriageReturn();
        }
        if (quoteInQuoted_) {
            quoteInQuoted_ = false;
            if (c == '"') {
                field_ += c; // a doubled quote
                return;
            }
            quoted_ = false; // the closing quote; c is read as outside the quotes
        }
        if (quoted_) {
            if (c == '"') {
                quoteInQuoted_ = true;
            } else {
                if (c == '\n')
                    ++line_;
                field_ += c;
            }
            return;
        }
        if (c == ',') {
            endField();
            fieldStarted_ = true; // a comma always opens one more field
        } else if (c == '\r') {
            carriageReturn_ = true;
        } else if (c == '\n') {
            endRecord();
            ++line_;
        } else if (c == '"') {
            if (wasQuoted_ || !field_.isEmpty())
                throw badLine(line_, QStringLiteral("has a quote inside a field that does not start with one"));
            quoted_ = wasQuoted_ = fieldStarted_ = true;
            quoteLine_ = line_;
        } else {
            if (wasQuoted_)
                throw badLine(line_, QStringLiteral("has text after the closing quote of a field"));
            field_ += c;
            fieldStarted_ = true;
        }
    }

    void endField()
    {
        current_.fields << field_;
        field_.clear();
        wasQuoted_ = false;
        fieldStarted_ = false;
    }

    void endRecord()
    {
        if (fieldStarted_ || wasQuoted_ || !current_.fields.isEmpty())
            endField();
        if (!current_.fields.isEmpty())
            onRecord_(current_);
        current_ = Record{line_ + 1, {}};
    }

    std::function<void(const Record&)> onRecord_;
    Record current_{1, {}};
    QByteArray field_;
    bool quoted_ = false, wasQuoted_ = false, fieldStarted_ = false;
    bool quoteInQuoted_ = false;  // a quote inside quotes: doubled, or the closing one
    bool carriageReturn_ = false; // a CR, which only a LF may follow
    int line_ = 1;
    int quoteLine_ = 1;
};

// Feeds the file to the reader a megabyte at a time, checking that it is UTF-8.
void readText(const QString& path, CsvReader& reader)
{
    const QString odd = files::OddFileKind(path);
    if (!odd.isEmpty())
        throw ImportFileError(
            QStringLiteral("The file %1 cannot be imported: %2. Nothing was imported.").arg(kImportFile, odd));
    QFile file;
    try {
        files::OpenRegular(file, path);
    } catch (const files::ReadRefused&) {
        QFile named(path); // for the numbered error of a file that is not there or not readable
        named.open(QIODevice::ReadOnly);
        throw FileError::from(named);
    }
    QByteArray bytes;
    bool first = true;
    for (;;) {
        const QByteArray chunk = file.read(1 << 20);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            throw FileError::from(file);
        bytes += chunk;
        if (first && bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        first = false;
        // A character cut by the piece's end waits for the rest of its bytes.
        qsizetype whole = bytes.size();
        if (!chunk.isEmpty()) {
            qsizetype lead = whole;
            while (lead > 0 && whole - lead < 4 && (uchar(bytes[lead - 1]) & 0xC0) == 0x80)
                --lead;
            if (lead > 0) {
                const uchar b = uchar(bytes[lead - 1]);
                const int length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
                if (lead - 1 + length > whole)
                    whole = lead - 1;
            }
        }
        const QByteArrayView text = QByteArrayView(bytes).first(whole);
        if (!text.isValidUtf8())
            throw ImportFileError(
                QStringLiteral("The file %1 cannot be imported: it is not UTF-8 text. Nothing was imported.")
                    .arg(kImportFile));
        reader.feed(text);
        bytes.remove(0, whole);
        if (chunk.isEmpty())
            break;
    }
    reader.finish();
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

void bindText(const Statement& q, int index, QByteArrayView utf8)
{
    sqlite3_bind_text(q.get(), index, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT);
}

QByteArrayView columnText(const Statement& q, int column)
{
    return {reinterpret_cast<const char*>(sqlite3_column_text(q.get(), column)), sqlite3_column_bytes(q.get(), column)};
}

// Reads the whole file into a private scratch database, checking every record, so
// that a broken file is refused before the project is touched and no note is held
// in memory longer than its own record.
void stageNotes(const QString& path, const Connection& scratch)
{
    scratch.execute(
        "CREATE TABLE staged (seq INTEGER PRIMARY KEY, created INTEGER, day TEXT, heading TEXT, contents TEXT)");
    scratch.execute("BEGIN");
    const Statement insert(scratch,
                           QStringLiteral("INSERT INTO staged (created, day, heading, contents) VALUES (?, ?, ?, ?)"));
    bool sawHeader = false;
    QStringList header;
    int date = 0, heading = 0, contents = 0;
    CsvReader reader([&](const Record& rec) {
        if (!sawHeader) {
            sawHeader = true;
            for (const QByteArray& name : rec.fields)
                header << QString::fromUtf8(name);
            auto column = [&](const QString& name) {
                for (int i = 0; i < header.size(); ++i) {
                    if (header[i].trimmed().compare(name, Qt::CaseInsensitive) == 0)
                        return i;
                }
                throw ImportFileError(
                    QStringLiteral("The file %1 cannot be imported: its first line names no column %2. "
                                   "Nothing was imported.")
                        .arg(kImportFile, name));
            };
            date = column(QStringLiteral("Date_Created"));
            heading = column(QStringLiteral("Heading"));
            contents = column(QStringLiteral("Contents"));
            return;
        }
        if (rec.fields.size() != header.size())
            throw badLine(
                rec.line,
                QStringLiteral("has %1 fields where the first line has %2").arg(rec.fields.size()).arg(header.size()));
        const QString when = QString::fromUtf8(rec.fields[date]);
        const QDateTime created = parseCreated(when);
        if (!created.isValid())
            throw badLine(
                rec.line,
                QStringLiteral("has the date \"%1\", which is not an ISO 8601 date such as 2024-03-01").arg(when));
        QByteArray text = rec.fields[contents];
        if (text.contains('\r'))
            text.replace("\r\n", "\n");
        insert.reset();
        sqlite3_bind_int64(insert.get(), 1, created.toMSecsSinceEpoch());
        bindText(insert, 2, created.date().toString(Qt::ISODate).toUtf8());
        bindText(insert, 3, QString::fromUtf8(rec.fields[heading]).trimmed().toUtf8());
        bindText(insert, 4, text);
        insert.next();
    });
    readText(path, reader);
    if (!sawHeader)
        throw ImportFileError(QStringLiteral("The file %1 is empty. Nothing was imported.").arg(kImportFile));
    insert.reset();
    scratch.execute("COMMIT");
}

// The Sub-Headings the import gives: a note's heading while it is free, else the first
// free "heading (n)". The next n to try is remembered for each heading that has been
// taken, so notes that share a heading cost one look each, not one per earlier note.
class SubHeadings {
public:
    explicit SubHeadings(const jet::Database& db)
        : taken_(db.openCursor(QStringLiteral("SELECT 1 FROM Notes WHERE \"Key\" = ?"), {QVariant()}))
    {
    }

    QString next(const QString& base)
    {
        const QString folded = base.toLower();
        auto it = nextFree_.find(folded);
        if (it == nextFree_.end()) {
            if (!isTaken(base))
                return base;
            it = nextFree_.insert(folded, 2);
        }
        QString key;
        do
            key = base + QStringLiteral(" (%1)").arg((*it)++);
        while (isTaken(key));
        return key;
    }

private:
    bool isTaken(const QString& key)
    {
        taken_.restart({key});
        return taken_.next();
    }

    jet::Cursor taken_;
    QHash<QString, int> nextFree_;
};

} // namespace

ImportResult ImportNotes(const QString& project, const QString& notesFile, const ImportProgress& progress)
{
    const Connection scratch(QString(), Connection::Create); // a private file, gone when closed
    stageNotes(notesFile, scratch);
    const jet::Database db =
        jet::Workspace::logOn(programFile(kWorkgroupFile), kOrdinaryAccount, accountPassword(kOrdinaryAccount))
            .openDatabase(project);
    if (!IsProjectDatabase(db))
        throw ImportFileError(kNotAProjectMessage);
    ImportResult result;
    jet::Transaction transaction(db);
    {
        SubHeadings subHeadings(db);
        // The contents are bound once, as both the Note and its plain text.
        jet::Cursor insert = db.openCursor(
            QStringLiteral("INSERT INTO Notes (\"Date\", Slot, \"Key\", Note, TextNote) VALUES (?1, ?2, ?3, ?4, ?4)"),
            {QVariant(), QVariant(), QVariant(), QVariant()});
        qint64 total = 0, done = 0;
        if (progress) {
            const Statement count(scratch, QStringLiteral("SELECT count(*) FROM staged"));
            total = count.next() ? count.text(0).toLongLong() : 0;
            progress(0, total);
        }
        const Statement notes(scratch,
                              QStringLiteral("SELECT day, heading, contents FROM staged ORDER BY created, seq"));
        while (notes.next()) {
            if (progress && ++done % 256 == 0)
                progress(done, total);
            const QString heading = notes.text(1);
            const QString key = subHeadings.next(heading.isEmpty() ? QStringLiteral("Imported note") : heading);
            if (key != heading)
                ++result.renamed;
            insert.restart(
                {columnText(notes, 0).toByteArray(), kImportHeading, key, columnText(notes, 2).toByteArray()});
            insert.next();
            ++result.imported;
        }
    }
    transaction.commit();
    if (progress)
        progress(result.imported, result.imported);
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
