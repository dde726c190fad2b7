/*
 * Gives each project source a citation key for pandoc and records which sources a draft cites, so
 * they can be handed over as CSL JSON. The constructor reads every source once, by case-folded
 * short name. keyOf makes a unique key on a source's first citation and records the citing order,
 * which citedJson later follows.
 */
#include "export/pandoccitations.h"

#include "sources/csljson.h"

namespace exporter {

namespace {

// pandoc's keys begin with a letter, a digit or "_" and hold letters, digits and inner
// punctuation; a short name ("Smith 2001, vol. 2") keeps its letters and digits.
QString keyFrom(const QString& shortName)
{
    // Each run of other characters becomes one underscore, with none before the first letter or
    // digit. "Smith 2001, vol. 2" gives "Smith_2001_vol_2", and a name with no letters or digits
    // gives "source".
    QString key;
    for (const QChar c : shortName) {
        if (c.isLetterOrNumber())
            key += c;
        else if (!key.isEmpty() && !key.endsWith(QLatin1Char('_')))
            key += QLatin1Char('_');
    }
    while (key.endsWith(QLatin1Char('_')))
        key.chop(1);
    return key.isEmpty() ? QStringLiteral("source") : key;
}

} // namespace

PandocCitations::PandocCitations(const jet::Database& db, bool inNotes) : inNotes_(inNotes)
{
    // Short names differing only in case share one entry, and the later source read replaces the
    // earlier.
    for (const db::SourceRow& r : db::ReadSources(db, db::SourceOrder::Stored))
        sources_.insert(r[db::ShortName].toCaseFolded(), r);
}

QString PandocCitations::keyOf(const QString& shortName)
{
    const QString folded = shortName.toCaseFolded();
    if (shortName.trimmed().isEmpty() || !sources_.contains(folded))
        return {};
    // A source cited again keeps its first key and is not counted twice.
    auto found = keys_.constFind(folded);
    if (found != keys_.cend())
        return *found;
    const QString base = keyFrom(sources_.value(folded)[db::ShortName]);
    QString key = base;
    // Keys stay unique regardless of case: a second base "Smith" becomes "Smith_2", a third
    // "Smith_3".
    for (int n = 2; keysTaken_.contains(key.toCaseFolded()); ++n)
        key = base + QLatin1Char('_') + QString::number(n);
    keysTaken_.insert(key.toCaseFolded());
    keys_.insert(folded, key);
    cited_ << folded;
    return key;
}

void PandocCitations::noteUnknown(const QString& key)
{
    if (!unknown_.contains(key))
        unknown_ << key;
}

QString UnknownCitationsWarning(const QStringList& keys)
{
    if (keys.isEmpty())
        return {};
    return keys.size() == 1 ? QStringLiteral("1 citation names a source the project lacks: %1.").arg(keys.first())
                            : QStringLiteral("%1 citations name sources the project lacks: %2.")
                                  .arg(QString::number(keys.size()), keys.join(QStringLiteral(", ")));
}

QByteArray PandocCitations::citedJson() const
{
    QList<db::SourceRow> rows;
    QStringList ids;
    for (const QString& folded : cited_) {
        db::SourceRow row = sources_.value(folded);
        // A source known only by its short name is cited by it, as the drafts cite it.
        if (row[db::Title].trimmed().isEmpty() && row[db::Article].trimmed().isEmpty())
            row[db::Title] = row[db::ShortName];
        rows << row;
        // ids run parallel to rows, each key beside its source.
        ids << keys_.value(folded);
    }
    return sources::WriteCslJson(rows, ids);
}

} // namespace exporter
