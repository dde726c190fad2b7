#pragma once

#include "platform/jet/database.h"

#include <QString>

namespace controls {
class DataControl;
}

namespace tree {

// Search results in the Tree View's note panel, paged through with the panel's
// navigation bar, which shows only while they do. They keep the text they were found for.
class SearchResults {
public:
    explicit SearchResults(controls::DataControl& notes) : notes_(notes) {}

    // The number of Notes found; none leaves the panel and the results before as they were.
    // While results show, the main window's Sub-Heading bar does not.
    int show(const jet::RecordSource& results, const QString& text);
    bool shown() const;
    void hide();
    // Asks whether to clear them and does; false when the writer keeps them.
    bool askToClear();
    const QString& text() const { return text_; }
    // "Search Results for 'abc': Record 1 of 12"
    QString caption() const;

private:
    controls::DataControl& notes_;
    QString text_;
    int count_ = 0;
};

} // namespace tree
