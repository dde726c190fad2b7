#pragma once

#include "sources/sourcerow.h"

#include <QByteArray>
#include <QList>

// RIS, as Zotero, EndNote, Mendeley and the databases write it: a record a source, a
// tag a line ("AU  - Smith, Ann"), read and written by the program itself.
namespace sources {

// The records of a file. Throws SourceFileError (naming `name` and the line) for a
// record without its end, an end without its record, a NUL.
QList<SourceRow> ReadRis(const QByteArray& text, const QString& name);
QByteArray WriteRis(const QList<SourceRow>& sources);

} // namespace sources
