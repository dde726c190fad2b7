// The layout of src/ as src/LAYOUT.md records it: includes point to lower floors,
// statements live in db/ and the engine, and no window's file grows past 600 lines.

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

namespace {

// THESARO_SOURCE must be defined at build time as the path of src/, since every path below is read
// relative to it.
const QString kSource = QStringLiteral(THESARO_SOURCE);

// Folder (or file) → floor, from the table of LAYOUT.md.
QHash<QString, int> floors()
{
    QFile map(kSource + QStringLiteral("/LAYOUT.md"));
    // A missing LAYOUT.md yields an empty table; the include test then fails at its size check,
    // while the window test treats every folder as floor 0.
    if (!map.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, int> floors;
    // Only rows whose first cell is a number match, so the table's header and divider rows are
    // skipped, e.g. "| 3 | db |" gives db → 3.
    static const QRegularExpression row(QStringLiteral("^\\| (\\d+) \\| ([\\w.]+) \\|"),
                                        QRegularExpression::MultilineOption);
    // A name listed twice keeps the floor of its last row.
    for (const QRegularExpressionMatch& m : row.globalMatch(QString::fromUtf8(map.readAll())))
        floors.insert(m.captured(2), m.captured(1).toInt());
    return floors;
}

// Every source file: its path under src/ and its text.
QList<std::pair<QString, QString>> sources()
{
    QList<std::pair<QString, QString>> files;
    QDirIterator it(kSource, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // Files that cannot be opened are skipped silently; mid() strips the source root and its
        // slash, so "…/src/db/Store.h" becomes "db/Store.h".
        if (file.open(QIODevice::ReadOnly))
            files.append({file.fileName().mid(kSource.size() + 1), QString::fromUtf8(file.readAll())});
    }
    return files;
}

// A file at the root of src/ has no slash, so its own name serves as its folder, which is why the
// table may list files.
QString folderOf(const QString& path) { return path.section(QLatin1Char('/'), 0, 0); }

} // namespace

class TestLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void includes_pointToLowerFloors();
    void statements_liveInDb();
    void windowFiles_stayUnder600Lines();
};

void TestLayout::includes_pointToLowerFloors()
{
    const QHash<QString, int> floor = floors();
    QVERIFY2(floor.size() > 10, "src/LAYOUT.md has no table of floors");
    static const QRegularExpression include(QStringLiteral("^#include \"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QStringList wrong;
    for (const auto& [path, text] : sources()) {
        const QString from = folderOf(path);
        if (!floor.contains(from)) {
            wrong << path + QStringLiteral(": its folder is not in LAYOUT.md");
            continue;
        }
        for (const QRegularExpressionMatch& m : include.globalMatch(text)) {
            const QString to = folderOf(m.captured(1));
            // Includes within one folder are always allowed; any other must name a listed folder
            // on a strictly lower floor, so two folders on the same floor may not include each
            // other.
            if (to != from && (!floor.contains(to) || floor[to] >= floor[from]))
                wrong << path + QStringLiteral(" includes ") + m.captured(1);
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void TestLayout::statements_liveInDb()
{
    // A string that opens with a statement's first word.
    static const QRegularExpression statement(
        QStringLiteral("\"\\s*(SELECT|INSERT|UPDATE|DELETE|REPLACE|CREATE|DROP|ALTER|PRAGMA|WITH|BEGIN|COMMIT|ROLLBACK|"
                       "SAVEPOINT|RELEASE|VACUUM|ATTACH|DETACH)\\b"));
    QStringList wrong;
    for (const auto& [path, text] : sources()) {
        if (path.startsWith(QLatin1String("db/")) || path.startsWith(QLatin1String("platform/jet/")))
            continue;
        // Only the first statement in a file is reported.
        const QRegularExpressionMatch m = statement.match(text);
        // The line number is the count of newlines before the match, plus one.
        if (m.hasMatch())
            wrong << path + QStringLiteral(": line ")
                         + QString::number(text.left(m.capturedStart()).count(QLatin1Char('\n')) + 1);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("statements outside db/:\n") + wrong.join(QLatin1Char('\n'))));
}

// A window that outgrows a file has logic that belongs below it, where a test reaches it.
void TestLayout::windowFiles_stayUnder600Lines()
{
    const QHash<QString, int> floor = floors();
    QStringList wrong;
    for (const auto& [path, text] : sources()) {
        // Lines are counted by newlines, so a last line without one is not counted.
        const int lines = int(text.count(QLatin1Char('\n')));
        // Folders missing from the table count as floor 0, so only folders listed on the floor of
        // app or higher are held to the limit.
        if (floor.value(folderOf(path)) >= floor.value(QStringLiteral("app")) && lines > 600)
            wrong << path + QStringLiteral(": ") + QString::number(lines) + QStringLiteral(" lines");
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestLayout)
#include "tst_layout.moc"
