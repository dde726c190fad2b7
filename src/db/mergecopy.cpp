/*
 * Attaches another copy of a project read-only to this project's connection, under the schema name
 * "merging", and checks that it has a project's tables and Note columns before anything reads it.
 * The constructor refuses a badly encoded name, an odd kind of file, a missing file and this
 * project itself, then attaches and calls check. If check throws, the constructor detaches before
 * rethrowing. Otherwise the destructor detaches, so the attachment lasts as long as the object.
 * The file also holds the shared Note comparison and a helper that reads a query's first column.
 */
#include "db/mergecopy.h"

#include "platform/files/outsidefile.h"
#include "platform/jet/jeterror.h"

#include <QFileInfo>
#include <QHash>
#include <QUrl>

namespace db::merging {

namespace {

// The other copy's tables as the program made them; a view or anything else by those
// names would run SQL text read from the file, so it is refused.
const QStringList kCopyTables = {QStringLiteral("Notes"), QStringLiteral("Links"), QStringLiteral("tblSources"),
                                 QStringLiteral("tblThesaro")};
// check requires every one of these in the other copy's Notes, compared without regard to letter
// case; TextNote is optional and only recorded.
const QStringList kNoteColumns = {
    QStringLiteral("NoteID"),   QStringLiteral("Date"),     QStringLiteral("SourceShortName"),
    QStringLiteral("Slot"),     QStringLiteral("Key"),      QStringLiteral("PageReference"),
    QStringLiteral("NoteType"), QStringLiteral("Footnote"), QStringLiteral("Note")};

// Why a copy cannot be read: left half changed (a journal beside it holds a change that
// only a writer of the copy may finish or undo, and it is only read), or no project.
MergeError unreadable(const QFileInfo& file)
{
    // QFileInfo reports size 0 for a journal that does not exist, so only a non-empty journal
    // gives the "half changed" message; a missing or empty one falls through to the generic
    // message.
    if (QFileInfo(file.absoluteFilePath() + QStringLiteral("-journal")).size() > 0)
        return MergeError(
            QStringLiteral("%1 was left half changed by a program that stopped while writing it: the journal "
                           "beside it (%1-journal) holds that change. Open the copy in Thesaro ME once, which "
                           "finishes or undoes it, close it, and merge it then.")
                .arg(file.fileName()));
    return MergeError(QStringLiteral("%1 is not a Thesaro ME project, or it is damaged.").arg(file.fileName()));
}

} // namespace

// SQL text over the aliases m and o, giving 1 or 0. COALESCE makes Null equal to the empty text.
// Footnote is compared only as zero against non-zero, so Null against 0 is no difference, and 1
// against -1 is none either.
const QString kNotesDiffer = QStringLiteral("(COALESCE(m.Note, '') <> COALESCE(o.Note, '') OR "
                                            "COALESCE(m.SourceShortName, '') <> COALESCE(o.SourceShortName, '') "
                                            "OR COALESCE(m.PageReference, '') <> COALESCE(o.PageReference, '') OR "
                                            "COALESCE(m.NoteType, '') <> COALESCE(o.NoteType, '') "
                                            "OR (COALESCE(m.Footnote, 0) <> 0) <> (COALESCE(o.Footnote, 0) <> 0) OR "
                                            "COALESCE(m.\"Date\", '') <> COALESCE(o.\"Date\", ''))");

// Gives an empty list when the query returns no rows; otherwise gives every row's first column, in
// the query's order.
QStringList column0(const jet::Database& db, const QString& sql, const QVariantList& params)
{
    QStringList values;
    jet::Cursor rows = db.openCursor(sql, params);
    while (rows.next())
        values << rows.text(0);
    return values;
}

AttachedCopy::AttachedCopy(const jet::Database& db, const QString& path) : db_(db)
{
    const QFileInfo file(path);
    // U+FFFD in the path is taken to mean that its bytes were not UTF-8, so the file could not be
    // found by this name.
    if (path.contains(QChar::ReplacementCharacter))
        throw MergeError(QStringLiteral("The name of %1 is not UTF-8 text, and a file is found only by a name that is: "
                                        "rename the file, then merge it.")
                             .arg(path));
    if (const QString odd = files::OddFileKind(path); !odd.isEmpty())
        throw MergeError(QStringLiteral("%1 cannot be merged: %2.").arg(path, odd));
    if (!file.exists())
        throw MergeError(QStringLiteral("%1 does not exist.").arg(path));
    // exists() is checked first because canonicalFilePath() is empty for a missing file. Comparing
    // canonical paths catches the project reached through another spelling of its path.
    if (file.canonicalFilePath() == QFileInfo(db.path()).canonicalFilePath())
        throw MergeError(QStringLiteral("%1 is this project itself: choose the other copy.").arg(file.fileName()));
    // Fully encoded, so spaces and other reserved characters in the path survive inside the URI;
    // the query part asks for read-only access.
    const QString uri =
        QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro");
    try {
        db.execute(QStringLiteral("ATTACH DATABASE ? AS merging"), {uri});
    } catch (const jet::JetError& e) {
        // A locked file passes up as the JetError itself, so the caller can tell "held by another
        // program" apart from every other failure, which becomes unreadable().
        if (e.number() == jet::FileLocked)
            throw;
        throw unreadable(file);
    }
    try {
        check(file);
    } catch (...) {
        detach();
        throw;
    }
}

AttachedCopy::~AttachedCopy() { detach(); }

void AttachedCopy::check(const QFileInfo& file)
{
    const QString name = file.fileName();
    QHash<QString, QString> types;
    try {
        // Names go in lower-case because the schema ignores letter case in names. Each name maps
        // to its kind, so a view named Notes is told apart from a table.
        jet::Cursor rows = db_.openCursor(QStringLiteral("SELECT name, type FROM merging.sqlite_master"));
        while (rows.next())
            types.insert(rows.text(0).toLower(), rows.text(1));
    } catch (const jet::JetError& e) {
        if (e.number() == jet::FileLocked)
            throw;
        throw unreadable(file);
    }
    for (const QString& table : kCopyTables) {
        if (types.value(table.toLower()) != QLatin1String("table"))
            throw MergeError(QStringLiteral("%1 is not a Thesaro ME project, or it is damaged: it has no table %2.")
                                 .arg(name, table));
    }
    const QStringList columns = column0(db_, QStringLiteral("SELECT name FROM pragma_table_info('Notes', 'merging')"));
    for (const QString& column : kNoteColumns) {
        if (!columns.contains(column, Qt::CaseInsensitive))
            throw MergeError(QStringLiteral("%1 is not a Thesaro ME project, or it is damaged: its Notes have no %2.")
                                 .arg(name, column));
    }
    textNote_ = columns.contains(QStringLiteral("TextNote"), Qt::CaseInsensitive);
    // hasOrder() is true only when OutlineOrder is a real table in the copy.
    order_ = types.value(QStringLiteral("outlineorder")) == QLatin1String("table");
}

void AttachedCopy::detach()
{
    // Errors are swallowed, so a failing detach in the destructor does not throw.
    try {
        db_.execute(QStringLiteral("DETACH DATABASE merging"));
    } catch (const jet::JetError&) {
        // The connection is closed by its owner; the attachment goes with it.
    }
}

} // namespace db::merging
