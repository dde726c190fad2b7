#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace jet {

// The engine's LIKE pattern language: "*" any run, "?" one character, "#" one digit,
// "[a-c]" / "[!a-c]" a character list. Every other character, "%" and "_" included,
// stands for itself. Letter case is ignored in every alphabet.
class LikePattern {
public:
    explicit LikePattern(const QString& pattern);
    bool matches(const QString& text) const;
    bool matchesUtf8(const char* text, size_t bytes) const;
    // The runs of plain characters in the pattern, folded: a text it matches holds each
    // run somewhere, every character of it one that folds to the run's.
    std::vector<std::u32string> literalRuns() const;

private:
    struct Token {
        enum Kind { Literal, AnyRun, AnyOne, Digit, Set };
        Token(Kind k, char32_t c = 0) : kind(k), ch(c) {}
        Kind kind;
        char32_t ch;
        bool negated = false;
        std::vector<std::pair<char32_t, char32_t>> ranges;
    };
    bool matchesOne(const Token& token, char32_t c) const;
    bool matchesFolded(std::u32string_view text) const;
    std::vector<Token> tokens_;
    std::optional<std::u32string> contains_; // the literal of a "*literal*" pattern
    std::vector<size_t> fallback_;           // its prefix table
};

bool jetLike(const QString& text, const QString& pattern);

// Every character that folds as c does, c among them: the characters a pattern's c matches.
std::u32string SameLetters(char32_t c);

// Replaces SQLite's LIKE on one connection by the engine's pattern language.
bool registerJetLike(sqlite3* handle);

} // namespace jet
