/*
 * Tests the rich-text layer. readRtf fills a QTextDocument from RTF bytes, writeRtf turns a
 * document back into RTF, plainText gives its text, insertRtf pastes at a cursor, and
 * readStoredPassage reads a stored note whole or in pieces. The fragments helper flattens a
 * document into one entry per paragraph alignment and one per formatted run, so two documents'
 * formatting can be compared as string lists. The cases cover a round trip, files written by other
 * programs, broken input, oversized input that must still yield its text, and styles, scripts and
 * fonts.
 */
#include "platform/richtext/rtfreader.h"
#include "platform/richtext/rtfwriter.h"

#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

namespace {

// Reads a file from the THESARO_TEST_DATA directory. A missing file gives empty bytes, which
// otherProgramsFiles rejects.
QByteArray testFile(const char* name)
{
    QFile f(QStringLiteral(THESARO_TEST_DATA "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text of every fragment with its formatting, e.g. "bold[b]" or "x[i,u,s,12pt,#ff0000]".
QStringList fragments(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // Each block adds a ¶ entry before its runs, so alignment is compared in order with the
        // text. Any alignment other than centre, right or justify, including none set, is reported
        // as left.
        const Qt::Alignment a = block.blockFormat().alignment();
        out << QStringLiteral("¶%1").arg(a & Qt::AlignHCenter   ? "center"
                                         : a & Qt::AlignRight   ? "right"
                                         : a & Qt::AlignJustify ? "justify"
                                                                : "left");
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QStringList marks;
            // Any weight from Bold up counts as bold, so a heavier weight still shows as b.
            if (f.fontWeight() >= QFont::Bold)
                marks << QStringLiteral("b");
            if (f.fontItalic())
                marks << QStringLiteral("i");
            if (f.fontUnderline())
                marks << QStringLiteral("u");
            if (f.fontStrikeOut())
                marks << QStringLiteral("s");
            // A colour is listed only where the run sets a foreground, so default-coloured text
            // gets no colour mark.
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                marks << f.foreground().color().name();
            out << it.fragment().text() + QLatin1Char('[') + marks.join(QLatin1Char(',')) + QLatin1Char(']');
        }
    }
    return out;
}

// Parses into a throwaway document and returns only its plain text, for tests that check text
// alone.
QString read(const QByteArray& rtf)
{
    QTextDocument doc;
    richtext::readRtf(rtf, &doc);
    return richtext::plainText(doc);
}

} // namespace

class TestRichText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_keepsTextAndFormatting();
    void otherProgramsFiles_data();
    void otherProgramsFiles();
    void formattingFromOtherPrograms();
    void malformed_data();
    void malformed();
    void hostileSizes_areReadInBoundedWork();
    void insertAtCursor_keepsWhatWasThere();
    void plainText_endsWithTheLastText();
    void stylesScriptsAndDefaultFont();
    void overlongControlWords_areOneUnknownWord();
    void passageInPieces_isTheWholePassage_data();
    void passageInPieces_isTheWholePassage();
};

// The text holds characters that RTF must escape (braces, backslash and tab), text in several
// scripts, a line separator inside a paragraph and an emoji outside the BMP. All of it must come
// back identical after writeRtf and readRtf.
void TestRichText::roundTrip_keepsTextAndFormatting()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat mixed;
    mixed.setFontItalic(true);
    mixed.setFontUnderline(true);
    mixed.setFontStrikeOut(true);
    mixed.setFontPointSize(18);
    mixed.setForeground(QColor(200, 10, 30));
    mixed.setFontFamilies({QStringLiteral("DejaVu Serif")});
    c.insertText(QStringLiteral("Plain {braces} \\ back\tslash, "), plain);
    c.insertText(QStringLiteral("bold"), bold);
    c.insertText(QStringLiteral(" then "), plain);
    c.insertText(QStringLiteral("Ελληνικά — “quoted” 日本"), mixed);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred);
    c.insertText(QStringLiteral("centred") + QChar(QChar::LineSeparator) + QStringLiteral("second line"), plain);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.insertBlock(right);
    c.insertText(QStringLiteral("right 😀"), plain);

    const QByteArray rtf = richtext::writeRtf(doc);
    // Every byte must be below 0x80, so non-ASCII text has to be written as RTF escapes, not raw
    // bytes.
    for (const char ch : rtf)
        QVERIFY2(static_cast<unsigned char>(ch) < 0x80, "the RTF is pure ASCII");
    QTextDocument back;
    richtext::readRtf(rtf, &back);
    QCOMPARE(richtext::plainText(back), richtext::plainText(doc));
    QCOMPARE(fragments(back), fragments(doc));
    QTextCursor at(&back);
    // The +1 puts the cursor just after the first Greek letter. A cursor's charFormat is that of
    // the character before it, so this reads the mixed run's format.
    at.setPosition(back.toPlainText().indexOf(QStringLiteral("Ελληνικά")) + 1);
    QCOMPARE(at.charFormat().fontPointSize(), 18.0);
    QCOMPARE(at.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Serif"));
    // The line separator inside the centred paragraph comes out of plainText as \n, the same as a
    // paragraph break.
    QCOMPARE(richtext::plainText(back),
             QStringLiteral(
                 "Plain {braces} \\ back\tslash, bold then Ελληνικά — “quoted” 日本\ncentred\nsecond line\nright 😀"));
}

// Each row names a test data file and the plain text it must give.
void TestRichText::otherProgramsFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");
    QTest::newRow("WordPad") << QByteArray("wordpad.rtf")
                             << "Plain start, bold, italic, underlined, struck.\nCentred red\nПривет";
    QTest::newRow("LibreOffice") << QByteArray("libreoffice.rtf")
                                 << "Justified paragraph with a bold word and a tab:\tdone.\nRight\nafter line break\n"
                                    "Link text € euro and 日本\nAfter picture.";
    QTest::newRow("Word") << QByteArray("word.rtf") << "Word heading\nGreen and big — with “quotes”";
    QTest::newRow("unicode skip counts") << QByteArray("ucskip.rtf") << "Zero skip: éeTwo skip: é end";
    // List labels are part of the text, each followed by a tab, whether numbered, bulleted or
    // lettered.
    QTest::newRow("list labels") << QByteArray("lists.rtf")
                                 << "1.\tFirst item\n2.\tSecond item\n•\tBullet item\na)\tLettered";
    QTest::newRow("lists numbered by the list table or by paragraph numbering")
        << QByteArray("numbered.rtf")
        << "1.\tOne\na)\tSub a\nb)\tSub b\n2.\tTwo\n•\tDot\nPlain\nI.\tRoman one\nII.\tRoman two\n•\tBullet";
    QTest::newRow("hidden text, object result, footnote mark")
        << QByteArray("hidden.rtf") << "Shown text.Result text Note1 ends.";
    QTest::newRow("unicode fallbacks that are controls") << QByteArray("ufallback.rtf") << "A—B C λ D😀 coop";
    QTest::newRow("byte-order mark and control characters")
        << QByteArray("bom.rtf") << "Tabbed\ttext, a bell and a nul gone";
}

void TestRichText::otherProgramsFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    const QByteArray rtf = testFile(file.constData());
    QVERIFY(!rtf.isEmpty());
    // Every file must pass looksLikeRtf before its text is compared.
    QVERIFY(richtext::looksLikeRtf(rtf));
    QCOMPARE(read(rtf), text);
}

void TestRichText::formattingFromOtherPrograms()
{
    QTextDocument doc;
    richtext::readRtf(testFile("wordpad.rtf"), &doc);
    const QStringList f = fragments(doc);
    QVERIFY2(f.contains(QStringLiteral("bold[b]")), qPrintable(f.join(QLatin1Char(' '))));
    QVERIFY(f.contains(QStringLiteral("italic[i]")));
    QVERIFY(f.contains(QStringLiteral("underlined[u]")));
    QVERIFY(f.contains(QStringLiteral("struck[s]")));
    QVERIFY(f.contains(QStringLiteral("Centred red[#ff0000]")));
    QVERIFY(f.contains(QStringLiteral("¶center")));
    QTextCursor c(&doc);
    // Position 1 reads the format of the first character, because a cursor takes the format of the
    // character before it.
    c.setPosition(1);
    QCOMPARE(c.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Calibri"));
    QCOMPARE(c.charFormat().fontPointSize(), 11.0);

    richtext::readRtf(testFile("libreoffice.rtf"), &doc);
    QVERIFY(fragments(doc).contains(QStringLiteral("¶justify")));
    QVERIFY(fragments(doc).contains(QStringLiteral("¶right")));
    // A link run must read as underlined and blue, with no bold or italic mark.
    QVERIFY(fragments(doc).contains(QStringLiteral("Link text[u,#0000ff]")));
}

// Each row pairs broken input with text that must still appear. The check uses contains, so extra
// text does not fail it.
void TestRichText::malformed_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("kept"); // text that must survive
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("plain text, no RTF") << QByteArray("just words") << "just words";
    // Stray closing braces after the outer group do not stop reading, so the text after them is
    // kept.
    QTest::newRow("more closing braces") << QByteArray("{\\rtf1 one}} two}}}") << "one two";
    QTest::newRow("never closed") << QByteArray("{\\rtf1 {\\b open {\\i deeper") << "open deeper";
    QTest::newRow("cut inside a control word") << QByteArray("{\\rtf1 kept text\\pa") << "kept text";
    QTest::newRow("cut after backslash") << QByteArray("{\\rtf1 kept\\") << "kept";
    QTest::newRow("cut inside hex") << QByteArray("{\\rtf1 kept\\'4") << "kept";
    // An escape with non-hex digits must not swallow them; the letters after it stay as text.
    QTest::newRow("bad hex digits") << QByteArray("{\\rtf1 a\\'zzb}") << "azzb";
    // Only "a" is required: numbers too large for an int must not stop the text before them.
    QTest::newRow("huge parameter") << QByteArray("{\\rtf1 a\\fs99999999999999999999 b\\u99999999999 c}") << "a";
    QTest::newRow("negative bin") << QByteArray("{\\rtf1 a\\bin-5 b}") << "a";
    // The \bin count is larger than the input, and the text before it must survive.
    QTest::newRow("bin longer than the file") << QByteArray("{\\rtf1 before\\bin999999999 xyz") << "before";
    QTest::newRow("font table never closed") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;") << "";
    // The explicit length 16 is the 15 bytes written plus the literal's terminating NUL. Without
    // it the array would stop at the embedded NUL after a.
    QTest::newRow("nul and high bytes") << QByteArray("{\\rtf1 a\0b\xff\xfe c}", 16) << "a";
    QTest::newRow("unicode without fallback") << QByteArray("{\\rtf1\\uc5 x\\u65}") << "xA";
}

void TestRichText::malformed()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, kept);
    const QString text = read(rtf);
    QVERIFY2(text.contains(kept), qPrintable(text));
}

void TestRichText::hostileSizes_areReadInBoundedWork()
{
    // A million nested groups, then text; and a long run of control words.
    QByteArray deep = "{\\rtf1 start ";
    // A nesting depth of a million groups must neither crash nor lose the text inside.
    deep += QByteArray(1000000, '{');
    deep += "inside";
    deep += QByteArray(1000000, '}');
    deep += " end}";
    QCOMPARE(read(deep), QStringLiteral("start inside end"));

    QByteArray words = "{\\rtf1 ";
    // There are 600000 control words, six per repeat, that set and clear bold, italic and
    // underline. Only the trailing text remains.
    words += QByteArray("\\b\\i\\ul\\b0\\i0\\ulnone").repeated(100000);
    words += " text}";
    QCOMPARE(read(words), QStringLiteral("text"));
}

void TestRichText::insertAtCursor_keepsWhatWasThere()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Before  after"));
    QTextCursor c(&doc);
    // Position 7 falls between the two spaces of "Before  after", so the inserted word ends up
    // with one space on each side.
    c.setPosition(7);
    // Only the group's text is inserted, with no paragraph break added before or after it.
    richtext::insertRtf("{\\rtf1 {\\b inserted}}", c);
    QCOMPARE(doc.toPlainText(), QStringLiteral("Before inserted after"));
}

void TestRichText::plainText_endsWithTheLastText()
{
    // Trailing \par marks leave no trailing newlines; the text ends at "world".
    QCOMPARE(read("{\\rtf1\\ansi Hello\\par world\\par\\par }"), QStringLiteral("Hello\nworld"));
}

void TestRichText::stylesScriptsAndDefaultFont()
{
    QTextDocument doc;
    richtext::readRtf(testFile("formats.rtf"), &doc);
    const QStringList f = fragments(doc);
    // The first two entries must be the heading's centred paragraph and its bold run.
    QVERIFY2(f.mid(0, 2) == (QStringList{QStringLiteral("¶center"), QStringLiteral("Styled heading[b]")}),
             qPrintable(f.join(QLatin1Char(' '))));
    QCOMPARE(doc.find(QStringLiteral("Styled")).charFormat().fontPointSize(), 16.0);
    QVERIFY2(f.contains(QStringLiteral("¶right")), qPrintable(f.join(QLatin1Char(' ')))); // an empty paragraph's own
    const auto formatAt = [&](const QString& text) {
        QTextCursor c = doc.find(text);
        return c.charFormat();
    };
    // find returns a cursor that selects the match, and its charFormat is that of the character
    // before its position, the match's last. So "E=mc" reads as normal, and extending by one
    // character reads the superscript that follows.
    QCOMPARE(formatAt(QStringLiteral("E=mc")).verticalAlignment(), QTextCharFormat::AlignNormal);
    QTextCursor two = doc.find(QStringLiteral("E=mc"));
    two.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    QCOMPARE(two.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
    QTextCursor sub = doc.find(QStringLiteral("and H"));
    sub.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    QCOMPARE(sub.charFormat().verticalAlignment(), QTextCharFormat::AlignSubScript);
    // Runs must carry the font family names given in the file.
    QCOMPARE(formatAt(QStringLiteral("mono")).fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
    QCOMPARE(formatAt(QStringLiteral("back")).fontFamilies().toStringList().value(0), QStringLiteral("Georgia"));
}

void TestRichText::overlongControlWords_areOneUnknownWord()
{
    const QByteArray letters(100000, 'x');
    // A control word of 100000 letters is dropped as one word, and the space after it is consumed
    // as its delimiter. That leaves a single space between "before" and "after".
    QCOMPARE(read("{\\rtf1 before \\" + letters + " after}"), QStringLiteral("before after"));
    // A 5000-digit parameter to \fs is dropped too, with none of its digits leaking into the text.
    QCOMPARE(read("{\\rtf1 before \\fs" + QByteArray(5000, '9') + " after}"), QStringLiteral("before after"));
}

void TestRichText::passageInPieces_isTheWholePassage_data()
{
    // Each row holds eight paragraphs, one of them empty.
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("RTF: a bold group and a centred paragraph across the pieces' ends") << QByteArray(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 one\\par {\\b two\\par three}\\par\\qc four\\par "
        "\\pard five \\u955?\\par\\par six\\par seven}");
    QTest::newRow("plain text of an older program") << QByteArray("one\ntwo\n\nthree λ\nfour\nfive\nsix\nseven");
}

// A Note handed on in pieces, as a long one is written, is the Note read whole.
void TestRichText::passageInPieces_isTheWholePassage()
{
    QFETCH(QByteArray, stored);
    // The whole reading is the reference for the pieces.
    const richtext::Passage whole = richtext::readStoredPassage(stored);
    richtext::Passage joined;
    int pieces = 0;
    // With a limit of 3, eight paragraphs arrive in pieces of 3, 3 and 2, so the callback runs
    // three times. Each piece comes as an rvalue, so its paragraphs are moved into joined.
    richtext::readStoredPassage(stored, 3, [&](richtext::Passage&& piece) {
        QVERIFY(piece.size() <= 3);
        ++pieces;
        for (richtext::Paragraph& p : piece)
            joined.push_back(std::move(p));
    });
    QCOMPARE(pieces, 3);
    QCOMPARE(joined.size(), whole.size());
    // Paragraphs are compared by text, by alignment and by each run's text, bold flag and point
    // size.
    for (size_t i = 0; i < whole.size(); ++i) {
        QCOMPARE(joined[i].text(), whole[i].text());
        QCOMPARE(joined[i].align, whole[i].align);
        QStringList runs[2];
        for (int w = 0; w < 2; ++w)
            (w ? joined : whole)[i].forEachRun([&](const richtext::TextRun& r) {
                runs[w] << r.text.toString() + (r.format.bold ? QStringLiteral("/b") : QString())
                               + QString::number(r.format.points);
            });
        QCOMPARE(runs[1], runs[0]);
    }
}

QTEST_MAIN(TestRichText)
#include "tst_richtext.moc"
