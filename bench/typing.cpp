// A key typed at the end of a Note of 20,000 words with spelling as you type (median of
// 200 keys, the key through the event loop to the drawn marks), and the opening of that
// Note with spelling against without (medians of 7, in turns).
//   QT_QPA_PLATFORM=offscreen build/bin/bench_typing

#include "platform/richtext/noteoverlay.h"
#include "platform/richtext/rtfreader.h"
#include "platform/richtext/rtfwriter.h"
#include "platform/spelling/speller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <random>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// 20,000 words of an essay, one in 25 misspelt, in paragraphs of 200 words, and as one paragraph.
QString essay(bool oneParagraph)
{
    const char* words[] = {"the",
                           "river",
                           "flows",
                           "through",
                           "a",
                           "valley",
                           "whose",
                           "history",
                           "shaped",
                           "every",
                           "argument",
                           "of",
                           "this",
                           "essay",
                           "and",
                           "its",
                           "evidence",
                           "rivver",
                           "teh",
                           "century",
                           "Zürich",
                           "naïve",
                           "[@smith, p. 3]",
                           "https://example.org",
                           "1999"};
    std::mt19937 rng(20261214u);
    QString text;
    for (int i = 0; i < 20000; ++i) {
        text += QString::fromUtf8(words[rng() % std::size(words)]);
        text += (!oneParagraph && i % 200 == 199) ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    return text;
}

// The overlay is there before the Note is read, as in the views.
double openMs(const QByteArray& rtf, const std::shared_ptr<const spelling::Speller>& speller)
{
    QTextEdit editor;
    editor.resize(800, 600);
    richtext::NoteOverlay::of(editor.document())->setSpeller(speller);
    editor.show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    richtext::readStoredNote(QString::fromLatin1(rtf), editor.document());
    QCoreApplication::processEvents();
    editor.viewport()->repaint();
    return double(timer.nsecsElapsed()) / 1e6;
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
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(&editor, i % 6 == 5 ? Qt::Key_Space : Qt::Key_A);
        editor.viewport()->repaint();
        keys.push_back(double(timer.nsecsElapsed()) / 1e6);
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
            "open a Note of 20,000 words%s: %7.1f ms with spelling, %7.1f ms without: %+5.1f %% (<= 20 %% %s)\n",
            one ? " in one paragraph" : "", median(with), median(without), slower, slower <= 20 ? "met" : "NOT met");

        const std::vector<double> keys = keysMs(rtf, speller), plain = keysMs(rtf, nullptr);
        std::printf("a key at the end%s: median %6.2f ms (without spelling %6.2f ms), slowest %6.2f ms (<= 16 ms %s)\n",
                    one ? " of one paragraph" : "", median(keys), median(plain),
                    *std::max_element(keys.begin(), keys.end()), median(keys) <= 16 ? "met" : "NOT met");
    }
    return 0;
}
