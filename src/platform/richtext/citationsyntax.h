#pragma once

#include "platform/richtext/passage.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <functional>

// Citations a writer types inside a Note's text, in pandoc's syntax: "[see @smith2001,
// 12–14; @jones2010]" in brackets, or "@smith2001 says" in the sentence. A key is a
// source's short name; one with blanks or punctuation is written "@{Smith 2001}".
namespace richtext {

struct CitedItem {
    QString prefix;              // "see "
    bool suppressAuthor = false; // "-@key": the year alone
    QString key;
    QString suffix; // ", 12–14"
};

struct TextCitation {
    qsizetype start = 0, end = 0; // the citation's place in the text, [start, end)
    bool bracketed = true;        // false: "@key" in the sentence
    QList<CitedItem> items;
};

// The citations of a text, in order. A bracket is a citation when each of its items
// holds a key; a key in the sentence only when `known` says a source has it, so that a
// handle or an address is never taken for one.
QList<TextCitation> FindCitations(QStringView text, const std::function<bool(const QString&)>& known);

// The citation of a source by its short name, as FindCitations reads it back:
// "[@smith2001, 12]", "[@{Smith 2001}]".
QString CitationOf(const QString& shortName, const QString& pages);

// Walks a paragraph's runs around its citations: `text` for each stretch outside them
// with its format, `cited` once for each citation, where it starts, whatever runs it
// spans, with the format of its first character.
void WalkAroundCitations(const Paragraph& paragraph, const QList<TextCitation>& citations,
                         const std::function<void(QStringView, const TextFormat&)>& text,
                         const std::function<void(const TextCitation&, const TextFormat&)>& cited);

} // namespace richtext
