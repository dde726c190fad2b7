/*
 * Keeps the recent-file list in the program settings under keys RecentFile1 to RecentFile5 and
 * turns it into File menu captions. UpdateFileMenu is the entry point: it pushes the path unless a
 * shown entry holds it, then reads the store back through LoadRecentFileMenu, which builds on
 * StoredRecentFiles.
 */
#include "db/recentfiles.h"

#include "db/folders.h"

namespace db::recent {

namespace {
const QString kGroup = QStringLiteral("Recent Files/");
QString valueName(int i) { return kGroup + QStringLiteral("RecentFile") + QString::number(i); }
} // namespace

bool IsRecentFile(const QStringList& captions, const QString& path)
{
    // Only entries that exist are compared: with two captions, just entry 1.
    for (int i = 1; i <= 3; ++i) {
        if (i < captions.size() && captions[i] == path)
            return true;
    }
    return false;
}

void PushRecentFile(const QStringList& captions, const QString& path)
{
    const auto settings = programSettings();
    // Already the most recent (the menu may not show it yet): one opening, one entry.
    if (!path.isEmpty() && (captions.value(0) == path || settings->value(valueName(1)).toString() == path))
        return;
    // Each path is stored once: it leaves its old place as it goes to the top.
    QStringList values{path};
    // Example: stored A B C D E and path C give C A B D E; path F gives F A B C D E.
    for (const QString& value : StoredRecentFiles()) {
        if (!value.isEmpty() && value != path)
            values << value;
    }
    // Only the first five are written, so E drops off, and keys past a shorter list are removed so
    // no stale value stays.
    for (int i = 1; i <= 5; ++i) {
        if (i <= values.size())
            settings->setValue(valueName(i), values[i - 1]);
        else
            settings->remove(valueName(i));
    }
}

QStringList StoredRecentFiles()
{
    const auto settings = programSettings();
    QStringList values;
    for (int i = 1; i <= 5; ++i) {
        if (settings->contains(valueName(i)))
            values << settings->value(valueName(i)).toString();
    }
    return values;
}

std::optional<QStringList> LoadRecentFileMenu()
{
    const auto settings = programSettings();
    if (settings->value(valueName(1)).toString().isEmpty())
        return std::nullopt;
    QStringList values = StoredRecentFiles();
    // Empty values go before the cut to four, so a gap never shows as a blank entry.
    values.removeAll(QString());
    return values.mid(0, 4);
}

QStringList UpdateFileMenu(const QStringList& captions, const QString& path)
{
    QStringList updated = captions;
    if (path.isEmpty())
        return updated;
    if (!IsRecentFile(captions, path))
        PushRecentFile(captions, path);
    if (const auto shown = LoadRecentFileMenu()) {
        // Entries beyond the loaded list keep their old captions.
        for (int i = 0; i < shown->size() && i < updated.size(); ++i)
            updated[i] = shown->at(i);
    }
    return updated;
}

} // namespace db::recent
