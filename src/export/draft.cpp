#include "export/draft.h"

#include "platform/richtext/rtfreader.h"

#include <QLocale>
#include <memory>
#include <optional>

namespace exporter {

namespace {

// A Note's text waiting for the footnotes that may still be attached to it.
struct Pending {
    std::unique_ptr<richtext::Passage> note;
    QVector<DraftFootnote> footnotes;
    std::vector<std::unique_ptr<richtext::Passage>> footnoteNotes; // kept alive until written
};

// The empty paragraphs after a Note's last paragraph mark are no text to attach a footnote to.
void dropTrailingEmptyParagraphs(richtext::Passage& note)
{
    while (note.size() > 1 && note.back().text().trimmed().isEmpty())
        note.pop_back();
}

} // namespace

void WalkDraft(const jet::Database& db, const QString& title, const QDateTime& now, DraftWriter& writer,
               const DraftProgress& progress)
{
    qint64 total = 0, done = 0;
    if (progress) {
        jet::Cursor count = db.openCursor(QStringLiteral("SELECT count(*) FROM Notes"));
        total = count.next() ? count.value(0).toLongLong() : 0;
        progress(0, total);
    }
    Citations citations(db);
    writer.begin(title, QLocale::system().toString(now, QLocale::ShortFormat));
    // The rows of the essay (a Heading-only row stands for its Heading while it has no
    // Sub-Headings), with the Note as stored, formatting and all.
    jet::Cursor rows = db.openCursor(QStringLiteral(
        "SELECT Slot, \"Key\", SourceShortName, PageReference, Footnote, Note FROM Notes AS n "
        "WHERE \"Key\" IS NOT NULL OR NOT EXISTS (SELECT 1 FROM Notes AS k WHERE k.Slot = n.Slot AND k.\"Key\" IS NOT NULL) "
        "ORDER BY Slot, \"Key\", NoteID"));
    std::optional<QString> section;
    Pending pending;
    const auto flush = [&] {
        if (pending.note)
            writer.body(*pending.note, pending.footnotes);
        pending = Pending();
    };
    while (rows.next()) {
        if (progress && ++done % 256 == 0)
            progress(done, total);
        // A new section where the Heading changes (letter case aside); a row without a
        // Heading is a section of its own.
        const bool noHeading = rows.isNull(0);
        const QString slot = rows.text(0);
        if (noHeading || !section || section->compare(slot, Qt::CaseInsensitive) != 0) {
            flush();
            section = noHeading ? std::optional<QString>() : std::optional<QString>(slot);
            if (!noHeading)
                writer.heading(1, slot);
        }
        auto note = std::make_unique<richtext::Passage>(richtext::readStoredPassage(rows.utf8(5)));
        dropTrailingEmptyParagraphs(*note);
        const Spans citation = citations.cite(rows.text(2), rows.text(3));
        const bool footnote = rows.value(4).toLongLong() != 0;
        if (footnote && pending.note && !richtext::isEmpty(*note)) {
            // A Note marked as a footnote belongs to the text before it.
            pending.footnotes << DraftFootnote{note.get(), citation};
            pending.footnoteNotes.push_back(std::move(note));
            continue;
        }
        flush();
        if (!rows.isNull(1))
            writer.heading(2, rows.text(1));
        if (richtext::isEmpty(*note) && citation.isEmpty())
            continue;
        pending.note = std::move(note);
        if (!citation.isEmpty())
            pending.footnotes << DraftFootnote{nullptr, citation};
    }
    flush();
    if (progress)
        progress(total, total);
    const QVector<Spans> cited = citations.bibliography();
    if (!cited.isEmpty())
        writer.bibliography(cited);
}

bool WriteDraftTo(const jet::Database& db, const QString& title, DraftFormat format, QIODevice& sink, const QDateTime& now,
                  const DraftProgress& progress)
{
    const std::unique_ptr<DraftWriter> writer = format == DraftFormat::Rtf ? RtfWriter(sink)
        : format == DraftFormat::Odt                                        ? OdtWriter(sink)
                                                                            : MarkdownWriter(sink);
    WalkDraft(db, title, now, *writer, progress);
    return writer->finish();
}

} // namespace exporter
