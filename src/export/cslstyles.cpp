/*
 * Lists the Citation Style Language styles installed on the machine and finds one by file, name or
 * title. readHead reads just the start of a .csl file and pulls out its title, citation format and
 * independent-parent link with regular expressions. styleOf turns that head into a CslStyle; for a
 * dependent style, it points `file` at the parent found among the independent styles.
 * InstalledStyles scans each data folder and its "dependent" subfolder once, keeps the first file
 * of each name, and sorts by title. ReadStyleFile and FindStyle take the same path but throw
 * CslStyleError where the list would drop a file.
 */
#include "export/cslstyles.h"

#include "platform/files/outsidefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>

namespace exporter {

namespace {

// What a style's <info> says of it; it comes first in every style file.
struct StyleHead {
    QString title, format, parent; // parent: the name of the style a dependent one follows
    bool isStyle = false;
};

// &amp; is decoded last, so "&amp;lt;" becomes "&lt;" rather than "<". simplified() collapses the
// whitespace runs left by a title wrapped across lines.
QString unescapedXml(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    return text.replace(QStringLiteral("&amp;"), QStringLiteral("&")).simplified();
}

StyleHead readHead(const QString& path)
{
    QFile file;
    StyleHead head;
    try {
        // A refused file returns a head with isStyle false, so styleOf drops it.
        files::OpenRegular(file, path); // a pipe among the styles must not hold up the list
    } catch (const files::ReadRefused&) {
        return head;
    }
    // Only the first 8192 bytes are searched, since <info> leads the file; a field written past
    // that point is not seen.
    const QString text = QString::fromUtf8(file.read(8192));
    static const QRegularExpression style(QStringLiteral("<style\\b[^>]*xbiblio/csl"));
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
    static const QRegularExpression format(QStringLiteral("citation-format=\"([^\"]+)\""));
    static const QRegularExpression parent(QStringLiteral("<link\\s+href=\"([^\"]*)\"\\s+rel=\"independent-parent\""));
    // The file counts as a style only if its <style> element names the CSL namespace
    // (xbiblio/csl).
    head.isStyle = style.match(text).hasMatch();
    head.title = unescapedXml(title.match(text).captured(1));
    head.format = format.match(text).captured(1);
    const QString href = parent.match(text).captured(1);
    // Keeps the href's last segment: ".../styles/apa" gives "apa", the key for independentStyles.
    // With no link, lastIndexOf gives -1 and mid(0) of the empty href is empty.
    head.parent = href.mid(href.lastIndexOf(QLatin1Char('/')) + 1);
    return head;
}

QStringList styleFolders()
{
    // locateAll lists the folders in the platform's priority order, the user's data folder before
    // the system ones.
    return QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                     QStringLiteral("citation-style-language/styles"), QStandardPaths::LocateDirectory);
}

// The installed independent styles' files by name: what a dependent style follows.
QHash<QString, QString> independentStyles()
{
    QHash<QString, QString> files;
    for (const QString& folder : styleFolders()) {
        for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("*.csl")}, QDir::Files)) {
            // Only each folder's top level is scanned, not "dependent". The first folder holding a
            // name wins.
            if (!files.contains(f.completeBaseName()))
                files.insert(f.completeBaseName(), f.absoluteFilePath());
        }
    }
    return files;
}

std::optional<CslStyle> styleOf(const QString& path, const StyleHead& head, const QHash<QString, QString>& independent)
{
    if (!head.isStyle)
        return std::nullopt;
    // path and file both start as the style's own file; file changes only for a dependent style.
    CslStyle s{head.title, QFileInfo(path).completeBaseName(), path, path, head.format};
    // A style with no title is listed under its file name.
    if (s.title.isEmpty())
        s.title = s.name;
    if (!head.parent.isEmpty()) {
        // A parent that is not installed gives nullopt: the list skips the style, and
        // ReadStyleFile turns it into an error.
        s.file = independent.value(head.parent);
        if (s.file.isEmpty())
            return std::nullopt;
        // A dependent style that states no format takes its parent's.
        if (s.format.isEmpty())
            s.format = readHead(s.file).format;
    }
    return s;
}

} // namespace

const QList<CslStyle>& InstalledStyles()
{
    // The static lambda runs on the first call only, so styles installed later are not seen.
    static const QList<CslStyle> styles = [] {
        const QHash<QString, QString> independent = independentStyles();
        QList<CslStyle> all;
        QSet<QString> names;
        for (const QString& folder : styleFolders()) {
            // The top folder comes before "dependent", and `names` keeps only the first file of
            // each name.
            for (const QString& sub : {QString(), QStringLiteral("/dependent")}) {
                for (const QFileInfo& f : QDir(folder + sub).entryInfoList({QStringLiteral("*.csl")}, QDir::Files)) {
                    if (names.contains(f.completeBaseName()))
                        continue;
                    if (const auto s = styleOf(f.absoluteFilePath(), readHead(f.absoluteFilePath()), independent)) {
                        names.insert(s->name);
                        all << *s;
                    }
                }
            }
        }
        std::sort(all.begin(), all.end(), [](const CslStyle& a, const CslStyle& b) {
            return QString::localeAwareCompare(a.title, b.title) < 0;
        });
        return all;
    }();
    return styles;
}

// The two failures are told apart: the file is no style, or its parent is not installed.
CslStyle ReadStyleFile(const QString& path)
{
    const StyleHead head = readHead(path);
    if (!head.isStyle)
        throw CslStyleError(QStringLiteral("%1 is not a citation style (a .csl file of the Citation Style Language).")
                                .arg(QDir::toNativeSeparators(path))
                                .toStdString());
    const std::optional<CslStyle> style = styleOf(path, head, independentStyles());
    if (!style)
        throw CslStyleError(
            QStringLiteral("The style %1 follows the style \"%2\", which is not installed. "
                           "Install citation-style-language-styles, or choose the style it follows as a file.")
                .arg(QDir::toNativeSeparators(path), head.parent)
                .toStdString());
    return *style;
}

std::optional<CslStyle> FindStyle(const QString& fileNameOrTitle)
{
    // An existing file is read as given, and may throw.
    if (QFileInfo(fileNameOrTitle).isFile())
        return ReadStyleFile(fileNameOrTitle);
    // A name is found by its file, without reading the heads of every style.
    if (!fileNameOrTitle.contains(QLatin1Char('/')) && !fileNameOrTitle.contains(QLatin1Char(' '))) {
        for (const QString& folder : styleFolders()) {
            for (const QString& sub : {QString(), QStringLiteral("/dependent")}) {
                const QString file =
                    folder + sub + QLatin1Char('/') + fileNameOrTitle.toLower() + QStringLiteral(".csl");
                if (QFileInfo(file).isFile())
                    return ReadStyleFile(file);
            }
        }
    }
    // The fallback compares both name and title, case-insensitively. It triggers the one-time
    // scan.
    for (const CslStyle& s : InstalledStyles()) {
        if (s.name.compare(fileNameOrTitle, Qt::CaseInsensitive) == 0
            || s.title.compare(fileNameOrTitle, Qt::CaseInsensitive) == 0)
            return s;
    }
    return std::nullopt;
}

} // namespace exporter
