/*
 * Translates the project's source types to and from the type names of BibTeX/BibLaTeX, RIS and
 * CSL, and splits and rebuilds the names of people in name fields. kKinds is the one table used
 * both ways; the alias tables are only consulted when reading a type. TypeOfBibTeX and TypeOfRis
 * try the type with its subtype, then the type alone, then the aliases. TypeOfCsl tries kKinds and
 * then the aliases, with no subtype. NamesIn cuts a field into names, ParseName cuts one name into
 * family, given and suffix or keeps a braced name whole, and InvertedName and Unbraced turn those
 * parts back into text.
 */
#include "sources/sourcerow.h"

#include <QRegularExpression>

namespace sources {

namespace {

// Each type once, as written; read back to the same type.
const SourceKind kKinds[] = {
    {"Book", "book", "", "BOOK", "", false, "book"},
    {"Chapter in a book", "incollection", "", "CHAP", "", true, "chapter"},
    {"Journal article", "article", "", "JOUR", "", true, "article-journal"},
    {"Magazine article", "article", "magazine", "MGZN", "", true, "article-magazine"},
    {"Newspaper article", "article", "newspaper", "NEWS", "", true, "article-newspaper"},
    {"Encyclopedia entry", "inreference", "", "ENCYC", "", true, "entry-encyclopedia"},
    {"Web page", "online", "", "ELEC", "", true, "webpage"},
    {"Report", "report", "", "RPRT", "", false, "report"},
    {"Thesis", "thesis", "", "THES", "", false, "thesis"},
    {"Conference paper", "inproceedings", "", "CPAPER", "", true, "paper-conference"},
    {"Interview", "misc", "interview", "GEN", "Interview", false, "interview"},
    {"Lecture", "misc", "lecture", "GEN", "Lecture", false, "speech"},
    {"Film or video", "video", "", "VIDEO", "", false, "motion_picture"},
    {"Sound recording", "audio", "", "SOUND", "", false, "song"},
    {"Letter", "letter", "", "PCOMM", "", false, "personal_communication"},
    {"Other", "misc", "", "GEN", "", false, "article"},
};

// Other names reference managers give the same kinds.
const std::pair<const char*, const char*> kBibTeXAliases[] = {
    {"inbook", "Chapter in a book"},
    {"bookinbook", "Chapter in a book"},
    {"suppbook", "Chapter in a book"},
    {"collection", "Book"},
    {"mvbook", "Book"},
    {"mvcollection", "Book"},
    {"proceedings", "Book"},
    {"mvproceedings", "Book"},
    {"booklet", "Book"},
    {"manual", "Book"},
    {"reference", "Book"},
    {"mvreference", "Book"},
    {"periodical", "Journal article"},
    {"suppperiodical", "Journal article"},
    {"conference", "Conference paper"},
    {"techreport", "Report"},
    {"phdthesis", "Thesis"},
    {"mastersthesis", "Thesis"},
    {"electronic", "Web page"},
    {"www", "Web page"},
    {"movie", "Film or video"},
    {"music", "Sound recording"},
    {"unpublished", "Other"},
};
// RIS codes that other managers use for kinds whose own code is in kKinds; only TypeOfRis reads
// them, after no kKinds row has matched.
const std::pair<const char*, const char*> kRisAliases[] = {
    {"JFULL", "Journal article"},
    {"EJOUR", "Journal article"},
    {"EBOOK", "Book"},
    {"EDBOOK", "Book"},
    {"ECHAP", "Chapter in a book"},
    {"CONF", "Conference paper"},
    {"DICT", "Encyclopedia entry"},
    {"WEB", "Web page"},
    {"MPCT", "Film or video"},
    {"MUSIC", "Sound recording"},
};
// CSL types read as the nearest kind; TypeOfCsl reaches them only when no kKinds csl value
// matched.
const std::pair<const char*, const char*> kCslAliases[] = {
    {"entry", "Encyclopedia entry"},
    {"entry-dictionary", "Encyclopedia entry"},
    {"post", "Web page"},
    {"post-weblog", "Web page"},
    {"broadcast", "Film or video"},
    {"pamphlet", "Book"},
    {"musical_score", "Book"},
};

} // namespace

// A linear, case-insensitive search of kKinds by the project's type name; the result refers into
// the static table, so it stays valid for the program's life.
const SourceKind& KindOf(const QString& sourceType)
{
    for (const SourceKind& k : kKinds) {
        if (sourceType.compare(QLatin1String(k.type), Qt::CaseInsensitive) == 0)
            return k;
    }
    // An unknown or empty type falls to the first row, Book, so callers always get a kind.
    return kKinds[0];
}

// Example: "article" with subtype "magazine" matches Magazine article in the first pass. "article"
// with "blog" fails there, and the second pass takes the first article row without a subtype,
// Journal article. "inbook" matches no row and the aliases give Chapter in a book.
QString TypeOfBibTeX(const QString& entryType, const QString& subtype)
{
    const QString type = entryType.toLower();
    for (const SourceKind& k : kKinds) {
        if (type == QLatin1String(k.bibtex) && subtype.compare(QLatin1String(k.subtype), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(k.type);
    }
    // Row order matters here: the first row with this entry type and an empty subtype wins.
    for (const SourceKind& k : kKinds) { // a subtype the program does not know
        if (type == QLatin1String(k.bibtex) && !*k.subtype)
            return QString::fromLatin1(k.type);
    }
    for (const auto& [alias, kind] : kBibTeXAliases) {
        if (type == QLatin1String(alias))
            return QString::fromLatin1(kind);
    }
    // Any non-empty type outside every table becomes "Other"; only an empty one gives an empty
    // string.
    return type.isEmpty() ? QString() : QStringLiteral("Other");
}

// Example: TY "GEN" with M3 "Lecture" gives Lecture. TY "gen" with an M3 of "Podcast" is
// upper-cased and, in the second pass, finds the only GEN row without an M3, which is Other. M3 is
// compared as given, without trimming.
QString TypeOfRis(const QString& ty, const QString& work)
{
    const QString type = ty.trimmed().toUpper();
    for (const SourceKind& k : kKinds) {
        if (type == QLatin1String(k.ris) && work.compare(QLatin1String(k.risWork), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(k.type);
    }
    for (const SourceKind& k : kKinds) {
        if (type == QLatin1String(k.ris) && !*k.risWork)
            return QString::fromLatin1(k.type);
    }
    for (const auto& [alias, kind] : kRisAliases) {
        if (type == QLatin1String(alias))
            return QString::fromLatin1(kind);
    }
    return type.isEmpty() ? QString() : QStringLiteral("Other");
}

// CSL "article" is the csl value of the Other row, so it reads back as Other and not as a journal
// article.
QString TypeOfCsl(const QString& type)
{
    const QString t = type.trimmed().toLower();
    for (const SourceKind& k : kKinds) {
        if (t == QLatin1String(k.csl))
            return QString::fromLatin1(k.type);
    }
    for (const auto& [alias, kind] : kCslAliases) {
        if (t == QLatin1String(alias))
            return QString::fromLatin1(kind);
    }
    return t.isEmpty() ? QString() : QStringLiteral("Other");
}

// Example: "3 vols." and "12 Volumes" give "3" and "12". A bare "2" has no volume word, does not
// match, and captured(1) returns an empty string.
QString VolumeCount(const QString& volumes)
{
    static const QRegularExpression count(QStringLiteral(R"(^\s*(\d+)\s*(?:vols?\.?|volumes?)\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return count.match(volumes).captured(1);
}

QStringList NamesIn(const QString& field)
{
    // "and" and ";" part names only outside braces: "{Smith and Sons}" is one name.
    QStringList names;
    QString name;
    int depth = 0;
    // Trims and drops empty pieces, so "Smith;; Jones", a trailing ";" or an empty field add no
    // empty names.
    const auto flush = [&] {
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
        name.clear();
    };
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        // Braces stay in the text of the name, so a braced corporate name keeps the braces that
        // IsCorporate looks for.
        if (c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char('}'))
            depth = std::max(0, depth - 1);
        if (depth == 0 && c == QLatin1Char(';')) {
            flush();
            continue;
        }
        // "and" splits only when whitespace comes before it and exactly one space comes after it.
        // " Anderson" compares "Ande" and stays inside the name. i += 4 leaves i on that trailing
        // space, and the loop's ++i steps past it.
        if (depth == 0 && c.isSpace() && field.mid(i + 1, 4).compare(QLatin1String("and "), Qt::CaseInsensitive) == 0) {
            flush();
            i += 4;
            continue;
        }
        name += c;
    }
    flush();
    return names;
}

bool IsCorporate(const QString& name)
{
    const QString n = name.trimmed();
    return n.startsWith(QLatin1Char('{')) && n.endsWith(QLatin1Char('}'));
}

namespace {

bool isSuffix(const QString& part)
{
    static const QRegularExpression suffix(QStringLiteral("^(Jr|Sr|Jun|Sen)\\.?$|^[IVX]+$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return suffix.match(part.trimmed()).hasMatch();
}

} // namespace

// Splits on commas. Example: "King, Martin Luther, Jr." has three parts whose second is no suffix,
// so the last branch gives family King, given "Martin Luther" and suffix "Jr.".
PersonName ParseName(const QString& name)
{
    PersonName p;
    // A braced name is not split at its commas: "{Smith, Jones and Co}" becomes the family "Smith,
    // Jones and Co".
    if (IsCorporate(name)) {
        p.family = Unbraced(name);
        p.corporate = true;
        return p;
    }
    QStringList parts = name.split(QLatin1Char(','));
    for (QString& part : parts)
        part = part.trimmed();
    // The last word is the family name: "Ludwig van Beethoven" gives family "Beethoven" and given
    // "Ludwig van".
    const auto givenFirst = [&p](const QString& words) {
        const qsizetype space = words.lastIndexOf(QLatin1Char(' '));
        p.family = space < 0 ? words : words.mid(space + 1);
        p.given = space < 0 ? QString() : words.left(space).trimmed();
    };
    if (parts.size() == 1) {
        givenFirst(parts[0]);
    } else if (parts.size() == 2 && isSuffix(parts[1])) { // "Martin Luther King, Jr."
        givenFirst(parts[0]);
        p.suffix = parts[1];
    } else if (parts.size() >= 3 && isSuffix(parts[1])) { // BibTeX's "King, Jr., Martin Luther"
        p.family = parts[0];
        p.suffix = parts[1];
        p.given = parts.mid(2).join(QStringLiteral(", "));
    } else {
        p.family = parts[0];
        p.given = parts[1];
        p.suffix = parts.mid(2).join(QStringLiteral(", "));
    }
    return p;
}

// Empty parts are skipped. The output parses back to the same parts: "King, Martin Luther, Jr."
// has three parts and goes through ParseName's last branch.
QString InvertedName(const PersonName& name)
{
    if (name.corporate)
        return name.family;
    QString out = name.family;
    if (!name.given.isEmpty())
        out += QStringLiteral(", ") + name.given;
    if (!name.suffix.isEmpty())
        out += QStringLiteral(", ") + name.suffix;
    return out;
}

QString Unbraced(const QString& name)
{
    const QString n = name.trimmed();
    // Only one outer pair of braces is removed, and the inside is trimmed; a name without braces
    // comes back trimmed.
    return IsCorporate(n) ? n.mid(1, n.size() - 2).trimmed() : n;
}

} // namespace sources
