/*
 * Turns an open project into a finished document by way of pandoc. Compile checks that pandoc is
 * installed, and for a PDF that an engine is too, and picks the target from the output's suffix.
 * It then fills a scratch folder with a copy of the citation style, a reference document, the
 * essay as Markdown and the cited sources as JSON. pandoc runs in that folder on relative names
 * only, and failureText turns its failures into plain words. For Word and OpenDocument,
 * FillContents then writes the headings into the table of contents, and only after that is the
 * output replaced.
 */
#include "export/compile.h"

#include "export/contents.h"
#include "export/draft.h"
#include "export/draftsettings.h"
#include "export/pandoccitations.h"
#include "export/pandocrun.h"
#include "export/zippackage.h"
#include "platform/files/outsidefile.h"
#include "platform/files/scratchfolder.h"
#include "platform/files/workfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace exporter {

namespace {

// One kind of output: the suffix that selects it, the format pandoc is told to write, and its file
// dialog filter. The filter is null where the suffix is only another spelling that the dialog does
// not offer.
struct Target {
    const char* suffix;
    const char* pandoc; // pandoc's name of the format
    const char* filter;
};

// targetOf searches this table in order, and CompileFilters lists it in this order. .htm is
// accepted as typed but has no filter of its own, since the html entry's filter already names it.
const Target kTargets[] = {
    {"docx", "docx", "Word Document (*.docx)"},   {"odt", "odt", "OpenDocument Text (*.odt)"},
    {"html", "html5", "Web Page (*.html *.htm)"}, {"htm", "html5", nullptr},
    {"epub", "epub3", "EPUB Book (*.epub)"},      {"pdf", "pdf", "PDF Document (*.pdf)"},
};

// What pandoc is given to read beyond the essay: far more than any real style (the
// largest installed is 70 KB) or reference document, so that a hostile one cannot keep
// it busy for minutes or fill the memory.
constexpr qint64 kLargestStyle = qint64(4) << 20;
// 64 MB for the packed reference document as read from disk, and 256 MB for its entries added up
// once unpacked; copyReferenceDoc checks both before pandoc sees the file.
constexpr qint64 kLargestReferenceDoc = qint64(64) << 20;
constexpr qint64 kLargestUnpackedReferenceDoc = qint64(256) << 20;

// The program's own styles and page, as the draft settings ask, for pandoc to take where
// the writer gave no reference document.
void writeOwnReferenceDoc(const QString& path, bool word, const DraftSettings& settings)
{
    QFile file(path);
    const std::unique_ptr<DraftWriter> writer = word ? DocxWriter(file, settings) : OdtWriter(file, settings);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        // begin and endContents with nothing between leave a document that carries only the styles
        // and page the settings ask for, which pandoc then copies.
        writer->begin(QString());
        writer->endContents();
        written = writer->finish() && file.flush();
    }
    // A failure to open, to finish or to flush all end here, with the file's own error text.
    if (!written)
        throw CompileError(
            QStringLiteral("%1 could not be written: %2").arg(file.fileName(), file.errorString()).toStdString());
}

const Target* targetOf(const QString& output)
{
    // The suffix after the last dot, lowercased. "Essay.DOCX" finds the docx entry and
    // "notes.tar.htm" the htm one, while a name without a suffix matches nothing and gets null.
    const QString suffix = QFileInfo(output).suffix().toLower();
    for (const Target& t : kTargets) {
        if (suffix == QLatin1String(t.suffix))
            return &t;
    }
    return nullptr;
}

// What went wrong, for the failures a writer can mend, then what pandoc said.
QString failureText(const QString& words, const CompileOptions& options)
{
    QString what = QStringLiteral("pandoc could not compile the essay.");
    // Guesses from pandoc's words which of the writer's files is at fault. Citeproc together with
    // XML points to the style. "central directory" or "reference" points to the reference
    // document, but only when the writer gave one; otherwise the general sentence stands.
    if (words.contains(QLatin1String("Citeproc")) && words.contains(QLatin1String("XML")))
        what = QStringLiteral("The citation style %1 is not one pandoc can read: it is no valid CSL style.")
                   .arg(QDir::toNativeSeparators(options.style.file));
    else if (!options.referenceDoc.isEmpty()
             && (words.contains(QLatin1String("central directory")) || words.contains(QLatin1String("reference"))))
        what =
            QStringLiteral("The reference document %1 is no Word or OpenDocument file pandoc can take its styles from.")
                .arg(QDir::toNativeSeparators(options.referenceDoc));
    // When pandoc printed nothing, only the sentence is returned, with no empty "pandoc said"
    // part.
    return words.isEmpty() ? what : what + QStringLiteral("\n\npandoc said: ") + words;
}

void writeScratch(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure, as does a failed flush, so a partly written scratch file
    // never goes on to pandoc.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw CompileError(QStringLiteral("%1 could not be written: %2").arg(path, file.errorString()).toStdString());
}

// A copy of the style in the scratch folder, under a name that says nothing of the
// machine: pandoc writes the names it was given into a Word file's properties.
void copyStyle(const CompileOptions& options, const QString& copy)
{
    const QString style = QDir::toNativeSeparators(options.style.file);
    QByteArray bytes;
    try {
        // A style over the size limit gets its own message; kLargestStyle is 4 << 20, so shifting
        // it back by 20 prints it as 4.
        bytes = files::ReadRegular(options.style.file, kLargestStyle);
    } catch (const files::ReadRefused& e) {
        throw CompileError(
            e.tooLarge()
                ? QStringLiteral("The citation style %1 is larger than %2 MB: no citation style is that long.")
                      .arg(style, QString::number(kLargestStyle >> 20))
                      .toStdString()
                : QStringLiteral("The citation style %1 cannot be read: %2.").arg(style, e.reason()).toStdString());
    }
    writeScratch(copy, bytes);
}

void copyReferenceDoc(const CompileOptions& options, const QString& copy)
{
    const QString doc = QDir::toNativeSeparators(options.referenceDoc);
    QByteArray bytes;
    try {
        bytes = files::ReadRegular(options.referenceDoc, kLargestReferenceDoc);
    } catch (const files::ReadRefused& e) {
        throw CompileError(
            QStringLiteral("The reference document %1 cannot be read: %2.").arg(doc, e.reason()).toStdString());
    }
    // An empty optional means the bytes are no archive that can be unpacked, and false means its
    // entries together exceed 256 MB. Only true goes on to the scratch copy.
    const std::optional<bool> within = UnpacksWithin(bytes, kLargestUnpackedReferenceDoc);
    if (!within)
        throw CompileError(
            QStringLiteral("The reference document %1 is no Word or OpenDocument file pandoc can take its styles from.")
                .arg(doc)
                .toStdString());
    if (!*within)
        throw CompileError(
            QStringLiteral("The reference document %1 unpacks to more than %2 MB: no Word or OpenDocument file "
                           "that only gives styles is that large.")
                .arg(doc, QString::number(kLargestUnpackedReferenceDoc >> 20))
                .toStdString());
    writeScratch(copy, bytes);
}

} // namespace

QStringList CompileFilters()
{
    QStringList filters;
    for (const Target& t : kTargets) {
        // PDF is offered only when PdfEngine finds one, the same check Compile makes. Entries
        // without a filter, such as htm, are never listed.
        if (t.filter && (QLatin1String(t.pandoc) != QLatin1String("pdf") || !PdfEngine().isEmpty()))
            filters << QLatin1String(t.filter);
    }
    return filters;
}

QStringList Compile(const jet::Database& db, const QString& title, const CompileOptions& options, const QString& output,
                    const ExportProgress& progress)
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty())
        throw CompileError("Compiling needs pandoc, which is not installed. Install it (on Debian or Ubuntu: "
                           "sudo apt install pandoc citation-style-language-styles) and compile again; "
                           "the drafts of Print Essay to File need nothing more.");
    const Target* target = targetOf(output);
    if (!target)
        throw CompileError(QStringLiteral("%1: the file's name must end in .docx, .odt, .html, .epub or .pdf, "
                                          "which says what to make.")
                               .arg(QDir::toNativeSeparators(output))
                               .toStdString());
    const bool pdf = QLatin1String(target->pandoc) == QLatin1String("pdf");
    // For a PDF the engine is looked up once here and reused for the --pdf-engine argument.
    const QString engine = pdf ? PdfEngine() : QString();
    if (pdf && engine.isEmpty())
        throw CompileError(
            "A PDF needs a PDF engine for pandoc, and none is installed (wkhtmltopdf, weasyprint or a "
            "LaTeX such as pdflatex). Compile to .docx or .odt and make the PDF from the word processor, "
            "or install one (on Debian: sudo apt install weasyprint).");

    // pandoc is given names inside its scratch folder only, where it runs.
    std::optional<files::ScratchFolder> dir;
    try {
        // The folder is held in an optional so it can be built inside the try and still outlive
        // it. A failure to make it becomes a CompileError that names the place it tried.
        dir.emplace(QStringLiteral("compile"));
    } catch (const files::SystemError& e) {
        throw CompileError(
            QStringLiteral("No scratch folder could be made in %1: %2").arg(e.path(), e.text()).toStdString());
    }
    // Fixed relative names, resolved in the scratch folder where pandoc runs, so none of the
    // writer's own paths reach pandoc. The reference copy takes the target's suffix, for example
    // reference.docx for a Word file.
    const QString markdown = QStringLiteral("essay.md"), bibliography = QStringLiteral("sources.json"),
                  style = QStringLiteral("style.csl"),
                  reference = QStringLiteral("reference.") + QLatin1String(target->suffix),
                  made = QStringLiteral("essay.") + QLatin1String(target->suffix);
    copyStyle(options, dir->filePath(style));
    const DraftSettings settings = ReadDraftSettings(db);
    const bool word = QLatin1String(target->suffix) == QLatin1String("docx");
    const bool processed = word || QLatin1String(target->suffix) == QLatin1String("odt");
    // A reference document the writer gave is used for any target. Without one, docx and odt get
    // the program's own, written from the draft settings, and html, epub and pdf get none.
    if (!options.referenceDoc.isEmpty())
        copyReferenceDoc(options, dir->filePath(reference));
    else if (processed)
        writeOwnReferenceDoc(dir->filePath(reference), word, settings);
    QStringList unknown;
    {
        // The flag tells PandocCitations whether the chosen style is a note style. This object and
        // the Markdown file live only in this block, so the file is closed before pandoc runs.
        PandocCitations citations(db, options.style.format == QLatin1String("note"));
        QFile md(dir->filePath(markdown));
        if (!md.open(QIODevice::WriteOnly))
            throw CompileError(
                QStringLiteral("%1 could not be written: %2").arg(md.fileName(), md.errorString()).toStdString());
        const std::unique_ptr<DraftWriter> writer = MarkdownWriter(md, settings, &citations);
        WalkDraft(db, title, *writer, progress, options.onlyHeadings);
        QFile json(dir->filePath(bibliography));
        // Which sources are cited is known only once WalkDraft has written every Note, so the JSON
        // is taken after the walk. finish runs before the flush so that the writer's last text is
        // in the file.
        const QByteArray cited = citations.citedJson();
        if (!writer->finish() || !md.flush() || !json.open(QIODevice::WriteOnly) || json.write(cited) != cited.size()
            || !json.flush())
            throw CompileError(QStringLiteral("The essay could not be written to the scratch folder %1.")
                                   .arg(dir->path())
                                   .toStdString());
        // Copied out before the block ends and citations is destroyed.
        unknown = citations.unknown();
    }
    QStringList arguments{markdown,
                          QStringLiteral("--from=markdown-smart"), // the writer's quotes and dashes as typed
                          QStringLiteral("--to=") + QLatin1String(target->pandoc),
                          QStringLiteral("--standalone"),
                          QStringLiteral("--citeproc"),
                          QStringLiteral("--csl=") + style,
                          QStringLiteral("--bibliography=") + bibliography,
                          QStringLiteral("--resource-path=."),
                          QStringLiteral("--output=") + made};
    if (settings.contents)
        arguments << QStringLiteral("--toc");
    // The same condition that put a reference file in the folder passes it to pandoc; the two must
    // stay in step.
    if (!options.referenceDoc.isEmpty() || processed)
        arguments << QStringLiteral("--reference-doc=") + reference;
    if (pdf)
        arguments << QStringLiteral("--pdf-engine=") + engine;
    // Engines that print from HTML get the page setup as CSS, made from the same settings as the
    // reference document.
    if (pdf && PrintsHtml(engine)) {
        writeScratch(dir->filePath(QStringLiteral("page.css")), PageCss(settings));
        arguments << QStringLiteral("--css=page.css");
    }
    // pandoc runs in the scratch folder; its complaint text goes through failureText so the error
    // names the writer's own style or reference document.
    RunTool(pandoc, arguments, dir->path(), progress,
            [&options](const QString& words) { return failureText(words, options); });
    // For docx and odt with contents asked for, the headings pandoc wrote are put into its table
    // of contents afterwards. FillContents returns false when it cannot read, place or rewrite
    // them.
    if (processed && settings.contents && !FillContents(dir->filePath(made), word))
        throw CompileError(QStringLiteral("The table of contents could not be written into %1.")
                               .arg(dir->filePath(made))
                               .toStdString());
    QFile result(dir->filePath(made));
    if (!result.open(QIODevice::ReadOnly))
        throw CompileError(QStringLiteral("pandoc wrote no file (%1).").arg(result.errorString()).toStdString());
    // The output is touched only here, after pandoc and FillContents have both succeeded, so any
    // earlier failure leaves an existing file as it was.
    ReplaceFileWith(output, result);
    return unknown;
}

} // namespace exporter
