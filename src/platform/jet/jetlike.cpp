#include "platform/jet/jetlike.h"

#include <QList>
#include <sqlite3.h>
#include <unordered_map>

namespace jet {

namespace {

// Letter case is ignored by folding every character, one at a time, the same way in
// patterns and texts.
char32_t fold(char32_t c)
{
    if (c < 0x80)
        return c >= U'A' && c <= U'Z' ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

std::u32string folded(const QString& s)
{
    const QList<uint> ucs = s.toUcs4();
    std::u32string out;
    out.reserve(ucs.size());
    for (uint c : ucs)
        out.push_back(fold(c));
    return out;
}

// The same for UTF-8 as the engine hands it over: the character at byte i, folded,
// with i moved past it; a malformed byte stands for itself.
inline char32_t nextFolded(const unsigned char* s, size_t n, size_t& i)
{
    const unsigned char c = s[i];
    if (c < 0x80) {
        ++i;
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    }
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : c & 0x1F;
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
            ++i;
            return c;
        }
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (extra == 0) {
        ++i;
        return c;
    }
    i += 1 + extra;
    return QChar::toCaseFolded(cp);
}

bool isDigit(char32_t c) { return QChar::isDigit(c); }

} // namespace

LikePattern::LikePattern(const QString& pattern)
{
    const std::u32string p = folded(pattern);
    for (size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (c == U'*') {
            if (tokens_.empty() || tokens_.back().kind != Token::AnyRun)
                tokens_.emplace_back(Token::AnyRun);
        } else if (c == U'?') {
            tokens_.emplace_back(Token::AnyOne);
        } else if (c == U'#') {
            tokens_.emplace_back(Token::Digit);
        } else if (c == U'[') {
            // A list runs to the first "]" after at least one member; an unclosed "[" is literal.
            size_t j = i + 1;
            Token set(Token::Set);
            if (j < p.size() && p[j] == U'!') {
                set.negated = true;
                ++j;
            }
            const size_t first = j;
            while (j < p.size() && (p[j] != U']' || j == first))
                ++j;
            if (j >= p.size()) {
                tokens_.emplace_back(Token::Literal, c);
                continue;
            }
            for (size_t k = first; k < j; ++k) {
                if (k + 2 < j && p[k + 1] == U'-') {
                    set.ranges.emplace_back(std::min(p[k], p[k + 2]), std::max(p[k], p[k + 2]));
                    k += 2;
                } else {
                    set.ranges.emplace_back(p[k], p[k]);
                }
            }
            tokens_.push_back(std::move(set));
            i = j;
        } else {
            tokens_.emplace_back(Token::Literal, c);
        }
    }
    // "*" literals "*"
    if (tokens_.size() >= 2 && tokens_.front().kind == Token::AnyRun && tokens_.back().kind == Token::AnyRun) {
        std::u32string literal;
        for (size_t t = 1; t + 1 < tokens_.size() && tokens_[t].kind == Token::Literal; ++t)
            literal.push_back(tokens_[t].ch);
        if (literal.size() + 2 == tokens_.size()) {
            // How far a partial match falls back on a mismatch.
            fallback_.assign(literal.size(), 0);
            for (size_t k = 1, m = 0; k < literal.size(); ++k) {
                while (m > 0 && literal[k] != literal[m])
                    m = fallback_[m - 1];
                if (literal[k] == literal[m])
                    ++m;
                fallback_[k] = m;
            }
            contains_ = std::move(literal);
        }
    }
}

std::vector<std::u32string> LikePattern::literalRuns() const
{
    std::vector<std::u32string> runs(1);
    for (const Token& token : tokens_) {
        if (token.kind == Token::Literal)
            runs.back().push_back(token.ch);
        else if (!runs.back().empty())
            runs.emplace_back();
    }
    if (runs.back().empty())
        runs.pop_back();
    return runs;
}

std::u32string SameLetters(char32_t c)
{
    // Built once: for each folded character that others fold to, those others.
    static const std::unordered_map<char32_t, std::u32string> kOthers = [] {
        std::unordered_map<char32_t, std::u32string> others;
        for (char32_t x = 0; x <= 0x10FFFF; ++x) {
            if (x >= 0xD800 && x <= 0xDFFF)
                continue;
            if (const char32_t f = fold(x); f != x)
                others[f].push_back(x);
        }
        return others;
    }();
    const char32_t f = fold(c);
    std::u32string same(1, f);
    if (const auto it = kOthers.find(f); it != kOthers.end())
        same += it->second;
    return same;
}

bool LikePattern::matchesOne(const Token& token, char32_t c) const
{
    switch (token.kind) {
    case Token::Literal: return token.ch == c;
    case Token::AnyOne: return true;
    case Token::Digit: return isDigit(c);
    case Token::Set: {
        bool inSet = false;
        for (const auto& [lo, hi] : token.ranges)
            inSet = inSet || (c >= lo && c <= hi);
        return inSet != token.negated;
    }
    case Token::AnyRun: break;
    }
    return false;
}

bool LikePattern::matches(const QString& text) const { return matchesFolded(folded(text)); }

bool LikePattern::matchesUtf8(const char* text, size_t bytes) const
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (contains_) {
        // Read only as far as the first occurrence (Knuth-Morris-Pratt over the text),
        // and between partial matches step over bytes that cannot begin one.
        const std::u32string& needle = *contains_;
        if (needle.empty())
            return true;
        const char32_t first = needle[0];
        // Only ASCII folds to ASCII, but for the Kelvin sign and the long s.
        const bool skip = first < 0x80 && first != U'k' && first != U's';
        const bool letter = first >= U'a' && first <= U'z';
        size_t matched = 0;
        for (size_t i = 0; i < bytes;) {
            if (matched == 0 && skip) {
                if (letter) {
                    while (i < bytes && (s[i] | 0x20) != first)
                        ++i;
                } else {
                    while (i < bytes && s[i] != first)
                        ++i;
                }
                if (i == bytes)
                    return false;
            }
            const char32_t c = nextFolded(s, bytes, i);
            while (matched > 0 && needle[matched] != c)
                matched = fallback_[matched - 1];
            if (needle[matched] == c && ++matched == needle.size())
                return true;
        }
        return false;
    }
    thread_local std::u32string buffer;
    buffer.clear();
    buffer.reserve(bytes);
    for (size_t i = 0; i < bytes;)
        buffer.push_back(nextFolded(s, bytes, i));
    return matchesFolded(buffer);
}

bool LikePattern::matchesFolded(std::u32string_view s) const
{
    // "*text*", as every search asks: a plain substring search.
    if (contains_)
        return s.find(*contains_) != std::u32string_view::npos;
    // Greedy match with one remembered "*": linear backtracking, never exponential.
    size_t t = 0, j = 0;
    size_t starToken = SIZE_MAX, starPos = 0;
    while (j < s.size()) {
        if (t < tokens_.size() && tokens_[t].kind == Token::AnyRun) {
            starToken = t++;
            starPos = j;
        } else if (t < tokens_.size() && matchesOne(tokens_[t], s[j])) {
            ++t;
            ++j;
        } else if (starToken != SIZE_MAX) {
            t = starToken + 1;
            j = ++starPos;
        } else {
            return false;
        }
    }
    while (t < tokens_.size() && tokens_[t].kind == Token::AnyRun)
        ++t;
    return t == tokens_.size();
}

bool jetLike(const QString& text, const QString& pattern) { return LikePattern(pattern).matches(text); }

namespace {

QString textOf(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// SQL: "X LIKE Y" calls like(Y, X). The compiled pattern is cached on the statement.
void likeFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto* pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        pattern = new LikePattern(textOf(argv[0]));
        sqlite3_set_auxdata(ctx, 0, pattern, [](void* p) { delete static_cast<LikePattern*>(p); });
        pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern) {
            // SQLite may drop auxdata at once (non-constant pattern): match without the cache.
            sqlite3_result_int(ctx, jetLike(textOf(argv[1]), textOf(argv[0])));
            return;
        }
    }
    sqlite3_result_int(ctx, pattern->matchesUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])),
                                                 size_t(sqlite3_value_bytes(argv[1]))));
}

} // namespace

bool registerJetLike(sqlite3* handle)
{
    return sqlite3_create_function_v2(handle, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction,
                                      nullptr, nullptr, nullptr)
           == SQLITE_OK;
}

} // namespace jet
