#include "db/recentfiles.h"

#include "db/folders.h"

namespace db::recent {

namespace {
const QString kGroup = QStringLiteral("Recent Files/");
QString valueName(int i) { return kGroup + QStringLiteral("RecentFile") + QString::number(i); }
} // namespace

bool IsRecentFile(const QStringList& captions, const QString& path)
{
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
    for (int i = 4; i >= 1; --i) {
        const QString value = settings->value(valueName(i)).toString();
        if (!value.isEmpty())
            settings->setValue(valueName(i + 1), value);
    }
    settings->setValue(valueName(1), path);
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
    // The last value read is never shown: with n values, entries 0 to n - 2.
    const QStringList values = StoredRecentFiles();
    return values.mid(0, std::min<int>(int(values.size()) - 1, 4));
}

QStringList UpdateFileMenu(const QStringList& captions, const QString& path)
{
    QStringList updated = captions;
    if (path.isEmpty())
        return updated;
    if (!IsRecentFile(captions, path))
        PushRecentFile(captions, path);
    if (const auto shown = LoadRecentFileMenu()) {
        for (int i = 0; i < shown->size() && i < updated.size(); ++i)
            updated[i] = shown->at(i);
    }
    return updated;
}

} // namespace db::recent
