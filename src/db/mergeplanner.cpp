/*
 * Compares the attached copy with this project and lists each difference as a MergeItem, each with
 * its default choice. Planner::plan runs the steps in a fixed order, and that order is the order
 * of the list. The first two steps record in arriving_ the new Headings and Sub-Headings taken by
 * default, and in offered_ every new Sub-Heading. Later steps read these sets: links uses offered_
 * to decide whether both ends of a Link will exist, and order uses arriving_ to decide which
 * places matter. All reading goes through the one connection, with "main" for this project and
 * "merging" for the other copy.
 */
#include "db/mergecopy.h"
#include "db/ownorder.h"
#include "db/projectsettings.h"
#include "db/projecttitle.h"
#include "db/sources.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace db::merging {

namespace {

// Equal only in the same order and with the same length: ["a","B"] matches ["A","b"], but
// ["a","b"] does not match ["b","a"].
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

// Keeps the order of names and any repeats in it; drops each name not found in others, ignoring
// letter case.
QStringList onlyThoseIn(const QStringList& names, const QStringList& others)
{
    QStringList kept;
    for (const QString& n : names) {
        if (others.contains(n, Qt::CaseInsensitive))
            kept << n;
    }
    return kept;
}

// Whether the Note under this Sub-Heading in `schema` ("main" or "merging") differs
// from the other copy's row; nothing when there is no such Note.
std::optional<bool> differsFrom(const jet::Database& db, const char* schema, const QString& subHeading,
                                qint64 otherNote)
{
    // Pairs the row under Key subHeading in the given schema with the other copy's row otherNote.
    // When either row is missing, the cursor is empty.
    jet::Cursor row = db.openCursor(
        QStringLiteral("SELECT %1 FROM %2.Notes AS m, merging.Notes AS o WHERE m.\"Key\" = ? AND o.NoteID = ?")
            .arg(kNotesDiffer, QLatin1String(schema)),
        {subHeading, otherNote});
    if (!row.next())
        return std::nullopt;
    return row.value(0).toInt() != 0;
}

// The first of "Name (other copy)", "Name (other copy 2)" … that neither copy uses, or
// nothing when one of them already holds the other copy's Note: merged before, or
// about to come in under that name.
std::optional<QString> copyName(const jet::Database& db, const QString& subHeading, qint64 otherNote)
{
    // Tries "Rome (other copy)", then "Rome (other copy 2)", and so on. A name held in either copy
    // by a different Note is skipped. A name held by an equal Note (false) ends the search with
    // nothing, because that Note already exists. The loop ends only on one of these two outcomes.
    for (int n = 1;; ++n) {
        const QString name =
            subHeading + (n == 1 ? QStringLiteral(" (other copy)") : QStringLiteral(" (other copy %1)").arg(n));
        const std::optional<bool> here = differsFrom(db, "main", name, otherNote);
        const std::optional<bool> there = differsFrom(db, "merging", name, otherNote);
        if (here == false || there == false)
            return std::nullopt;
        if (!here && !there)
            return name;
    }
}

// Collects items_ through the steps of plan(). It must be used once, since the sets it fills carry
// over from step to step.
class Planner {
public:
    Planner(const jet::Database& db, const AttachedCopy& copy) : db_(db), copy_(copy) {}

    // headings and newNotes must come first because links, through offered_, and order, through
    // presentHere, read what they record.
    QList<MergeItem> plan()
    {
        headings();
        newNotes();
        sharedNotes();
        links();
        sources();
        order();
        title();
        projectWords();
        return items_;
    }

private:
    // Items are chosen by default unless the caller says otherwise. A note id of 0 means no Note
    // is tied to the item.
    void add(MergeItem::Kind kind, const QString& name, const QString& target, const QString& text, bool chosen = true,
             qint64 otherNote = 0, qint64 note = 0)
    {
        items_.append({kind, name, target, text, chosen, otherNote, note});
    }

    void headings()
    {
        // The Headings that have only their own row in the other copy, no Sub-Heading there, and
        // no row here at all. MIN picks a single NoteID for each Slot.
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
        // Takes every Sub-Heading of the other copy that is missing here. The LEFT JOIN finds this
        // project's row with the same NoteID and the same Note text (IS also matches Null with
        // Null) under a Key the other copy lacks. That Key comes back as column 3 and marks a
        // possible rename.
        jet::Cursor rows = db_.openCursor(QStringLiteral(
            "SELECT o.NoteID, o.Slot, o.\"Key\", r.\"Key\" FROM merging.Notes AS o "
            "LEFT JOIN main.Notes AS r ON r.NoteID = o.NoteID AND r.\"Key\" IS NOT NULL AND r.Note IS o.Note "
            "AND NOT EXISTS (SELECT 1 FROM merging.Notes AS x WHERE x.\"Key\" = r.\"Key\") "
            "WHERE o.\"Key\" IS NOT NULL AND NOT EXISTS (SELECT 1 FROM main.Notes AS m WHERE m.\"Key\" = o.\"Key\") "
            "ORDER BY o.Slot, o.\"Key\""));
        // Captures the base name before " (other copy)" or " (other copy N)".
        static const QRegularExpression copied(QStringLiteral(R"(^(.+) \(other copy( \d+)?\)$)"));
        while (rows.next()) {
            const QString where = rows.text(1) + QStringLiteral(" › ") + rows.text(2);
            // The other copy's keeping of this project's own Note, from a merge made there.
            const QRegularExpressionMatch copy = copied.match(rows.text(2));
            // Say the other copy has "Rome (other copy 2)", and this project's "Rome" equals it.
            // Then it is this project's own Note returning from an earlier merge made there, and
            // it is skipped.
            if (copy.hasMatch() && differsFrom(db_, "main", copy.captured(1), rows.value(0).toLongLong()) == false)
                continue;
            // Recorded even when the Note is not chosen, so links() still offers Links to a
            // possibly renamed Note.
            offered_.insert(rows.text(2).toLower());
            // Only a Note with no rename suspicion is chosen by default and counted as arriving.
            if (rows.isNull(3)) {
                add(MergeItem::NewNote, rows.text(2), {}, QStringLiteral("New Note: %1").arg(where), true,
                    rows.value(0).toLongLong());
                arriving_ << rows.text(1).toLower() << rows.text(2).toLower();
            } else
                add(MergeItem::NewNote, rows.text(2), {},
                    QStringLiteral("New Note: %1 (here the same Note is \"%2\": renamed in one of the copies?)")
                        .arg(where, rows.text(3)),
                    false, rows.value(0).toLongLong());
        }
    }

    void sharedNotes()
    {
        // Pairs the two copies' Notes by Key and keeps only the pairs whose content or Slot
        // differs. Column 5 is the content difference and column 6 the change of Heading; IS NOT
        // counts two Nulls as the same Slot.
        jet::Cursor rows = db_.openCursor(
            QStringLiteral("SELECT m.NoteID, m.Slot, m.\"Key\", o.NoteID, o.Slot, ") + kNotesDiffer
            + QStringLiteral(", m.Slot IS NOT o.Slot FROM merging.Notes AS o "
                             "JOIN main.Notes AS m ON m.\"Key\" = o.\"Key\" WHERE o.\"Key\" IS NOT NULL AND (")
            + kNotesDiffer + QStringLiteral(" OR m.Slot IS NOT o.Slot) ORDER BY m.Slot, m.\"Key\""));
        QList<MergeItem> moves;
        while (rows.next()) {
            const qint64 note = rows.value(0).toLongLong();
            const qint64 otherNote = rows.value(3).toLongLong();
            const QString key = rows.text(2);
            const QString where = rows.text(1) + QStringLiteral(" › ") + key;
            // When copyName gives nothing, the other copy's version is already present under a
            // copy name, so no item is added.
            if (rows.value(5).toInt() != 0) {
                if (const std::optional<QString> copy = copyName(db_, key, otherNote))
                    add(MergeItem::DifferentNote, key, *copy,
                        QStringLiteral(
                            "Different Note in each copy: %1 (the other copy's comes in as \"%2\", linked to it)")
                            .arg(where, *copy),
                        true, otherNote, note);
            }
            // Moves are held back and appended after every differing Note, unchosen, so the list
            // shows all content differences first.
            if (rows.value(6).toInt() != 0)
                moves.append({MergeItem::MovedNote, key, rows.text(4),
                              QStringLiteral("Under another Heading in the other copy: %1 (move it under \"%2\")")
                                  .arg(where, rows.text(4)),
                              false, otherNote, note});
        }
        items_ += moves;
    }

    void links()
    {
        // Drops the other copy's Links that this project already has in either direction.
        jet::Cursor rows = db_.openCursor(QStringLiteral(
            "SELECT o.KeyFrom, o.KeyTo FROM merging.Links AS o WHERE o.KeyFrom IS NOT NULL AND o.KeyTo IS NOT NULL "
            "AND NOT EXISTS (SELECT 1 FROM main.Links AS m WHERE m.KeyFrom = o.KeyFrom AND m.KeyTo = o.KeyTo) "
            "AND NOT EXISTS (SELECT 1 FROM main.Links AS m WHERE m.KeyFrom = o.KeyTo AND m.KeyTo = o.KeyFrom) "
            "ORDER BY o.KeyFrom, o.KeyTo"));
        // seen keeps each Link once, even when the other copy stores it both ways.
        QSet<QString> seen; // the other copy may hold a Link both ways round
        // Prepared once and restarted for each key; the Null argument only fills the placeholder.
        jet::Cursor here = db_.openCursor(QStringLiteral("SELECT 1 FROM main.Notes WHERE \"Key\" = ?"), {QString()});
        const auto ends = [&](const QString& key) {
            here.restart({key});
            // An end counts if this project has that Sub-Heading or a new Note offers it, even an
            // unchosen one.
            return offered_.contains(key.toLower()) || here.next();
        };
        while (rows.next()) {
            const QString from = rows.text(0);
            const QString to = rows.text(1);
            if (!ends(from) || !ends(to))
                continue; // to a Sub-Heading that neither is here nor can come in
            const QString a = from.toLower();
            const QString b = to.toLower();
            // Sorting the lower-case ends makes "A→B" and "b→a" one key. The NUL separator keeps
            // ("ab","c") apart from ("a","bc").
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
        // Builds the columns as pairs, theirs then ours, so field f is theirs at 2f and ours at
        // 2f+1 (f = 2 gives 4 and 5). m.SourceID follows at 2 * FieldCount.
        for (const char* c : kSourceColumns)
            columns += QStringLiteral("o.%1, m.%1, ").arg(QLatin1String(c));
        jet::Cursor rows =
            db_.openCursor(QStringLiteral("SELECT ") + columns
                           + QStringLiteral("m.SourceID FROM merging.tblSources AS o "
                                            "LEFT JOIN main.tblSources AS m ON m.SourceShortName = o.SourceShortName "
                                            "WHERE o.SourceShortName IS NOT NULL ORDER BY o.SourceShortName"));
        while (rows.next()) {
            const QString name = rows.text(0);
            // No source here with that short name: m.SourceID is Null, and the whole source is
            // offered.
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
                // An empty value in the other copy never overwrites this project's value.
                if (theirs.isEmpty() || theirs == ours)
                    continue;
                fields << QLatin1String(kSourceColumns[f]);
                // One changed field that is already filled here is enough to make the item
                // unchosen.
                replaces = replaces || !ours.isEmpty();
            }
            // When every field is equal, or empty in the other copy, there is no item.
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
        // Without an OutlineOrder table in the other copy there is nothing to compare.
        if (!copy_.hasOrder())
            return;
        const bool ours = KeepsOwnOrder(db_);
        const bool theirs =
            !column0(db_, QStringLiteral("SELECT 1 FROM merging.OutlineOrder WHERE Level = 0 AND Position <> 0"))
                 .isEmpty();
        // Example: ours [A,B] and theirs [B,A,C]. Their filtered places are not all in ours, so an
        // item is made. Ours restricted to theirs gives [A,B], and theirs restricted to ours gives
        // [B,A], so the item reorders. It is left unchosen because this project keeps its own
        // order.
        const auto group = [this, ours](const QString& heading, const QStringList& allTheirPlaces,
                                        const QStringList& ourPlaces) {
            const QStringList theirPlaces = presentHere(allTheirPlaces, heading.isNull());
            if (theirPlaces.isEmpty() || sameNames(onlyThoseIn(theirPlaces, ourPlaces), theirPlaces))
                return; // nothing this project has not placed
            const bool reorders = !sameNames(onlyThoseIn(ourPlaces, theirPlaces), onlyThoseIn(theirPlaces, ourPlaces));
            const QString what = heading.isNull() ? QStringLiteral("the Headings")
                                                  : QStringLiteral("the Sub-Headings under %1").arg(heading);
            add(MergeItem::OrderPlaces, heading, {},
                QStringLiteral("Order of %1 as in the other copy%2")
                    .arg(what, reorders ? QStringLiteral(" (replacing this project's)") : QString()),
                !(reorders && ours));
        };
        // Without an order table here, our places are empty, so each present place is new and
        // nothing counts as a reorder.
        const bool oursTable = HasOrderTable(db_);
        // A null heading marks the group of Headings; presentHere then checks Slot instead of Key.
        group(QString(), placedHeadings(QStringLiteral("merging")),
              oursTable ? placedHeadings(QStringLiteral("main")) : QStringList());
        QHash<QString, QStringList> ourGroups;
        if (oursTable)
            ourGroups = placedSubHeadings(QStringLiteral("main"));
        const QHash<QString, QStringList> theirGroups = placedSubHeadings(QStringLiteral("merging"));
        // Sorted because a QHash has no fixed order, so the items come out in the same order every
        // time.
        QStringList headings = theirGroups.keys();
        headings.sort(Qt::CaseInsensitive);
        for (const QString& h : headings)
            group(theirGroups.value(h).front(), theirGroups.value(h).mid(1), ourGroups.value(h).mid(1));
        // Offered unchosen, and only when the other copy keeps its own order and this project does
        // not.
        if (theirs && !ours)
            add(MergeItem::KeepOwnOrder, {}, {}, QStringLiteral("Keep the writer's own order, as the other copy does"),
                false);
    }

    // The names this project has, or gets by what the merge takes by default: a place
    // for a name it will not have is no difference.
    QStringList presentHere(const QStringList& names, bool headings) const
    {
        // LIMIT 1 because many rows share one Slot.
        jet::Cursor here = db_.openCursor(headings ? QStringLiteral("SELECT 1 FROM main.Notes WHERE Slot = ? LIMIT 1")
                                                   : QStringLiteral("SELECT 1 FROM main.Notes WHERE \"Key\" = ?"),
                                          {QString()});
        QStringList present;
        for (const QString& n : names) {
            here.restart({n});
            // Unchosen new Notes are not in arriving_, so places for them are no difference.
            if (arriving_.contains(n.toLower()) || here.next())
                present << n;
        }
        return present;
    }

    QStringList placedHeadings(const QString& schema) const
    {
        // Only Level 1 places whose name is a Slot in that schema's Notes, in Position order.
        return column0(
            db_, QStringLiteral("SELECT p.Name FROM %1.OutlineOrder AS p WHERE p.Level = 1 "
                                "AND EXISTS (SELECT 1 FROM %1.Notes AS n WHERE n.Slot = p.Name) ORDER BY p.Position")
                     .arg(schema));
    }

    // By lower-case Heading: the Heading as written, then its placed Sub-Headings in order.
    QHash<QString, QStringList> placedSubHeadings(const QString& schema) const
    {
        QHash<QString, QStringList> groups;
        jet::Cursor rows =
            db_.openCursor(QStringLiteral("SELECT n.Slot, p.Name FROM %1.OutlineOrder AS p JOIN %1.Notes AS n "
                                          "ON n.\"Key\" = p.Name WHERE p.Level = 2 ORDER BY n.Slot, p.Position")
                               .arg(schema));
        while (rows.next()) {
            // groups[] creates an empty list for a new Heading. For example, rows (Rome, Forum)
            // and (Rome, Senate) give "rome": [Rome, Forum, Senate].
            QStringList& g = groups[rows.text(0).toLower()];
            if (g.isEmpty())
                g << rows.text(0);
            g << rows.text(1);
        }
        return groups;
    }

    void title()
    {
        const QStringList theirs =
            column0(db_, QStringLiteral("SELECT Title FROM merging.tblThesaro WHERE TitleID = 1"));
        const QString ours = ReadTitle(db_);
        // An empty or equal title in the other copy is no difference; the other copy's title is
        // chosen only when this project's is empty.
        if (!theirs.isEmpty() && !theirs[0].isEmpty() && theirs[0] != ours)
            add(MergeItem::Title, {}, theirs[0],
                QStringLiteral("Title: \"%1\" (this project's is \"%2\")").arg(theirs[0], ours), ours.isEmpty());
    }

    // Spelling's words only add: each the other copy has and this project lacks.
    void projectWords()
    {
        // Checks that a table of that name exists in the schema.
        const auto has = [this](const char* schema) {
            return !column0(db_,
                            QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ?")
                                .arg(QString::fromLatin1(schema)),
                            {kProjectWordsTable})
                        .isEmpty();
        };
        if (!has("merging"))
            return;
        // When this project lacks the table, every one of the other copy's words is new.
        const QString sql = has("main") ? QStringLiteral("SELECT Word FROM merging.tblProjectWords WHERE Word NOT IN "
                                                         "(SELECT Word FROM main.tblProjectWords) ORDER BY Word")
                                        : QStringLiteral("SELECT Word FROM merging.tblProjectWords ORDER BY Word");
        for (const QString& word : column0(db_, sql))
            add(MergeItem::ProjectWord, word, {}, QStringLiteral("Spelling: the project's word \"%1\"").arg(word));
    }

    const jet::Database& db_;
    const AttachedCopy& copy_;
    QList<MergeItem> items_;
    QSet<QString> arriving_; // lower-case Headings and Sub-Headings of the new Notes taken by default
    QSet<QString> offered_;  // lower-case Sub-Headings of every new Note
};

} // namespace

// A fresh Planner each call, so arriving_ and offered_ start empty.
QList<MergeItem> PlanDifferences(const jet::Database& db, const AttachedCopy& copy) { return Planner(db, copy).plan(); }

} // namespace db::merging
