/*
 * Finds pandoc-style citations in plain text and splits formatted runs around them. FindCitations
 * alternates between the sentence text before each bracket, where a key counts only if the caller
 * knows it, and the bracket itself, parsed item by item by parseItem. CitationOf writes keys in
 * the form both accept, and WalkAroundCitations relies on FindCitations' ordered, non-overlapping
 * offsets.
 */
#include "platform/richtext/citationsyntax.h"

#include <QRegularExpression>

namespace richtext {

namespace {

// A key as pandoc reads it: letters, digits and "_", with inner punctuation, or anything
// but braces in braces.
const QString kKey =
    QStringLiteral(R"(@(?:\{([^{}]+)\}|([\p{L}\p{N}_](?:[\p{L}\p{N}_:.#$%&+?<>~/-]*[\p{L}\p{N}_])?)))");

// One item of a bracket: "see -@key, 12", its key neither the first character of a
// word nor escaped.
bool parseItem(const QString& item, CitedItem& out)
{
    // Groups: 1 the prefix, 2 an optional "-", 3 a braced key, 4 a plain key, 5 the rest; "see
    // -@smith2001, 12" gives "see ", "-", key "smith2001" and ", 12". An "@" in the prefix or the
    // rest means a second key, so the item is refused.
    static const QRegularExpression one(QStringLiteral(R"(^(.*?)(?:^|(?<=[\s(]))(-?))") + kKey
                                            + QStringLiteral(R"((.*)$)"),
                                        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = one.match(item);
    if (!m.hasMatch() || m.captured(5).contains(QLatin1Char('@')) || m.captured(1).contains(QLatin1Char('@')))
        return false;
    out.prefix = m.captured(1);
    out.suppressAuthor = !m.captured(2).isEmpty();
    out.key = m.captured(3).isEmpty() ? m.captured(4) : m.captured(3).trimmed();
    out.suffix = m.captured(5);
    return true;
}

} // namespace

QString CitationOf(const QString& shortName, const QString& pages)
{
    static const QRegularExpression plain(
        QStringLiteral(R"(^[\p{L}\p{N}_](?:[\p{L}\p{N}_:.#$%&+?<>~/-]*[\p{L}\p{N}_])?$)"));
    // This is the same plain form as kKey, so "smith2001" stays bare while "Smith 2001" with pages
    // " 12 " gives "[@{Smith 2001}, 12]".
    const QString key = plain.match(shortName).hasMatch() ? shortName : QLatin1Char('{') + shortName + QLatin1Char('}');
    const QString at = pages.simplified();
    return QStringLiteral("[@") + key + (at.isEmpty() ? QString() : QStringLiteral(", ") + at) + QLatin1Char(']');
}

QList<TextCitation> FindCitations(QStringView text, const std::function<bool(const QString&)>& known)
{
    QList<TextCitation> found;
    const QString whole = text.toString();
    static const QRegularExpression bare(QStringLiteral(R"((?<![\p{L}\p{N}_@\\])(-?))") + kKey);
    qsizetype at = 0;
    while (at < whole.size()) {
        const qsizetype open = whole.indexOf(QLatin1Char('['), at);
        const qsizetype close = open < 0 ? -1 : whole.indexOf(QLatin1Char(']'), open + 1);
        // With no closing bracket the rest of the text, an unmatched "[" included, is searched as
        // sentence text.
        const qsizetype stretchEnd = close < 0 ? whole.size() : open;
        // The sentence's own keys, up to the next bracket.
        for (QRegularExpressionMatchIterator it = bare.globalMatch(whole.mid(at, stretchEnd - at)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            CitedItem item;
            item.suppressAuthor = !m.captured(1).isEmpty();
            item.key = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2).trimmed();
            if (known(item.key))
                found.append({at + m.capturedStart(), at + m.capturedEnd(), false, {item}});
        }
        if (close < 0)
            break;
        TextCitation cite{open, close + 1, true, {}};
        const QString inside = whole.mid(open + 1, close - open - 1);
        // A blank bracket or one escaped as "\[" is never a citation; once one item fails, the
        // rest are not parsed.
        bool all = !inside.trimmed().isEmpty() && (open == 0 || whole[open - 1] != QLatin1Char('\\'));
        for (const QString& part : inside.split(QLatin1Char(';'))) {
            CitedItem item;
            qsizetype lead = 0;
            while (lead < part.size() && part[lead].isSpace())
                ++lead;
            all = all && parseItem(part.mid(lead), item);
            cite.items << item;
        }
        if (all)
            found << cite;
        // A bracket that is no citation is the sentence's text, searched with what follows.
        at = all ? close + 1 : open + 1;
    }
    return found;
}

void WalkAroundCitations(const Paragraph& paragraph, const QList<TextCitation>& citations,
                         const std::function<void(QStringView, const TextFormat&)>& text,
                         const std::function<void(const TextCitation&, const TextFormat&)>& cited)
{
    qsizetype at = 0, next = 0; // where the run starts in the paragraph's text; the next citation
    paragraph.forEachRun([&](const TextRun& run) {
        const qsizetype runEnd = at + run.text.size();
        qsizetype pos = at;
        while (pos < runEnd) {
            // Citations ended at or before pos are passed. With runs "ab[@k" and "] cd" and a
            // citation [2, 6), the first run yields "ab" and the citation, and the second skips to
            // 6 without a second call and yields " cd".
            while (next < citations.size() && citations[next].end <= pos)
                ++next;
            if (next < citations.size() && citations[next].start <= pos) {
                if (citations[next].start == pos)
                    cited(citations[next], run.format);
                pos = std::min(runEnd, citations[next].end);
                continue;
            }
            const qsizetype stop = next < citations.size() ? std::min(runEnd, citations[next].start) : runEnd;
            text(run.text.sliced(pos - at, stop - pos), run.format);
            pos = stop;
        }
        at = runEnd;
    });
}

} // namespace richtext
