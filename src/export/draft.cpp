#include "export/draft.h"

#include "db/essayrows.h"
#include "export/draftsettings.h"
#include "export/essay.h"
#include "export/textcitations.h"
#include "platform/jet/jeterror.h"
#include "platform/jet/readahead.h"
#include "platform/richtext/rtfreader.h"

#include <QLocale>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace exporter {

namespace {

// A Note's text, or a heading, waiting for the footnotes that may still be attached
// to it: a Note marked as a footnote belongs to the text before it, or to its heading
// when no text of its section comes before it.
struct Pending {
    std::unique_ptr<richtext::Passage> note;
    int headingLevel = 0; // without a note: the heading it is
    QString heading;
    QVector<DraftFootnote> footnotes;
    std::vector<std::unique_ptr<richtext::Passage>> footnoteNotes; // kept alive until written

    bool waiting() const { return note || headingLevel; }
};

// Whether a row of this Heading is written, when `only` names the Headings to write.
bool included(const QStringList& only, bool noHeading, const QString& slot)
{
    return only.isEmpty() || (!noHeading && only.contains(slot, Qt::CaseInsensitive));
}

// The headings the walk below will write, for the table of contents: read without the
// Notes' text, so a Note is taken as text when it has any stored.
void WriteContents(const jet::Database& db, DraftWriter& writer, const QStringList& only)
{
    jet::Cursor rows = db::EssayContentsRows(db);
    std::optional<QString> section;
    bool waiting = false; // a heading or a Note a footnote would go with
    while (rows.next()) {
        const bool noHeading = rows.isNull(0);
        const QString slot = rows.text(0);
        if (!included(only, noHeading, slot))
            continue;
        if (noHeading || !section || section->compare(slot, Qt::CaseInsensitive) != 0) {
            section = noHeading ? std::optional<QString>() : std::optional<QString>(slot);
            waiting = !noHeading;
            if (!noHeading)
                writer.contentsEntry(1, slot);
        }
        if (rows.text(2).toLongLong() != 0 && waiting && rows.text(3).toInt() != 0)
            continue; // a footnote of what comes before it
        if (!rows.isNull(1)) {
            writer.contentsEntry(2, rows.text(1));
            waiting = true;
        }
    }
    writer.endContents();
}

// A Note longer than this is read as it is written, a piece at a time: read whole, one
// of many short paragraphs would take many times its size.
constexpr qsizetype kLargeNote = 1 << 20;
constexpr size_t kPieceParagraphs = 4096;

// The empty paragraphs after a Note's last paragraph mark are no text to attach a footnote to.
void dropTrailingEmptyParagraphs(richtext::Passage& note)
{
    while (note.size() > 1 && note.back().text().trimmed().isEmpty())
        note.pop_back();
}

// The essay's rows with their Notes read, made ready by a second thread while the
// writer writes the rows before them: reading the Notes' RTF is half of a draft's work.
class DraftRows {
public:
    struct Row {
        bool noHeading = false, noKey = false, footnote = false;
        QString slot, key, source, pages;
        richtext::Passage note;
        QByteArray large; // a Note too long to read ahead whole, stored: read in pieces as it is written
    };

    // Throws jet::JetError.
    explicit DraftRows(const jet::Database& db) : rows_(db::ReadEssayNotes(db))
    {
        reader_ = std::thread([this] { read(); });
    }

    ~DraftRows()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        reader_.join();
    }

    // The next row, or nullptr after the last. Throws the reader's jet::JetError.
    Row* next()
    {
        if (++row_ < batch_.size())
            return &batch_[row_];
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !ready_.empty() || finished_; });
        spent_.push_back(std::move(batch_));
        for (richtext::Passage& note : recycled_)
            spentNotes_.push_back(std::move(note));
        recycled_.clear();
        if (ready_.empty()) {
            if (failure_)
                std::rethrow_exception(failure_);
            return nullptr;
        }
        batch_ = std::move(ready_.front());
        ready_.pop_front();
        lock.unlock();
        changed_.notify_all();
        row_ = 0;
        return &batch_[0];
    }

    // A Note written: handed back to be freed by the thread that made it, as memory
    // freed by another thread waits for that thread's allocator.
    void recycle(richtext::Passage&& note) { recycled_.push_back(std::move(note)); }

private:
    static constexpr size_t kBatchRows = 256, kBatchesAhead = 4;

    void read()
    {
        try {
            std::vector<Row> batch;
            const auto hand = [&] {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return ready_.size() < kBatchesAhead || stopping_; });
                if (stopping_)
                    return false;
                ready_.push_back(std::exchange(batch, {}));
                auto spent = std::exchange(spent_, {});
                auto spentNotes = std::exchange(spentNotes_, {});
                lock.unlock();
                changed_.notify_all();
                return true; // the spent rows go here, outside the lock
            };
            while (rows_->next()) {
                Row& row = batch.emplace_back();
                row.noHeading = rows_->isNull(0);
                row.slot = rows_->text(0);
                row.noKey = rows_->isNull(1);
                row.key = rows_->text(1);
                row.source = rows_->text(2);
                row.pages = rows_->text(3);
                row.footnote = rows_->utf8(4).toLongLong() != 0;
                const QByteArrayView stored = rows_->utf8(5);
                if (stored.size() > kLargeNote) {
                    row.large = stored.toByteArray();
                } else {
                    row.note = richtext::readStoredPassage(stored);
                    dropTrailingEmptyParagraphs(row.note);
                }
                if (batch.size() == kBatchRows && !hand())
                    return;
            }
            if (!batch.empty() && !hand())
                return;
        } catch (const jet::JetError&) {
            std::lock_guard lock(mutex_);
            failure_ = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        changed_.notify_all();
    }

    std::unique_ptr<jet::ReadAhead> rows_;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<Row>> ready_;
    bool finished_ = false, stopping_ = false;
    std::exception_ptr failure_;
    std::vector<std::vector<Row>> spent_;
    std::vector<richtext::Passage> spentNotes_;
    std::vector<Row> batch_; // the batch being walked, on the caller's side
    std::vector<richtext::Passage> recycled_;
    size_t row_ = 0;
};

} // namespace

QStringList WalkDraft(const jet::Database& db, const QString& title, DraftWriter& writer, const DraftProgress& progress,
                      const QStringList& only)
{
    qint64 total = 0, done = 0;
    if (progress) {
        total = db::NoteCount(db);
        progress(0, total);
    }
    Citations citations(db);
    QStringList unknown;
    const DraftSettings settings = ReadDraftSettings(db);
    // A text in the body's font, and its citations made footnotes; they come before the
    // citation of the Note's source, which follows them, so they are cited first.
    const auto prepared = [&, footnotes = !writer.citesInText()](richtext::Passage& text, bool inFootnote) {
        FitToBody(text, settings, inFootnote);
        return footnotes ? CiteInText(text, citations, inFootnote, unknown) : QVector<DraftFootnote>();
    };
    writer.begin(title);
    WriteContents(db, writer, only);
    DraftRows rows(db);
    std::optional<QString> section;
    Pending pending;
    const auto flush = [&] {
        if (pending.note)
            writer.body(*pending.note, pending.footnotes);
        else if (pending.headingLevel)
            writer.heading(pending.headingLevel, pending.heading, pending.footnotes);
        else
            return;
        if (pending.note)
            rows.recycle(std::move(*pending.note));
        for (const auto& note : pending.footnoteNotes)
            rows.recycle(std::move(*note));
        pending = Pending();
    };
    const auto heading = [&](int level, const QString& text) {
        flush();
        pending.headingLevel = level;
        pending.heading = text;
    };
    while (DraftRows::Row* row = rows.next()) {
        if (progress && ++done % 256 == 0)
            progress(done, total);
        if (!included(only, row->noHeading, row->slot))
            continue;
        // A new section where the Heading changes (letter case aside); a row without a
        // Heading is a section of its own.
        if (row->noHeading || !section || section->compare(row->slot, Qt::CaseInsensitive) != 0) {
            flush();
            section = row->noHeading ? std::optional<QString>() : std::optional<QString>(row->slot);
            if (!row->noHeading)
                heading(1, row->slot);
        }
        const auto citeSource = [&](const richtext::Passage* note, QVector<DraftFootnote>& footnotes) {
            const Spans citation = citations.cite(row->source, row->pages);
            if (note || !citation.isEmpty())
                footnotes << DraftFootnote{note, citation, row->source, row->pages};
        };
        const bool footnote = row->footnote && pending.waiting();
        if (!row->large.isEmpty() && !footnote) {
            if (!row->noKey)
                heading(2, row->key);
            flush();
            // Every piece but the last is written as it is read; the last takes the footnotes.
            std::optional<richtext::Passage> held;
            QVector<DraftFootnote> heldFootnotes;
            richtext::readStoredPassage(row->large, kPieceParagraphs, [&](richtext::Passage&& piece) {
                if (held)
                    writer.body(*held, heldFootnotes);
                held = std::move(piece);
                heldFootnotes = prepared(*held, false);
            });
            row->large.clear();
            dropTrailingEmptyParagraphs(*held);
            pending.note = std::make_unique<richtext::Passage>(std::move(*held));
            pending.footnotes = std::move(heldFootnotes);
            citeSource(nullptr, pending.footnotes);
            continue;
        }
        if (!row->large.isEmpty()) { // a footnote is written inside another's text: read whole
            row->note = richtext::readStoredPassage(std::exchange(row->large, {}));
            dropTrailingEmptyParagraphs(row->note);
        }
        auto note = std::make_unique<richtext::Passage>(std::move(row->note));
        if (footnote && !richtext::isEmpty(*note)) {
            prepared(*note, true);
            citeSource(note.get(), pending.footnotes);
            pending.footnoteNotes.push_back(std::move(note));
            continue;
        }
        if (!row->noKey)
            heading(2, row->key);
        QVector<DraftFootnote> footnotes = prepared(*note, false);
        citeSource(nullptr, footnotes);
        if (richtext::isEmpty(*note) && footnotes.isEmpty())
            continue;
        flush();
        pending.note = std::move(note);
        pending.footnotes = std::move(footnotes);
    }
    flush();
    if (progress)
        progress(total, total);
    const QVector<Spans> cited = citations.bibliography();
    if (!cited.isEmpty())
        writer.bibliography(cited);
    return unknown;
}

bool WriteDraftTo(const jet::Database& db, const QString& title, DraftFormat format, QIODevice& sink,
                  const DraftProgress& progress, QStringList* unknownCitations, const QStringList& only)
{
    const DraftSettings settings = ReadDraftSettings(db);
    const std::unique_ptr<DraftWriter> writer = format == DraftFormat::Rtf    ? RtfWriter(sink, settings)
                                                : format == DraftFormat::Odt  ? OdtWriter(sink, settings)
                                                : format == DraftFormat::Docx ? DocxWriter(sink, settings)
                                                                              : MarkdownWriter(sink, settings);
    const QStringList unknown = WalkDraft(db, title, *writer, progress, only);
    if (unknownCitations)
        *unknownCitations = unknown;
    return writer->finish();
}

} // namespace exporter
