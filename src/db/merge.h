#pragma once

#include "platform/jet/database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

// Merging another copy of a project (the one a sync program kept of another device's
// work) into this one: what the other copy has that this one lacks or has differently,
// item by item, and writing the items the writer takes. Two copies carry no common
// ancestor, so nothing is decided behind the writer's back: by default a merge only
// adds (a Note both copies hold differently comes in beside the original, as
// "Name (other copy)" linked to it); what would replace this project's own text is
// offered unchosen. Nothing is ever deleted, and the other copy is only read.
namespace db {

// The other file cannot be merged: not a project, damaged, this very project, unreadable.
class MergeError : public std::runtime_error {
public:
    explicit MergeError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct MergeItem {
    enum Kind {
        NewHeading,    // a Heading with no Sub-Heading yet
        NewNote,       // a Sub-Heading and its Note
        DifferentNote, // the other copy's Note comes in as `target`, linked to the original
        MovedNote,     // the Sub-Heading goes under the other copy's Heading `target`
        NewLink,       // name ↔ target
        Source,        // a new source, or the other copy's values of its fields
        OrderPlaces,   // the Headings (name empty) or the Sub-Headings of Heading `name`
        KeepOwnOrder,
        Title,       // `target`
        ProjectWord, // a word of the other copy's own for spelling
    };
    Kind kind;
    QString name;
    QString target;
    QString text;         // what the report and the window say
    bool chosen = true;   // false: it would replace what this project has
    qint64 otherNote = 0; // the NoteID in the other copy
    qint64 note = 0;      // the NoteID here

    // Stays the same when the merge is planned again: the writer's choices follow it.
    QString id() const;
};

struct MergePlan {
    QList<MergeItem> items; // every difference, in the order they are written
    QString keptHere;       // what only this project holds, which a merge keeps; empty when nothing
};

// Throws MergeError, jet::JetError.
MergePlan PlanMerge(const jet::Database& project, const QString& otherPath);

struct MergeResult {
    int written = 0;
    int skipped = 0; // Links whose other end is not in the project (its Note was left out)
};

// Plans again and writes the items `take` accepts, all in one transaction.
// Throws MergeError, jet::JetError; then nothing is written.
MergeResult ApplyMerge(const jet::Database& project, const QString& otherPath,
                       const std::function<bool(const MergeItem&)>& take);

// What a merge says when it is done: "Merged 4 differences from Laptop.tdb."
QString MergeResultText(const QString& otherPath, const MergeResult& result);

// The report of `thesaro merge --dry-run`, numbered as --take and --leave name them.
QString MergeReport(const QString& otherPath, const MergePlan& plan);

} // namespace db
