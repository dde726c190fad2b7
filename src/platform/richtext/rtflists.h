#pragma once

#include <QHash>
#include <QString>
#include <vector>

// Labels for the paragraphs of RTF lists that carry no label text of their own, as a
// word processor shows them: from the list table (\ls, \ilvl) or a paragraph
// numbering (\pn).
namespace richtext {

// A number as a list shows it: 0 decimal, 1 upper and 2 lower Roman, 3 upper and
// 4 lower letters (\levelnfc); anything else decimal.
QString listNumber(int number, int format);

struct ListLevel {
    int format = 0; // \levelnfc; 23 bullet, 255 no number
    int start = 1;  // \levelstartat
    QString text;   // \leveltext without its length: characters below 9 stand for the numbers of those levels
};

// Word 6 paragraph numbering: a bullet or a number between two texts.
struct ParagraphNumbering {
    bool active = false;
    bool bullet = false;
    int format = 0; // as listNumber's
    int start = 1;
    QString before, after;
};

class ListNumbering {
public:
    void addList(int listId, std::vector<ListLevel> levels) { lists_.insert(listId, std::move(levels)); }
    void addOverride(int ls, int listId) { overrides_.insert(ls, listId); }

    // The label of the next paragraph of list `ls` at `level`; empty for an unknown list.
    QString next(int ls, int level);
    // The label of the next paragraph numbered by `pn`; a paragraph without numbering
    // (pn not active) ends the count.
    QString next(const ParagraphNumbering& pn);

private:
    QHash<int, std::vector<ListLevel>> lists_;
    QHash<int, int> overrides_;
    QHash<int, std::vector<int>> counters_; // per \ls, the last number of each level
    int pnCount_ = 0;
};

} // namespace richtext
