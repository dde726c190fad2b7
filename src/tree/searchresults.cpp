/*
 * Shows a set of found Notes in the note panel and hides them again, swapping the panel with the
 * main window's second status bar so only one of the two shows at a time. show keeps the search
 * text and the count that caption reads later, together with the panel's current position.
 * askToClear asks the writer and hides only on Yes.
 */
#include "tree/searchresults.h"

#include "app/dialogs.h"
#include "app/mdiform1.h"
#include "platform/controls/datacontrol.h"
#include "platform/controls/panelstatusbar.h"

namespace tree {

int SearchResults::show(const jet::RecordSource& results, const QString& text)
{
    // When refreshIfAny reports nothing found, text_ and count_ keep the previous search's values
    // and 0 is returned.
    if (!notes_.refreshIfAny(results))
        return 0;
    text_ = text;
    count_ = notes_.recordCount();
    notes_.show();
    app::mainWindow().statusBar2()->hide();
    return count_;
}

bool SearchResults::shown() const { return !notes_.isHidden(); }

void SearchResults::hide()
{
    notes_.hide();
    app::mainWindow().statusBar2()->show();
}

bool SearchResults::askToClear()
{
    // Any answer other than Yes, including closing the box, keeps the results showing.
    if (app::msgBox(QStringLiteral("Do you wish to clear the Search Results for: ") + text_ + QLatin1Char('?'), {},
                    QMessageBox::Question, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    hide();
    return true;
}

QString SearchResults::caption() const
{
    return QStringLiteral("Search Results for '%1': Record %2 of %3")
        .arg(text_, QString::number(notes_.position()), QString::number(count_));
}

} // namespace tree
