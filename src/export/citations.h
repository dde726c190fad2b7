#pragma once

#include "platform/jet/database.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

// Citations of the project's sources in the draft's footnotes, and the bibliography of
// the works cited, built from the source's fields (notes-and-bibliography style).
namespace exporter {

// A run of citation text, in italics or not.
struct Span {
    QString text;
    bool italic = false;
};
using Spans = QVector<Span>;

struct Source {
    QString shortName, author, editor, compiler, translator, articleTitle, sourceTitle, volumes, place, publisher, year;
    QString type; // the project's source type: a chapter is "in" its book
};

// The full form: Author, "Article," Title, Volumes (Place: Publisher, Year), pages.
// `end` closes it, inside closing quotation marks, unless it ends in a mark already.
Spans FullCitation(const Source& source, const QString& pages, const QString& end = QStringLiteral("."));
// The short form: Surname, Short Title, pages.
Spans ShortCitation(const Source& source, const QString& pages, const QString& end = QStringLiteral("."));
// Spans closed by `end` as a citation is.
Spans Ended(Spans spans, const QString& end);
// Author. "Article." Title. Volumes. Place: Publisher, Year.
Spans BibliographyEntry(const Source& source);

// The sources of a project, cited in the order the draft meets them.
class Citations {
public:
    // Reads every source. Throws jet::JetError.
    explicit Citations(const jet::Database& db);
    // The citation of a Note's source: full at its first citation, short after that;
    // empty for a Note without a source. A short name no source has is cited as it is.
    // `byWork` leaves out who made the work, as a citation does whose sentence names them.
    Spans cite(const QString& shortName, const QString& pages, const QString& end = QStringLiteral("."),
               bool byWork = false);
    // Whether the project has a source of that short name (letter case ignored).
    bool knows(const QString& shortName) const { return stored_.contains(shortName.toCaseFolded()); }
    // How a sentence names a source it cites: "Smith and Jones", its short title when
    // it has no maker.
    QString nameOf(const QString& shortName) const;
    // The works cited, by author then title.
    QVector<Spans> bibliography() const;

private:
    QHash<QString, Source> sources_; // by short name, letter case ignored
    QSet<QString> stored_;           // the project's own, without the names cited that it lacks
    QSet<QString> cited_;
};

} // namespace exporter
