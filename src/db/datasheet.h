#pragma once

#include "platform/jet/database.h"

#include <QDate>
#include <QVector>
#include <optional>

// The Datasheet View's statements: every Note in grid order, a page of rows for the
// grid, and writing one row back.
namespace db {

// The grid's columns, in their order.
enum SheetColumn : int {
    ColNoteID,
    ColDate,
    ColSource,
    ColHeading,
    ColSubHeading,
    ColPageRef,
    ColNoteType,
    ColFootnote,
    SheetColumnCount
};

// Which Notes the grid lists; a filter's pattern is the engine's (wildcards kept).
struct SheetFilter {
    enum By { All, Heading, SubHeading } by = All;
    QString pattern;
};

// The NoteIDs of the listed Notes, by Heading, then Sub-Heading.
QVector<qint64> SheetNoteIds(const jet::Database& db, const SheetFilter& filter);

// One grid row: the fields of the eight columns (the Note itself is read on its own).
struct SheetRow {
    qint64 noteId = 0;
    QVariant fields[SheetColumnCount];
};
// The rows of these NoteIDs, in the same order; a Note deleted meanwhile is left out.
QVector<SheetRow> SheetRows(const jet::Database& db, const QVector<qint64>& ids);

// The Note (RTF or plain text) of one row.
QString SheetNote(const jet::Database& db, qint64 noteId);

// False for a project made before the plain-text copy of the Note existed.
bool HasTextNote(const jet::Database& db);

// What the writer changed in a row; an empty text is stored as Null.
struct SheetChange {
    std::optional<QString> heading, subHeading, pageRef;
    std::optional<QString> note, textNote;
    bool isEmpty() const { return !heading && !subHeading && !pageRef && !note; }
};

// Writes a changed row (noteId 0: a new Note, dated `today`) in one transaction with
// the Links that name a changed Sub-Heading; returns the row's NoteID. Throws JetError
// for what the project refuses: no Heading (3314), a Sub-Heading that exists (3022),
// a linked Sub-Heading emptied (3315). `withTextNote` is false for older projects.
qint64 WriteSheetRow(const jet::Database& db, qint64 noteId, const SheetChange& change, bool withTextNote,
                     const QDate& today = QDate::currentDate());

// Removes one Note's row.
void DeleteSheetRow(const jet::Database& db, qint64 noteId);

// The lists of the filter sheet's combos (qdfSlots, qdfKeys).
QStringList SubHeadingList(const jet::Database& db);

} // namespace db
