#include "sources/bibtexfiles.h"

#include "sources/sourcefiles.h"

#include <QHash>
#include <QRegularExpression>
#include <cctype>
#include <vector>

namespace sources {

namespace {

// Reads a BibTeX file as BibTeX counts it, before the library sees it: an entry is "@",
// its type, "{" or "(", a key, then fields "name = value" joined by commas, each value
// braced, quoted or a word, parts joined by "#"; braces count wherever they stand
// ("\}" too). Whatever does not fit is refused with its line.
class BibTeXScan {
public:
    BibTeXScan(QByteArray& text, const QString& name) : t_(text), name_(name) {}

    BibTeXLayout run()
    {
        BibTeXLayout layout;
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
                fail(QStringLiteral("line %1: the entry \"@%2\" does not open with \"{\"")
                         .arg(line_)
                         .arg(QString::fromUtf8(type)));
            const char close = at() == '{' ? '}' : ')';
            ++i_;
            if (type == "comment") {
                skipValue(entryLine, false);
                continue;
            }
            if (type == "preamble") { // TeX for the printed list: no source
                fields(entryLine, close, nullptr);
                continue;
            }
            BibTeXEntry entry{begin, 0, QString::fromUtf8(type), {}, {}, {}};
            if (type != "string") {
                const qsizetype keyStart = i_;
                while (!atEnd() && at() != ',' && at() != close && !std::isspace(static_cast<unsigned char>(at())))
                    step();
                if (i_ == keyStart)
                    fail(QStringLiteral("line %1: the entry has no key").arg(line_));
                entry.key = QString::fromUtf8(t_.mid(keyStart, i_ - keyStart));
                skipSpace();
                if (at() == ',')
                    ++i_;
            }
            fields(entryLine, close, &entry);
            entry.end = i_;
            if (type == "string") {
                layout.strings += t_.mid(begin, i_ - begin) + '\n';
                macros_.insert(entry.values);
            } else {
                layout.entries.append(entry);
            }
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

    [[noreturn]] void tooDeep() const
    {
        fail(QStringLiteral("line %1 nests braces more than %2 deep").arg(line_).arg(kMaxDepth));
    }
    [[noreturn]] void tooLong(int openLine) const
    {
        fail(
            QStringLiteral("the field that starts on line %1 is longer than %2 MB").arg(openLine).arg(kMaxField >> 20));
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

    // The fields of an entry, up to and past its closing brace; their names, and the
    // entry's subtype, noted in `entry`. A "%" line between them is TeX's comment, as
    // BibLaTeX files have them: it is blanked out for the library.
    void fields(int entryLine, char close, BibTeXEntry* entry)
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
            if (at() == '%') {
                while (!atEnd() && at() != '\n') {
                    t_[i_] = ' ';
                    step();
                }
                continue;
            }
            if (at() == '"' || at() == '{') { // @preamble and a bare value
                value();
                continue;
            }
            const QString name = QString::fromUtf8(word()).toLower();
            if (name.isEmpty())
                unclosed(entryLine);
            skipSpace();
            if (at() != '=')
                fail(QStringLiteral("line %1: a field name is not followed by \"=\"").arg(line_));
            ++i_;
            skipSpace();
            const qsizetype valueStart = i_;
            value();
            if (entry) {
                entry->values.insert(name,
                                     expanded(QStringView(QString::fromUtf8(t_.mid(valueStart, i_ - valueStart)))));
                if (name == QLatin1String("entrysubtype"))
                    entry->subtype = PlainTeX(entry->values.value(name)).remove(QLatin1Char(' '));
            }
        }
    }

    // A value as the text it stands for: each part's braces or quotes taken off, the
    // parts joined, an @string's name (or a month's) replaced by its text. The value is
    // known to be well formed.
    QString expanded(QStringView value) const
    {
        QString out;
        qsizetype i = 0;
        const auto skipBlanks = [&] {
            while (i < value.size() && (value[i].isSpace() || value[i] == QLatin1Char('#')))
                ++i;
        };
        for (skipBlanks(); i < value.size(); skipBlanks()) {
            const QChar open = value[i];
            if (open == QLatin1Char('{') || open == QLatin1Char('"')) {
                qsizetype end = i + 1;
                for (int depth = 0; end < value.size(); ++end) {
                    if (value[end] == QLatin1Char('{'))
                        ++depth;
                    else if (value[end] == QLatin1Char('}') && --depth < 0)
                        break;
                    else if (open == QLatin1Char('"') && depth == 0 && value[end] == QLatin1Char('"'))
                        break;
                }
                out += value.sliced(i + 1, end - i - 1);
                i = end + 1;
                continue;
            }
            qsizetype end = i;
            while (end < value.size() && !value[end].isSpace() && value[end] != QLatin1Char('#'))
                ++end;
            const QString word = value.sliced(i, end - i).toString();
            out += macros_.value(word.toLower(), kMonths.value(word.toLower(), word));
            i = end;
            if (out.size() > kMaxField) // @strings made of @strings double at each step
                tooLong(line_);
        }
        return out;
    }

    static inline const QHash<QString, QString> kMonths{
        {QStringLiteral("jan"), QStringLiteral("January")},   {QStringLiteral("feb"), QStringLiteral("February")},
        {QStringLiteral("mar"), QStringLiteral("March")},     {QStringLiteral("apr"), QStringLiteral("April")},
        {QStringLiteral("may"), QStringLiteral("May")},       {QStringLiteral("jun"), QStringLiteral("June")},
        {QStringLiteral("jul"), QStringLiteral("July")},      {QStringLiteral("aug"), QStringLiteral("August")},
        {QStringLiteral("sep"), QStringLiteral("September")}, {QStringLiteral("oct"), QStringLiteral("October")},
        {QStringLiteral("nov"), QStringLiteral("November")},  {QStringLiteral("dec"), QStringLiteral("December")}};

    QByteArray& t_;
    const QString& name_;
    qsizetype i_ = 0;
    int line_ = 1;
    QHash<QString, QString> macros_; // the @strings so far, by name in lower case
};

} // namespace

BibTeXLayout ScanBibTeX(QByteArray& text, const QString& name) { return BibTeXScan(text, name).run(); }

QByteArray LettersFromTeX(const QByteArray& text)
{
    if (!text.contains('\\'))
        return text;
    static const QHash<QChar, char16_t> marks{{u'`', 0x300}, {u'\'', 0x301}, {u'^', 0x302}, {u'~', 0x303},
                                              {u'=', 0x304}, {u'u', 0x306},  {u'.', 0x307}, {u'"', 0x308},
                                              {u'r', 0x30A}, {u'H', 0x30B},  {u'v', 0x30C}, {u'd', 0x323},
                                              {u'c', 0x327}, {u'k', 0x328},  {u'b', 0x331}, {u't', 0x361}};
    // A symbol accent takes the letter after it; a letter accent a braced letter or one
    // after a blank. An escaped backslash before it is no accent.
    static const QRegularExpression accent(QStringLiteral(
        R"((?<!\\)\\(?:([`'^~=."])\s*(?:\{\s*(\\[ij]|[A-Za-z]+)\s*\}|(\\[ij]|[A-Za-z]))|([uvrHdckbt])(?:\s*\{\s*(\\[ij]|[A-Za-z]+)\s*\}|\s+(\\[ij]|[A-Za-z]))))"));
    static const QHash<QString, QString> named{{QStringLiteral("TeX"), QStringLiteral("TeX")},
                                               {QStringLiteral("LaTeX"), QStringLiteral("LaTeX")},
                                               {QStringLiteral("hyphen"), QStringLiteral("-")},
                                               {QStringLiteral("slash"), QStringLiteral("/")},
                                               {QStringLiteral("textquotedbl"), QString(QChar(kStraightQuote))}};
    static const QRegularExpression command(
        QStringLiteral(R"((?<!\\)\\(LaTeX|TeX|hyphen|slash|textquotedbl)(?![A-Za-z])(\{\})?)"));
    const QString in = QString::fromUtf8(text);
    QString out;
    out.reserve(in.size());
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator it = accent.globalMatch(in); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QChar mark = m.captured(1).isEmpty() ? m.captured(4).at(0) : m.captured(1).at(0);
        QString letters;
        for (int group : {2, 3, 5, 6})
            letters += m.captured(group);
        if (letters.startsWith(QLatin1Char('\\')))
            letters = letters.mid(1); // a dotless i or j takes the accent as its dotted letter
        out += QStringView(in).sliced(at, m.capturedStart() - at);
        out += (letters.left(1) + QChar(marks.value(mark)) + letters.mid(1)).normalized(QString::NormalizationForm_C);
        at = m.capturedEnd();
    }
    out += QStringView(in).sliced(at);
    QString result;
    at = 0;
    for (QRegularExpressionMatchIterator it = command.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result += QStringView(out).sliced(at, m.capturedStart() - at);
        result += named.value(m.captured(1));
        at = m.capturedEnd();
    }
    result += QStringView(out).sliced(at);
    return result.toUtf8();
}

QString PlainTeX(const QString& written)
{
    static const QHash<QString, QString> named{{QStringLiteral("textbackslash"), QStringLiteral("\\")},
                                               {QStringLiteral("textasciitilde"), QStringLiteral("~")},
                                               {QStringLiteral("textasciicircum"), QStringLiteral("^")}};
    QString out;
    std::vector<QString> closing; // what each open brace's close writes: a quotation's mark
    QString opening;              // what the next brace writes: "“" after \mkbibquote
    for (qsizetype i = 0; i < written.size(); ++i) {
        const QChar c = written[i];
        if (c == QLatin1Char('\\') && i + 1 < written.size()) {
            const QChar next = written[i + 1];
            if (QStringLiteral("%&#_${}\"~").contains(next)) {
                out += next;
                ++i;
                continue;
            }
            qsizetype end = i + 1;
            while (end < written.size() && written[end].isLetter())
                ++end;
            const QString command = written.mid(i + 1, end - i - 1);
            if (named.contains(command)) {
                out += named.value(command);
                i = end - 1;
                continue;
            }
            if (!command.isEmpty()) { // a command of style: its argument is the text
                if (command == QLatin1String("mkbibquote") || command == QLatin1String("enquote"))
                    opening = QStringLiteral("“");
                while (end < written.size() && written[end] == QLatin1Char(' '))
                    ++end;
                i = end - 1;
                continue;
            }
        }
        if (c == QLatin1Char('{')) {
            out += opening;
            closing.push_back(opening.isEmpty() ? QString() : QStringLiteral("”"));
            opening.clear();
        } else if (c == QLatin1Char('}')) {
            if (!closing.empty()) {
                out += closing.back();
                closing.pop_back();
            }
        } else if (c == QLatin1Char('~')) {
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char('-') && written.mid(i, 3) == QLatin1String("---")) {
            out += QChar(0x2014);
            i += 2;
        } else if (c == QLatin1Char('-') && written.mid(i, 2) == QLatin1String("--")) {
            out += QChar(0x2013);
            ++i;
        } else {
            out += c;
        }
    }
    return out.simplified();
}

namespace {

// A value as BibTeX reads it back: TeX's special characters escaped, braces kept where
// they pair (they group, as a corporate name's do) and escaped where they do not.
QString escaped(const QString& value)
{
    QString out;
    int depth = 0;
    bool balanced = true;
    for (const QChar c : value) {
        depth += c == QLatin1Char('{') ? 1 : c == QLatin1Char('}') ? -1 : 0;
        balanced = balanced && depth >= 0;
    }
    balanced = balanced && depth == 0;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\textbackslash{}"); break;
        case '%':
        case '&':
        case '#':
        case '_':
        case '$': out += QLatin1Char('\\') + c; break;
        case '~': out += QStringLiteral("\\textasciitilde{}"); break;
        case '^': out += QStringLiteral("\\textasciicircum{}"); break;
        case '{':
        case '}': out += balanced ? QString(c) : QStringLiteral("\\") + c; break;
        default: out += c.isSpace() ? QChar(QLatin1Char(' ')) : c;
        }
    }
    return out.simplified();
}

// Names as BibTeX parses them: "Family, Suffix, Given", an institution in braces.
QString namesOf(const QString& field)
{
    QStringList names;
    for (const QString& n : NamesIn(field)) {
        const PersonName p = ParseName(n);
        if (p.corporate)
            names << QLatin1Char('{') + p.family + QLatin1Char('}');
        else
            names << QStringList{p.family, p.suffix, p.given}
                         .filter(QRegularExpression(QStringLiteral("\\S")))
                         .join(QStringLiteral(", "));
    }
    return names.join(QStringLiteral(" and "));
}

} // namespace

QByteArray WriteBibTeX(const QList<SourceRow>& sources)
{
    static const QRegularExpression unsafe(QStringLiteral("[\\s,{}%#~\\\\\"=@()']"));
    QString out;
    for (const SourceRow& s : sources) {
        const SourceKind& kind = KindOf(s[Type]);
        QString key = s[ShortName].trimmed();
        key.replace(unsafe, QStringLiteral("_"));
        out +=
            QStringLiteral("@%1{%2,\n").arg(QLatin1String(kind.bibtex), key.isEmpty() ? QStringLiteral("source") : key);
        const auto field = [&out](const char* name, const QString& value) {
            if (!value.trimmed().isEmpty())
                out += QStringLiteral("  %1 = {%2},\n").arg(QLatin1String(name), escaped(value.trimmed()));
        };
        field("entrysubtype", QString::fromLatin1(kind.subtype));
        for (const auto& [column, name] :
             {std::pair{Author, "author"}, std::pair{Editor, "editor"}, std::pair{Translator, "translator"}})
            field(name, namesOf(s[column]));
        if (!s[Compiler].trimmed().isEmpty()) {
            field("editora", namesOf(s[Compiler]));
            field("editoratype", QStringLiteral("compiler"));
        }
        // A part has its own title and the whole's: the journal's, the book's, or for a
        // whole work with a part title, the main title of the work it is a volume of.
        const bool part = !s[Article].trimmed().isEmpty();
        field("title", part ? s[Article] : s[Title]);
        if (part) {
            const QString bib = QString::fromLatin1(kind.bibtex);
            // A web page's site is its "journaltitle": the readers ignore an online entry's booktitle.
            field(!kind.part                        ? "maintitle"
                  : bib == QLatin1String("article") ? "journal"
                  : bib == QLatin1String("online")  ? "journaltitle"
                                                    : "booktitle",
                  s[Title]);
        }
        if (const QString count = VolumeCount(s[Volumes]); !count.isEmpty())
            field("volumes", count);
        else
            field("volume", s[Volumes]);
        field("address", s[Place]);
        field("publisher", s[Publisher]);
        field("year", s[Year]);
        field(kind.part && QLatin1String(kind.bibtex) == QLatin1String("article") ? "issn" : "isbn", s[Isbn]);
        out += QStringLiteral("}\n\n");
    }
    return out.toUtf8();
}

} // namespace sources
