#pragma once

#include "db/merge.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// What planning a merge and writing it share: the other copy attached to the project's
// connection, and the comparison of two Notes.
class QFileInfo;

namespace db::merging {

// A Note's own content, its Heading apart: true where m's and o's differ.
extern const QString kNotesDiffer;

// The first column of a query of the program's own text.
QStringList column0(const jet::Database& db, const QString& sql, const QVariantList& params = {});

// The other copy, attached read-only to the project's connection as "merging" while
// it lives. Throws MergeError when it is no project (or a damaged one), this very
// project, or not there; jet::JetError when another program holds it.
class AttachedCopy {
public:
    AttachedCopy(const jet::Database& db, const QString& path);
    ~AttachedCopy();
    AttachedCopy(const AttachedCopy&) = delete;
    AttachedCopy& operator=(const AttachedCopy&) = delete;

    bool hasTextNote() const { return textNote_; }
    bool hasOrder() const { return order_; }

private:
    void check(const QFileInfo& file);
    void detach();

    const jet::Database& db_;
    bool textNote_ = false;
    bool order_ = false;
};

// The differences, in the order they are written.
QList<MergeItem> PlanDifferences(const jet::Database& db, const AttachedCopy& copy);

} // namespace db::merging
