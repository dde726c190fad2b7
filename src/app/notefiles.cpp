/*
 * Saves a Note to a file the user picks, as RTF, plain text or, when an HTML title is given, HTML.
 * SaveNoteAs asks for the path, formatOf picks the format from it and the chosen filter, and
 * bytesOf renders the document; QSaveFile replaces the target only when every byte is written.
 */
#include "app/notefiles.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "db/folders.h"
#include "platform/richtext/rtfwriter.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTextDocument>

namespace app {

namespace {

enum class Format { Rtf, Text, Html };

const QString kRtf = QStringLiteral("Rich Text Format (*.rtf)");
const QString kText = QStringLiteral("Text File (*.txt)");
const QString kHtml = QStringLiteral("HTML Format (*.htm)");
const QString kAll = QStringLiteral("All Files (*.*)");

// The typed suffix wins over the filter: "notes.txt" saved under the RTF filter is written as
// text. With no known suffix the filter decides, and RTF is the fallback, All Files included; htm
// and html count only when HTML is offered.
Format formatOf(const QString& path, const QString& filter, bool html)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("txt"))
        return Format::Text;
    if (html && (suffix == QLatin1String("htm") || suffix == QLatin1String("html")))
        return Format::Html;
    if (suffix == QLatin1String("rtf"))
        return Format::Rtf;
    if (filter == kText)
        return Format::Text;
    return html && filter == kHtml ? Format::Html : Format::Rtf;
}

QByteArray bytesOf(const QTextDocument& note, Format format, const QString& title)
{
    switch (format) {
    case Format::Rtf: return richtext::writeRtf(note);
    case Format::Text: return richtext::plainText(note).toUtf8();
    case Format::Html: break;
    }
    // Qt writes the text escaped and the formatting as styles.
    std::unique_ptr<QTextDocument> copy(note.clone());
    copy->setMetaInformation(QTextDocument::DocumentTitle, title);
    return copy->toHtml().toUtf8();
}

} // namespace

QString SaveNoteAs(const QTextDocument& note, const QString& caption, const QString& suggestedName,
                   const QString& htmlTitle)
{
    // An empty Note shows a message and returns an empty path, as a cancelled dialog does.
    if (note.toPlainText().isEmpty()) {
        msgBox(QStringLiteral("Nothing to save."), kAppTitle);
        return {};
    }
    // A non-empty HTML title both adds the HTML filter and becomes the page's title.
    const bool html = !htmlTitle.isEmpty();
    QString chosen = kRtf;
    const QString filters = html ? QStringList{kRtf, kText, kHtml, kAll}.join(QStringLiteral(";;"))
                                 : QStringList{kRtf, kText, kAll}.join(QStringLiteral(";;"));
    const QString path =
        dialogs().saveFileName(caption, db::userFolder() + QLatin1Char('/') + suggestedName, filters, &chosen);
    if (path.isEmpty())
        return {};
    const QByteArray bytes = bytesOf(note, formatOf(path, chosen, html), htmlTitle);
    QSaveFile file(path);
    // A short write or a failed commit discards the temporary file, so any file already at the
    // path is left unchanged.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        msgBox(QStringLiteral("The Note could not be saved to %1: %2").arg(path, file.errorString()), kAppTitle,
               QMessageBox::Warning);
        return {};
    }
    return path;
}

} // namespace app
