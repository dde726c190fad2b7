#pragma once

#include "sources/sourcerow.h"

#include <QByteArray>
#include <QList>

// Sources as the Citation Style Language's JSON, the form pandoc's citation processor and
// the reference managers' automatic exports (Zotero's Better BibTeX, JabRef) share: an
// array of items, each with its citation key as "id".
namespace sources {

// The sources as items, each under the id given for it (ids[i] for sources[i]).
QByteArray WriteCslJson(const QList<SourceRow>& sources, const QStringList& ids);

// The items of a file, the id as the short name. Throws SourceFileError (naming `name`
// and the line) for what is not an array of items.
QList<SourceRow> ReadCslJson(const QByteArray& text, const QString& name);

} // namespace sources
