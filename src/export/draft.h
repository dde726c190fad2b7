#pragma once

#include "export/citations.h"
#include "platform/jet/database.h"
#include "platform/richtext/passage.h"

#include <QDateTime>
#include <QIODevice>
#include <QVector>
#include <functional>

// The essay as a draft for a word processor: each Note with its own formatting, the
// sources cited in footnotes, a Note marked as a footnote made a footnote of the text
// before it, and the bibliography of the works cited at the end.
namespace exporter {

// A footnote: a Note marked as one (with its citation), or a citation alone.
struct DraftFootnote {
    const richtext::Passage* note = nullptr;
    Spans citation;
    QString source, pages; // what the Note cites, as it names it
    bool inText = false;   // its mark stands in the text (kFootnoteMark), not at its end
};

// Where a footnote's mark goes in a Note's text: a citation typed there.
inline constexpr QChar kFootnoteMark = QChar::ObjectReplacementCharacter;

// The footnotes whose marks stand in a text, taken in turn as a writer meets the marks.
class MarkedFootnotes {
public:
    explicit MarkedFootnotes(const QVector<DraftFootnote>& footnotes) : footnotes_(footnotes) {}
    // nullptr when none is left
    const DraftFootnote* next()
    {
        while (next_ < footnotes_.size() && !footnotes_[next_].inText)
            ++next_;
        return next_ < footnotes_.size() ? &footnotes_[next_++] : nullptr;
    }

private:
    const QVector<DraftFootnote>& footnotes_;
    qsizetype next_ = 0;
};

// Calls piece(QStringView) for each stretch of a text between footnote marks, and
// mark() at each mark.
template <typename Piece, typename Mark> void SplitAtMarks(QStringView text, Piece&& piece, Mark&& mark)
{
    for (qsizetype at; (at = text.indexOf(kFootnoteMark)) >= 0; text = text.sliced(at + 1)) {
        if (at > 0)
            piece(text.first(at));
        mark();
    }
    if (!text.isEmpty())
        piece(text);
}

// What a format makes of the draft's parts, in the order they come.
class DraftWriter {
public:
    virtual ~DraftWriter() = default;
    // The title; a word processor's draft carries no time of writing under it.
    virtual void begin(const QString& title) = 0;
    // The table of contents, an entry a heading the draft will have, between begin() and
    // the first heading: it shows at once and updates in the word processor as before.
    virtual void contentsEntry(int level, const QString& text) = 0;
    virtual void endContents() = 0;
    // level 1 a Heading, 2 a Sub-Heading; footnotes of its own when a Note marked as a
    // footnote comes before any text of its section.
    virtual void heading(int level, const QString& text, const QVector<DraftFootnote>& footnotes) = 0;
    // A Note's text; its footnotes are attached to its end, or go where their marks stand.
    virtual void body(const richtext::Passage& note, const QVector<DraftFootnote>& footnotes) = 0;
    virtual void bibliography(const QVector<Spans>& entries) = 0;
    // false when the output could not be written
    virtual bool finish() = 0;
    // True when the writer writes the citations typed in the text itself (pandoc's);
    // otherwise they come to it as footnotes.
    virtual bool citesInText() const { return false; }
};

enum class DraftFormat { Rtf, Markdown, Odt, Docx };

// Notes done of all.
using DraftProgress = std::function<void(qint64 done, qint64 total)>;

// Walks the project's essay in outline order, handing a writer its parts (of `only`
// these Headings, letter case aside, when some are named); returns the keys of the
// citations typed in the text that name no source. Throws jet::JetError.
QStringList WalkDraft(const jet::Database& db, const QString& title, DraftWriter& writer,
                      const DraftProgress& progress = {}, const QStringList& only = {});

// Writes the draft in a format to a device; false when writing failed. The keys of the
// citations typed in the text that name no source go to `unknownCitations`. Throws jet::JetError.
bool WriteDraftTo(const jet::Database& db, const QString& title, DraftFormat format, QIODevice& sink,
                  const DraftProgress& progress = {}, QStringList* unknownCitations = nullptr,
                  const QStringList& only = {});

// Writers of the formats, laid out as the project's settings ask.
class PandocCitations;
struct DraftSettings;
// Markdown, the settings as pandoc's metadata; with citations, each as pandoc's
// citation of its key ("[@smith, 12]"), for pandoc's citation processor to write in a
// style, with the works cited.
std::unique_ptr<DraftWriter> MarkdownWriter(QIODevice& sink, const DraftSettings& settings,
                                            PandocCitations* citations = nullptr);
std::unique_ptr<DraftWriter> RtfWriter(QIODevice& sink, const DraftSettings& settings);
std::unique_ptr<DraftWriter> OdtWriter(QIODevice& sink, const DraftSettings& settings);
std::unique_ptr<DraftWriter> DocxWriter(QIODevice& sink, const DraftSettings& settings);

} // namespace exporter
