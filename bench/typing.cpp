// A key typed at the end of a Note of 20,000 words with spelling as you type (CPU median
// of 200 keys, the key through the event loop to the repainted editor), and the opening
// of that Note with spelling against without (CPU medians of 7, in turns).
//   QT_QPA_PLATFORM=offscreen build/bin/bench_typing

#include "platform/richtext/noteoverlay.h"
#include "platform/richtext/rtfreader.h"
#include "platform/richtext/rtfwriter.h"
#include "platform/spelling/speller.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <random>
#include <time.h>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// English words from the installed dictionary (its first 20,000 plain entries): a real
// vocabulary, so spelling meets thousands of words it has not seen.
QStringList englishWords()
{
    QStringList words;
    QFile dic(QStringLiteral("/usr/share/hunspell/en_US.dic"));
    if (!dic.open(QIODevice::ReadOnly))
        return words;
    dic.readLine(); // the count
    while (!dic.atEnd() && words.size() < 20000) {
        const QString word = QString::fromUtf8(dic.readLine()).section(QLatin1Char('/'), 0, 0).trimmed();
        if (word.size() > 2 && word[0].isLower())
            words << word;
    }
    return words;
}

// 20,000 words of an essay: English words, one in 25 misspelt (two letters swapped),
// with markup, non-Latin words, citations, addresses and numbers among them; in
// paragraphs of 200 words, or as one paragraph.
QString essay(bool oneParagraph)
{
    static const QStringList english = englishWords();
    const char* others[] = {"Zürich", "naïve",  "Ελληνικά",   "русский",        "日本語",
                            "a&b",    "<note>", "\"quoted\"", "[@smith, p. 3]", "https://example.org/x",
                            "1999",   "Straße"};
    std::mt19937 rng(20261214u);
    QString text;
    for (int i = 0; i < 20000; ++i) {
        QString word = rng() % 20 == 0 ? QString::fromUtf8(others[rng() % std::size(others)])
                                       : english[int(rng() % english.size())];
        if (rng() % 25 == 0 && word.size() > 3)
            std::swap(word[1], word[2]);
        text += word;
        text += (!oneParagraph && i % 200 == 199) ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    return text;
}

// The process's CPU time in milliseconds: what the work costs, whatever else runs.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The overlay is there before the Note is read, as in the views.
double openMs(const QByteArray& rtf, const std::shared_ptr<const spelling::Speller>& speller)
{
    QTextEdit editor;
    editor.resize(800, 600);
    richtext::NoteOverlay::of(editor.document())->setSpeller(speller);
    editor.show();
    QCoreApplication::processEvents();
    const double start = cpuMs();
    richtext::readStoredNote(QString::fromLatin1(rtf), editor.document());
    QCoreApplication::processEvents();
    editor.viewport()->repaint();
    return cpuMs() - start;
}

// Keys typed at the end, each through the event loop to the repainted editor.
std::vector<double> keysMs(const QByteArray& rtf, const std::shared_ptr<const spelling::Speller>& speller)
{
    QTextEdit editor;
    editor.resize(800, 600);
    richtext::NoteOverlay::of(editor.document())->setSpeller(speller);
    editor.show();
    richtext::readStoredNote(QString::fromLatin1(rtf), editor.document());
    editor.moveCursor(QTextCursor::End);
    QTest::qWait(1000); // the whole Note checked, as the writer finds it after a moment
    std::vector<double> keys;
    for (int i = 0; i < 200; ++i) {
        const double start = cpuMs();
        QTest::keyClick(&editor, i % 6 == 5 ? Qt::Key_Space : Qt::Key_A);
        editor.viewport()->repaint();
        keys.push_back(cpuMs() - start);
    }
    return keys;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    auto speller = std::make_shared<spelling::Speller>(QStringLiteral("en_US"));
    if (!speller->ok()) {
        std::printf("no en_US dictionary installed\n");
        return 1;
    }
    for (const bool one : {false, true}) {
        QTextDocument source;
        source.setPlainText(essay(one));
        const QByteArray rtf = richtext::writeRtf(source);
        std::vector<double> with, without;
        for (int i = 0; i < 7; ++i) {
            without.push_back(openMs(rtf, nullptr));
            with.push_back(openMs(rtf, speller));
        }
        const double slower = 100.0 * (median(with) - median(without)) / median(without);
        std::printf(
            "open a Note of 20,000 words%s: %7.1f ms CPU with spelling, %7.1f ms without: %+5.1f %% (<= 20 %% %s)\n",
            one ? " in one paragraph" : "", median(with), median(without), slower, slower <= 20 ? "met" : "NOT met");

        const std::vector<double> keys = keysMs(rtf, speller), plain = keysMs(rtf, nullptr);
        std::printf(
            "a key at the end%s: median %6.2f ms CPU (without spelling %6.2f ms), slowest %6.2f ms (<= 16 ms %s)\n",
            one ? " of one paragraph" : "", median(keys), median(plain), *std::max_element(keys.begin(), keys.end()),
            median(keys) <= 16 ? "met" : "NOT met");
    }
    return 0;
}
