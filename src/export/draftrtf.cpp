// The draft as RTF: heading styles, a table of contents field, each Note's own
// formatting, and real footnotes.

#include "export/draft.h"

#include "platform/richtext/rtfwriter.h"

#include <QTemporaryFile>
#include <QTextDocument>

namespace exporter {

using richtext::escapeRtfText;
using richtext::RtfTables;
using richtext::writeRtfBody;

namespace {

// Heading 1 and 2 as styles a word processor knows by name.
const char kStyles[] = "{\\stylesheet{\\s0 Normal;}{\\s1\\keepn\\sb240\\sa120\\b\\fs32 heading 1;}"
                       "{\\s2\\keepn\\sb200\\sa100\\b\\fs28 heading 2;}}";

class Rtf : public DraftWriter {
public:
    explicit Rtf(QIODevice& sink) : sink_(sink)
    {
        // The paragraphs wait in a file of their own: the font and colour tables that
        // go before them are known only at the end.
        failed_ = !body_.open();
        const QString family = QTextDocument().defaultFont().family();
        tables_.font(family.isEmpty() ? QStringLiteral("Times New Roman") : family);
    }

    void begin(const QString& title, const QString& date) override
    {
        out_ += "\\pard\\qc{\\b\\fs40 ";
        escapeRtfText(out_, title);
        out_ += "}\\par\n\\pard\\qc ";
        escapeRtfText(out_, date);
        out_ += "\\par\n\\pard{\\field{\\*\\fldinst TOC \\\\o \"1-2\" \\\\h}{\\fldrslt ";
    }

    void contentsEntry(int level, const QString& text) override
    {
        out_ += "\\pard\\li" + QByteArray::number((level - 1) * 360) + ' ';
        escapeRtfText(out_, text);
        out_ += "\\par\n";
        ++contents_;
    }

    void endContents() override
    {
        if (contents_ == 0)
            out_ += "Table of Contents";
        out_ += "}}\\par\n";
    }

    void heading(int level, const QString& text, const QVector<DraftFootnote>& footnotes) override
    {
        const QByteArray n = QByteArray::number(level);
        out_ += "\\pard\\s" + n + "\\outlinelevel" + QByteArray::number(level - 1) + "\\keepn\\sb240\\sa120{\\b\\fs"
                + (level == 1 ? "32 " : "28 ");
        escapeRtfText(out_, text);
        out_ += '}' + footnoteMarks(footnotes) + "\\par\n";
    }

    void body(const richtext::Passage& note, const QVector<DraftFootnote>& footnotes) override
    {
        MarkedFootnotes marked(footnotes);
        writeRtfBody(out_, note, tables_, footnoteMarks(footnotes), [&](QByteArray& out) {
            if (const DraftFootnote* f = marked.next())
                out += footnoteMark(*f);
        });
        out_ += "\\par\n";
        if (out_.size() > (1 << 20))
            spill();
    }

    void bibliography(const QVector<Spans>& entries) override
    {
        heading(1, QStringLiteral("Bibliography"), {});
        for (const Spans& entry : entries) {
            out_ += "\\pard\\fi-720\\li720 ";
            spans(out_, entry);
            out_ += "\\par\n";
        }
    }

    bool finish() override
    {
        spill();
        QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1" + tables_.header() + kStyles + "\n";
        write(head);
        body_.seek(0);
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
        QByteArray mark = "{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} ";
        if (f.note) {
            writeRtfBody(mark, *f.note, tables_);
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
            out += s.italic ? "{\\i " : "{";
            escapeRtfText(out, s.text);
            out += '}';
        }
    }

    void spill()
    {
        failed_ = failed_ || body_.write(out_) != out_.size();
        out_.clear();
    }

    void write(const QByteArray& bytes) { failed_ = failed_ || sink_.write(bytes) != bytes.size(); }

    QIODevice& sink_;
    QTemporaryFile body_;
    QByteArray out_;
    int contents_ = 0;
    RtfTables tables_;
    bool failed_ = false;
};

} // namespace

std::unique_ptr<DraftWriter> RtfWriter(QIODevice& sink) { return std::make_unique<Rtf>(sink); }

} // namespace exporter
