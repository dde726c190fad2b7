/*
 * Merges another copy of a project into this one. PlanMerge and ApplyMerge each attach the other
 * copy as the schema "merging" and ask merging::PlanDifferences for its items. ApplyMerge then
 * hands each item the caller's `take` accepts to a Writer, which turns it into SQL that reads
 * merging.* and writes main.*, all inside one jet::Transaction committed after the last item.
 * Because ApplyMerge plans again, choices made on an earlier PlanMerge result reach the new items
 * through MergeItem::id. MergeReport and MergeResultText turn a plan or a result into the text
 * shown to the user.
 */
#include "db/merge.h"

#include "db/mergecopy.h"
#include "db/ownorder.h"
#include "db/projectsettings.h"
#include "db/projecttitle.h"
#include "db/sources.h"
#include "platform/richtext/rtfreader.h"
#include "platform/richtext/rtfwriter.h"

#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace db {

namespace {

using merging::AttachedCopy;
using merging::column0;

// Writes single plan items into the project for one ApplyMerge. textNote_ records once, at
// construction, whether this project's Notes table has a TextNote column.
class Writer {
public:
    Writer(const jet::Database& db, const AttachedCopy& copy)
        : db_(db),
          copy_(copy),
          textNote_(db.fieldNames(QStringLiteral("Notes")).contains(QStringLiteral("TextNote"), Qt::CaseInsensitive))
    {
    }

    // False when the item could not be written (a Link whose end is missing).
    bool write(const MergeItem& item)
    {
        // NewHeading passes an empty key, so the row gets a NULL Key: a Heading with no
        // Sub-Heading. DifferentNote puts the other copy's row under the new key `target`, beneath
        // the original's Heading, and then links the original to it; only its link decides the
        // return value.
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
            // Updates the title row with TitleID 1 and adds a title row only when no row was
            // updated.
            if (db_.execute(QStringLiteral("UPDATE tblThesaro SET Title = ? WHERE TitleID = 1"), {item.target}) == 0)
                AddTitleRow(db_, item.target);
            break;
        case MergeItem::ProjectWord: AddProjectWord(db_, item.name); break;
        }
        return true;
    }

private:
    QString headingOf(qint64 note) const
    {
        // Yields an empty string when no Note has this id, because value(0) of an empty list is a
        // default QString.
        return column0(db_, QStringLiteral("SELECT Slot FROM main.Notes WHERE NoteID = ?"), {note}).value(0);
    }

    // The other copy's row under this Sub-Heading (the same, or its copy's name), under
    // `heading` or its own Heading as this project spells it.
    void copyNote(qint64 otherNote, const QString& key, const QString& heading)
    {
        // TextNote is copied only when both tables have it; otherwise both arguments are empty and
        // the column list stays aligned with the select list. The Slot is the explicit heading,
        // else the Slot of a main row that compares equal to the other copy's, else the other
        // copy's own. Empty key and heading bind as NULL.
        const bool both = textNote_ && copy_.hasTextNote();
        db_.execute(QStringLiteral("INSERT INTO main.Notes (\"Date\", SourceShortName, Slot, \"Key\", PageReference, "
                                   "NoteType, Footnote, Note%1) "
                                   "SELECT o.\"Date\", o.SourceShortName, COALESCE(?, (SELECT m.Slot FROM main.Notes "
                                   "AS m WHERE m.Slot = o.Slot "
                                   "LIMIT 1), o.Slot), ?, o.PageReference, o.NoteType, o.Footnote, o.Note%2 FROM "
                                   "merging.Notes AS o WHERE o.NoteID = ?")
                        .arg(both ? QStringLiteral(", TextNote") : QString(),
                             both ? QStringLiteral(", o.TextNote") : QString()),
                    {heading.isEmpty() ? QVariant() : heading, key.isEmpty() ? QVariant() : key, otherNote});
        // Only this project keeps plain text, so it is filled in for the row just inserted.
        // last_insert_rowid() refers to the INSERT above, so no insert may come between the two
        // statements.
        if (textNote_ && !copy_.hasTextNote()) {
            // An older copy keeps no plain text: made here, as the note editor does.
            const QStringList note =
                column0(db_, QStringLiteral("SELECT Note FROM main.Notes WHERE NoteID = last_insert_rowid()"));
            QTextDocument document;
            richtext::readStoredNote(note.value(0), &document);
            db_.execute(QStringLiteral("UPDATE main.Notes SET TextNote = ? WHERE NoteID = last_insert_rowid()"),
                        {richtext::plainText(document)});
        }
    }

    // The self-join yields a row only when both keys exist in main, and LIMIT 1 keeps it to a
    // single row. A missing end inserts nothing and returns false, which ApplyMerge counts as
    // skipped.
    bool link(const QString& from, const QString& to)
    {
        // As this project spells them; a Link to a Sub-Heading it lacks is not written.
        return db_.execute(QStringLiteral("INSERT INTO main.Links (KeyFrom, KeyTo) SELECT a.\"Key\", b.\"Key\" FROM "
                                          "main.Notes AS a, main.Notes AS b "
                                          "WHERE a.\"Key\" = ? AND b.\"Key\" = ? LIMIT 1"),
                           {from, to})
               > 0;
    }

    void move(const MergeItem& item)
    {
        // Read before the UPDATE, because afterwards the Note's Slot is already the new Heading.
        const QString from = headingOf(item.note);
        const QStringList spelled =
            column0(db_, QStringLiteral("SELECT Slot FROM main.Notes WHERE Slot = ? LIMIT 1"), {item.target});
        // Uses this project's spelling of the target Heading when a Note already sits under it,
        // else the target as given.
        db_.execute(QStringLiteral("UPDATE main.Notes SET Slot = ? WHERE NoteID = ?"),
                    {spelled.value(0, item.target), item.note});
        DropDeletedNote(db_, item.name, from); // its place was among its old siblings
    }

    void source(const QString& name)
    {
        QString columns;
        // Every column from ShortName to FieldCount, with a comma before each column except column
        // 0.
        for (int f = ShortName; f < FieldCount; ++f)
            columns += (f ? QStringLiteral(", ") : QString()) + QLatin1String(kSourceColumns[f]);
        jet::Cursor theirs = db_.openCursor(
            QStringLiteral("SELECT %1 FROM merging.tblSources WHERE SourceShortName = ?").arg(columns), {name});
        if (!theirs.next())
            return;
        SourceRow row;
        for (int f = ShortName; f < FieldCount; ++f)
            row << theirs.text(f);
        if (db_.openCursor(QStringLiteral("SELECT 1 FROM main.tblSources WHERE SourceShortName = ?"), {name}).next()
            == false) {
            InsertSource(db_, row);
            return;
        }
        // An existing source only takes the other copy's non-empty fields from Type onward, so an
        // empty field there never blanks one here and the short name is never rewritten.
        for (int f = Type; f < FieldCount; ++f) {
            if (!row[f].isEmpty())
                db_.execute(QStringLiteral("UPDATE main.tblSources SET %1 = ? WHERE SourceShortName = ?")
                                .arg(QLatin1String(kSourceColumns[f])),
                            {row[f], name});
        }
    }

    // The other copy's order for these siblings; what only this project places keeps
    // its place after the one it follows here. Only names this project now has.
    void place(const QString& heading)
    {
        // A null heading means the top level (Level 1 names); otherwise the Sub-Headings of that
        // Heading (Level 2), found by joining their Notes on Key.
        const bool top = heading.isNull();
        const QString query =
            top ? QStringLiteral("SELECT p.Name FROM %1.OutlineOrder AS p WHERE p.Level = 1 ORDER BY p.Position")
                : QStringLiteral("SELECT p.Name FROM %1.OutlineOrder AS p JOIN %1.Notes AS n ON n.\"Key\" = p.Name "
                                 "WHERE p.Level = 2 AND n.Slot = ? ORDER BY p.Position");
        const QVariantList params = top ? QVariantList() : QVariantList{heading};
        // Called before main.OutlineOrder is read below.
        EnsureOrderTable(db_);
        QStringList names = column0(db_, query.arg(QStringLiteral("merging")), params);
        const auto indexOf = [&names](const QString& name) {
            for (qsizetype i = 0; i < names.size(); ++i) {
                if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                    return i;
            }
            return qsizetype(-1);
        };
        // Each name of ours that the other order lacks is inserted just after the name we placed
        // before it, compared case-insensitively. Example: theirs A, B, C and ours A, X, C: A is
        // found at 0; X is inserted at 1, giving A, X, B, C; C is found at 3. The result is A, X,
        // B, C.
        qsizetype previous = -1;
        for (const QString& ours : column0(db_, query.arg(QStringLiteral("main")), params)) {
            qsizetype at = indexOf(ours);
            if (at < 0)
                names.insert(at = previous + 1, ours);
            previous = at;
        }
        // Names from the other copy that this project does not hold are dropped before placing: a
        // Heading needs some Note with that Slot, and a Sub-Heading needs its Key under this
        // heading.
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

} // namespace

QString MergeItem::id() const
{
    // NUL separators keep "ab"+"c" apart from "a"+"bc", and lower-casing makes the id ignore
    // letter case. Example: kind 4 with "Rose" and "Flower" gives "4", NUL, "rose", NUL, "flower".
    return QString::number(int(kind)) + QChar(0) + name.toLower() + QChar(0) + target.toLower();
}

MergePlan PlanMerge(const jet::Database& project, const QString& otherPath)
{
    const merging::AttachedCopy copy(project, otherPath);
    MergePlan plan{merging::PlanDifferences(project, copy), {}};
    const auto count = [&project](const char* sql) {
        return column0(project, QString::fromLatin1(sql)).value(0).toInt();
    };
    // Counts only what this project holds and the other copy lacks. A Link counts only when the
    // other copy has it in neither direction.
    const int notes = count("SELECT COUNT(*) FROM main.Notes AS m WHERE m.\"Key\" IS NOT NULL "
                            "AND NOT EXISTS (SELECT 1 FROM merging.Notes AS o WHERE o.\"Key\" = m.\"Key\")");
    const int links =
        count("SELECT COUNT(*) FROM main.Links AS m "
              "WHERE NOT EXISTS (SELECT 1 FROM merging.Links AS o WHERE o.KeyFrom = m.KeyFrom AND o.KeyTo = m.KeyTo) "
              "AND NOT EXISTS (SELECT 1 FROM merging.Links AS o WHERE o.KeyFrom = m.KeyTo AND o.KeyTo = m.KeyFrom)");
    const int sources =
        count("SELECT COUNT(*) FROM main.tblSources AS m "
              "WHERE NOT EXISTS (SELECT 1 FROM merging.tblSources AS o WHERE o.SourceShortName = m.SourceShortName)");
    // keptHere stays empty when all three counts are zero, which MergeReport relies on.
    if (notes + links + sources > 0)
        plan.keptHere =
            QStringLiteral("This project also holds %1 Note(s), %2 Link(s) and %3 source(s) that the other copy lacks "
                           "(new here, or deleted there): the merge keeps them.")
                .arg(notes)
                .arg(links)
                .arg(sources);
    return plan;
}

MergeResult ApplyMerge(const jet::Database& project, const QString& otherPath,
                       const std::function<bool(const MergeItem&)>& take)
{
    const merging::AttachedCopy copy(project, otherPath);
    // SQLite keeps a journal beside the project while it writes.
    const QFileInfo here(project.path());
    // The project's folder must be writable before anything starts, so this failure comes before
    // any transaction opens. errno here is the one set by access().
    if (::access(QFile::encodeName(here.absolutePath()).constData(), W_OK) != 0)
        throw MergeError(
            QStringLiteral("Nothing was merged: the folder of %1 cannot be written (%2), and a project is changed "
                           "only where its folder takes the journal SQLite keeps beside it while it writes. "
                           "Copy the project to a folder you may write to.")
                .arg(here.fileName(), QString::fromLocal8Bit(std::strerror(errno))));
    MergeResult result;
    // Commit is reached only after every item is written, so an exception from any item leaves the
    // transaction uncommitted.
    jet::Transaction transaction(project);
    Writer writer(project, copy);
    // Plans again against the files as they are now, so the items the caller saw in PlanMerge are
    // matched by id, not by position.
    for (const MergeItem& item : merging::PlanDifferences(project, copy)) {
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
    QString text =
        QStringLiteral("Merged %1 difference(s) from %2.").arg(result.written).arg(QFileInfo(otherPath).fileName());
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
    QString report =
        QStringLiteral(
            "%1 difference(s) with %2; [x] is merged unless left out with --leave, [ ] only when taken with --take:\n")
            .arg(items.size())
            .arg(otherPath);
    // Numbers start at 1 and are right-aligned to width 4; these are the numbers --take and
    // --leave name.
    for (qsizetype i = 0; i < items.size(); ++i)
        report += QStringLiteral("%1 [%2] %3\n")
                      .arg(i + 1, 4)
                      .arg(items[i].chosen ? QLatin1Char('x') : QLatin1Char(' '))
                      .arg(items[i].text);
    if (!plan.keptHere.isEmpty())
        report += plan.keptHere + QLatin1Char('\n');
    // Every line above ends in a newline, so chop(1) removes only the trailing one.
    report.chop(1);
    return report;
}

} // namespace db
