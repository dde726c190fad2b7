/*
 * Counts the words of the essay, its footnotes and all Notes, and keeps a word target as two
 * project settings. CountProjectWords walks PrintEssayRows in outline order. It groups rows into
 * one HeadingWords for each run of the same Heading and turns each Note into plain text with
 * NotePlainText before CountWords counts it. It then adds up the totals and makes a second pass
 * over every Note.
 */
#include "db/wordcount.h"

#include "db/essayrows.h"
#include "db/projectsettings.h"
#include "platform/richtext/citationsyntax.h"
#include "platform/richtext/rtfreader.h"

#include <QTextDocument>

namespace db {

namespace {

// The setting keys: the target holds a decimal count, and its date is an ISO date string.
const QString kTargetWords = QStringLiteral("WordTarget");
const QString kTargetDate = QStringLiteral("WordTargetDate");

} // namespace

QString NotePlainText(const QString& stored, const EssayLayout& layout)
{
    // With textNote, the stored value is already the plain-text copy.
    if (layout.textNote)
        return stored;
    QTextDocument document; // an older project keeps no plain-text copy
    richtext::readStoredNote(stored, &document);
    return document.toPlainText();
}

qint64 CountWords(QStringView text)
{
    // A citation typed in the text ("[see @smith2001, 12–14]", "@smith2001") is one word.
    const QList<richtext::TextCitation> cites = text.contains(QLatin1Char('@'))
                                                    ? richtext::FindCitations(text, [](const QString&) { return true; })
                                                    : QList<richtext::TextCitation>();
    qint64 words = 0;
    bool inWord = false;
    qsizetype next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Citations are taken in the order given, each one when i reaches its start. "as [see
        // @smith2001, 12–14] shows" counts 3, where runs split on blanks would give 5.
        if (next < cites.size() && i == cites[next].start) {
            words += !inWord;
            inWord = true;
            // Jumping to end - 1 lets ++i land just past the citation. inWord stays true, so text
            // joined to the citation without a blank adds no second word.
            i = cites[next++].end - 1;
            continue;
        }
        const bool blank = text[i].isSpace();
        words += !blank && !inWord;
        inWord = !blank;
    }
    return words;
}

WordCount CountProjectWords(const jet::Database& db)
{
    WordCount count;
    const EssayLayout layout = EssayLayoutOf(db);
    jet::Cursor rows = PrintEssayRows(db, layout, true);
    std::optional<QString> section;
    while (rows.next()) {
        const QString heading = rows.text(0);
        // Only consecutive rows whose Headings match, ignoring case, share one entry. The
        // Heading's own words are counted once, when its entry is made.
        if (!section || section->compare(heading, Qt::CaseInsensitive) != 0) {
            section = heading;
            count.headings.append({heading, CountWords(heading), 0});
        }
        HeadingWords& here = count.headings.last();
        if (rows.isNull(1))
            continue; // a Heading with no Sub-Heading yet
        const qint64 text = CountWords(NotePlainText(rows.text(6), layout));
        // Column 5 set marks a footnote Note, which adds only its text. A body Note also adds the
        // words of its Sub-Heading in column 1.
        if (!rows.isNull(5)) {
            here.footnoteWords += text;
        } else {
            here.words += CountWords(rows.text(1)) + text;
        }
    }
    for (const HeadingWords& h : count.headings) {
        count.essay += h.words;
        count.footnotes += h.footnoteWords;
    }
    // Every Note counts here, whether or not it falls in the essay.
    jet::Cursor notes = db.openCursor(layout.textNote ? QStringLiteral("SELECT TextNote FROM Notes")
                                                      : QStringLiteral("SELECT Note FROM Notes"));
    while (notes.next())
        count.notes += CountWords(NotePlainText(notes.text(0), layout));
    return count;
}

std::optional<WordTarget> ReadWordTarget(const jet::Database& db)
{
    const std::optional<QString> words = ProjectSetting(db, kTargetWords);
    // toLongLong gives 0 for text that is not a number, so a missing, non-numeric or non-positive
    // count all mean no target.
    if (!words || words->toLongLong() <= 0)
        return std::nullopt;
    const std::optional<QString> by = ProjectSetting(db, kTargetDate);
    // A missing or unparsable date gives an invalid QDate, meaning no date.
    return WordTarget{words->toLongLong(), by ? QDate::fromString(*by, Qt::ISODate) : QDate()};
}

void WriteWordTarget(const jet::Database& db, const std::optional<WordTarget>& target)
{
    // No target, or one of 0 words or fewer, passes nullopt for both settings. A target with a
    // count but an invalid date passes nullopt only for the date.
    SetProjectSetting(db, kTargetWords,
                      target && target->words > 0 ? std::optional<QString>(QString::number(target->words))
                                                  : std::nullopt);
    SetProjectSetting(db, kTargetDate,
                      target && target->by.isValid() ? std::optional<QString>(target->by.toString(Qt::ISODate))
                                                     : std::nullopt);
}

} // namespace db
