#pragma once

#include "export/draft.h"

#include <QStringList>

namespace exporter {

// Makes the citations typed in a Note's text the draft's footnotes, in the forms its
// other citations take. In a Note's text each becomes the mark of a footnote
// (kFootnoteMark, after the punctuation that follows it; one in the sentence keeps the
// name of whom it cites), and the footnotes are returned in order. In a footnote's own
// text (`inFootnote`) each is written out where it stands. A citation that names a
// source the project lacks stays as typed, its keys added to `unknown`.
QVector<DraftFootnote> CiteInText(richtext::Passage& note, Citations& citations, bool inFootnote, QStringList& unknown);

} // namespace exporter
