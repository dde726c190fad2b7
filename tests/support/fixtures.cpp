/*
 * Builds small project databases for tests and reads results back out of them. newProject copies
 * the built template, and olderProject reshapes such a copy. open logs on with the program's
 * ordinary account, so the inserts and queries that follow go through the same jet::Database layer
 * the program uses. addNote, addLink and addTitleRow insert single rows, rtf wraps plain text the
 * way addNote stores Notes, and rows flattens a query into strings that are easy to compare.
 * zipEntry and writeFile handle files outside the database.
 */
#include "fixtures.h"

#include "db/folders.h"
#include "db/opening.h"
#include "platform/jet/workspace.h"

#include <QFile>
#include <QTest>
#include <zip.h>

namespace fixtures {

QString newProject(const QString& folder, const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name;
    // A file left from an earlier run is removed first, because QFile::copy does not overwrite an
    // existing file.
    QFile::remove(path);
    if (!QFile::copy(db::programFile(db::kTemplateFile), path))
        qFatal("cannot copy the template to %s", qPrintable(path));
    // Owner read and write are set on the copy, so tests can change it whatever permissions the
    // template file carries.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QString olderProject(const QString& folder, const QString& name)
{
    const QString path = newProject(folder, name);
    // The two own-order views, the OutlineOrder table and qdfPrintEssay are dropped before
    // Notes.TextNote. qdfPrintEssay is then created again over the remaining columns, so the
    // project still has that view.
    const jet::Database d = open(path);
    // Made before the writer's own order existed.
    d.execute(QStringLiteral("DROP VIEW qdfSlotsOwnOrder"));
    d.execute(QStringLiteral("DROP VIEW qdfNotesOwnOrder"));
    d.execute(QStringLiteral("DROP TABLE OutlineOrder"));
    d.execute(QStringLiteral("DROP VIEW qdfPrintEssay"));
    d.execute(QStringLiteral("ALTER TABLE Notes DROP COLUMN TextNote"));
    d.execute(QStringLiteral(
        "CREATE VIEW qdfPrintEssay AS SELECT Slot, \"Key\", SourceShortName, PageReference, NoteType, "
        "CASE WHEN Footnote <> 0 THEN 'Yes' END AS FNote, Note FROM Notes AS n WHERE \"Key\" IS NOT NULL "
        "OR NOT EXISTS (SELECT 1 FROM Notes AS k WHERE k.Slot = n.Slot AND k.\"Key\" IS NOT NULL) "
        "ORDER BY Slot, \"Key\", NoteID"));
    // The row in sysWriteDenied names the account and tblNoteTypes, the table tests then try to
    // add note types to.
    d.execute(QStringLiteral("INSERT INTO sysWriteDenied (Account, TableName) VALUES ('User', 'tblNoteTypes')"));
    return path;
}

jet::Database open(const QString& path)
{
    // Logs on with the ordinary account and its default password against the workgroup file found
    // beside the program, then opens the given project through that session.
    return jet::Workspace::logOn(db::programFile(db::kWorkgroupFile), db::kOrdinaryAccount,
                                 db::defaultPassword(db::kOrdinaryAccount))
        .openDatabase(path);
}

void addNote(const jet::Database& db, const QVariant& slot, const QVariant& key, const QString& text, bool footnote)
{
    // Every row gets the same fixed date, so tests can compare the date they read back. An empty
    // text leaves both Note and TextNote null; otherwise Note holds the RTF form and TextNote the
    // plain text. A footnote is stored as -1, otherwise as 0.
    db.execute(QStringLiteral("INSERT INTO Notes (\"Date\", Slot, \"Key\", Note, TextNote, Footnote) "
                              "VALUES ('2026-01-02', ?, ?, ?, ?, ?)"),
               {slot, key, text.isEmpty() ? QVariant() : QVariant(rtf(text)),
                text.isEmpty() ? QVariant() : QVariant(text), footnote ? -1 : 0});
}

void addLink(const jet::Database& db, const QVariant& from, const QVariant& to)
{
    db.execute(QStringLiteral("INSERT INTO Links (KeyFrom, KeyTo) VALUES (?, ?)"), {from, to});
}

void addTitleRow(const jet::Database& db, const QVariant& title)
{
    db.execute(QStringLiteral("INSERT INTO tblThesaro (Title) VALUES (?)"), {title});
}

QString rtf(const QString& text)
{
    // Backslashes are escaped before braces, because escaping them afterwards would double the
    // backslashes the brace escapes add. A newline becomes \par followed by the newline. Example:
    // "a{b" becomes the body "a\{b".
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('{'), QStringLiteral("\\{"))
        .replace(QLatin1Char('}'), QStringLiteral("\\}"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\par\n"));
    // A minimal RTF header with one font table entry at \fs20, that is 20 half-points or 10
    // points, closed by the final brace.
    return QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ") + escaped + QLatin1Char('}');
}

QByteArray zipEntry(const QString& package, const char* name)
{
    int error = 0;
    // Each failure (no archive, no such entry, a short read) leaves the result empty. The entry
    // file and the archive are closed on every path that opened them.
    zip_t* z = zip_open(QFile::encodeName(package).constData(), ZIP_RDONLY, &error);
    QByteArray bytes;
    zip_stat_t st;
    zip_stat_init(&st);
    if (z && zip_stat(z, name, 0, &st) == 0) {
        // The buffer is sized from the entry's uncompressed size so that one read fills it. A read
        // that returns any other count clears it.
        bytes.resize(qsizetype(st.size));
        zip_file_t* f = zip_fopen(z, name, 0);
        if (!f || zip_fread(f, bytes.data(), st.size) != zip_int64_t(st.size))
            bytes.clear();
        if (f)
            zip_fclose(f);
    }
    if (z)
        zip_close(z);
    return bytes;
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write counts as a failure. qFatal ends the test run at once, so no test goes on with
    // a partial fixture.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QStringList rows(const jet::Database& db, const QString& sql)
{
    QStringList out;
    jet::Recordset rs = db.openRecordset(sql);
    // Each row becomes its values in field order joined by "|", with null shown as <null>. For
    // example, the row (H, null) gives "H|<null>".
    for (; !rs.eof(); rs.moveNext()) {
        QStringList values;
        for (const QString& name : rs.fieldNames()) {
            const QVariant v = rs.field(name);
            values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace fixtures
