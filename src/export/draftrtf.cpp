// The draft as RTF: heading styles, a table of contents field, each Note's own
// formatting, and real footnotes.

#include "export/draft.h"
#include "export/draftsettings.h"

#include "platform/richtext/rtfwriter.h"

#include <QTemporaryFile>

namespace exporter {

using richtext::escapeRtfText;
using richtext::RtfTables;
using richtext::writeRtfBody;

namespace {

// Heading 1 and 2 as styles a word processor knows by name.
const char kStyles[] = "{\\stylesheet{\\s0 Normal;}{\\s1\\keepn\\sb240\\sa120\\b\\fs32 heading 1;}"
                       "{\\s2\\keepn\\sb200\\sa100\\b\\fs28 heading 2;}}";

// Paragraphs build up in out_ and move to the body_ temporary file once out_ passes 1 MiB, and
// again at finish. finish writes the header first, with the font and colour tables that tables_
// has gathered from every body, and then copies the temporary file after it.
class Rtf : public DraftWriter {
public:
    // RTF measures font size in half-points, so 12 pt becomes \fs24. \sl with \slmult1 counts in
    // 240ths of a single line, so a line spacing of 1.5 becomes \sl360.
    Rtf(QIODevice& sink, const DraftSettings& settings)
        : sink_(sink),
          settings_(settings),
          size_("\\fs" + QByteArray::number(qRound(settings.bodyPoints * 2))),
          spacing_("\\sl" + QByteArray::number(qRound(settings.lineSpacing * 240)) + "\\slmult1")
    {
        // The paragraphs wait in a file of their own: the font and colour tables that
        // go before them are known only at the end.
        failed_ = !body_.open();
        // Registering the body font first gives it index 0, which the header's \deff0 makes the
        // default.
        tables_.font(settings.bodyFont); // font 0, the document's own
    }

    void begin(const QString& title) override
    {
        // The title is centred in bold at 20 pt (\fs40).
        out_ += "\\pard\\qc{\\b\\fs40 ";
        escapeRtfText(out_, title);
        out_ += "}\\par\n";
        if (settings_.titlePage)
            out_ += "\\page\n";
        if (settings_.contents)
            out_ += "\\pard" + size_ + "{\\field{\\*\\fldinst TOC \\\\o \"1-2\" \\\\h}{\\fldrslt ";
    }

    void contentsEntry(int level, const QString& text) override
    {
        if (!settings_.contents)
            return;
        // Each level after the first indents by 360 twips, so level 2 gets \li360.
        out_ += "\\pard" + size_ + "\\li" + QByteArray::number((level - 1) * 360) + ' ';
        escapeRtfText(out_, text);
        out_ += "\\par\n";
        ++contents_;
    }

    void endContents() override
    {
        if (!settings_.contents)
            return;
        // Without any entries, this text fills the field's result so that it is not empty.
        if (contents_ == 0)
            out_ += "Table of Contents";
        // Closes the field result group and then the field group.
        out_ += "}}\\par\n";
    }

    void heading(int level, const QString& text, const QVector<DraftFootnote>& footnotes) override
    {
        const QByteArray n = QByteArray::number(level);
        // Level 1 gives \s1, \outlinelevel0 and 16 pt bold. Any other level gets 14 pt, \fs28.
        out_ += "\\pard\\s" + n + "\\outlinelevel" + QByteArray::number(level - 1) + "\\keepn\\sb240\\sa120{\\b\\fs"
                + (level == 1 ? "32 " : "28 ");
        escapeRtfText(out_, text);
        // Footnotes without a mark in the text follow the heading, outside its bold group.
        out_ += '}' + footnoteMarks(footnotes) + "\\par\n";
    }

    void body(const richtext::Passage& note, const QVector<DraftFootnote>& footnotes) override
    {
        MarkedFootnotes marked(footnotes);
        writeRtfBody(
            out_, note, tables_, footnoteMarks(footnotes),
            [&](QByteArray& out) {
                // Each footnote mark in the text receives the next marked footnote that
                // MarkedFootnotes hands out.
                if (const DraftFootnote* f = marked.next())
                    out += footnoteMark(*f);
            },
            spacing_ + "\\fi" + QByteArray::number(qRound(settings_.firstLineIndentCm * kTwipsPerCm)));
        out_ += "\\par\n";
        // Spilling once out_ passes 1 MiB keeps memory bounded for long drafts.
        if (out_.size() > (1 << 20))
            spill();
    }

    void bibliography(const QVector<Spans>& entries) override
    {
        if (settings_.worksCitedOnNewPage)
            out_ += "\\page\n";
        heading(1, QStringLiteral("Bibliography"), {});
        for (const Spans& entry : entries) {
            // The entry gets a hanging indent of 720 twips: the first line is flush left and the
            // rest indented.
            out_ += "\\pard" + size_ + spacing_ + "\\fi-720\\li720 ";
            spans(out_, entry);
            out_ += "\\par\n";
        }
    }

    bool finish() override
    {
        spill();
        // The header is built only now, after every body has been written, so tables_ holds every
        // font and colour they used.
        QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1" + tables_.header() + kStyles + "\n" + page() + "\n";
        write(head);
        body_.seek(0);
        // The body is copied in 1 MiB pieces, and copying stops at the first failed write.
        while (!failed_ && !body_.atEnd())
            write(body_.read(1 << 20));
        write("}");
        return !failed_;
    }

private:
    // The marks and texts of the footnotes that follow the text they belong to.
    QByteArray footnoteMarks(const QVector<DraftFootnote>& footnotes)
    {
        QByteArray marks;
        for (const DraftFootnote& f : footnotes) {
            if (!f.inText)
                marks += footnoteMark(f);
        }
        return marks;
    }

    QByteArray footnoteMark(const DraftFootnote& f)
    {
        // \chftn prints the automatic footnote number: in superscript in the text, and again at
        // the start of the footnote, at the footnote size in half-points.
        QByteArray mark = "{\\super\\chftn}{\\footnote\\pard\\plain\\fs"
                          + QByteArray::number(qRound(settings_.footnotePoints() * 2)) + "{\\super\\chftn} ";
        if (f.note) {
            writeRtfBody(mark, *f.note, tables_);
            // A space separates the note's text from its citation only when both are present.
            if (!f.citation.isEmpty())
                mark += ' ';
        }
        spans(mark, f.citation);
        mark += '}';
        return mark;
    }

    static void spans(QByteArray& out, const Spans& spans)
    {
        for (const Span& s : spans) {
            // Each span gets its own group, so italic ends with the span.
            out += s.italic ? "{\\i " : "{";
            escapeRtfText(out, s.text);
            out += '}';
        }
    }

    // The page's size and margins (in twips), and its number at the foot, none on a title page.
    QByteArray page() const
    {
        const auto twips = [](double cm) { return QByteArray::number(qRound(cm * kTwipsPerCm)); };
        const QByteArray margin = twips(settings_.marginCm);
        QByteArray page = "\\paperw" + twips(settings_.pageWidthCm()) + "\\paperh" + twips(settings_.pageHeightCm())
                          + "\\margl" + margin + "\\margr" + margin + "\\margt" + margin + "\\margb" + margin;
        // \titlepg gives the first page its own footer. None is defined, so the first page carries
        // no number.
        if (settings_.titlePage)
            page += "\\titlepg";
        if (settings_.pageNumbers)
            page += "{\\footer\\pard\\qc" + size_ + "\\chpgn\\par}";
        return page;
    }

    void spill()
    {
        // A short write counts as failure. Once failed_ is set, later spills write nothing.
        failed_ = failed_ || body_.write(out_) != out_.size();
        out_.clear();
    }

    // Like spill, this records a short write and stops writing once anything has failed.
    void write(const QByteArray& bytes) { failed_ = failed_ || sink_.write(bytes) != bytes.size(); }

    QIODevice& sink_;
    const DraftSettings settings_;
    const QByteArray size_, spacing_; // the body's size and line spacing, as RTF writes them
    QTemporaryFile body_;
    // The RTF not yet spilled to body_.
    QByteArray out_;
    // The number of contents entries written; endContents adds its filler text only when this is
    // 0.
    int contents_ = 0;
    RtfTables tables_;
    bool failed_ = false;
};

} // namespace

std::unique_ptr<DraftWriter> RtfWriter(QIODevice& sink, const DraftSettings& settings)
{
    return std::make_unique<Rtf>(sink, settings);
}

} // namespace exporter
