#pragma once

#include "platform/jet/database.h"

#include <QList>
#include <QStringList>

// The project's sources (tblSources) and its source types: the one place they are read
// and added.
namespace db {

// The fields of tblSources, in the order the statements name them.
enum SourceField {
    ShortName,
    Type,
    Author,
    Editor,
    Compiler,
    Translator,
    Article,
    Title,
    Volumes,
    Place,
    Publisher,
    Year,
    Isbn,
    FieldCount
};
extern const char* const kSourceColumns[FieldCount];

// One value a field, in kSourceColumns' order: Null is a null QString, an empty text an
// empty one.
using SourceRow = QStringList;

enum class SourceOrder { Stored, ByShortName };

// Every source. Throws jet::JetError.
QList<SourceRow> ReadSources(const jet::Database& db, SourceOrder order);

// Adds a source, an empty value as Null, in the caller's transaction. Throws jet::JetError.
void InsertSource(const jet::Database& db, const SourceRow& source);

// Adds the sources in one transaction, an empty value as Null. Throws jet::JetError.
void AddSources(const jet::Database& db, const QList<SourceRow>& sources);

// The Bibliography's records.
jet::RecordSource AllSources();

// The source types the project offers. Throws jet::JetError.
QStringList SourceTypeList(const jet::Database& db);

} // namespace db
