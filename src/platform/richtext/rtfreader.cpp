#include "platform/richtext/rtfreader.h"

#include "platform/richtext/noteoverlay.h"

#include <algorithm>

#include "platform/richtext/rtflists.h"

#include <QColor>
#include <QHash>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace richtext {

namespace {

// Groups nested deeper than this are read as if they were one level: real documents
// stay far below it, and the group stack stays small whatever the input.
constexpr int kMaxDepth = 200;

// Destinations whose text is not part of the document.
const char* const kSkippedDestinations[] = {
    "author",
    "buptim",
    "colorschememapping",
    "comment",
    "company",
    "creatim",
    "datafield",
    "datastore",
    "doccomm",
    "docvar",
    "falt",
    "fchars",
    "footer",
    "footerf",
    "footerl",
    "footerr",
    "footnote",
    "formfield",
    "ftncn",
    "ftnsep",
    "ftnsepc",
    "generator",
    "header",
    "headerf",
    "headerl",
    "headerr",
    "info",
    "keywords",
    "latentstyles",
    "lchars",
    "levelnumbers",
    "leveltext",
    "listname",
    "listoverridetable",
    "listtable",
    "mmathPr",
    "nonshppict",
    "object",
    "operator",
    "panose",
    "pgdsctbl",
    "pict",
    "pn",
    "pntxta",
    "pntxtb",
    "printim",
    "private",
    "revtbl",
    "revtim",
    "rsidtbl",
    "shp",
    "shpinst",
    "subject",
    "template",
    "themedata",
    "title",
    "upr",
    "userprops",
    "wgrffmtfilter",
    "xmlnstbl",
    "fldinst",
    "bkmkstart",
    "bkmkend",
    "blipuid",
    "objdata",
};

// ListTable holds the list table and the list override table, LevelText a level's
// label, Pn and PnText a paragraph's numbering and the texts around its number.
enum class Dest { Text, Skip, FontTable, ColorTable, StyleSheet, ListTable, LevelText, Pn, PnText };

// Skipped destinations with one part that is text after all: an object's result (what
// a reader without the object shows) and the Unicode half of a \upr pair.
const char* reopenedBy(std::string_view destination)
{
    if (destination == "object")
        return "result";
    if (destination == "upr")
        return "ud";
    return nullptr;
}

// Character formatting carried by each group. font and color index the font and color tables, and
// halfPoints is \fs, so the default of 24 is 12 points.
struct CharState {
    bool bold = false, italic = false, underline = false, strike = false, hidden = false;
    // -1 until \f or \deff sets it; the font table's keys are 0 to 32767, so -1 finds no entry.
    int font = -1;
    int halfPoints = 24;
    int color = 0;
    int vertical = 0; // 1 superscript, -1 subscript
};

struct GroupState {
    Dest dest = Dest::Text;
    const char* reopen = nullptr; // the word that turns a part of a skipped group into text
    CharState chars;
    Qt::Alignment align = Qt::AlignLeft;
    int ucSkip = 1;
    int ls = 0, ilvl = 0;  // the paragraph's list and level
    ParagraphNumbering pn; // the paragraph's Word 6 numbering
};

struct Font {
    QString name;
    int codePage = 0;    // 0: the document's
    bool symbol = false; // \fcharset2: the font's own symbols, not letters
};

// What \sN applies: the character formatting and alignment of a stylesheet entry, which replace
// the group's own.
struct Style {
    CharState chars;
    Qt::Alignment align = Qt::AlignLeft;
};

// The symbols of the Symbol and Wingdings fonts that lists and notes use most, by
// their byte; other bytes of a symbol font keep their Latin-1 meaning.
QChar symbolChar(const QString& font, unsigned char b)
{
    if (font.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0) {
        static const char16_t greek[26] = {u'α', u'β', u'χ', u'δ', u'ε', u'φ', u'γ', u'η', u'ι',
                                           u'ϕ', u'κ', u'λ', u'μ', u'ν', u'ο', u'π', u'θ', u'ρ',
                                           u'σ', u'τ', u'υ', u'ϖ', u'ω', u'ξ', u'ψ', u'ζ'};
        // Lower- and upper-case letters index the same table, in alphabet order; capitals are
        // upper-cased after the lookup.
        if (b >= 'a' && b <= 'z')
            return QChar(greek[b - 'a']);
        if (b >= 'A' && b <= 'Z')
            return QChar(greek[b - 'A']).toUpper();
        switch (b) {
        case 0xB7: return QChar(0x2022); // bullet
        case 0xD7: return QChar(0x22C5);
        case 0xAE: return QChar(0x2192);
        case 0xB0: return QChar(0x00B0);
        default: break;
        }
    } else if (font.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive)) {
        switch (b) {
        case 0x6C: return QChar(0x25CF);
        case 0x6E: return QChar(0x25A0);
        case 0x71: return QChar(0x2751);
        case 0x76: return QChar(0x2756);
        case 0xA7: return QChar(0x25AA);
        case 0xD8: return QChar(0x27A2);
        case 0xFC: return QChar(0x2713);
        default: break;
        }
        // Any other byte of a Wingdings font becomes a bullet.
        return QChar(0x2022);
    }
    return QChar(b);
}

int codePageOfCharset(int charset)
{
    // Maps an \fcharset value to the code page used to decode that font's bytes. Any charset not
    // listed gives 0, which decode reads as the document's \ansicpg.
    switch (charset) {
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
    }
}

// Windows-1252, which most RTF declares; used when no decoder for a code page exists.
QString decodeCp1252(const QByteArray& bytes)
{
    static const char16_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Only bytes 0x80 to 0x9F need the table; every other byte keeps its own value as the code
        // point.
        out += (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return out;
}

// Where the text read goes: a document being edited, or a passage.
class Sink {
public:
    virtual ~Sink() = default;
    // Text in a format, in a paragraph with that alignment.
    virtual void text(QString&& text, const TextFormat& format, Qt::Alignment align) = 0;
    // A paragraph mark, the alignment of the paragraph it ends and of the next one.
    virtual void paragraph(Qt::Alignment ending, Qt::Alignment next) = 0;
    // True when no text has gone into the current paragraph yet; flushText asks it to decide
    // whether a list label is due.
    virtual bool atParagraphStart() const = 0;
};

// Writes into a QTextDocument at a cursor, turning each TextFormat into a QTextCharFormat and each
// paragraph mark into a new block.
class CursorSink : public Sink {
public:
    explicit CursorSink(QTextCursor& cursor) : cursor_(cursor) {}

    void text(QString&& text, const TextFormat& format, Qt::Alignment align) override
    {
        QTextCharFormat f;
        f.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(format.italic);
        f.setFontUnderline(format.underline);
        f.setFontStrikeOut(format.strike);
        f.setFontPointSize(format.points);
        f.setVerticalAlignment(format.vertical > 0   ? QTextCharFormat::AlignSuperScript
                               : format.vertical < 0 ? QTextCharFormat::AlignSubScript
                                                     : QTextCharFormat::AlignNormal);
        // A font without an entry in the font table leaves the family unset.
        if (!format.family.isEmpty())
            f.setFontFamilies({format.family});
        if (format.color.isValid())
            f.setForeground(format.color);
        // The block takes the alignment in force when its text arrives, so an alignment word
        // before the text applies to the whole paragraph.
        align_(align);
        cursor_.insertText(text, f);
    }

    void paragraph(Qt::Alignment ending, Qt::Alignment next) override
    {
        // The ending block is aligned even when no text went into it, and the new block starts
        // with the next alignment.
        align_(ending);
        QTextBlockFormat f;
        f.setAlignment(next);
        cursor_.insertBlock(f);
    }

    bool atParagraphStart() const override { return cursor_.atBlockStart(); }

private:
    // The block format is written only when the alignment differs, so successive runs in one
    // paragraph do not rewrite it.
    void align_(Qt::Alignment align)
    {
        QTextBlockFormat block = cursor_.blockFormat();
        if (block.alignment() != align) {
            block.setAlignment(align);
            cursor_.setBlockFormat(block);
        }
    }

    QTextCursor& cursor_;
};

// Collects paragraphs into a Passage, which starts as one empty paragraph. Each text run is
// appended to the last paragraph, which stays open until the next mark.
class PassageSink : public Sink {
public:
    // With a piece callback, the paragraphs are handed on whenever `paragraphs` are ended.
    explicit PassageSink(Passage& passage, size_t paragraphs = 0, const std::function<void(Passage&&)>* piece = nullptr)
        : passage_(passage), paragraphs_(paragraphs), piece_(piece)
    {
        passage_.assign(1, Paragraph{});
    }

    void text(QString&& text, const TextFormat& format, Qt::Alignment align) override
    {
        Paragraph& p = passage_.back();
        p.align = align;
        p.append(text, format);
    }

    void paragraph(Qt::Alignment ending, Qt::Alignment next) override
    {
        passage_.back().align = ending;
        // With paragraphs = 2, the first mark leaves two paragraphs. The second mark hands those
        // two to the callback and starts afresh, so every piece handed on holds that many ended
        // paragraphs.
        if (piece_ && passage_.size() >= paragraphs_) {
            (*piece_)(std::exchange(passage_, {}));
            // std::exchange leaves passage_ empty; it is then given room for a full piece plus the
            // open paragraph.
            passage_.reserve(paragraphs_ + 1);
        }
        passage_.emplace_back().align = next;
    }

    bool atParagraphStart() const override { return !passage_.back().hasRuns(); }

private:
    Passage& passage_;
    size_t paragraphs_;
    const std::function<void(Passage&&)>* piece_;
};

// One pass over one RTF input into one sink. Besides the group stack, the Reader holds the font,
// color, style and list tables it gathers along the way, so words later in the input can use them.
class Reader {
public:
    Reader(QByteArrayView rtf, Sink& sink) : in_(rtf), sink_(sink) {}

    void run()
    {
        // The base group. '}' never pops it, so a stray closing brace leaves the state as it is.
        stack_.push_back(GroupState{});
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                flushText();
                skipChars_ = 0;
                // Example: with 200 groups open, a further '{' only sets overflow_ to 1, and its
                // '}' takes that count back instead of popping, so the innermost group's state is
                // shared by the deeper ones.
                if (int(stack_.size()) < kMaxDepth)
                    stack_.push_back(stack_.back());
                else
                    ++overflow_;
                // The next control word is the one that can name this group's destination.
                destinationPending_ = true;
            } else if (c == '}') {
                ++pos_;
                // The group's last text is flushed in its own formatting, and endGroup closes any
                // table entry or numbering the group held, before the state is popped.
                flushText();
                endGroup();
                if (overflow_ > 0)
                    --overflow_;
                else if (stack_.size() > 1)
                    stack_.pop_back();
                destinationPending_ = false;
            } else if (c == '\\') {
                ++pos_;
                controlWord();
            } else if (c == '\r' || c == '\n') {
                // Raw line breaks in RTF are not text; paragraph marks come from \par or from a
                // backslash before the break.
                ++pos_;
            } else {
                destinationPending_ = false;
                // A run of printable ASCII is taken whole; any other byte, or a run that
                // addPlainRun refuses, goes one byte at a time.
                if (!addPlainRun()) {
                    addByte(c);
                    ++pos_;
                }
            }
        }
        // Text after the last '}', or in a document with groups still open, still reaches the
        // sink.
        flushText();
        // A document cut short may leave the font table or a group open: nothing to undo.
    }

private:
    GroupState& state() { return stack_.back(); }

    // Called before the pop, so stack_.size() is still the depth of the ending group, which is
    // what listTableWord and handleWord recorded for the entries they began.
    void endGroup()
    {
        skipChars_ = 0;
        const size_t depth = stack_.size();
        switch (state().dest) {
        case Dest::FontTable: finishFontName(); break;
        case Dest::ListTable:
            // The depth tells which group ends. A \listlevel group adds its level, a \list group
            // registers its levels under its \listid, and a \listoverride group maps its \ls to a
            // list.
            if (depth == levelDepth_) {
                levels_.push_back(level_);
                levelDepth_ = 0;
            } else if (depth == listDepth_) {
                numbering_.addList(listId_, std::move(levels_));
                levels_.clear();
                listDepth_ = 0;
            } else if (depth == overrideDepth_) {
                // listId_ is shared: the \listid read inside the override group is the one
                // registered here.
                numbering_.addOverride(overrideLs_, listId_);
                overrideDepth_ = 0;
            }
            break;
        case Dest::LevelText: level_.text = levelText_.mid(1); break; // the first character is the length
        case Dest::Pn:
            // Example: {\pn …} at depth 3, inside a paragraph's group at depth 2, sets
            // stack_[1].pn, which that paragraph's text then reads.
            if (depth == pnDepth_ && depth >= 2) {
                stack_[depth - 2].pn = pnDef_; // numbering is a property of the paragraph around the group
                pnDepth_ = 0;
            }
            break;
        default: break;
        }
    }

    // A font's name runs to the ";" or the end of its group.
    void finishFontName()
    {
        // Decoded with the document's code page. This runs both at ';' and at the group's end, and
        // the emptiness check keeps a name already stored when the second call finds nothing new.
        fontName_ += decode(fontBytes_, 0);
        fontBytes_.clear();
        if (fonts_.contains(fontIndex_) && !fontName_.trimmed().isEmpty())
            fonts_[fontIndex_].name = fontName_.trimmed();
        // Font names feed symbolChar through symbolFont, so its cached lookup is dropped.
        symbolCache_.reset();
        fontName_.clear();
    }

    void controlWord()
    {
        if (pos_ >= in_.size())
            return;
        const char c = in_[pos_];
        // A backslash before a non-letter is a one-character control symbol.
        if (!isAlpha(c)) {
            ++pos_;
            if (skipChars_ > 0 && c != '\'' && c != '*') { // a control symbol can be a \uN fallback
                --skipChars_;
                return;
            }
            controlSymbol(c);
            return;
        }
        // A word or number longer than any RTF has is one unknown control word, whole.
        const qsizetype start = pos_;
        while (pos_ < in_.size() && isAlpha(in_[pos_]))
            ++pos_;
        // Example: a run of 40 letters is consumed whole but passed on as an empty word.
        const bool overlong = pos_ - start > 32;
        // A view on the input: control words come by the thousand, one for each \uN.
        const std::string_view word =
            overlong ? std::string_view() : std::string_view(in_.data() + start, size_t(pos_ - start));
        long long param = 0;
        bool negative = false;
        if (pos_ < in_.size() && in_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        const qsizetype digits = pos_;
        while (pos_ < in_.size() && isDigit(in_[pos_])) {
            // Only the first 10 digits are added, so param stays far inside a long long.
            if (pos_ - digits < 10)
                param = param * 10 + (in_[pos_] - '0');
            ++pos_;
        }
        const bool hasParam = pos_ > digits;
        if (negative)
            param = -param;
        // One space after a control word is its delimiter, not text.
        if (pos_ < in_.size() && in_[pos_] == ' ')
            ++pos_;
        if (skipChars_ > 0 && word != "bin") { // a control word can be a \uN fallback too
            --skipChars_;
            return;
        }
        // A word with more than 10 digits loses its name, so its cut-short value is not used.
        handleWord(overlong || pos_ - digits > 10 ? std::string_view() : word,
                   hasParam ? param : 1); // a bare \b means \b1
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        // An escaped backslash or brace is an ordinary byte of the current destination.
        case '}': addByte(c); break;
        case '~': addChar(QChar(0x00A0)); break;
        case '_': addChar(QChar(0x2011)); break;
        case '-': addChar(QChar(0x00AD)); break; // optional hyphen
        case '*':
            // "{\*\dest …}": a destination this reader may not know; skipped unless known.
            if (destinationPending_)
                ignorableDestination_ = true;
            break;
        case '\'': hexByte(); break;
        case '\r':
        // A backslash before a raw line break is a paragraph mark.
        case '\n': paragraph(); break;
        case '\t': addChar(QLatin1Char('\t')); break;
        default: break;
        }
    }

    void hexByte()
    {
        // A \' with fewer than two bytes after it ends the input.
        if (pos_ + 1 >= in_.size()) {
            pos_ = in_.size();
            return;
        }
        const int hi = hexValue(in_[pos_]);
        const int lo = hexValue(in_[pos_ + 1]);
        if (hi < 0 || lo < 0)
            return; // not a hex byte after all: what follows is read as text
        pos_ += 2;
        if (skipChars_ > 0) {
            --skipChars_;
            return;
        }
        if (hi < 2 && hi * 16 + lo != '\t' && state().dest == Dest::Text)
            return; // control characters are no text
        // In the font table the byte is part of the font's name, decoded when the name ends.
        if (state().dest == Dest::FontTable) {
            fontBytes_ += char(hi * 16 + lo);
            return;
        }
        if (state().dest == Dest::LevelText || state().dest == Dest::PnText) {
            // A label byte is taken as the code point of the same value, then mapped by the
            // label's font in addLabelChar.
            addLabelChar(QChar(hi * 16 + lo));
            return;
        }
        if (state().dest != Dest::Text)
            return;
        // Bytes in a symbol font are mapped one by one and never go through a code page.
        if (const Font* f = symbolFont()) {
            addChar(symbolChar(f->name, static_cast<unsigned char>(hi * 16 + lo)));
            return;
        }
        // Bytes of a multi-byte code page come in a run of \'hh: decode them together.
        pendingBytes_ += char(hi * 16 + lo);
    }

    void handleWord(std::string_view word, long long param)
    {
        if (word == "u" && !destinationPending_ && state().dest == Dest::Text) {
            // Most of the words of a Note in another alphabet: a character each.
            flushPending();
            addChar(QChar(char16_t(static_cast<int>(param) & 0xFFFF)));
            skipChars_ = state().ucSkip;
            return;
        }
        // Every word clears destinationPending_, so only a group's first word can name its
        // destination.
        const bool wasPending = destinationPending_;
        const bool ignorable = ignorableDestination_;
        destinationPending_ = false;
        ignorableDestination_ = false;
        // A {\listtext …} or {\pntext …} group means the paragraph spells out its own label, so
        // none is computed for it.
        GroupState& s = state();
        if (wasPending && (word == "listtext" || word == "pntext"))
            labelSeen_ = true; // the paragraph brings its label as text

        if (wasPending && s.dest == Dest::Skip && s.reopen && word == s.reopen) {
            s.dest = Dest::Text;
            s.reopen = nullptr;
            return;
        }
        // Each entry of the stylesheet starts from default formatting and style 0.
        if (wasPending && s.dest == Dest::StyleSheet) {
            styleIndex_ = 0; // a style without \sN is style 0, Normal
            styleState_ = GroupState{};
        }
        // Known destinations, the skipped ones listed above and unknown \* groups. Each changes
        // only this group's dest, so the change ends at the matching '}'.
        if (wasPending && isDestination(word, ignorable)) {
            flushText();
            if (word == "fonttbl")
                s.dest = Dest::FontTable;
            else if (word == "colortbl")
                s.dest = Dest::ColorTable;
            else if (word == "stylesheet")
                s.dest = Dest::StyleSheet;
            else if (word == "listtable" || word == "listoverridetable")
                s.dest = Dest::ListTable;
            else if (word == "leveltext" && s.dest == Dest::ListTable) {
                // \leveltext is read only inside the list table; anywhere else it is skipped like
                // the other listed words.
                s.dest = Dest::LevelText;
                levelText_.clear();
            } else if (word == "pn" && s.dest == Dest::Text) {
                // Only a \pn in body text is read; one in a table or skipped group falls through
                // to Skip.
                s.dest = Dest::Pn;
                pnDef_ = ParagraphNumbering{};
                pnDef_.active = true;
                pnFont_ = -1;
                // The group's depth, so that endGroup hands the numbering to the paragraph around
                // the group when it closes.
                pnDepth_ = stack_.size();
            } else if ((word == "pntxta" || word == "pntxtb") && s.dest == Dest::Pn) {
                s.dest = Dest::PnText;
                // \pntxta holds the text after the number, \pntxtb the text before it.
                pnAfter_ = word == "pntxta";
            } else if (word != "fldrslt") {
                // \fldrslt keeps the destination it is in, so a field's shown result reads as text
                // in the body and stays skipped inside a skipped group.
                s.dest = Dest::Skip;
                s.reopen = reopenedBy(word);
            }
            return;
        }
        if (word == "bin") {
            // Binary data of a picture or object: skipped, however long it claims to be.
            const long long n = std::max<long long>(0, param);
            // Example: \bin100 with 40 bytes left moves to the end of the input; a negative count
            // moves nothing.
            pos_ += qsizetype(std::min<long long>(n, in_.size() - pos_));
            return;
        }
        if (s.dest == Dest::Skip)
            return;
        if (s.dest == Dest::FontTable) {
            fontTableWord(word, param);
            return;
        }
        if (s.dest == Dest::ColorTable) {
            colorTableWord(word, int(param));
            return;
        }
        if (s.dest == Dest::ListTable) {
            listTableWord(word, param);
            return;
        }
        if (s.dest == Dest::Pn) {
            pnWord(word, param);
            return;
        }
        if (s.dest == Dest::LevelText || s.dest == Dest::PnText) {
            if (word == "u") {
                addChar(QChar(char16_t(static_cast<int>(param) & 0xFFFF)));
                skipChars_ = s.ucSkip;
            }
            return;
        }
        if (s.dest == Dest::StyleSheet) {
            // In the stylesheet, formatting words build styleState_, and \s gives the number it is
            // stored under at ';'.
            if (word == "s")
                styleIndex_ = int(std::clamp<long long>(param, 0, 4095));
            else
                formatWord(styleState_, word, param);
            return;
        }
        if (word == "u") {
            flushPending();
            // \uN is a signed 16-bit number; the next \ucN characters are its fallback.
            addChar(QChar(char16_t(static_cast<int>(param) & 0xFFFF)));
            skipChars_ = s.ucSkip;
            return;
        }
        flushText(); // what came before takes the formatting it was written with
        if (formatWord(s, word, param))
            return;
        if (word == "uc")
            s.ucSkip = int(std::clamp<long long>(param, 0, 10));
        else if (word == "ansicpg")
            codePage_ = int(param);
        else if (word == "deff")
            defaultFont_ = s.chars.font = int(param);
        else if (word == "s") {
            // \sN in the body replaces the group's character formatting and alignment with the
            // style's; an unknown style changes nothing.
            const auto style = styles_.constFind(int(param));
            if (style != styles_.cend()) {
                s.chars = style->chars;
                s.align = style->align;
            }
        } else if (word == "par" || word == "sect" || word == "page" || word == "row")
            paragraph();
        else if (word == "line")
            addChar(QChar::LineSeparator);
        else if (word == "tab" || word == "cell")
            addChar(QLatin1Char('\t'));
        else if (word == "chftn")
            addText(QString::number(++footnotes_)); // the footnote's number
        else if (word == "emdash")
            addChar(QChar(0x2014));
        else if (word == "endash")
            addChar(QChar(0x2013));
        else if (word == "lquote")
            addChar(QChar(0x2018));
        else if (word == "rquote")
            addChar(QChar(0x2019));
        else if (word == "ldblquote")
            addChar(QChar(0x201C));
        else if (word == "rdblquote")
            addChar(QChar(0x201D));
        else if (word == "bullet")
            addChar(QChar(0x2022));
        else if (word == "emspace" || word == "enspace" || word == "qmspace")
            addChar(QLatin1Char(' '));
    }

    // The paragraph and character formatting words, for the text and for the styles of
    // the stylesheet alike. False for any other word.
    bool formatWord(GroupState& s, std::string_view word, long long param)
    {
        CharState& c = s.chars;
        // \pard ends list membership and \pn numbering along with the alignment, so each paragraph
        // needs its own \ls, \ilvl or \pn again.
        if (word == "pard") {
            s.align = Qt::AlignLeft;
            s.ls = s.ilvl = 0;
            s.pn = ParagraphNumbering{};
        } else if (word == "ls")
            s.ls = int(std::clamp<long long>(param, 0, 1000000));
        else if (word == "ilvl")
            s.ilvl = int(std::clamp<long long>(param, 0, 8));
        else if (word == "ql")
            s.align = Qt::AlignLeft;
        else if (word == "qc")
            s.align = Qt::AlignHCenter;
        else if (word == "qr")
            s.align = Qt::AlignRight;
        else if (word == "qj")
            s.align = Qt::AlignJustify;
        else if (word == "plain") {
            c = CharState{};
            c.font = defaultFont_; // back to the document's default font, not to none
        } else if (word == "b")
            c.bold = param != 0;
        else if (word == "i")
            c.italic = param != 0;
        else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "ulth")
            c.underline = param != 0;
        else if (word == "ulnone")
            c.underline = false;
        else if (word == "strike" || word == "striked")
            c.strike = param != 0;
        else if (word == "v")
            c.hidden = param != 0;
        else if (word == "super")
            c.vertical = 1;
        else if (word == "sub")
            c.vertical = -1;
        else if (word == "up")
            c.vertical = param > 0 ? 1 : 0;
        else if (word == "dn")
            c.vertical = param > 0 ? -1 : 0;
        else if (word == "nosupersub")
            c.vertical = 0;
        else if (word == "f")
            c.font = int(param);
        else if (word == "fs")
            c.halfPoints = int(std::clamp<long long>(param, 2, 3276));
        else if (word == "cf")
            c.color = int(param);
        else
            return false;
        return true;
    }

    void listTableWord(std::string_view word, long long param)
    {
        // Values are held to ±1,000,000, so list ids and starts, and the counts built from them,
        // stay within int.
        const int value = int(std::clamp<long long>(param, -1000000, 1000000));
        // \list, \listlevel and \listoverride record the depth of their group, which endGroup
        // matches to finish the entry.
        if (word == "list") {
            levels_.clear();
            listId_ = 0;
            listDepth_ = stack_.size();
        } else if (word == "listid") {
            listId_ = value;
        } else if (word == "listlevel") {
            level_ = ListLevel{};
            levelDepth_ = stack_.size();
        } else if (word == "levelnfc" || word == "levelnfcn") {
            level_.format = value;
        } else if (word == "levelstartat") {
            level_.start = value;
        } else if (word == "listoverride") {
            overrideLs_ = 0;
            overrideDepth_ = stack_.size();
        } else if (word == "ls") {
            overrideLs_ = value;
        }
    }

    void pnWord(std::string_view word, long long param)
    {
        static const std::pair<const char*, int> formats[] = {
            {"pndec", 0}, {"pnucrm", 1}, {"pnlcrm", 2}, {"pnucltr", 3}, {"pnlcltr", 4}};
        if (word == "pnlvlblt")
            pnDef_.bullet = true;
        else if (word == "pnstart")
            pnDef_.start = int(std::clamp<long long>(param, 0, 1000000));
        else if (word == "pnf")
            pnFont_ = int(param);
        // \pndec, \pnucrm, \pnlcrm, \pnucltr and \pnlcltr pick listNumber's formats 0 to 4.
        for (const auto& [name, format] : formats) {
            if (word == name)
                pnDef_.format = format;
        }
    }

    // A character of a list label being read: a level's text or the text around a
    // paragraph's number.
    void addLabelChar(QChar c)
    {
        // A \pn text uses the font named by \pnf; a level text uses the group's current font.
        const auto font = fonts_.constFind(state().dest == Dest::PnText ? pnFont_ : stack_.back().chars.font);
        if (font != fonts_.cend() && font->symbol && c.unicode() < 0x100)
            c = symbolChar(font->name, static_cast<unsigned char>(c.unicode()));
        else if (c.unicode() >= 0xF020 && c.unicode() <= 0xF0FF) // a symbol font's own code points
            c = QChar(0x2022);
        // Outside a level text, the character goes into the text before or after the number, as
        // the last \pntxta or \pntxtb chose.
        if (state().dest == Dest::LevelText)
            levelText_ += c;
        else
            (pnAfter_ ? pnDef_.after : pnDef_.before) += c;
    }

    void fontTableWord(std::string_view word, long long param)
    {
        // Each \f starts a new entry with no name. The index is held to 0 to 32767 and the table
        // to 4096 fonts, so a font met past that cap has no entry and gets no name or charset.
        if (word == "f") {
            fontIndex_ = int(std::clamp<long long>(param, 0, 32767));
            fontName_.clear();
            fontBytes_.clear();
            if (fonts_.size() < 4096)
                fonts_[fontIndex_] = Font{};
            symbolCache_.reset();
        } else if (word == "fcharset" && fonts_.contains(fontIndex_)) {
            // \fcharset sets the font's code page, and charset 2 marks a symbol font whose bytes
            // go through symbolChar.
            fonts_[fontIndex_].codePage = codePageOfCharset(int(param));
            fonts_[fontIndex_].symbol = param == 2;
            symbolCache_.reset();
        }
    }

    void colorTableWord(std::string_view word, int value)
    {
        const int v = std::clamp(value, 0, 255);
        if (word == "red")
            color_.setRed(v);
        else if (word == "green")
            color_.setGreen(v);
        else if (word == "blue")
            color_.setBlue(v);
        // Any word marks the entry as set. An entry without words before its ';' is stored as an
        // invalid QColor, which CursorSink does not apply.
        colorSet_ = true;
    }

    bool isDestination(std::string_view word, bool ignorable) const
    {
        // \fldrslt counts as a destination only so that handleWord can leave its dest unchanged.
        if (word == "fonttbl" || word == "colortbl" || word == "fldrslt" || word == "stylesheet")
            return true;
        for (const char* d : kSkippedDestinations) {
            if (word == d)
                return true;
        }
        return ignorable; // an unknown "\*" destination
    }

    void addByte(char c)
    {
        if (skipChars_ > 0) {
            --skipChars_;
            return;
        }
        switch (state().dest) {
        case Dest::Skip: return;
        case Dest::FontTable:
            // In the font table ';' ends a name, in the color table an entry, and in the
            // stylesheet a style. Each table holds at most 4096 entries; style numbers are held to
            // 0 to 4095.
            if (c == ';')
                finishFontName();
            else
                fontBytes_ += c;
            return;
        case Dest::ColorTable:
            if (c == ';') {
                if (colors_.size() < 4096)
                    colors_.push_back(colorSet_ ? color_ : QColor());
                // The next color entry starts from black, unset.
                color_ = QColor(0, 0, 0);
                colorSet_ = false;
            }
            return;
        case Dest::StyleSheet:
            if (c == ';')
                styles_.insert(styleIndex_, Style{styleState_.chars, styleState_.align});
            return;
        case Dest::LevelText:
            // The ';' that ends a \leveltext is not part of the label.
            if (c != ';')
                addLabelChar(QChar(static_cast<unsigned char>(c)));
            return;
        case Dest::PnText: addLabelChar(QChar(static_cast<unsigned char>(c))); return;
        case Dest::ListTable:
        case Dest::Pn: return;
        case Dest::Text: break;
        }
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && c != '\t')
            return; // control characters are no text
        // A symbol font maps the byte before any code page could apply.
        if (const Font* f = symbolFont()) {
            addChar(symbolChar(f->name, b));
            return;
        }
        if (state().chars.hidden)
            return;
        // Bytes from 0x80 wait in pendingBytes_ so that the bytes of a multi-byte character decode
        // together. An ASCII byte first flushes them, to keep the order.
        if (b >= 0x80)
            pendingBytes_ += c; // raw 8-bit text: the document's code page
        else {
            flushPending();
            text_ += QLatin1Char(c);
        }
    }

    // A run of plain ASCII text in the body, taken whole: most of a Note is that.
    bool addPlainRun()
    {
        // Not taken while fallback characters remain to be skipped one by one, outside body text,
        // in hidden text or in a symbol font, where each byte needs its own handling.
        if (skipChars_ > 0 || state().dest != Dest::Text || state().chars.hidden || symbolFont())
            return false;
        qsizetype end = pos_;
        while (end < in_.size()) {
            const auto b = static_cast<unsigned char>(in_[end]);
            // Stops at control characters, at bytes from 0x80, and at the three characters that
            // carry meaning in RTF.
            if (b < 0x20 || b >= 0x80 || b == '\\' || b == '{' || b == '}')
                break;
            ++end;
        }
        // An empty run returns false, so run() handles the byte itself.
        if (end == pos_)
            return false;
        flushPending();
        // The run is pure ASCII, so reading its bytes as Latin-1 gives the same characters.
        text_ += QLatin1StringView(in_.constData() + pos_, end - pos_);
        pos_ = end;
        return true;
    }

    void addChar(QChar c)
    {
        // In a label every character goes to the label, whatever the hidden state.
        if (state().dest == Dest::LevelText || state().dest == Dest::PnText) {
            addLabelChar(c);
            return;
        }
        if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            return; // control characters are no text
        if (state().dest != Dest::Text || state().chars.hidden)
            return;
        // Pending 8-bit bytes came first, so they are decoded before this character is added.
        flushPending();
        text_ += c;
    }

    void addText(const QString& text)
    {
        if (state().dest != Dest::Text || state().chars.hidden)
            return;
        flushPending();
        text_ += text;
    }

    // The current font when it is a symbol font.
    const Font* symbolFont() const
    {
        // Asked for every character: the answer for the font last asked about is kept.
        const int font = stack_.back().chars.font;
        // Every change to fonts_ resets this cache, because it holds a pointer into the hash.
        if (!symbolCache_ || symbolCache_->first != font) {
            const auto f = fonts_.constFind(font);
            symbolCache_ = std::pair(font, f != fonts_.cend() && f->symbol ? &*f : nullptr);
        }
        return symbolCache_->second;
    }

    QString decode(const QByteArray& bytes, int codePage)
    {
        // A code page of 0 means the document's \ansicpg, which is 1252 until the document sets
        // another.
        const int cp = codePage ? codePage : codePage_;
        if (cp == 1252 || cp == 0)
            return decodeCp1252(bytes);
        auto it = decoders_.find(cp);
        // A decoder is made once per code page, trying "windows-N" and then "cpN". A code page
        // with neither is cached as invalid and read as Windows-1252 every time.
        if (it == decoders_.end()) {
            auto decoder = std::make_shared<QStringDecoder>(QByteArray("windows-") + QByteArray::number(cp));
            if (!decoder->isValid())
                decoder = std::make_shared<QStringDecoder>(QByteArray("cp") + QByteArray::number(cp));
            it = decoders_.insert(cp, decoder);
        }
        if (!(*it)->isValid())
            return decodeCp1252(bytes);
        return (**it).decode(bytes);
    }

    void flushPending()
    {
        if (pendingBytes_.isEmpty())
            return;
        const CharState& c = state().chars;
        // The code page is the current font's, from its \fcharset. A font missing from the table,
        // or one without a known charset, uses the document's.
        const int codePage = fonts_.contains(c.font) ? fonts_.value(c.font).codePage : 0;
        // Bytes in hidden text are dropped, not kept for the next run.
        if (!c.hidden)
            text_ += decode(pendingBytes_, codePage);
        pendingBytes_.clear();
    }

    void paragraph()
    {
        // A \par inside a table or skipped group ends nothing.
        if (state().dest != Dest::Text)
            return;
        flushText();
        // The paragraph that ends has the alignment in force at its mark, text or none.
        sink_.paragraph(state().align, state().align);
        // The next paragraph can get a computed label again.
        labelSeen_ = false;
    }

    void flushText()
    {
        flushPending();
        if (text_.isEmpty())
            return;
        const CharState& c = state().chars;
        TextFormat f;
        f.bold = c.bold;
        f.italic = c.italic;
        f.underline = c.underline;
        f.strike = c.strike;
        // Example: \fs21 gives 10.5 points.
        f.points = c.halfPoints / 2.0;
        f.vertical = c.vertical;
        if (const auto font = fonts_.constFind(c.font); font != fonts_.cend())
            f.family = font->name;
        // Color index 0, or any index past the table, leaves the text without a color.
        if (c.color > 0 && c.color < int(colors_.size()))
            f.color = colors_[c.color];
        // Only the first text of a paragraph can carry a computed label. A paragraph that brought
        // \listtext or \pntext, or that has no text at all, gets none and does not advance the
        // counts.
        if (!labelSeen_ && sink_.atParagraphStart()) {
            // A list paragraph without label text is labelled as a word processor shows it.
            labelSeen_ = true;
            const GroupState& s = state();
            // \ls comes before \pn numbering. With neither, next(pn) gets an inactive numbering,
            // returns nothing and resets its count.
            const QString label = s.ls > 0 ? numbering_.next(s.ls, s.ilvl) : numbering_.next(s.pn);
            if (!label.isEmpty())
                text_.prepend(label + QLatin1Char('\t'));
        }
        // The paragraph takes the alignment in force when its text arrives.
        sink_.text(std::exchange(text_, QString()), f, state().align);
        // The emptied buffer gets room for the next run.
        text_.reserve(64);
    }

    static bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    QByteArrayView in_;
    Sink& sink_;
    qsizetype pos_ = 0;
    std::vector<GroupState> stack_;
    // Groups opened past kMaxDepth and not yet closed; their braces change no state.
    int overflow_ = 0;
    // Set at '{' and cleared by the first word, text or '}' after it; a word that arrives while it
    // is set may name the group's destination.
    bool destinationPending_ = false;
    // Set by \* right after '{', so that an unknown word following it makes the group skipped.
    bool ignorableDestination_ = false;
    int skipChars_ = 0;
    int codePage_ = 1252;
    QString text_;
    // 8-bit text bytes waiting for flushPending to decode them together.
    QByteArray pendingBytes_;
    QHash<int, Font> fonts_;
    // The last font symbolFont looked up, with its entry when it is a symbol font.
    mutable std::optional<std::pair<int, const Font*>> symbolCache_;
    // The \f number of the font-table entry being read.
    int fontIndex_ = -1;
    QString fontName_;
    QByteArray fontBytes_;
    std::vector<QColor> colors_;
    QColor color_{0, 0, 0};
    bool colorSet_ = false;
    QHash<int, std::shared_ptr<QStringDecoder>> decoders_;
    int defaultFont_ = -1;
    QHash<int, Style> styles_;
    // The \s number and formatting of the stylesheet entry being read, stored at its ';'.
    int styleIndex_ = 0;
    GroupState styleState_;
    // Counts \chftn marks; each mark shows the next number.
    int footnotes_ = 0;
    ListNumbering numbering_;
    // True once the current paragraph has its label, whether read as text or computed.
    bool labelSeen_ = false;
    std::vector<ListLevel> levels_;
    ListLevel level_;
    QString levelText_;
    int listId_ = 0, overrideLs_ = 0;
    // The group depths at which the current \list, \listlevel, \listoverride and \pn began; 0 when
    // none is open.
    size_t listDepth_ = 0, levelDepth_ = 0, overrideDepth_ = 0, pnDepth_ = 0;
    ParagraphNumbering pnDef_;
    int pnFont_ = -1;
    // Whether label characters go after the \pn number (\pntxta) or before it.
    bool pnAfter_ = false;
};

// A byte-order mark some converters put before "{\rtf" is no text.
QByteArray withoutByteOrderMark(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
}

} // namespace

// Whitespace is trimmed after the mark is removed, so blank lines before {\rtf still count as RTF.
bool looksLikeRtf(const QByteArray& bytes) { return withoutByteOrderMark(bytes).trimmed().startsWith("{\\rtf"); }

void insertRtf(const QByteArray& rtf, QTextCursor& cursor)
{
    // One edit block, so the whole insertion is a single undo step.
    cursor.beginEditBlock();
    const QByteArray bytes = withoutByteOrderMark(rtf);
    CursorSink sink(cursor);
    Reader(bytes, sink).run();
    cursor.endEditBlock();
}

namespace {

// RTF held as text, whose characters beyond ASCII stand for themselves, as bytes.
QByteArray asciiRtf(QStringView rtf)
{
    QByteArray bytes;
    bytes.reserve(rtf.size());
    for (const QChar c : rtf) {
        if (c.unicode() < 0x80)
            bytes += char(c.unicode());
        else // a group of its own, so no fallback character is skipped after it
            bytes += "{\\uc0\\u" + QByteArray::number(qint16(c.unicode())) + '}';
    }
    return bytes;
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

// ASCII text is passed on as bytes unchanged; any other text is first rewritten so that each
// non-ASCII character becomes an escape the byte reader understands.
void readRtf(const QString& rtf, QTextDocument* document)
{
    // RTF as programs write it is ASCII throughout.
    if (std::all_of(rtf.cbegin(), rtf.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        readRtf(rtf.toLatin1(), document);
    else
        readRtf(asciiRtf(rtf), document);
}

void readStoredNote(const QString& stored, QTextDocument* document)
{
    // Only a NoteOverlay that is a direct child of the document is told when reading starts and
    // ends.
    NoteOverlay* overlay = document->findChild<NoteOverlay*>(QString(), Qt::FindDirectChildrenOnly);
    if (overlay)
        overlay->readingStarts();
    // Only the first 16 characters decide whether the note is RTF; anything else is set as plain
    // text.
    if (looksLikeRtf(stored.left(16).toLatin1()))
        readRtf(stored, document);
    else
        document->setPlainText(stored);
    if (overlay)
        overlay->readingEnds();
}

void readRtf(const QByteArray& rtf, QTextDocument* document)
{
    // What is read is where the writer's editing starts, not a step Undo takes back.
    const bool undo = document->isUndoRedoEnabled();
    // The previous setting is restored afterwards, whether it was on or off.
    document->setUndoRedoEnabled(false);
    document->clear();
    QTextCursor cursor(document);
    insertRtf(rtf, cursor);
    document->setUndoRedoEnabled(undo);
}

void readStoredPassage(QByteArrayView utf8, size_t paragraphs, const std::function<void(Passage&&)>& piece)
{
    Passage passage;
    // Up to 16 bytes decide the format; a shorter input is checked whole.
    if (!looksLikeRtf(utf8.first(std::min<qsizetype>(utf8.size(), 16)).toByteArray())) {
        const QString text = QString::fromUtf8(utf8);
        // Plain text: each line becomes a paragraph in the default format, handed out in pieces of
        // `paragraphs`. With 2, "a\nb\nc" gives [a, b] and then [c].
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (passage.size() >= paragraphs)
                piece(std::exchange(passage, {}));
            Paragraph& p = passage.emplace_back();
            if (!line.isEmpty())
                p.append(line, TextFormat{});
        }
        // The last piece is delivered even when it is one empty paragraph, as it is for empty
        // input.
        piece(std::move(passage));
        return;
    }
    PassageSink sink(passage, paragraphs, &piece);
    if (isAscii(utf8)) {
        Reader(utf8.startsWith("\xEF\xBB\xBF") ? utf8.sliced(3) : utf8, sink).run();
    } else {
        const QByteArray bytes = withoutByteOrderMark(asciiRtf(QString::fromUtf8(utf8)));
        Reader(bytes, sink).run();
    }
    // The open last paragraph, with any paragraphs after the last full piece, goes out as the
    // final piece.
    piece(std::move(passage));
}

Passage readStoredPassage(QByteArrayView utf8)
{
    Passage whole;
    // With no limit, neither path hands a piece over early, so the callback runs once, with the
    // whole passage.
    readStoredPassage(utf8, std::numeric_limits<size_t>::max(),
                      [&whole](Passage&& passage) { whole = std::move(passage); });
    return whole;
}

} // namespace richtext
