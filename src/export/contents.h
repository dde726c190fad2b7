#pragma once

#include "export/xmlout.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// A table of contents as the word processors' formats hold it, its entries written in,
// so that it shows the headings before any update: for the program's own drafts, and
// for the files pandoc makes, whose contents pandoc leaves for the word processor to fill.
namespace exporter {

using ContentsEntries = QList<std::pair<int, QString>>; // level (1 or 2) and heading

// A Word document's TOC field with its entries (the heading above it is the caller's).
void WriteWordContents(XmlOut& xml, const ContentsEntries& entries);
// An OpenDocument text's table of contents, with its title.
void WriteOdtContents(XmlOut& xml, const ContentsEntries& entries);

// Writes the headings of a Word (.docx) or OpenDocument (.odt) file pandoc made into its
// table of contents: the empty field of a Word file, and for an OpenDocument file, which
// pandoc gives none, one after the title. False when the file cannot be read or written.
bool FillContents(const QString& path, bool word);

} // namespace exporter
