#include "sources/sourcefiles.h"

#include "db/notes.h"
#include "db/sources.h"
#include "platform/files/outsidefile.h"
#include "platform/files/workfile.h"
#include "sources/bibtexfiles.h"
#include "sources/csljson.h"
#include "sources/ris.h"
#include "sources/sourcerow.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <bibutils/bibutils.h>

namespace sources {

namespace {

struct Bibl {
    bibl b;
    param p;
    explicit Bibl(int read)
    {
        bibl_init(&b);
        bibl_initparams(&p, read, BIBL_MODSOUT, const_cast<char*>("thesaro"));
        p.charsetin = BIBL_CHARSET_UNICODE;
        p.utf8in = 1;
        p.charsetout = BIBL_CHARSET_UNICODE;
        p.utf8out = 1;
        p.latexout = 0;
        p.utf8bom = 0;
        p.verbose = 0;
    }
    ~Bibl()
    {
        bibl_free(&b);
        bibl_freeparams(&p);
    }
    Bibl(const Bibl&) = delete;
    Bibl& operator=(const Bibl&) = delete;
};

QString valueAt(fields* f, int i)
{
    return QString::fromUtf8(static_cast<const char*>(fields_value(f, i, FIELDS_CHRP_NOUSE)));
}
QString tagAt(fields* f, int i)
{
    return QString::fromUtf8(static_cast<const char*>(fields_tag(f, i, FIELDS_CHRP_NOUSE)));
}

// A name as libbibutils gives it — "King|Martin|Luther||Jr." — as the project keeps it:
// "King, Martin Luther, Jr."; a name without parts is an institution's: "{…}".
QString personName(const QString& stored)
{
    if (!stored.contains(QLatin1Char('|'))) // one word ("Aristotle") is a name as it stands
        return stored.trimmed().contains(QLatin1Char(' ')) ? QLatin1Char('{') + stored.trimmed() + QLatin1Char('}')
                                                           : stored.trimmed();
    const QString suffix = stored.section(QStringLiteral("||"), 1).trimmed();
    const QStringList parts = stored.section(QStringLiteral("||"), 0, 0).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QString name = parts.value(0);
    if (parts.size() > 1)
        name += QStringLiteral(", ") + parts.mid(1).join(QLatin1Char(' '));
    if (!suffix.isEmpty())
        name += QStringLiteral(", ") + suffix;
    return name;
}

// The names of a field as written, for a field the library did not read: "{World
// Health Organization} and King, Jr., Martin Luther" as the project keeps them.
QString namesFromTeX(const QString& written)
{
    QString value = written.trimmed();
    if (value.startsWith(QLatin1Char('{')) && value.endsWith(QLatin1Char('}')))
        value = value.mid(1, value.size() - 2);
    QStringList names;
    for (const QString& n : NamesIn(value))
        names << (IsCorporate(n) ? QLatin1Char('{') + PlainTeX(n) + QLatin1Char('}')
                                 : InvertedName(ParseName(PlainTeX(n))));
    return names.join(QStringLiteral(" and "));
}

// libbibutils says what it skips on the standard error; the program says what matters
// itself, so nothing reaches a terminal raw while the library reads.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
    ~QuietStderr()
    {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

// One reference as the library read it, with its entry as the file writes it.
SourceRow sourceOf(fields* f, const BibTeXEntry& entry)
{
    SourceRow s(FieldCount);
    QStringList authors, editors, compilers, translators;
    QString title, subtitle, hostTitle, hostSubtitle;
    const bool compilerIsEditorA = entry.values.contains(QLatin1String("editoratype"));
    for (int i = 0; i < fields_num(f); ++i) {
        const QString tag = tagAt(f, i);
        const QString value = valueAt(f, i);
        const int level = fields_level(f, i);
        if (tag == QLatin1String("REFNUM"))
            s[ShortName] = value;
        else if (tag.startsWith(QLatin1String("AUTHOR")) && level == LEVEL_MAIN)
            authors << personName(value);
        else if (tag.startsWith(QLatin1String("EDITOR")))
            editors << personName(value);
        else if (tag.startsWith(QLatin1String("COMPILER"))
                 || (compilerIsEditorA && tag.startsWith(QLatin1String("REDACTOR"))))
            compilers << personName(value);
        else if (tag.startsWith(QLatin1String("TRANSLATOR")))
            translators << personName(value);
        else if (tag == QLatin1String("TITLE") && level == LEVEL_MAIN)
            title = value;
        else if (tag == QLatin1String("SUBTITLE") && level == LEVEL_MAIN)
            subtitle = value;
        else if (tag == QLatin1String("TITLE") && level > LEVEL_MAIN && hostTitle.isEmpty())
            hostTitle = value;
        else if (tag == QLatin1String("SUBTITLE") && level > LEVEL_MAIN && hostSubtitle.isEmpty())
            hostSubtitle = value;
        else if (tag == QLatin1String("VOLUME") && s[Volumes].isEmpty())
            s[Volumes] = value;
        else if ((tag == QLatin1String("ADDRESS") || tag == QLatin1String("ADDRESS:PUBLISHER")
                  || tag == QLatin1String("LOCATION"))
                 && s[Place].isEmpty())
            s[Place] = value;
        else if (tag == QLatin1String("PUBLISHER") && s[Publisher].isEmpty())
            s[Publisher] = value;
        else if ((tag == QLatin1String("DATE:YEAR") || tag == QLatin1String("PARTDATE:YEAR")) && s[Year].isEmpty())
            s[Year] = value;
        else if (tag == QLatin1String("ISBN") || tag == QLatin1String("ISBN13") || tag == QLatin1String("SERIALNUMBER")
                 || tag == QLatin1String("ISSN"))
            s[Isbn] = value;
    }
    // The journal's or book's title as the entry names it: the library reads it only for
    // the entry types it knows, and may give the series in its place.
    for (const auto& [name, subname] :
         {std::pair{"journaltitle", "journalsubtitle"}, std::pair{"journal", ""},
          std::pair{"booktitle", "booksubtitle"}, std::pair{"maintitle", "mainsubtitle"}}) {
        if (entry.values.contains(QLatin1String(name))) {
            hostTitle = PlainTeX(entry.values.value(QLatin1String(name)));
            hostSubtitle = PlainTeX(entry.values.value(QLatin1String(subname)));
            break;
        }
    }
    // The library leaves an article's publisher out; a thesis' or a report's institution
    // is its publisher. For entry types it does not know (@mvbook) it loses the place
    // and the date, and it never reads a count of volumes.
    const auto fromEntry = [&](int field, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (s[field].isEmpty() && entry.values.contains(QLatin1String(name)))
                s[field] = PlainTeX(entry.values.value(QLatin1String(name)));
        }
    };
    fromEntry(Publisher, {"publisher", "institution", "school"});
    fromEntry(Place, {"location", "address"});
    if (s[Year].isEmpty()) {
        static const QRegularExpression year(QStringLiteral(R"(^\s*(-?\d{1,4})\b)"));
        for (const char* name : {"date", "year"})
            if (const QRegularExpressionMatch m = year.match(entry.values.value(QLatin1String(name)));
                s[Year].isEmpty() && m.hasMatch())
                s[Year] = m.captured(1);
    }
    if (s[Volumes].isEmpty() && !entry.values.value(QLatin1String("volumes")).trimmed().isEmpty())
        s[Volumes] = PlainTeX(entry.values.value(QLatin1String("volumes"))).trimmed() + QStringLiteral(" vols.");
    // An entry that takes fields from another (crossref) is given the other's subtitle
    // joined to its own by the library.
    if (entry.values.contains(QLatin1String("crossref")))
        subtitle = PlainTeX(entry.values.value(QLatin1String("subtitle")));
    if (!subtitle.isEmpty())
        title += QStringLiteral(": ") + subtitle;
    if (!hostSubtitle.isEmpty())
        hostTitle += QStringLiteral(": ") + hostSubtitle;
    s[Type] = TypeOfBibTeX(entry.type, entry.subtype);
    // The title of the work a part appears in (a journal, a book), or the main title of
    // a volume; a whole work's other title is its series, which the project does not keep.
    const bool host =
        !hostTitle.isEmpty() && (KindOf(s[Type]).part || entry.values.contains(QLatin1String("maintitle")));
    s[Article] = host ? title : QString();
    s[Title] = host ? hostTitle : title;
    s[Author] = authors.join(QStringLiteral(" and "));
    s[Editor] = editors.join(QStringLiteral(" and "));
    s[Compiler] = compilers.join(QStringLiteral(" and "));
    s[Translator] = translators.join(QStringLiteral(" and "));
    // The library reads some names only for the entry types it knows.
    for (const auto& [field, name] : {std::pair{Author, "author"}, std::pair{Editor, "editor"},
                                      std::pair{Translator, "translator"}, std::pair{Compiler, "editora"}}) {
        if (s[field].isEmpty() && entry.values.contains(QLatin1String(name)))
            s[field] = namesFromTeX(entry.values.value(QLatin1String(name)));
    }
    // The library turns a straight quote into a closing one: where the entry writes no
    // closing quote of its own (TeX's '' or the character), every one was straight.
    bool closingWritten = false;
    for (const QString& written : entry.values)
        closingWritten = closingWritten || written.contains(QStringLiteral("''")) || written.contains(QChar(0x201D))
                         || written.contains(QStringLiteral("\\mkbibquote"))
                         || written.contains(QStringLiteral("\\enquote"));
    for (QString& value : s) {
        value.replace(QChar(kStraightQuote), QLatin1Char('"'));
        if (!closingWritten)
            value.replace(QChar(0x201D), QLatin1Char('"'));
    }
    return s;
}

qsizetype filled(const SourceRow& s)
{
    qsizetype n = 0;
    for (const QString& v : s)
        n += !v.isEmpty();
    return n;
}

// The references of a piece of a file as one reader of the library reads them, in
// order, by key.
QList<SourceRow> readPiece(QByteArray& piece, int reader, const QList<BibTeXEntry>& entries, const QString& path)
{
    Bibl in(reader);
    FILE* fp = fmemopen(piece.data(), size_t(piece.size()), "r");
    if (!fp)
        throw SourceFileError(QStringLiteral("%1 could not be read.").arg(path).toStdString());
    {
        const QuietStderr quiet;
        bibl_read(&in.b, fp, QFile::encodeName(path).data(), &in.p);
    }
    std::fclose(fp);
    QList<SourceRow> rows(entries.size());
    qsizetype next = 0;
    for (long i = 0; i < in.b.n; ++i) {
        const QString key = QString::fromUtf8(
            static_cast<const char*>(fields_findv(in.b.ref[i], LEVEL_MAIN, FIELDS_CHRP_NOUSE, "REFNUM")));
        while (next < entries.size() && entries[next].key != key)
            ++next; // an entry the reader skipped
        if (next == entries.size())
            break;
        rows[next] = sourceOf(in.b.ref[i], entries[next]);
        ++next;
    }
    return rows;
}

// The text of a file as UTF-8: one written in Windows' western code page is converted.
QByteArray utf8Of(const QByteArray& raw)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(raw);
    if (!utf8.hasError())
        return raw;
    QStringDecoder western("windows-1252");
    if (!western.isValid())
        western = QStringDecoder(QStringConverter::Latin1);
    return QString(western(raw)).toUtf8();
}

// Every source of a BibTeX or BibLaTeX file, each read by the reader that understands
// more of it: BibLaTeX's date, location and journaltitle are lost to a BibTeX reading,
// and a BibLaTeX reading misses what only BibTeX names.
QList<SourceRow> readBibTeX(QByteArray& text, const QString& path, const SourceProgress& progress)
{
    text = LettersFromTeX(text);
    const BibTeXLayout layout = ScanBibTeX(text, QFileInfo(path).fileName());
    CheckSourceCount(layout.entries.size(), QFileInfo(path).fileName());
    QList<SourceRow> rows;
    const qint64 total = layout.entries.size();
    constexpr qsizetype kPiece = 256;
    for (qsizetype first = 0; first < total; first += kPiece) {
        if (progress)
            progress(first, total); // may throw to cancel: nothing is added
        QByteArray piece = layout.strings;
        const QList<BibTeXEntry> entries = layout.entries.mid(first, kPiece);
        for (const BibTeXEntry& e : entries)
            piece.append(QByteArrayView(text).sliced(e.begin, e.end - e.begin)).append('\n');
        QByteArray again = piece;
        const QList<SourceRow> bibtex = readPiece(piece, BIBL_BIBTEXIN, entries, path);
        const QList<SourceRow> biblatex = readPiece(again, BIBL_BIBLATEXIN, entries, path);
        for (qsizetype e = 0; e < entries.size(); ++e) {
            const SourceRow& richer = filled(biblatex[e]) >= filled(bibtex[e]) ? biblatex[e] : bibtex[e];
            if (!richer.isEmpty())
                rows << richer;
        }
    }
    return rows;
}

// The short name of a source its file gives no key (RIS often does not), as a writer
// would cite it: "Sears 2013", by its first maker or the first words of its title.
QString nameFor(const SourceRow& s)
{
    QString lead;
    for (const int field : {db::Author, db::Editor}) {
        const QStringList names = NamesIn(s[field]);
        if (lead.isEmpty() && !names.isEmpty())
            lead = ParseName(names.first()).family;
    }
    if (lead.isEmpty()) {
        const QString title = s[db::Article].trimmed().isEmpty() ? s[db::Title] : s[db::Article];
        lead = title.section(QLatin1Char(':'), 0, 0)
                   .split(QLatin1Char(' '), Qt::SkipEmptyParts)
                   .mid(0, 3)
                   .join(QLatin1Char(' '));
    }
    const QString name = (lead + QLatin1Char(' ') + s[db::Year].left(4)).simplified();
    return name.isEmpty() ? QStringLiteral("Source") : name;
}

// A short name no source has yet: "name", else "name (2)" …
QString distinct(const QString& wanted, QSet<QString>& taken)
{
    QString name = wanted;
    for (int n = 2; taken.contains(name.toCaseFolded()); ++n)
        name = wanted + QStringLiteral(" (%1)").arg(n);
    taken.insert(name.toCaseFolded());
    return name;
}

} // namespace

std::optional<SourceFormat> SourceFormatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("bib") || suffix == QLatin1String("bibtex"))
        return SourceFormat::BibTeX;
    if (suffix == QLatin1String("ris"))
        return SourceFormat::Ris;
    if (suffix == QLatin1String("json"))
        return SourceFormat::CslJson;
    return std::nullopt;
}

void CheckSourceCount(qsizetype count, const QString& name)
{
    if (count > kMaxSources)
        throw SourceFileError(QStringLiteral("%1 holds more than %2 sources: no reference library is that large.")
                                  .arg(name, QLocale(QLocale::English).toString(kMaxSources))
                                  .toStdString());
}

QList<SourceRow> ReadSourceFile(const QString& path, SourceFormat format, const SourceProgress& progress)
{
    const QString name = QFileInfo(path).fileName();
    QByteArray text;
    try {
        text = utf8Of(files::ReadRegular(path, kMaxFile));
    } catch (const files::ReadRefused& e) {
        if (e.tooLarge())
            throw SourceFileError(QStringLiteral("%1 is larger than %2 MB: no sources file is that long.")
                                      .arg(name, QString::number(kMaxFile >> 20))
                                      .toStdString());
        throw SourceFileError(QStringLiteral("%1 could not be read: %2").arg(path, e.reason()).toStdString());
    }
    const QList<SourceRow> sources = format == SourceFormat::BibTeX ? readBibTeX(text, path, progress)
                                     : format == SourceFormat::Ris  ? ReadRis(text, name)
                                                                    : ReadCslJson(text, name);
    if (sources.isEmpty()) {
        const QString kind = format == SourceFormat::BibTeX ? QStringLiteral("BibTeX")
                             : format == SourceFormat::Ris  ? QStringLiteral("RIS")
                                                            : QStringLiteral("CSL JSON");
        throw SourceFileError(QStringLiteral("%1 holds no %2 sources.").arg(name, kind).toStdString());
    }
    return sources;
}

SourceImport ImportSources(const jet::Database& db, const QString& path, SourceFormat format,
                           const SourceProgress& progress)
{
    const QList<SourceRow> sources = ReadSourceFile(path, format, progress);

    QSet<QString> taken;
    for (const QString& name : db::SourceList(db))
        taken.insert(name.toCaseFolded());
    SourceImport result;
    QList<SourceRow> added;
    for (SourceRow s : sources) {
        const QString wanted = s[ShortName];
        s[ShortName] = distinct(wanted.isEmpty() ? nameFor(s) : wanted, taken);
        result.renamed += s[ShortName] != wanted;
        added << s;
    }
    db::AddSources(db, added);
    result.added = int(added.size());
    if (progress)
        progress(result.added, result.added);
    return result;
}

int ExportSources(const jet::Database& db, const QString& path, SourceFormat format)
{
    const QList<SourceRow> sources = db::ReadSources(db, db::SourceOrder::ByShortName);
    QStringList keys;
    for (const SourceRow& s : sources)
        keys << s[ShortName];
    const QByteArray bytes = format == SourceFormat::BibTeX ? WriteBibTeX(sources)
                             : format == SourceFormat::Ris  ? WriteRis(sources)
                                                            : WriteCslJson(sources, keys);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        throw SourceFileError(
            QStringLiteral("%1 could not be written: %2").arg(path, file.errorString()).toStdString());
    files::syncFolder(QFileInfo(path).absolutePath()); // the new name is on the disk too
    return int(sources.size());
}

} // namespace sources
