#include "db/merge.h"

#include "db/ownorder.h"
#include "db/projecttitle.h"
#include "db/sources.h"
#include "platform/jet/jeterror.h"
#include "platform/richtext/rtfreader.h"
#include "platform/richtext/rtfwriter.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <QUrl>

namespace db {

namespace {

// The other copy's tables as the program made them; a view or anything else by those
// names would run SQL text read from the file, so it is refused.
const QStringList kCopyTables = {QStringLiteral("Notes"), QStringLiteral("Links"), QStringLiteral("tblSources"),
                                 QStringLiteral("tblThesaro")};
const QStringList kNoteColumns = {QStringLiteral("NoteID"), QStringLiteral("Date"), QStringLiteral("SourceShortName"),
                                  QStringLiteral("Slot"), QStringLiteral("Key"), QStringLiteral("PageReference"),
                                  QStringLiteral("NoteType"), QStringLiteral("Footnote"), QStringLiteral("Note")};

// A Note's own content, its Heading apart: true where m's and o's differ.
const QString kNotesDiffer = QStringLiteral(
    "(COALESCE(m.Note, '') <> COALESCE(o.Note, '') OR COALESCE(m.SourceShortName, '') <> COALESCE(o.SourceShortName, '') "
    "OR COALESCE(m.PageReference, '') <> COALESCE(o.PageReference, '') OR COALESCE(m.NoteType, '') <> COALESCE(o.NoteType, '') "
    "OR (COALESCE(m.Footnote, 0) <> 0) <> (COALESCE(o.Footnote, 0) <> 0) OR COALESCE(m.\"Date\", '') <> COALESCE(o.\"Date\", ''))");

QStringList column0(const jet::Database& db, const QString& sql, const QVariantList& params = {})
{
    QStringList values;
    jet::Cursor rows = db.openCursor(sql, params);
    while (rows.next())
        values << rows.text(0);
    return values;
}

bool sameNames(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

QStringList onlyThoseIn(const QStringList& names, const QStringList& others)
{
    QStringList kept;
    for (const QString& n : names) {
        if (others.contains(n, Qt::CaseInsensitive))
            kept << n;
    }
    return kept;
}

// The other copy, attached read-only to the project's connection while it lives.
class AttachedCopy {
public:
    AttachedCopy(const jet::Database& db, const QString& path) : db_(db)
    {
        const QFileInfo file(path);
        if (!file.isFile())
            throw MergeError(QStringLiteral("%1 does not exist.").arg(path));
        if (file.canonicalFilePath() == QFileInfo(db.path()).canonicalFilePath())
            throw MergeError(QStringLiteral("%1 is this project itself: choose the other copy.").arg(file.fileName()));
        const QString uri = QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro");
        try {
            db.execute(QStringLiteral("ATTACH DATABASE ? AS merging"), {uri});
        } catch (const jet::JetError& e) {
            if (e.number() == jet::FileLocked)
                throw;
            throw MergeError(QStringLiteral("%1 is not a Thesaro ME project, or it is damaged.").arg(file.fileName()));
        }
        try {
            check(file.fileName());
        } catch (...) {
            detach();
            throw;
        }
    }
    ~AttachedCopy() { detach(); }
    AttachedCopy(const AttachedCopy&) = delete;
    AttachedCopy& operator=(const AttachedCopy&) = delete;

    bool hasTextNote() const { return textNote_; }
    bool hasOrder() const { return order_; }

private:
    void check(const QString& name)
    {
        QHash<QString, QString> types;
        try {
            jet::Cursor rows = db_.openCursor(QStringLiteral("SELECT name, type FROM merging.sqlite_master"));
            while (rows.next())
                types.insert(rows.text(0).toLower(), rows.text(1));
        } catch (const jet::JetError& e) {
            if (e.number() == jet::FileLocked)
                throw;
            throw MergeError(QStringLiteral("%1 is not a Thesaro ME project, or it is damaged.").arg(name));
        }
        for (const QString& table : kCopyTables) {
            if (types.value(table.toLower()) != QLatin1String("table"))
                throw MergeError(QStringLiteral("%1 is not a Thesaro ME project, or it is damaged: it has no table %2.").arg(name, table));
        }
        const QStringList columns = column0(db_, QStringLiteral("SELECT name FROM pragma_table_info('Notes', 'merging')"));
        for (const QString& column : kNoteColumns) {
            if (!columns.contains(column, Qt::CaseInsensitive))
                throw MergeError(QStringLiteral("%1 is not a Thesaro ME project, or it is damaged: its Notes have no %2.").arg(name, column));
        }
        textNote_ = columns.contains(QStringLiteral("TextNote"), Qt::CaseInsensitive);
        order_ = types.value(QStringLiteral("outlineorder")) == QLatin1String("table");
    }

    void detach()
    {
        try {
            db_.execute(QStringLiteral("DETACH DATABASE merging"));
        } catch (const jet::JetError&) {
            // The connection is closed by its owner; the attachment goes with it.
        }
    }

    const jet::Database& db_;
    bool textNote_ = false;
    bool order_ = false;
};

// The first of "Name (other copy)", "Name (other copy 2)" … that neither copy uses, or
// nothing when one of them already holds the other copy's Note: merged before, or
// about to come in under that name.
std::optional<QString> copyName(const jet::Database& db, const QString& subHeading, qint64 otherNote)
{
    for (int n = 1;; ++n) {
        const QString name = subHeading + (n == 1 ? QStringLiteral(" (other copy)") : QStringLiteral(" (other copy %1)").arg(n));
        bool taken = false;
        for (const char* schema : {"main", "merging"}) {
            jet::Cursor same = db.openCursor(QStringLiteral("SELECT %1 FROM %2.Notes AS m, merging.Notes AS o WHERE m.\"Key\" = ? AND o.NoteID = ?")
                                                 .arg(kNotesDiffer, QLatin1String(schema)),
                                             {name, otherNote});
            if (same.next()) {
                if (same.value(0).toInt() == 0)
                    return std::nullopt;
                taken = true;
            }
        }
        if (!taken)
            return name;
    }
}

class Planner {
public:
    Planner(const jet::Database& db, const AttachedCopy& copy) : db_(db), copy_(copy) {}

    QList<MergeItem> plan()
    {
        headings();
        newNotes();
        sharedNotes();
        links();
        sources();
        order();
        title();
        return items_;
    }

private:
    void add(MergeItem::Kind kind, const QString& name, const QString& target, const QString& text, bool chosen = true,
             qint64 otherNote = 0, qint64 note = 0)
    {
        items_.append({kind, name, target, text, chosen, otherNote, note});
    }

    void headings()
    {
        jet::Cursor rows = db_.openCursor(QStringLiteral(
            "SELECT MIN(o.NoteID), o.Slot FROM merging.Notes AS o WHERE o.\"Key\" IS NULL AND o.Slot IS NOT NULL "
            "AND NOT EXISTS (SELECT 1 FROM merging.Notes AS k WHERE k.Slot = o.Slot AND k.\"Key\" IS NOT NULL) "
            "AND NOT EXISTS (SELECT 1 FROM main.Notes AS m WHERE m.Slot = o.Slot) GROUP BY o.Slot ORDER BY o.Slot"));
        while (rows.next()) {
            add(MergeItem::NewHeading, rows.text(1), {}, QStringLiteral("New Heading: %1").arg(rows.text(1)), true,
                rows.value(0).toLongLong());
            arriving_.insert(rows.text(1).toLower());
        }
    }

    // A Sub-Heading only the other copy has; if this project holds its very Note (same
    // row, same text) under a name the other copy lacks, one copy renamed it.
    void newNotes()
    {
        jet::Cursor rows = db_.openCursor(QStringLiteral(
            "SELECT o.NoteID, o.Slot, o.\"Key\", r.\"Key\" FROM merging.Notes AS o "
            "LEFT JOIN main.Notes AS r ON r.NoteID = o.NoteID AND r.\"Key\" IS NOT NULL AND r.Note IS o.Note "
            "AND NOT EXISTS (SELECT 1 FROM merging.Notes AS x WHERE x.\"Key\" = r.\"Key\") "
            "WHERE o.\"Key\" IS NOT NULL AND NOT EXISTS (SELECT 1 FROM main.Notes AS m WHERE m.\"Key\" = o.\"Key\") "
            "ORDER BY o.Slot, o.\"Key\""));
        static const QRegularExpression copied(QStringLiteral(R"(^(.+) \(other copy( \d+)?\)$)"));
        while (rows.next()) {
            const QString where = rows.text(1) + QStringLiteral(" › ") + rows.text(2);
            // The other copy's keeping of this project's own Note, from a merge made there.
            const QRegularExpressionMatch copy = copied.match(rows.text(2));
            if (copy.hasMatch() && isOwnNote(copy.captured(1), rows.value(0).toLongLong()))
                continue;
            offered_.insert(rows.text(2).toLower());
            if (rows.isNull(3)) {
                add(MergeItem::NewNote, rows.text(2), {}, QStringLiteral("New Note: %1").arg(where), true, rows.value(0).toLongLong());
                arriving_ << rows.text(1).toLower() << rows.text(2).toLower();
            } else
                add(MergeItem::NewNote, rows.text(2), {},
                    QStringLiteral("New Note: %1 (here the same Note is \"%2\": renamed in one of the copies?)").arg(where, rows.text(3)),
                    false, rows.value(0).toLongLong());
        }
    }

    bool isOwnNote(const QString& subHeading, qint64 otherNote) const
    {
        jet::Cursor same = db_.openCursor(QStringLiteral("SELECT %1 FROM main.Notes AS m, merging.Notes AS o WHERE m.\"Key\" = ? AND o.NoteID = ?")
                                              .arg(kNotesDiffer),
                                          {subHeading, otherNote});
        return same.next() && same.value(0).toInt() == 0;
    }

    void sharedNotes()
    {
        jet::Cursor rows = db_.openCursor(QStringLiteral("SELECT m.NoteID, m.Slot, m.\"Key\", o.NoteID, o.Slot, ") + kNotesDiffer
                                          + QStringLiteral(", m.Slot IS NOT o.Slot FROM merging.Notes AS o "
                                                           "JOIN main.Notes AS m ON m.\"Key\" = o.\"Key\" WHERE o.\"Key\" IS NOT NULL AND (")
                                          + kNotesDiffer + QStringLiteral(" OR m.Slot IS NOT o.Slot) ORDER BY m.Slot, m.\"Key\""));
        QList<MergeItem> moves;
        while (rows.next()) {
            const qint64 note = rows.value(0).toLongLong();
            const qint64 otherNote = rows.value(3).toLongLong();
            const QString key = rows.text(2);
            const QString where = rows.text(1) + QStringLiteral(" › ") + key;
            if (rows.value(5).toInt() != 0) {
                if (const std::optional<QString> copy = copyName(db_, key, otherNote))
                    add(MergeItem::DifferentNote, key, *copy,
                        QStringLiteral("Different Note in each copy: %1 (the other copy's comes in as \"%2\", linked to it)").arg(where, *copy),
                        true, otherNote, note);
            }
            if (rows.value(6).toInt() != 0)
                moves.append({MergeItem::MovedNote, key, rows.text(4),
                              QStringLiteral("Under another Heading in the other copy: %1 (move it under \"%2\")").arg(where, rows.text(4)),
                              false, otherNote, note});
        }
        items_ += moves;
    }

    void links()
    {
        jet::Cursor rows = db_.openCursor(QStringLiteral(
            "SELECT o.KeyFrom, o.KeyTo FROM merging.Links AS o WHERE o.KeyFrom IS NOT NULL AND o.KeyTo IS NOT NULL "
            "AND NOT EXISTS (SELECT 1 FROM main.Links AS m WHERE m.KeyFrom = o.KeyFrom AND m.KeyTo = o.KeyTo) "
            "AND NOT EXISTS (SELECT 1 FROM main.Links AS m WHERE m.KeyFrom = o.KeyTo AND m.KeyTo = o.KeyFrom) "
            "ORDER BY o.KeyFrom, o.KeyTo"));
        QSet<QString> seen; // the other copy may hold a Link both ways round
        jet::Cursor here = db_.openCursor(QStringLiteral("SELECT 1 FROM main.Notes WHERE \"Key\" = ?"), {QString()});
        const auto ends = [&](const QString& key) {
            here.restart({key});
            return offered_.contains(key.toLower()) || here.next();
        };
        while (rows.next()) {
            const QString from = rows.text(0);
            const QString to = rows.text(1);
            if (!ends(from) || !ends(to))
                continue; // to a Sub-Heading that neither is here nor can come in
            const QString a = from.toLower();
            const QString b = to.toLower();
            const QString pair = a < b ? a + QChar(0) + b : b + QChar(0) + a;
            if (seen.contains(pair))
                continue;
            seen.insert(pair);
            add(MergeItem::NewLink, from, to, QStringLiteral("New Link: %1 ↔ %2").arg(from, to));
        }
    }

    void sources()
    {
        QString columns;
        for (const char* c : kSourceColumns)
            columns += QStringLiteral("o.%1, m.%1, ").arg(QLatin1String(c));
        jet::Cursor rows = db_.openCursor(QStringLiteral("SELECT ") + columns
                                          + QStringLiteral("m.SourceID FROM merging.tblSources AS o "
                                                           "LEFT JOIN main.tblSources AS m ON m.SourceShortName = o.SourceShortName "
                                                           "WHERE o.SourceShortName IS NOT NULL ORDER BY o.SourceShortName"));
        while (rows.next()) {
            const QString name = rows.text(0);
            if (rows.isNull(2 * FieldCount)) {
                add(MergeItem::Source, name, {}, QStringLiteral("New source: %1").arg(name));
                continue;
            }
            // The fields the other copy has and this one lacks or holds otherwise; this
            // project's value is kept where the other copy's is empty.
            QStringList fields;
            bool replaces = false;
            for (int f = Type; f < FieldCount; ++f) {
                const QString theirs = rows.text(2 * f);
                const QString ours = rows.text(2 * f + 1);
                if (theirs.isEmpty() || theirs == ours)
                    continue;
                fields << QLatin1String(kSourceColumns[f]);
                replaces = replaces || !ours.isEmpty();
            }
            if (!fields.isEmpty())
                add(MergeItem::Source, name, {},
                    QStringLiteral("Source %1: the other copy's %2%3")
                        .arg(name, fields.join(QStringLiteral(", ")),
                             replaces ? QStringLiteral(" (replacing this project's)") : QString()),
                    !replaces);
        }
    }

    // The places of the writer's own order, a group of siblings at a time: taken when
    // they only place what this project leaves unplaced, offered when they reorder it.
    void order()
    {
        if (!copy_.hasOrder())
            return;
        const bool ours = KeepsOwnOrder(db_);
        const bool theirs = !column0(db_, QStringLiteral("SELECT 1 FROM merging.OutlineOrder WHERE Level = 0 AND Position <> 0")).isEmpty();
        const auto group = [this, ours](const QString& heading, const QStringList& allTheirPlaces, const QStringList& ourPlaces) {
            const QStringList theirPlaces = presentHere(allTheirPlaces, heading.isNull());
            if (theirPlaces.isEmpty() || sameNames(onlyThoseIn(theirPlaces, ourPlaces), theirPlaces))
                return; // nothing this project has not placed
            const bool reorders = !sameNames(onlyThoseIn(ourPlaces, theirPlaces), onlyThoseIn(theirPlaces, ourPlaces));
            const QString what = heading.isNull() ? QStringLiteral("the Headings")
                                                  : QStringLiteral("the Sub-Headings under %1").arg(heading);
            add(MergeItem::OrderPlaces, heading, {},
                QStringLiteral("Order of %1 as in the other copy%2").arg(what, reorders ? QStringLiteral(" (replacing this project's)") : QString()),
                !(reorders && ours));
        };
        const bool oursTable = HasOrderTable(db_);
        group(QString(), placedHeadings(QStringLiteral("merging")), oursTable ? placedHeadings(QStringLiteral("main")) : QStringList());
        QHash<QString, QStringList> ourGroups;
        if (oursTable)
            ourGroups = placedSubHeadings(QStringLiteral("main"));
        const QHash<QString, QStringList> theirGroups = placedSubHeadings(QStringLiteral("merging"));
        QStringList headings = theirGroups.keys();
        headings.sort(Qt::CaseInsensitive);
        for (const QString& h : headings)
            group(theirGroups.value(h).front(), theirGroups.value(h).mid(1), ourGroups.value(h).mid(1));
        if (theirs && !ours)
            add(MergeItem::KeepOwnOrder, {}, {}, QStringLiteral("Keep the writer's own order, as the other copy does"), false);
    }

    // The names this project has, or gets by what the merge takes by default: a place
    // for a name it will not have is no difference.
    QStringList presentHere(const QStringList& names, bool headings) const
    {
        jet::Cursor here = db_.openCursor(headings ? QStringLiteral("SELECT 1 FROM main.Notes WHERE Slot = ? LIMIT 1")
                                                   : QStringLiteral("SELECT 1 FROM main.Notes WHERE \"Key\" = ?"),
                                          {QString()});
        QStringList present;
        for (const QString& n : names) {
            here.restart({n});
            if (arriving_.contains(n.toLower()) || here.next())
                present << n;
        }
        return present;
    }

    QStringList placedHeadings(const QString& schema) const
    {
        return column0(db_, QStringLiteral("SELECT p.Name FROM %1.OutlineOrder AS p WHERE p.Level = 1 "
                                           "AND EXISTS (SELECT 1 FROM %1.Notes AS n WHERE n.Slot = p.Name) ORDER BY p.Position")
                                .arg(schema));
    }

    // By lower-case Heading: the Heading as written, then its placed Sub-Headings in order.
    QHash<QString, QStringList> placedSubHeadings(const QString& schema) const
    {
        QHash<QString, QStringList> groups;
        jet::Cursor rows = db_.openCursor(QStringLiteral("SELECT n.Slot, p.Name FROM %1.OutlineOrder AS p JOIN %1.Notes AS n "
                                                         "ON n.\"Key\" = p.Name WHERE p.Level = 2 ORDER BY n.Slot, p.Position")
                                              .arg(schema));
        while (rows.next()) {
            QStringList& g = groups[rows.text(0).toLower()];
            if (g.isEmpty())
                g << rows.text(0);
            g << rows.text(1);
        }
        return groups;
    }

    void title()
    {
        const QStringList theirs = column0(db_, QStringLiteral("SELECT Title FROM merging.tblThesaro WHERE TitleID = 1"));
        const QString ours = ReadTitle(db_);
        if (!theirs.isEmpty() && !theirs[0].isEmpty() && theirs[0] != ours)
            add(MergeItem::Title, {}, theirs[0], QStringLiteral("Title: \"%1\" (this project's is \"%2\")").arg(theirs[0], ours),
                ours.isEmpty());
    }

    const jet::Database& db_;
    const AttachedCopy& copy_;
    QList<MergeItem> items_;
    QSet<QString> arriving_; // lower-case Headings and Sub-Headings of the new Notes taken by default
    QSet<QString> offered_;  // lower-case Sub-Headings of every new Note
};

class Writer {
public:
    Writer(const jet::Database& db, const AttachedCopy& copy)
        : db_(db), copy_(copy), textNote_(db.fieldNames(QStringLiteral("Notes")).contains(QStringLiteral("TextNote"), Qt::CaseInsensitive))
    {
    }

    // False when the item could not be written (a Link whose end is missing).
    bool write(const MergeItem& item)
    {
        switch (item.kind) {
        case MergeItem::NewHeading: copyNote(item.otherNote, {}, {}); break;
        case MergeItem::NewNote: copyNote(item.otherNote, item.name, {}); break;
        case MergeItem::DifferentNote:
            copyNote(item.otherNote, item.target, headingOf(item.note));
            return link(item.name, item.target);
        case MergeItem::MovedNote: move(item); break;
        case MergeItem::NewLink: return link(item.name, item.target);
        case MergeItem::Source: source(item.name); break;
        case MergeItem::OrderPlaces: place(item.name); break;
        case MergeItem::KeepOwnOrder: MarkKeepOwnOrder(db_, true); break;
        case MergeItem::Title:
            if (db_.execute(QStringLiteral("UPDATE tblThesaro SET Title = ? WHERE TitleID = 1"), {item.target}) == 0)
                AddTitleRow(db_, item.target);
            break;
        }
        return true;
    }

private:
    QString headingOf(qint64 note) const
    {
        return column0(db_, QStringLiteral("SELECT Slot FROM main.Notes WHERE NoteID = ?"), {note}).value(0);
    }

    // The other copy's row under this Sub-Heading (the same, or its copy's name), under
    // `heading` or its own Heading as this project spells it.
    void copyNote(qint64 otherNote, const QString& key, const QString& heading)
    {
        const bool both = textNote_ && copy_.hasTextNote();
        db_.execute(QStringLiteral("INSERT INTO main.Notes (\"Date\", SourceShortName, Slot, \"Key\", PageReference, NoteType, Footnote, Note%1) "
                                   "SELECT o.\"Date\", o.SourceShortName, COALESCE(?, (SELECT m.Slot FROM main.Notes AS m WHERE m.Slot = o.Slot "
                                   "LIMIT 1), o.Slot), ?, o.PageReference, o.NoteType, o.Footnote, o.Note%2 FROM merging.Notes AS o WHERE o.NoteID = ?")
                        .arg(both ? QStringLiteral(", TextNote") : QString(), both ? QStringLiteral(", o.TextNote") : QString()),
                    {heading.isEmpty() ? QVariant() : heading, key.isEmpty() ? QVariant() : key, otherNote});
        if (textNote_ && !copy_.hasTextNote()) {
            // An older copy keeps no plain text: made here, as the note editor does.
            const QStringList note = column0(db_, QStringLiteral("SELECT Note FROM main.Notes WHERE NoteID = last_insert_rowid()"));
            QTextDocument document;
            richtext::readStoredNote(note.value(0), &document);
            db_.execute(QStringLiteral("UPDATE main.Notes SET TextNote = ? WHERE NoteID = last_insert_rowid()"), {richtext::plainText(document)});
        }
    }

    bool link(const QString& from, const QString& to)
    {
        // As this project spells them; a Link to a Sub-Heading it lacks is not written.
        return db_.execute(QStringLiteral("INSERT INTO main.Links (KeyFrom, KeyTo) SELECT a.\"Key\", b.\"Key\" FROM main.Notes AS a, main.Notes AS b "
                                          "WHERE a.\"Key\" = ? AND b.\"Key\" = ? LIMIT 1"),
                           {from, to})
            > 0;
    }

    void move(const MergeItem& item)
    {
        const QString from = headingOf(item.note);
        const QStringList spelled = column0(db_, QStringLiteral("SELECT Slot FROM main.Notes WHERE Slot = ? LIMIT 1"), {item.target});
        db_.execute(QStringLiteral("UPDATE main.Notes SET Slot = ? WHERE NoteID = ?"), {spelled.value(0, item.target), item.note});
        DropDeletedNote(db_, item.name, from); // its place was among its old siblings
    }

    void source(const QString& name)
    {
        QString columns;
        for (int f = ShortName; f < FieldCount; ++f)
            columns += (f ? QStringLiteral(", ") : QString()) + QLatin1String(kSourceColumns[f]);
        jet::Cursor theirs = db_.openCursor(QStringLiteral("SELECT %1 FROM merging.tblSources WHERE SourceShortName = ?").arg(columns), {name});
        if (!theirs.next())
            return;
        SourceRow row;
        for (int f = ShortName; f < FieldCount; ++f)
            row << theirs.text(f);
        if (db_.openCursor(QStringLiteral("SELECT 1 FROM main.tblSources WHERE SourceShortName = ?"), {name}).next() == false) {
            InsertSource(db_, row);
            return;
        }
        for (int f = Type; f < FieldCount; ++f) {
            if (!row[f].isEmpty())
                db_.execute(QStringLiteral("UPDATE main.tblSources SET %1 = ? WHERE SourceShortName = ?").arg(QLatin1String(kSourceColumns[f])),
                            {row[f], name});
        }
    }

    // The other copy's order for these siblings; what only this project places keeps
    // its place after the one it follows here. Only names this project now has.
    void place(const QString& heading)
    {
        const bool top = heading.isNull();
        const QString query = top ? QStringLiteral("SELECT p.Name FROM %1.OutlineOrder AS p WHERE p.Level = 1 ORDER BY p.Position")
                                  : QStringLiteral("SELECT p.Name FROM %1.OutlineOrder AS p JOIN %1.Notes AS n ON n.\"Key\" = p.Name "
                                                   "WHERE p.Level = 2 AND n.Slot = ? ORDER BY p.Position");
        const QVariantList params = top ? QVariantList() : QVariantList{heading};
        EnsureOrderTable(db_);
        QStringList names = column0(db_, query.arg(QStringLiteral("merging")), params);
        const auto indexOf = [&names](const QString& name) {
            for (qsizetype i = 0; i < names.size(); ++i) {
                if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                    return i;
            }
            return qsizetype(-1);
        };
        qsizetype previous = -1;
        for (const QString& ours : column0(db_, query.arg(QStringLiteral("main")), params)) {
            qsizetype at = indexOf(ours);
            if (at < 0)
                names.insert(at = previous + 1, ours);
            previous = at;
        }
        const QString present = top ? QStringLiteral("SELECT 1 FROM main.Notes WHERE Slot = ? LIMIT 1")
                                    : QStringLiteral("SELECT 1 FROM main.Notes WHERE \"Key\" = ? AND Slot = ?");
        QStringList kept;
        for (const QString& n : names) {
            if (db_.openCursor(present, top ? QVariantList{n} : QVariantList{n, heading}).next())
                kept << n;
        }
        PlaceSiblings(db_, top ? OrderLevel::Heading : OrderLevel::SubHeading, kept);
    }

    const jet::Database& db_;
    const AttachedCopy& copy_;
    bool textNote_;
};

QString kindName(MergeItem::Kind kind) { return QString::number(int(kind)); }

} // namespace

QString MergeItem::id() const { return kindName(kind) + QChar(0) + name.toLower() + QChar(0) + target.toLower(); }

MergePlan PlanMerge(const jet::Database& project, const QString& otherPath)
{
    const AttachedCopy copy(project, otherPath);
    MergePlan plan{Planner(project, copy).plan(), {}};
    const auto count = [&project](const char* sql) { return column0(project, QString::fromLatin1(sql)).value(0).toInt(); };
    const int notes = count("SELECT COUNT(*) FROM main.Notes AS m WHERE m.\"Key\" IS NOT NULL "
                            "AND NOT EXISTS (SELECT 1 FROM merging.Notes AS o WHERE o.\"Key\" = m.\"Key\")");
    const int links = count("SELECT COUNT(*) FROM main.Links AS m "
                            "WHERE NOT EXISTS (SELECT 1 FROM merging.Links AS o WHERE o.KeyFrom = m.KeyFrom AND o.KeyTo = m.KeyTo) "
                            "AND NOT EXISTS (SELECT 1 FROM merging.Links AS o WHERE o.KeyFrom = m.KeyTo AND o.KeyTo = m.KeyFrom)");
    const int sources = count("SELECT COUNT(*) FROM main.tblSources AS m "
                              "WHERE NOT EXISTS (SELECT 1 FROM merging.tblSources AS o WHERE o.SourceShortName = m.SourceShortName)");
    if (notes + links + sources > 0)
        plan.keptHere = QStringLiteral("This project also holds %1 Note(s), %2 Link(s) and %3 source(s) that the other copy lacks "
                                       "(new here, or deleted there): the merge keeps them.")
                            .arg(notes)
                            .arg(links)
                            .arg(sources);
    return plan;
}

MergeResult ApplyMerge(const jet::Database& project, const QString& otherPath, const std::function<bool(const MergeItem&)>& take)
{
    const AttachedCopy copy(project, otherPath);
    MergeResult result;
    jet::Transaction transaction(project);
    Writer writer(project, copy);
    for (const MergeItem& item : Planner(project, copy).plan()) {
        if (!take(item))
            continue;
        if (writer.write(item))
            ++result.written;
        else
            ++result.skipped;
    }
    transaction.commit();
    return result;
}

QString MergeResultText(const QString& otherPath, const MergeResult& result)
{
    QString text = QStringLiteral("Merged %1 difference(s) from %2.").arg(result.written).arg(QFileInfo(otherPath).fileName());
    if (result.skipped > 0)
        text += QStringLiteral(" %1 Link(s) left out: a Sub-Heading they join was not merged.").arg(result.skipped);
    return text;
}

QString MergeReport(const QString& otherPath, const MergePlan& plan)
{
    const QList<MergeItem>& items = plan.items;
    if (items.isEmpty())
        return QStringLiteral("%1 holds nothing this project lacks.").arg(otherPath)
            + (plan.keptHere.isEmpty() ? QString() : QLatin1Char(' ') + plan.keptHere);
    QString report = QStringLiteral("%1 difference(s) with %2; [x] is merged unless left out with --leave, [ ] only when taken with --take:\n")
                         .arg(items.size())
                         .arg(otherPath);
    for (qsizetype i = 0; i < items.size(); ++i)
        report += QStringLiteral("%1 [%2] %3\n").arg(i + 1, 4).arg(items[i].chosen ? QLatin1Char('x') : QLatin1Char(' ')).arg(items[i].text);
    if (!plan.keptHere.isEmpty())
        report += plan.keptHere + QLatin1Char('\n');
    report.chop(1);
    return report;
}

} // namespace db
