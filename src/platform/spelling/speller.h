#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

class Hunspell;

// Spelling with the Hunspell dictionaries installed on the machine.
namespace spelling {

// The languages whose dictionaries are installed ("de_DE", "en_GB", …), sorted.
QStringList InstalledLanguages();
// The installed language closest to the locale's ("en_US" for en_US.UTF-8, an "en_…" for
// another English); empty when none is installed.
QString DefaultLanguage(const QString& localeName);

// A word of a text to check: where it starts and how long it is.
struct WordSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};
// The words of a text that spelling checks: not those in citations ("[@smith, p. 3]"),
// web and mail addresses, or words with digits in them.
QList<WordSpan> WordsToCheck(QStringView text);

class Speller {
public:
    // Nothing is checked when the language's dictionary is not installed (ok() false).
    explicit Speller(const QString& language);
    ~Speller();
    Speller(const Speller&) = delete;
    Speller& operator=(const Speller&) = delete;

    bool ok() const { return hunspell_ != nullptr; }
    const QString& language() const { return language_; }
    bool isCorrect(const QString& word) const; // remembered, so a Note is checked again cheaply
    QStringList suggestions(const QString& word) const;
    // Accepted from now on: the project's own words, and words the writer ignores.
    void accept(const QString& word);

private:
    QString language_;
    std::unique_ptr<Hunspell> hunspell_;
    QSet<QString> accepted_;
    mutable QHash<QString, bool> known_;
};

// The misspelt words of a text.
QList<WordSpan> Misspelt(const Speller& speller, QStringView text);

} // namespace spelling
