#include "platform/jet/jetlike.h"

#include <QList>
#include <sqlite3.h>

namespace jet {

namespace {

std::u32string folded(const QString& s)
{
    const QList<uint> ucs = s.toCaseFolded().toUcs4();
    return std::u32string(ucs.begin(), ucs.end());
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
}

bool LikePattern::matchesOne(const Token& token, char32_t c) const
{
    switch (token.kind) {
    case Token::Literal:
        return token.ch == c;
    case Token::AnyOne:
        return true;
    case Token::Digit:
        return isDigit(c);
    case Token::Set: {
        bool inSet = false;
        for (const auto& [lo, hi] : token.ranges)
            inSet = inSet || (c >= lo && c <= hi);
        return inSet != token.negated;
    }
    case Token::AnyRun:
        break;
    }
    return false;
}

bool LikePattern::matches(const QString& text) const
{
    // Greedy match with one remembered "*": linear backtracking, never exponential.
    const std::u32string s = folded(text);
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

bool jetLike(const QString& text, const QString& pattern)
{
    return LikePattern(pattern).matches(text);
}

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
    sqlite3_result_int(ctx, pattern->matches(textOf(argv[1])));
}

} // namespace

bool registerJetLike(sqlite3* handle)
{
    return sqlite3_create_function_v2(handle, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      likeFunction, nullptr, nullptr, nullptr)
        == SQLITE_OK;
}

} // namespace jet
