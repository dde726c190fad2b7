#pragma once

#include "db/sources.h"

#include <QString>
#include <QStringList>

// A source as the project keeps it (a row of tblSources), and what the files of
// reference managers call its parts: the kinds of work and the names of people.
namespace sources {

using db::SourceRow;
using enum db::SourceField;

// A kind of work: the project's source type and how BibTeX/BibLaTeX and RIS write it.
struct SourceKind {
    const char* type;    // the project's, as tblSourceTypes lists it
    const char* bibtex;  // the entry type
    const char* subtype; // BibLaTeX's entrysubtype, or ""
    const char* ris;     // TY
    const char* risWork; // M3 (type of work), or ""
    bool part;           // a work inside another: its Article Title is its own title
    const char* csl;     // the Citation Style Language's type
};

// The kind of a source type; a source without a known type is a book.
const SourceKind& KindOf(const QString& sourceType);
// The source type of a BibTeX/BibLaTeX entry type (and entrysubtype), of an RIS type (and
// M3), of a CSL type, as reference managers write them; empty when the file's type says nothing.
QString TypeOfBibTeX(const QString& entryType, const QString& subtype);
QString TypeOfRis(const QString& ty, const QString& work);
QString TypeOfCsl(const QString& type);

// The count of a work's volumes in a Volumes field ("3 vols." gives "3"); empty where
// the field names the volume cited ("2").
QString VolumeCount(const QString& volumes);

// The names of a field as the project keeps them: "Smith, Ann and {World Health
// Organization}" — "and" or ";" between them, a corporate name in braces.
QStringList NamesIn(const QString& field);
bool IsCorporate(const QString& name);

// A person's name in its parts, however it was typed: "Smith, Ann", "Ann Smith",
// "King, Martin Luther, Jr.", "Martin Luther King, Jr."; an institution's whole.
struct PersonName {
    QString family, given, suffix;
    bool corporate = false;
};
PersonName ParseName(const QString& name);
// "Family, Given, Suffix", or the institution's name.
QString InvertedName(const PersonName& name);
// A corporate name as it is written: without its braces.
QString Unbraced(const QString& name);

} // namespace sources
