#include "export/textcitations.h"

#include "platform/richtext/citationsyntax.h"

#include <QRegularExpression>
#include <optional>
#include <utility>

namespace exporter {

namespace {

// An item's suffix as its locator and what follows it: ", 12–14, emphasis added" is
// the pages "12–14" and ", emphasis added"; ", p. 12" is "12", ", chap. 3" itself. A
// suffix with no number after its comma has no locator.
std::pair<QString, QString> locatorOf(const QString& suffix)
{
    const QString s = suffix.trimmed();
    if (!s.startsWith(QLatin1Char(',')))
        return {{}, s};
    const QString body = s.mid(1).trimmed();
    qsizetype cut = body.size(); // at a comma a word follows
    for (qsizetype i = body.indexOf(QLatin1Char(',')); i >= 0 && cut == body.size();
         i = body.indexOf(QLatin1Char(','), i + 1)) {
        const QStringView rest = QStringView(body).sliced(i + 1).trimmed();
        if (!rest.isEmpty() && !rest.front().isDigit())
            cut = i;
    }
    static const QRegularExpression located(QStringLiteral(R"(\d|^[ivxlcdm]+(?:\s*[–—-]\s*[ivxlcdm]+)?$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pageLabel(QStringLiteral(R"(^(?:pp?\.|pages?)\s*(?=\d))"));
    QString locator = body.left(cut).trimmed();
    if (!located.match(locator).hasMatch())
        return {{}, s};
    locator.remove(pageLabel);
    return {locator, body.mid(cut)};
}

// The works a citation names, each with its prefix, locator and suffix: "See Smith,
// Title, 12; Jones, Title." As a footnote's sentence it begins with a capital; inside
// a footnote's text it stands in parentheses. A work whose maker the sentence names
// goes by its title.
Spans citationText(const richtext::TextCitation& cite, Citations& citations, bool sentence)
{
    Spans spans;
    for (const richtext::CitedItem& item : cite.items) {
        if (!spans.isEmpty())
            spans << Span{QStringLiteral("; ")};
        const auto [pages, rest] = locatorOf(item.suffix);
        if (!item.prefix.trimmed().isEmpty())
            spans << Span{item.prefix.trimmed() + QLatin1Char(' ')};
        spans << citations.cite(item.key, pages, QString(), item.suppressAuthor || !cite.bracketed);
        if (!rest.isEmpty())
            spans << Span{rest.startsWith(QLatin1Char(',')) ? rest : QLatin1Char(' ') + rest};
    }
    if (!sentence) {
        spans.prepend(Span{QStringLiteral("(")});
        spans << Span{QStringLiteral(")")};
        return spans;
    }
    QString& first = spans.first().text;
    if (!first.isEmpty())
        first[0] = first[0].toUpper();
    return Ended(spans, QStringLiteral("."));
}

bool isClosingPunctuation(QChar c) { return QStringView(u".,;:!?").contains(c); }

} // namespace

QVector<DraftFootnote> CiteInText(richtext::Passage& note, Citations& citations, bool inFootnote, QStringList& unknown)
{
    QVector<DraftFootnote> footnotes;
    const auto known = [&citations](const QString& key) { return citations.knows(key); };
    for (richtext::Paragraph& p : note) {
        const QString& text = p.text();
        if (!text.contains(QLatin1Char('@')) && !text.contains(kFootnoteMark))
            continue;
        richtext::Paragraph out;
        out.align = p.align;
        out.label = p.label;
        out.listIndent = p.listIndent;
        // The last piece waits, so that the blanks before a footnote's mark can go.
        std::optional<std::pair<QString, richtext::TextFormat>> held;
        const auto put = [&](QString piece, const richtext::TextFormat& format) {
            if (held && !held->first.isEmpty())
                out.append(held->first, held->second);
            held.emplace(std::move(piece), format);
        };
        // A footnote's mark waits for the punctuation after its citation ("argued.¹").
        std::optional<richtext::TextFormat> markWaiting;
        const auto placeMark = [&] {
            if (markWaiting)
                put(QString(kFootnoteMark), *std::exchange(markWaiting, std::nullopt));
        };
        richtext::WalkAroundCitations(
            p, richtext::FindCitations(text, known),
            [&](QStringView piece, const richtext::TextFormat& format) {
                QString kept = piece.toString().remove(kFootnoteMark); // marks are the draft's own
                qsizetype stops = 0;
                while (markWaiting && stops < kept.size() && isClosingPunctuation(kept[stops]))
                    ++stops;
                if (stops > 0)
                    put(kept.first(stops), format);
                placeMark();
                put(kept.mid(stops), format);
            },
            [&](const richtext::TextCitation& cite, const richtext::TextFormat& format) {
                placeMark();
                bool lacking = false;
                for (const richtext::CitedItem& item : cite.items) {
                    if (!citations.knows(item.key)) {
                        lacking = true;
                        if (!unknown.contains(item.key))
                            unknown << item.key;
                    }
                }
                if (lacking) {
                    put(text.sliced(cite.start, cite.end - cite.start), format);
                    return;
                }
                const richtext::CitedItem& first = cite.items.front();
                if (!cite.bracketed && !first.suppressAuthor) { // the sentence names whom it cites
                    put(citations.nameOf(first.key) + (inFootnote ? QStringLiteral(" ") : QString()), format);
                } else if (held && !inFootnote) {
                    while (!held->first.isEmpty() && held->first.back().isSpace())
                        held->first.chop(1);
                }
                if (inFootnote) {
                    for (const Span& s : citationText(cite, citations, false)) {
                        richtext::TextFormat f = format;
                        f.italic = f.italic || s.italic;
                        put(s.text, f);
                    }
                    return;
                }
                footnotes << DraftFootnote{nullptr, citationText(cite, citations, true), {}, {}, true};
                markWaiting = format;
            });
        placeMark();
        put({}, {});
        p = std::move(out);
    }
    return footnotes;
}

} // namespace exporter
