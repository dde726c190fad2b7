#include "biblio/sourcefiles.h"

#include "platform/files/workfile.h"
#include "platform/jet/jeterror.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QRegularExpression>
#include <QStringList>
#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include <bibutils/bibutils.h>
extern "C" { // this header of the library does not say so itself
#include <bibutils/name.h>
}

namespace biblio {

namespace {

// The fields of tblSources, in the order the statements name them.
enum Field { ShortName, Type, Author, Editor, Compiler, Translator, Article, Title, Volumes, Place, Publisher, Year, Isbn, FieldCount };
const char* const kColumns[FieldCount] = {"SourceShortName", "SourceType", "Author", "Editor", "Compiler", "Translator",
                                          "ArticleTitle", "SourceTitle", "Volumes", "PlacePublished", "Publisher",
                                          "YearPublished", "ISBN"};

// Reference types both ways: the reference manager's (BibTeX and RIS, as libbibutils
// names them) and the project's source types.
struct TypeName {
    const char* internal;
    const char* sourceType;
};
// The genres libbibutils gives every format's references alike, then the types of
// the formats themselves.
const TypeName kGenres[] = {
    {"journal article", "Journal article"}, {"magazine article", "Magazine article"},
    {"newspaper article", "Newspaper article"}, {"book chapter", "Chapter in a book"},
    {"conference publication", "Conference paper"}, {"report", "Report"}, {"technical report", "Report"},
    {"thesis", "Thesis"}, {"ph.d. thesis", "Thesis"}, {"masters thesis", "Thesis"}, {"web page", "Web page"},
    {"encyclopedia entry", "Encyclopedia entry"}, {"book", "Book"},
};
const TypeName kTypes[] = {
    {"BOOK", "Book"},         {"INBOOK", "Chapter in a book"}, {"INCOLLECTION", "Chapter in a book"},
    {"CHAP", "Chapter in a book"}, {"ARTICLE", "Journal article"}, {"JOUR", "Journal article"},
    {"MGZN", "Magazine article"}, {"NEWS", "Newspaper article"}, {"INPROCEEDINGS", "Conference paper"},
    {"CONF", "Conference paper"}, {"CPAPER", "Conference paper"}, {"TECHREPORT", "Report"}, {"REPORT", "Report"},
    {"RPRT", "Report"}, {"PHDTHESIS", "Thesis"}, {"MASTERSTHESIS", "Thesis"}, {"THES", "Thesis"},
    {"ELEC", "Web page"}, {"ONLINE", "Web page"}, {"ELECTRONIC", "Web page"}, {"ENCYC", "Encyclopedia entry"},
};

struct Bibl {
    bibl b;
    param p;
    Bibl(int read, int write)
    {
        bibl_init(&b);
        bibl_initparams(&p, read, write, const_cast<char*>("thesaro"));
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

QString valueAt(fields* f, int i) { return QString::fromUtf8(static_cast<const char*>(fields_value(f, i, FIELDS_CHRP_NOUSE))); }
QString tagAt(fields* f, int i) { return QString::fromUtf8(static_cast<const char*>(fields_tag(f, i, FIELDS_CHRP_NOUSE))); }

// "Smith|Ann|B." as a person is written: "Smith, Ann B."
QString personName(const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return parts.value(0);
    return parts[0] + QStringLiteral(", ") + parts.mid(1).join(QLatin1Char(' '));
}

// The names of a field as the project keeps them: "Smith, Ann and Jones, Bob".
QStringList namesIn(const QString& field)
{
    QStringList names;
    for (QString n : field.split(QRegularExpression(QStringLiteral("\\s+and\\s+|;")), Qt::SkipEmptyParts)) {
        n = n.trimmed();
        if (!n.isEmpty())
            names << n;
    }
    return names;
}

// What a sources file may hold before it is refused: libbibutils reads nested braces by
// recursion and holds the whole file, so neither may grow without bound.
constexpr int kMaxDepth = 64;
constexpr qsizetype kMaxField = 1 << 20;
constexpr qsizetype kMaxFile = 64 << 20;

// Where a file's entries lie: the library reads them a few hundred at a time (reading
// a whole file at once costs it time that grows with the square of the entries), each
// piece with the file's @string definitions before it.
struct Layout {
    QList<std::pair<qsizetype, qsizetype>> entries; // [begin, end) of each source
    QByteArray strings;                             // every @string entry, in order
};

// Reads a BibTeX file as BibTeX counts it, before the library sees it: an entry is "@",
// its type, "{" or "(", a key, then fields "name = value" joined by commas, each value
// braced, quoted or a word, parts joined by "#"; braces count wherever they stand
// ("\}" too). Whatever does not fit is refused with its line.
class BibTeXScan {
public:
    BibTeXScan(const QByteArray& text, const QString& name) : t_(text), name_(name) {}

    Layout run()
    {
        Layout layout;
        while (skipComment()) {
            const int entryLine = line_;
            const qsizetype begin = i_;
            ++i_; // '@'
            skipSpace();
            const QByteArray type = word().toLower();
            if (type.isEmpty())
                fail(QStringLiteral("line %1 has an \"@\" with no entry type after it").arg(entryLine));
            skipSpace();
            if (at() != '{' && at() != '(')
                fail(QStringLiteral("line %1: the entry \"@%2\" does not open with \"{\"").arg(line_).arg(QString::fromUtf8(type)));
            const char close = at() == '{' ? '}' : ')';
            ++i_;
            if (type == "comment") {
                skipValue(entryLine, false);
                continue;
            }
            if (type == "preamble") { // TeX for the printed list: no source
                fields(entryLine, close);
                continue;
            }
            if (type != "string") {
                const qsizetype keyStart = i_;
                while (!atEnd() && at() != ',' && at() != close && !std::isspace(static_cast<unsigned char>(at())))
                    step();
                if (i_ == keyStart)
                    fail(QStringLiteral("line %1: the entry has no key").arg(line_));
                skipSpace();
                if (at() == ',')
                    ++i_;
            }
            fields(entryLine, close);
            if (type == "string")
                layout.strings += t_.mid(begin, i_ - begin) + '\n';
            else
                layout.entries.append({begin, i_});
        }
        return layout;
    }

private:
    char at() const { return i_ < t_.size() ? t_[i_] : '\0'; }
    bool atEnd() const { return i_ >= t_.size(); }

    // what: "line 3 closes …", "the entry that starts on line 3 …".
    [[noreturn]] void fail(const QString& what) const
    {
        throw SourceFileError(QStringLiteral("%1: %2.").arg(name_, what).toStdString());
    }
    [[noreturn]] void unclosed(int entryLine) const
    {
        fail(QStringLiteral("the entry that starts on line %1 is never closed").arg(entryLine));
    }

    // Moves one character on, counting lines; a NUL is refused wherever it stands.
    void step()
    {
        if (t_[i_] == '\n')
            ++line_;
        else if (t_[i_] == '\0')
            fail(QStringLiteral("line %1 holds a NUL character").arg(line_));
        ++i_;
    }

    void skipSpace()
    {
        while (!atEnd() && std::isspace(static_cast<unsigned char>(at())))
            step();
    }

    // Text between entries is a comment, braces and all, as long as it closes only
    // what it opened; false at the end of the file.
    bool skipComment()
    {
        int depth = 0;
        while (!atEnd() && at() != '@') {
            if (at() == '{')
                ++depth;
            else if (at() == '}' && --depth < 0)
                fail(QStringLiteral("line %1 closes a brace that was never opened").arg(line_));
            step();
        }
        return !atEnd();
    }

    QByteArray word()
    {
        const qsizetype start = i_;
        while (!atEnd() && (std::isalnum(static_cast<unsigned char>(at())) || QByteArrayView("_-:./+").contains(at())))
            ++i_;
        return t_.mid(start, i_ - start);
    }

    // A braced value from just inside its opening brace, or a quoted one from just past
    // its quote, to just past its end: braces count in both, and a quoted value ends at a
    // quote outside them.
    void skipValue(int openLine, bool quoted)
    {
        const qsizetype start = i_;
        int depth = quoted ? 0 : 1;
        for (;;) {
            if (quoted && depth == 0 && at() == '"') {
                ++i_;
                return;
            }
            if (atEnd() || (quoted && depth == 0 && at() == '}'))
                fail((quoted ? QStringLiteral("the quoted field that starts on line %1 is never closed")
                             : QStringLiteral("the braces opened on line %1 are never closed"))
                         .arg(openLine));
            if (at() == '{' && ++depth > kMaxDepth)
                tooDeep();
            const bool closed = at() == '}' && --depth == 0 && !quoted;
            step();
            if (i_ - start > kMaxField)
                tooLong(openLine);
            if (closed)
                return;
        }
    }

    [[noreturn]] void tooDeep() const { fail(QStringLiteral("line %1 nests braces more than %2 deep").arg(line_).arg(kMaxDepth)); }
    [[noreturn]] void tooLong(int openLine) const
    {
        fail(QStringLiteral("the field that starts on line %1 is longer than %2 MB").arg(openLine).arg(kMaxField >> 20));
    }

    void value()
    {
        for (;;) {
            skipSpace();
            const int valueLine = line_;
            if (at() == '{') {
                ++i_;
                skipValue(valueLine, false);
            } else if (at() == '"') {
                ++i_;
                skipValue(valueLine, true);
            } else if (word().isEmpty()) {
                fail(QStringLiteral("line %1: a field has no value").arg(line_));
            }
            skipSpace();
            if (at() != '#')
                return;
            ++i_;
        }
    }

    // The fields of an entry, up to and past its closing brace.
    void fields(int entryLine, char close)
    {
        for (;;) {
            skipSpace();
            if (atEnd())
                unclosed(entryLine);
            if (at() == close) {
                ++i_;
                return;
            }
            if (at() == ',') {
                ++i_;
                continue;
            }
            if (at() == '"' || at() == '{') { // @preamble and a bare value
                value();
                continue;
            }
            if (word().isEmpty())
                unclosed(entryLine);
            skipSpace();
            if (at() != '=')
                fail(QStringLiteral("line %1: a field name is not followed by \"=\"").arg(line_));
            ++i_;
            value();
        }
    }

    const QByteArray& t_;
    const QString& name_;
    qsizetype i_ = 0;
    int line_ = 1;
};

// A file's line where something goes wrong: an entry that is never closed, a field
// nested too deep, a record ended that never began.
Layout checkClosed(const QByteArray& text, SourceFormat format, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (format == SourceFormat::BibTeX)
        return BibTeXScan(text, name).run();
    // RIS: every record from "TY  -" ends with "ER  -".
    Layout layout;
    bool open = false;
    int line = 1, entryLine = 0;
    qsizetype at = 0;
    for (const QByteArray& l : text.split('\n')) {
        const qsizetype lineStart = at;
        at += l.size() + 1;
        const QByteArray tag = l.trimmed().left(2);
        if (l.contains('\0'))
            throw SourceFileError(QStringLiteral("%1: line %2: the file holds a NUL character.").arg(name).arg(line).toStdString());
        if (tag == "TY" && l.contains('-')) {
            if (open)
                throw SourceFileError(QStringLiteral("%1: the record that starts on line %2 has no end (ER  -).").arg(name).arg(entryLine).toStdString());
            open = true;
            entryLine = line;
            layout.entries.append({lineStart, lineStart});
        } else if (tag == "ER" && l.contains('-')) {
            if (!open)
                throw SourceFileError(QStringLiteral("%1: line %2: \"ER  -\" ends a record that never began (TY  -).").arg(name).arg(line).toStdString());
            open = false;
            layout.entries.last().second = std::min(at, text.size());
        }
        ++line;
    }
    if (open)
        throw SourceFileError(QStringLiteral("%1: the record that starts on line %2 has no end (ER  -).").arg(name).arg(entryLine).toStdString());
    return layout;
}

// libbibutils says what it skips on the standard error; the program says what matters
// itself, so nothing reaches a terminal raw while the library reads or writes.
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

// One reference as the project's fields.
QStringList sourceOf(fields* f)
{
    QStringList s(FieldCount);
    QStringList authors, editors, compilers, translators;
    QString title, subtitle, hostTitle, hostSubtitle, internalType;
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
        else if (tag.startsWith(QLatin1String("COMPILER")))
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
        else if ((tag == QLatin1String("ADDRESS") || tag == QLatin1String("ADDRESS:PUBLISHER")) && s[Place].isEmpty())
            s[Place] = value;
        else if (tag == QLatin1String("PUBLISHER") && s[Publisher].isEmpty())
            s[Publisher] = value;
        else if ((tag == QLatin1String("DATE:YEAR") || tag == QLatin1String("PARTDATE:YEAR")) && s[Year].isEmpty())
            s[Year] = value;
        else if (tag == QLatin1String("ISBN") || tag == QLatin1String("ISBN13") || tag == QLatin1String("SERIALNUMBER"))
            s[Isbn] = value;
        else if (tag == QLatin1String("INTERNAL_TYPE"))
            internalType = value.toUpper();
        else if (tag.startsWith(QLatin1String("GENRE")) && level == LEVEL_MAIN && s[Type].isEmpty()) {
            for (const TypeName& g : kGenres) {
                if (value.compare(QLatin1String(g.internal), Qt::CaseInsensitive) == 0)
                    s[Type] = QString::fromLatin1(g.sourceType);
            }
        }
    }
    if (!subtitle.isEmpty())
        title += QStringLiteral(": ") + subtitle;
    if (!hostSubtitle.isEmpty())
        hostTitle += QStringLiteral(": ") + hostSubtitle;
    // A work inside another (an article, a chapter) has the other's title as its source title.
    if (!hostTitle.isEmpty()) {
        s[Article] = title;
        s[Title] = hostTitle;
    } else {
        s[Title] = title;
    }
    s[Author] = authors.join(QStringLiteral(" and "));
    s[Editor] = editors.join(QStringLiteral(" and "));
    s[Compiler] = compilers.join(QStringLiteral(" and "));
    s[Translator] = translators.join(QStringLiteral(" and "));
    for (const TypeName& t : kTypes) {
        if (s[Type].isEmpty() && internalType == QLatin1String(t.internal))
            s[Type] = QString::fromLatin1(t.sourceType);
    }
    return s;
}

// A short name no source has yet: "name", else "name (2)" …
QString distinct(const QString& wanted, QSet<QString>& taken)
{
    QString name = wanted.isEmpty() ? QStringLiteral("Source") : wanted;
    for (int n = 2; taken.contains(name.toCaseFolded()); ++n)
        name = (wanted.isEmpty() ? QStringLiteral("Source") : wanted) + QStringLiteral(" (%1)").arg(n);
    taken.insert(name.toCaseFolded());
    return name;
}

void add(fields* f, const char* tag, const QString& value, int level = LEVEL_MAIN)
{
    if (!value.trimmed().isEmpty())
        fields_add(f, tag, value.trimmed().toUtf8().constData(), level);
}

void addNames(fields* f, const char* tag, const QString& names)
{
    for (const QString& n : namesIn(names))
        add_name(f, tag, n.toUtf8().constData(), LEVEL_MAIN, nullptr, nullptr);
}

// One source as a reference: a work inside another when it has an article title.
fields* referenceOf(const QStringList& s)
{
    fields* f = fields_new();
    QString key = s[ShortName];
    key.replace(QRegularExpression(QStringLiteral("[\\s,{}%#~\\\\\"]")), QStringLiteral("_"));
    add(f, "REFNUM", key);
    addNames(f, "AUTHOR", s[Author]);
    addNames(f, "EDITOR", s[Editor]);
    addNames(f, "COMPILER", s[Compiler]);
    addNames(f, "TRANSLATOR", s[Translator]);
    const bool part = !s[Article].trimmed().isEmpty();
    const QString type = s[Type];
    const bool chapter = type == QLatin1String("Chapter in a book") || type == QLatin1String("Conference paper")
        || type == QLatin1String("Encyclopedia entry");
    if (part) {
        add(f, "TITLE", s[Article]);
        add(f, "TITLE", s[Title], LEVEL_HOST);
        add(f, "GENRE:MARC", chapter ? QStringLiteral("book") : QStringLiteral("periodical"), LEVEL_HOST);
        add(f, "ISSUANCE", chapter ? QStringLiteral("monographic") : QStringLiteral("continuing"), LEVEL_HOST);
        if (!chapter)
            add(f, "GENRE:BIBUTILS", QStringLiteral("journal article"));
    } else {
        add(f, "TITLE", s[Title]);
        add(f, "GENRE:MARC", QStringLiteral("book"));
        add(f, "ISSUANCE", QStringLiteral("monographic"));
    }
    add(f, "RESOURCE", QStringLiteral("text"));
    add(f, "VOLUME", s[Volumes]);
    add(f, "ADDRESS", s[Place]);
    add(f, "PUBLISHER", s[Publisher]);
    add(f, "DATE:YEAR", s[Year]);
    add(f, "ISBN", s[Isbn]);
    return f;
}


} // namespace

std::optional<SourceFormat> SourceFormatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("bib") || suffix == QLatin1String("bibtex"))
        return SourceFormat::BibTeX;
    if (suffix == QLatin1String("ris"))
        return SourceFormat::Ris;
    return std::nullopt;
}

SourceImport ImportSources(const jet::Database& db, const QString& path, SourceFormat format, const SourceProgress& progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SourceFileError(QStringLiteral("%1 could not be read: %2").arg(path, file.errorString()).toStdString());
    const QString name = QFileInfo(path).fileName();
    if (file.size() > kMaxFile)
        throw SourceFileError(QStringLiteral("%1 is larger than %2 MB: no sources file is that long.")
                                  .arg(name).arg(kMaxFile >> 20).toStdString());
    const QByteArray text = file.readAll();
    file.close();
    const Layout layout = checkClosed(text, format, path);
    const auto none = [&] {
        return SourceFileError(QStringLiteral("%1 holds no %2 sources.")
                                   .arg(name, format == SourceFormat::BibTeX ? QStringLiteral("BibTeX") : QStringLiteral("RIS"))
                                   .toStdString());
    };
    if (layout.entries.isEmpty())
        throw none();

    QSet<QString> taken;
    jet::Cursor names = db.openCursor(QStringLiteral("SELECT SourceShortName FROM tblSources"));
    while (names.next())
        taken.insert(names.text(0).toCaseFolded());

    QString columns, marks;
    for (int c = 0; c < FieldCount; ++c) {
        columns += QLatin1String(c ? ", " : "") + QLatin1String(kColumns[c]);
        marks += QLatin1String(c ? ", ?" : "?");
    }
    const QString insert = QStringLiteral("INSERT INTO tblSources (%1) VALUES (%2)").arg(columns, marks);
    SourceImport result;
    const qint64 total = layout.entries.size();
    jet::Transaction transaction(db);
    constexpr qsizetype kPiece = 256;
    for (qsizetype first = 0; first < total; first += kPiece) {
        if (progress)
            progress(first, total); // may throw to cancel: nothing is added
        QByteArray piece = layout.strings;
        const qsizetype last = std::min<qsizetype>(first + kPiece, total);
        for (qsizetype e = first; e < last; ++e)
            piece.append(QByteArrayView(text).sliced(layout.entries[e].first, layout.entries[e].second - layout.entries[e].first)).append('\n');
        Bibl in(format == SourceFormat::BibTeX ? BIBL_BIBTEXIN : BIBL_RISIN, BIBL_MODSOUT);
        FILE* fp = fmemopen(piece.data(), size_t(piece.size()), "r");
        if (!fp)
            throw SourceFileError(QStringLiteral("%1 could not be read.").arg(path).toStdString());
        int status = BIBL_OK;
        {
            const QuietStderr quiet;
            status = bibl_read(&in.b, fp, QFile::encodeName(path).data(), &in.p);
        }
        std::fclose(fp);
        if (status != BIBL_OK)
            throw none();
        for (long i = 0; i < in.b.n; ++i) {
            QStringList s = sourceOf(in.b.ref[i]);
            const QString wanted = s[ShortName];
            s[ShortName] = distinct(wanted, taken);
            result.renamed += s[ShortName] != wanted;
            QVariantList values;
            for (const QString& v : s)
                values << (v.isEmpty() ? QVariant() : QVariant(v));
            db.execute(insert, values);
            ++result.added;
        }
    }
    if (result.added == 0)
        throw none();
    transaction.commit();
    if (progress)
        progress(total, total);
    return result;
}

int ExportSources(const jet::Database& db, const QString& path, SourceFormat format)
{
    Bibl out(BIBL_MODSIN, format == SourceFormat::BibTeX ? BIBL_BIBTEXOUT : BIBL_RISOUT);
    QString columns;
    for (int c = 0; c < FieldCount; ++c)
        columns += QLatin1String(c ? ", " : "") + QLatin1String(kColumns[c]);
    jet::Cursor rows = db.openCursor(QStringLiteral("SELECT %1 FROM tblSources ORDER BY SourceShortName").arg(columns));
    while (rows.next()) {
        QStringList s;
        for (int c = 0; c < FieldCount; ++c)
            s << rows.text(c);
        bibl_addref(&out.b, referenceOf(s));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw SourceFileError(QStringLiteral("%1 could not be written: %2").arg(path, file.errorString()).toStdString());
    FILE* fp = fdopen(dup(file.handle()), "w");
    bool written = false;
    if (fp) {
        const QuietStderr quiet;
        written = bibl_write(&out.b, fp, &out.p) == BIBL_OK;
    }
    if (fp)
        std::fclose(fp);
    if (!written || !file.commit())
        throw SourceFileError(QStringLiteral("%1 could not be written.").arg(path).toStdString());
    files::syncFolder(QFileInfo(path).absolutePath()); // the new name is on the disk too
    return int(out.b.n);
}

} // namespace biblio
