/*
 * Adds a file's entry to the desktop's XBEL list of recent documents, or moves the entry to the
 * end. The old file is read whole, then rewritten through a QSaveFile, which replaces it only on a
 * successful commit. A missing or blank file gets a fresh document. Otherwise every token is
 * copied across except the file's own old bookmark, and the new bookmark is written just before
 * the root element closes. writeBookmark builds that one entry in both cases.
 */
#include "platform/shell/recentdocuments.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace shell {

namespace {

const QString kBookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

void writeBookmark(QXmlStreamWriter& xml, const QString& href, const QString& mimeType, const OpeningProgram& program)
{
    // One UTC timestamp with milliseconds serves as added, modified and visited, since the entry
    // is always written anew.
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    xml.writeStartElement(QStringLiteral("bookmark"));
    xml.writeAttribute(QStringLiteral("href"), href);
    xml.writeAttribute(QStringLiteral("added"), now);
    xml.writeAttribute(QStringLiteral("modified"), now);
    xml.writeAttribute(QStringLiteral("visited"), now);
    xml.writeStartElement(QStringLiteral("info"));
    xml.writeStartElement(QStringLiteral("metadata"));
    xml.writeAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
    xml.writeEmptyElement(kMimeNs, QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), mimeType);
    xml.writeStartElement(kBookmarkNs, QStringLiteral("applications"));
    xml.writeEmptyElement(kBookmarkNs, QStringLiteral("application"));
    xml.writeAttribute(QStringLiteral("name"), program.name);
    // The command and "%f" are quoted together: command "/usr/bin/editor" gives exec
    // "'/usr/bin/editor %f'".
    xml.writeAttribute(QStringLiteral("exec"), QLatin1Char('\'') + program.command + QStringLiteral(" %f'"));
    xml.writeAttribute(QStringLiteral("modified"), now);
    xml.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    xml.writeEndElement(); // applications
    xml.writeEndElement(); // metadata
    xml.writeEndElement(); // info
    xml.writeEndElement(); // bookmark
}

} // namespace

QString RecentDocumentsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/recently-used.xbel");
}

bool AddRecentDocument(const QString& path, const QString& mimeType, const OpeningProgram& program)
{
    // The href is fully encoded, so it compares equal to an href this code wrote earlier for the
    // same file.
    const QString href = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    const QString file = RecentDocumentsFile();
    QByteArray old;
    if (QFile in(file); in.exists()) {
        // A file that exists but can't be opened is left as it is, never overwritten.
        if (!in.open(QIODevice::ReadOnly))
            return false;
        old = in.readAll();
    }
    // On first use the data folder may not exist yet.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    if (old.trimmed().isEmpty()) {
        // The namespaces are declared before the root starts, so their prefixes land on the xbel
        // element.
        xml.writeNamespace(kBookmarkNs, QStringLiteral("bookmark"));
        xml.writeNamespace(kMimeNs, QStringLiteral("mime"));
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("xbel"));
        xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        writeBookmark(xml, href, mimeType, program);
        xml.writeEndDocument();
        return out.commit();
    }
    // The other programs' entries go over token by token, namespace declarations and
    // all; this file's old entry is dropped and the new one goes last.
    QXmlStreamReader in(old);
    int depth = 0;
    bool skipping = false;
    int skipDepth = 0;
    while (!in.atEnd()) {
        // Malformed input stops the copy here, and the check after the loop then throws away
        // everything written.
        if (in.readNext() == QXmlStreamReader::Invalid)
            break;
        if (in.isStartElement()) {
            ++depth;
            // Only bookmarks directly under the root (depth 2) are matched; a matching href deeper
            // in the tree is copied.
            if (!skipping && depth == 2 && in.name() == QLatin1String("bookmark")
                && in.attributes().value(QStringLiteral("href")) == href) {
                skipping = true;
                skipDepth = depth;
            }
        } else if (in.isEndElement()) {
            if (skipping) {
                // For <xbel><bookmark href=h><info/></bookmark></xbel>, the bookmark opens at
                // depth 2 and skipping starts. </info> at depth 3 keeps skipping on, and
                // </bookmark> at depth 2 ends it without being written. </xbel> at depth 1 brings
                // in the new entry and is then copied.
                skipping = depth != skipDepth;
                --depth;
                continue;
            }
            if (depth == 1)
                writeBookmark(xml, href, mimeType, program);
            --depth;
        }
        // Whitespace tokens are dropped because auto-formatting re-indents what is written.
        if (!skipping && !in.isWhitespace())
            xml.writeCurrentToken(in);
    }
    // A depth other than zero means the input ended with elements still open.
    if (in.hasError() || depth != 0) {
        out.cancelWriting(); // not XBEL as we know it: not ours to change
        return false;
    }
    return out.commit();
}

} // namespace shell
