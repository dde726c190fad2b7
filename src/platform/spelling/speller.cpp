/*
 * Checks spelling with Hunspell dictionaries found in the data folders. WordsToCheck splits text
 * into spans worth checking, passing over citations, addresses and anything that holds a digit.
 * Misspelt feeds those spans to a Speller, which answers from its accepted words, then from a
 * cache of earlier answers, then from Hunspell. A Speller whose language has no dictionary with
 * both an .aff and a .dic file accepts every word.
 */
#include "platform/spelling/speller.h"

#include "platform/richtext/citationsyntax.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <hunspell.hxx>

namespace spelling {

namespace {

// Where Debian and other systems keep Hunspell dictionaries.
QStringList dictionaryFolders()
{
    QStringList folders;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << data + QStringLiteral("/hunspell");
    folders << QStringLiteral("/usr/share/hunspell");
    folders.removeDuplicates();
    return folders;
}

// A language's name as dictionaries are named ("en_US"); a project or the command line
// may give anything, which must not lead the path out of the dictionaries' folders.
const QRegularExpression& languageName()
{
    // "en_US" and "fil" pass; "EN", "en-US" and any name with a slash or dot do not.
    static const QRegularExpression name(QStringLiteral("^[a-z]{2,3}(_[A-Z]{2})?$"));
    return name;
}

QString dictionaryBase(const QString& language)
{
    if (!languageName().match(language).hasMatch())
        return {};
    // The first folder holding both files wins.
    for (const QString& folder : dictionaryFolders()) {
        // Regular files only (a link to one, as Debian's de_BE, is one): Hunspell would
        // block on a named pipe.
        const QString base = folder + QLatin1Char('/') + language;
        if (QFileInfo(base + QStringLiteral(".aff")).isFile() && QFileInfo(base + QStringLiteral(".dic")).isFile())
            return base;
    }
    return {};
}

bool isWordLetter(QChar c) { return c.isLetter() || c.isMark(); }
bool isApostrophe(QChar c) { return c == QLatin1Char('\'') || c == QChar(0x2019); }

} // namespace

QStringList InstalledLanguages()
{
    QStringList languages;
    for (const QString& folder : dictionaryFolders()) {
        for (const QFileInfo& dic : QDir(folder).entryInfoList({QStringLiteral("*.dic")}, QDir::Files)) {
            // completeBaseName keeps everything before the last dot, so "en_US.dic" gives "en_US".
            const QString language = dic.completeBaseName();
            if (languageName().match(language).hasMatch()
                && QFileInfo(dic.path() + QLatin1Char('/') + language + QStringLiteral(".aff")).isFile())
                languages << language;
        }
    }
    languages.removeDuplicates();
    languages.sort();
    return languages;
}

QString DefaultLanguage(const QString& localeName)
{
    const QStringList installed = InstalledLanguages();
    // The codeset is dropped: "de_AT.UTF-8" gives "de_AT". If that isn't installed, the first
    // sorted language starting "de_" is taken, then the first "en_" one, then the first installed.
    const QString exact = localeName.section(QLatin1Char('.'), 0, 0);
    if (installed.contains(exact))
        return exact;
    const QString prefix = exact.section(QLatin1Char('_'), 0, 0) + QLatin1Char('_');
    for (const QString& language : installed) {
        if (language.startsWith(prefix))
            return language;
    }
    for (const QString& language : installed) {
        if (language.startsWith(QLatin1String("en_")))
            return language;
    }
    // When no dictionary is installed, value(0) gives an empty string.
    return installed.value(0);
}

QList<WordSpan> WordsToCheck(QStringView text)
{
    QList<WordSpan> words;
    const qsizetype n = text.size();
    // A citation is one unit, no words to check: its key is a source's short name.
    const QList<richtext::TextCitation> cites = text.contains(QLatin1Char('@'))
                                                    ? richtext::FindCitations(text, [](const QString&) { return true; })
                                                    : QList<richtext::TextCitation>();
    qsizetype next = 0;
    qsizetype i = 0;
    while (i < n) {
        // Citations come in text order, so `next` only moves forward past those ending at or
        // before i.
        while (next < cites.size() && cites[next].end <= i)
            ++next;
        if (next < cites.size() && cites[next].start <= i) {
            i = cites[next].end;
            continue;
        }
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        // A run of anything but blanks: an address, a number, or words and punctuation.
        qsizetype end = i;
        // A run also stops where the next citation starts, so the next pass jumps over that
        // citation.
        while (end < n && !text[end].isSpace() && !(next < cites.size() && end == cites[next].start))
            ++end;
        const QStringView run = text.mid(i, end - i);
        const bool address = run.contains(QLatin1String("://")) || run.startsWith(QLatin1String("www."))
                             || (run.contains(QLatin1Char('@')) && run.contains(QLatin1Char('.')));
        if (!address) {
            qsizetype w = 0;
            while (w < run.size()) {
                if (!isWordLetter(run[w]) && !run[w].isDigit()) {
                    ++w;
                    continue;
                }
                qsizetype e = w;
                bool digits = false;
                while (e < run.size()
                       && (isWordLetter(run[e]) || run[e].isDigit()
                           || (isApostrophe(run[e]) && e + 1 < run.size() && isWordLetter(run[e + 1]) && e > w))) {
                    digits = digits || run[e].isDigit();
                    ++e;
                }
                // A span holding any digit, such as "mp3" or "2nd", is not returned.
                if (!digits)
                    words.append({i + w, e - w});
                w = e;
            }
        }
        i = end;
    }
    return words;
}

Speller::Speller(const QString& language) : language_(language)
{
    const QString base = dictionaryBase(language);
    // Without a dictionary hunspell_ stays empty, and isCorrect then accepts every word while
    // suggestions returns none.
    if (base.isEmpty())
        return;
    // encodeName gives the paths in the local 8-bit file-name encoding.
    hunspell_ = std::make_unique<Hunspell>(QFile::encodeName(base + QStringLiteral(".aff")).constData(),
                                           QFile::encodeName(base + QStringLiteral(".dic")).constData());
}

Speller::~Speller() = default;

bool Speller::isCorrect(const QString& word) const
{
    // An accepted word is correct whatever the cache or dictionary says.
    if (!hunspell_ || accepted_.contains(word))
        return true;
    const auto known = known_.constFind(word);
    if (known != known_.cend())
        return *known;
    // The dictionaries installed here are UTF-8 ones ("SET UTF-8").
    const bool correct = hunspell_->spell(word.toStdString());
    known_.insert(QString(word.constData(), word.size()), correct); // a copy: `word` may borrow its text
    return correct;
}

QStringList Speller::suggestions(const QString& word) const
{
    QStringList out;
    if (!hunspell_)
        return out;
    for (const std::string& s : hunspell_->suggest(word.toStdString()))
        out << QString::fromStdString(s);
    return out;
}

void Speller::accept(const QString& word)
{
    accepted_.insert(word);
    // The cached answer is no longer needed, since accepted_ is checked first.
    known_.remove(word);
}

QList<WordSpan> Misspelt(const Speller& speller, QStringView text)
{
    QList<WordSpan> wrong;
    for (const WordSpan& w : WordsToCheck(text)) {
        // Looked up without a copy; copied only when first met.
        if (!speller.isCorrect(QString::fromRawData(text.data() + w.start, w.length)))
            wrong.append(w);
    }
    return wrong;
}

} // namespace spelling
