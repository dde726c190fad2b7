#pragma once

#include "db/sources.h"
#include "platform/jet/database.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The project's sources under citation keys pandoc reads, for a draft whose citations
// pandoc's citation processor writes in a style: the keys the draft cites, and those
// sources as CSL JSON.
namespace exporter {

class PandocCitations {
public:
    // Reads every source; `inNotes`: the style makes its citations footnotes. Throws
    // jet::JetError.
    explicit PandocCitations(const jet::Database& db, bool inNotes = false);
    bool inNotes() const { return inNotes_; }

    // The key a Note's source is cited by, the source then counted as cited; empty when
    // the project has no source of that short name (letter case ignored).
    QString keyOf(const QString& shortName);
    // Whether the project has a source of that short name (letter case ignored).
    bool knows(const QString& shortName) const { return sources_.contains(shortName.toCaseFolded()); }
    // A key cited in a Note's text that names no source: it stays text, and is said once
    // the draft is written.
    void noteUnknown(const QString& key);
    const QStringList& unknown() const { return unknown_; }
    // The sources cited, as CSL JSON.
    QByteArray citedJson() const;
    bool anyCited() const { return !cited_.isEmpty(); }

private:
    QHash<QString, db::SourceRow> sources_; // by short name, case folded
    QHash<QString, QString> keys_;          // the same
    QSet<QString> keysTaken_;
    QList<QString> cited_; // short names, case folded, in citing order
    QStringList unknown_;
    bool inNotes_;
};

// What the writer is told of the keys cited that name no source; empty when none.
QString UnknownCitationsWarning(const QStringList& keys);

} // namespace exporter
