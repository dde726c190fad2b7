/*
 * Computes list labels. listNumber renders a number in decimal, Roman numerals or letters, and
 * ListNumbering keeps, per \ls, one counter for each level of the list, plus one running counter
 * for Word 6 \pn numbering. Lists and overrides must be added before their paragraphs ask for
 * labels, and next must be called once per labelled paragraph in document order, since each call
 * advances the counts.
 */
#include "platform/richtext/rtflists.h"

namespace richtext {

namespace {

QString roman(int n)
{
    static const std::pair<int, const char*> digits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                         {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                                                         {5, "v"},    {4, "iv"},   {1, "i"}};
    QString out;
    for (const auto& [value, text] : digits) {
        // Greedy: 1994 takes m, cm, xc and iv, giving mcmxciv.
        for (; n >= value; n -= value)
            out += QLatin1String(text);
    }
    return out;
}

QString letters(int n)
{
    // 1 a … 26 z, 27 aa, 28 bb … as word processors count.
    const int repeat = (n - 1) / 26 + 1;
    // Example: 28 gives repeat 27/26+1 = 2 and letter 'a'+27%26 = 'b', so "bb".
    return QString(repeat, QChar(u'a' + (n - 1) % 26));
}

} // namespace

QString listNumber(int number, int format)
{
    // Zero, negative numbers and numbers from 4000 up stay decimal in every format.
    if (number < 1 || number > 3999)
        return QString::number(number);
    switch (format) {
    case 1: return roman(number).toUpper();
    case 2: return roman(number);
    case 3: return letters(number).toUpper();
    case 4: return letters(number);
    default: return QString::number(number);
    }
}

QString ListNumbering::next(int ls, int level)
{
    // An \ls reaches its list through its override; an \ls without an override looks up -1.
    const auto list = lists_.constFind(overrides_.value(ls, -1));
    if (list == lists_.cend() || list->empty())
        return {};
    level = std::clamp(level, 0, int(list->size()) - 1);
    std::vector<int>& count = counters_[ls];
    count.resize(list->size(), 0);
    // A level counts from its start the first time, then goes up by one, and every deeper level
    // goes back to 0. With starts of 1, paragraphs at levels 0,1,1,0,1 leave the counters at
    // [1,0], [1,1], [1,2], [2,0], [2,1].
    count[size_t(level)] = count[size_t(level)] == 0 ? (*list)[size_t(level)].start : count[size_t(level)] + 1;
    for (size_t deeper = size_t(level) + 1; deeper < count.size(); ++deeper)
        count[deeper] = 0;

    const ListLevel& shown = (*list)[size_t(level)];
    if (shown.format == 255)
        return {};
    QString label;
    for (const QChar c : shown.text) {
        const int placeholder = c.unicode();
        // Characters 0 to 8 become the number of that level, at least its start, so a level not
        // yet reached shows its start. Placeholders for levels the list lacks are dropped, and
        // characters from 9 up are kept as they are.
        if (placeholder < 9 && placeholder < int(list->size()))
            label += listNumber(std::max(count[size_t(placeholder)], (*list)[size_t(placeholder)].start),
                                (*list)[size_t(placeholder)].format);
        else if (placeholder >= 9)
            label += c;
    }
    return label;
}

QString ListNumbering::next(const ParagraphNumbering& pn)
{
    if (!pn.active) {
        pnCount_ = 0;
        return {};
    }
    if (pn.bullet)
        return pn.before + pn.after;
    // Example: with start 3 the labels run 3, 4, 5. A paragraph without numbering in between
    // resets the count, so the next numbered paragraph shows 3 again.
    pnCount_ = pnCount_ == 0 ? pn.start : pnCount_ + 1;
    return pn.before + listNumber(pnCount_, pn.format) + pn.after;
}

} // namespace richtext
