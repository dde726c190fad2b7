#pragma once

#include "db/essayrows.h"
#include "platform/jet/database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// Words as `wc -w` counts them: runs of anything but blanks.
namespace db {

qint64 CountWords(QStringView text);

struct HeadingWords {
    QString heading;
    qint64 words = 0;         // the Heading, its Sub-Headings and Notes as the drafts write them
    qint64 footnoteWords = 0; // its footnote Notes
};

struct WordCount {
    qint64 essay = 0;     // without the footnote Notes
    qint64 footnotes = 0; // the footnote Notes' text
    qint64 notes = 0;     // every Note's text
    QList<HeadingWords> headings;
    qint64 essayWithFootnotes() const { return essay + footnotes; }
};

// The plain text of a Note's text as PrintEssayRows gives it: TextNote as it is, or in
// an older project the Note read from its RTF.
QString NotePlainText(const QString& stored, const EssayLayout& layout);

// The essay as the drafts write it, in outline order: each Heading, the Sub-Heading of
// each Note written as body text, and the Notes' text; footnote Notes apart. The title,
// citations and the bibliography are not the writer's words. Throws jet::JetError.
WordCount CountProjectWords(const jet::Database& db);

// The words the writer aims at, and optionally by when; kept in the project.
struct WordTarget {
    qint64 words = 0;
    QDate by;
};
// Throws jet::JetError.
std::optional<WordTarget> ReadWordTarget(const jet::Database& db);
void WriteWordTarget(const jet::Database& db, const std::optional<WordTarget>& target);

} // namespace db
