#include "tree/searchresults.h"

#include "platform/controls/datacontrol.h"

namespace tree {

int SearchResults::show(const jet::RecordSource& results, const QString& text)
{
    if (!notes_.refreshIfAny(results))
        return 0;
    text_ = text;
    count_ = notes_.recordCount();
    notes_.show();
    return count_;
}

bool SearchResults::shown() const { return !notes_.isHidden(); }

void SearchResults::hide() { notes_.hide(); }

QString SearchResults::caption() const
{
    return QStringLiteral("Search Results for '%1': Record %2 of %3").arg(text_).arg(notes_.position()).arg(count_);
}

} // namespace tree
