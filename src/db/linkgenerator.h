#pragma once

#include "platform/jet/database.h"

#include <QString>
#include <QStringList>
#include <functional>

// The link generator: links every Sub-Heading that a word or phrase matches to every
// other one, in both directions.
namespace db {

enum class LinkParameter { Headings, SubHeadings, Notes }; // in the order of db::SearchIn

// The texts of the generator's list, in order, and the parameter each stands for.
inline const QStringList kParameterNames{QStringLiteral("Headings"), QStringLiteral("SubHeadings"),
                                         QStringLiteral("Notes")};

inline const QString kNoLinkString = QStringLiteral("You have not entered a Link string.");
inline const QString kNoParameter = QStringLiteral("You have not selected a Link parameter.");
inline const QString kNoMatches = QStringLiteral("No matches found.");
inline const QString kGenerating = QStringLiteral("Generating links... ");
inline const QString kSucceeded = QStringLiteral("Generation of links succeeded.");
QString SearchingMessage(LinkParameter parameter); // "Searching Notes... "
QString FoundMessage(int matches);                 // "Found 3 matches."

// The Sub-Headings whose Heading, own text or Note (its plain text, or the Note itself
// in a project without one) matches "*" + text + "*" in the engine's pattern language;
// each once, ascending. Throws jet::JetError.
QStringList MatchingSubHeadings(const jet::Database& db, LinkParameter parameter, const QString& text);

struct Generation {
    int matches = 0;
    qint64 added = 0;       // new rows of Links
    bool cancelled = false; // nothing was written
};

// Called after each Sub-Heading is linked to all the others; false cancels.
using GenerationProgress = std::function<bool(int done, int total)>;

// Writes every ordered pair of distinct matching Sub-Headings to Links, skipping the
// pairs there already, in one transaction: all or nothing. Throws jet::JetError.
Generation GenerateLinks(const jet::Database& db, const QStringList& matches, const GenerationProgress& progress = {});

} // namespace db
