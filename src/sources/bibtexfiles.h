#pragma once

#include "sources/sourcerow.h"

#include <QByteArray>
#include <QHash>
#include <QList>

// BibTeX and BibLaTeX files as the program reads and writes them: the scan that checks a
// file and finds its entries before libbibutils reads their values, and the writer.
namespace sources {

// What a sources file may hold before it is refused: libbibutils reads nested braces by
// recursion and holds the whole file, so neither may grow without bound.
inline constexpr int kMaxDepth = 64;
inline constexpr qsizetype kMaxField = 1 << 20;
inline constexpr qsizetype kMaxFile = 64 << 20;

// One source entry as the file writes it.
struct BibTeXEntry {
    qsizetype begin, end; // [begin, end) in the file's text
    QString type;         // lower case: "book", "online" …
    QString key;
    QString subtype;                // BibLaTeX's entrysubtype, braces and blanks taken out
    QHash<QString, QString> values; // each field's text, @strings put in, by its name in lower case
};

// A file's TeX accents and a few named commands as the letters they stand for:
// "{\\c{C}}etinkaya" as "{Ç}etinkaya", "\\t{oo}" as "o͡o", "\\LaTeX{}" as "LaTeX"; the
// grouping braces stay for the reading that follows.
QByteArray LettersFromTeX(const QByteArray& text);
// "\\textquotedbl" passes the library's reading as this stand-in for a straight quote.
inline constexpr char16_t kStraightQuote = 0xE022;

// A field's text ("Pub \\& Co", "Nucl.~Phys. \\emph{A}--B") as the text it stands for
// ("Pub & Co", "Nucl. Phys. A–B"), for the fields the library does not read for every
// entry type: escapes, ties, dashes and grouping braces as TeX prints them, a command of
// style as its argument (a quotation's in quotation marks).
QString PlainTeX(const QString& written);

// Where a file's entries lie: the library reads them a few hundred at a time (reading
// a whole file at once costs it time that grows with the square of the entries), each
// piece with the file's @string definitions before it.
struct BibTeXLayout {
    QList<BibTeXEntry> entries;
    QByteArray strings; // every @string entry, in order
};

// Scans a file's text, blanking the "%" comments inside entries; throws SourceFileError
// naming `name` and the line for whatever does not fit the grammar.
BibTeXLayout ScanBibTeX(QByteArray& text, const QString& name);

// The sources as BibLaTeX entry types with the fields both BibTeX and BibLaTeX read.
QByteArray WriteBibTeX(const QList<SourceRow>& sources);

} // namespace sources
