/*
 * Runs the thesaro program as a child process through child::thesaro, or calls cli::desktopProject
 * directly, and checks exit status, stdout and stderr. Each slot also checks what is left on disk,
 * read back through sqlite3 or fixtures::open. The rows show three statuses. 0 is success. 1 is a
 * failed operation, a search with no match, or spell finding misspelt words. 2 is arguments that
 * cannot be parsed, plus a search on a missing project and an unknown spelling language. Every
 * slot makes its own QTemporaryDir and projects, so no state passes between tests. desktopProject
 * alone changes the process's working folder, and restores it before its check.
 */
#include "childprocess.h"
#include "cli/cli.h"
#include "db/backups.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using child::Run;
using child::thesaro;

// The program as a user starts it from a shell.
class TestCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void requests_data();
    void requests();
    void projectCommands_workOnRealFiles();
    void count_agreesWithWc();
    void spell_listsMisspeltWords();
    void backups_listedAndRestored();
    void projectCommands_reportFailures_data();
    void projectCommands_reportFailures();
    void desktopProject_data();
    void desktopProject();
    void namesThatAreNoProjectOrLookLikeOptions();
    void oddFiles_refusedAtOnce_data();
    void oddFiles_refusedAtOnce();
    void writers_leaveAProjectAnotherDeviceHolds_data();
    void writers_leaveAProjectAnotherDeviceHolds();
};

// These rows need no project: each gives the arguments, the expected status and text that stdout
// and stderr must contain.
void TestCli::requests_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << "Usage: thesaro"
                          << "";
    // THESARO_VERSION is pasted into the literal, so the expected text follows the build's version
    // macro.
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0 << "Thesaro ME " THESARO_VERSION << "";
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")} << 2 << ""
                                    << "thesaro: unknown arguments: --frobnicate";
    // A bare word is tried as a project file first. With no file named help and no such command,
    // it is refused with status 2.
    QTest::newRow("a word that is no file") << QStringList{QStringLiteral("help")} << 2 << ""
                                            << "thesaro: no such project file or command: help";
    // After a command, a word starting with "-" is read as an option even if it ends in .tdb. The
    // "--" form that makes it a file is covered in namesThatAreNoProjectOrLookLikeOptions.
    QTest::newRow("an unknown option of a command")
        << QStringList{QStringLiteral("backup"), QStringLiteral("-x.tdb")} << 2 << ""
        << "thesaro: unknown option for backup: -x.tdb";
    QTest::newRow("new without its title") << QStringList{QStringLiteral("new"), QStringLiteral("x.tdb")} << 2 << ""
                                           << "new needs PROJECT.tdb --title TITLE";
    // Only one project path may be given without a command.
    QTest::newRow("two paths") << QStringList{QStringLiteral("a.tdb"), QStringLiteral("b.tdb")} << 2 << ""
                               << "unknown arguments";
    // "words" is not a link parameter. The parameters seen working elsewhere in this file are
    // notes and SubHeadings.
    QTest::newRow("links with an unknown parameter")
        << QStringList{QStringLiteral("links"), QStringLiteral("generate"), QStringLiteral("x.tdb"),
                       QStringLiteral("words"), QStringLiteral("river")}
        << 2 << ""
        << "thesaro: You have not selected a Link parameter.";
    // An empty QString stands for a link text that was not entered.
    QTest::newRow("links without a text") << QStringList{QStringLiteral("links"), QStringLiteral("generate"),
                                                         QStringLiteral("x.tdb"), QStringLiteral("notes"), QString()}
                                          << 2 << ""
                                          << "thesaro: You have not entered a Link string.";
    // "titles" is not a searchable field, so the usage line is printed.
    QTest::newRow("search in an unknown field")
        << QStringList{QStringLiteral("search"), QStringLiteral("x.tdb"), QStringLiteral("titles"), QStringLiteral("A")}
        << 2 << ""
        << "search needs PROJECT.tdb";
    QTest::newRow("links, an unknown action")
        << QStringList{QStringLiteral("links"), QStringLiteral("drop"), QStringLiteral("x.tdb"), QStringLiteral("A")}
        << 2 << ""
        << "links needs generate";
}

void TestCli::requests()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run r = thesaro(arguments);
    QCOMPARE(r.status, status);
    // An empty expected out is contained in any output, so for those rows stdout is not checked at
    // all.
    QVERIFY2(r.out.contains(out), qPrintable(r.out));
    // Here an empty err does mean stderr must be empty, unlike out above.
    QVERIFY2(err.isEmpty() ? r.err.isEmpty() : r.err.contains(err), qPrintable(r.err));
}

// One project goes through the whole command set, and each step relies on the one before. The
// order is new, import-notes twice, links, search, bibliography, then backup, compact and repair.
void TestCli::projectCommands_workOnRealFiles()
{
    QTemporaryDir dir;
    // A non-ASCII name with a space must reach the program and come back out unchanged.
    const QString project = dir.filePath(QStringLiteral("Ünïcödé essay.tdb"));
    Run r =
        thesaro({QStringLiteral("new"), project, QStringLiteral("--title"), QStringLiteral("On \"Rivers\" & <Lakes>")});
    QCOMPARE(r.status, 0);
    // The title's quotes, "&" and angle brackets are stored as typed, not escaped.
    QCOMPARE(child::sqlite3(project, QStringLiteral("SELECT TitleID || '|' || Title FROM tblThesaro")),
             QStringLiteral("1|On \"Rivers\" & <Lakes>"));

    const QString notes = dir.filePath(QStringLiteral("expnotes.txt"));
    QFile f(notes);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // CSV with CRLF line ends and a quoted field holding a comma, doubled quotes and a newline.
    // The NoteID order below has Lakes before Rivers, following Date_Created rather than file
    // order.
    f.write("Date_Created,Heading,Contents\r\n2024-02-01,Rivers,\"Long, \"\"wide\"\"\nand "
            "deep\"\r\n2024-01-01,Lakes,Still\r\n");
    f.close();
    r = thesaro({QStringLiteral("import-notes"), project, notes});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.startsWith(QLatin1String("Import succeeded.")));
    // Importing the same file again clashes on both Sub-Headings ("Key"), so both copies get "
    // (2)" instead of replacing the originals.
    r = thesaro({QStringLiteral("import-notes"), project, notes});
    QVERIFY2(r.out.contains(QLatin1String("2 of them got a new Sub-Heading")), qPrintable(r.out));
    QCOMPARE(child::sqlite3(
                 project,
                 QStringLiteral("SELECT group_concat(\"Key\", ';') FROM (SELECT \"Key\" FROM Notes ORDER BY NoteID)")),
             QStringLiteral("Lakes;Rivers;Lakes (2);Rivers (2)"));
    QCOMPARE(child::sqlite3(project, QStringLiteral("SELECT TextNote FROM Notes WHERE \"Key\" = 'Rivers'")),
             QStringLiteral("Long, \"wide\"\nand deep"));

    // Both imported Sub-Headings hold a vowel pair; the pattern is the writer's own.
    r = thesaro({QStringLiteral("links"), QStringLiteral("generate"), project, QStringLiteral("SubHeadings"),
                 QStringLiteral("[ei]")});
    QCOMPARE(r.status, 0);
    // All four Sub-Headings match, and 12 links are made. The list below shows each Note linked to
    // the other three: 4 × 3.
    QCOMPARE(r.out, QStringLiteral("Found 4 matches.\nGeneration of links succeeded.\n12 new Link(s).\n"));
    r = thesaro({QStringLiteral("links"), QStringLiteral("generate"), project, QStringLiteral("notes"),
                 QStringLiteral("\"wide\"")});
    // Both Rivers Notes hold "wide" but are already linked to each other, so nothing is added.
    QCOMPARE(r.out, QStringLiteral("Found 2 matches.\nGeneration of links succeeded.\n0 new Link(s).\n"));
    r = thesaro({QStringLiteral("links"), QStringLiteral("list"), project, QStringLiteral("rivers")});
    // The lookup by lower-case "rivers" finds the Note Rivers and lists the three Notes linked to
    // it.
    QCOMPARE(r.out, QStringLiteral("Lakes\nLakes (2)\nRivers (2)\n"));
    QCOMPARE(child::sqlite3(project, QStringLiteral("SELECT COUNT(*) FROM Links")), QStringLiteral("12"));

    // Searches answer as grep does; the Notes are searched as text, never as RTF.
    r = thesaro({QStringLiteral("search"), project, QStringLiteral("notes"), QStringLiteral("\"WIDE\"")});
    QCOMPARE(r.status, 0);
    // Each line is table, Key and NoteID, separated by tabs. Rivers is NoteID 2 and Rivers (2) is
    // NoteID 4, and "WIDE" finds "wide", so case is ignored.
    QCOMPARE(r.out, QStringLiteral("FNKNotes\tRivers\t2\nFNKNotes\tRivers (2)\t4\n"));
    // "?" and "#" stand for single characters here, so the pattern matches Lakes (2) but not
    // Lakes.
    r = thesaro({QStringLiteral("search"), project, QStringLiteral("subheadings"), QStringLiteral("?akes (#)")});
    QCOMPARE(r.out, QStringLiteral("FNKNotes\tLakes (2)\t3\n"));
    r = thesaro({QStringLiteral("search"), project, QStringLiteral("notes"), QStringLiteral("rtf1")});
    // With no match the status is 1 and stdout stays empty.
    QCOMPARE(r.status, 1);
    QVERIFY(r.out.isEmpty());
    const QString sources = dir.filePath(QStringLiteral("sources.txt"));
    r = thesaro({QStringLiteral("bibliography"), project, sources});
    QCOMPARE(r.status, 0);
    QFile biblio(sources);
    QVERIFY(biblio.open(QIODevice::ReadOnly));
    // The file starts with CRLF, then the title and the heading; the date after "as of" is not
    // checked.
    QVERIFY(biblio.readAll().startsWith("\r\nOn \"Rivers\" & <Lakes> Bibliography as of "));
    // The file is removed so that the folder listing below holds only the notes file, the project
    // and its backup.
    biblio.remove();
    r = thesaro({QStringLiteral("search"), dir.filePath(QStringLiteral("gone.tdb")), QStringLiteral("notes"),
                 QStringLiteral("x")});
    // A missing project in a search is a status 2 error, and the message carries "Error 3044." as
    // the runs below also expect.
    QCOMPARE(r.status, 2);
    QVERIFY(r.err.contains(QLatin1String("Error 3044.")));

    // backup leaves a .bak with the project's base name beside it, and compact and repair add no
    // file of their own, as the listing shows.
    for (const char* command : {"backup", "compact", "repair"}) {
        r = thesaro({QString::fromLatin1(command), project});
        QVERIFY2(r.status == 0, qPrintable(r.err));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("expnotes.txt"), QStringLiteral("Ünïcödé essay.bak"),
                          QStringLiteral("Ünïcödé essay.tdb")}));
    // All four Notes survive backup, compact and repair.
    QCOMPARE(child::sqlite3(project, QStringLiteral("SELECT COUNT(*) FROM Notes")), QStringLiteral("4"));
}

void TestCli::projectCommands_reportFailures_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the test folder
    QTest::addColumn<QString>("err");
    // Only taken.tdb exists on disk, so the program must treat a name that differs only in case as
    // taken.
    QTest::newRow("new over an existing file") << QStringList{QStringLiteral("new"), QStringLiteral("@/taken.TDB"),
                                                              QStringLiteral("--title"), QStringLiteral("T")}
                                               << "taken.TDB already exists.";
    // "Quick Start" is a title the program refuses.
    QTest::newRow("new with a refused title") << QStringList{QStringLiteral("new"), QStringLiteral("@/x.tdb"),
                                                             QStringLiteral("--title"), QStringLiteral("Quick Start")}
                                              << "Please enter a valid Title for your project.";
    QTest::newRow("backup of a missing file") << QStringList{QStringLiteral("backup"), QStringLiteral("@/gone.tdb")}
                                              << "File not found. Backup not completed.";
    QTest::newRow("compact of a text file")
        << QStringList{QStringLiteral("compact"), QStringLiteral("@/taken.tdb")}
        << "Compact operation not completed.\n@/taken.tdb is not a Thesaro ME project.";
    QTest::newRow("repair of a text file") << QStringList{QStringLiteral("repair"), QStringLiteral("@/taken.tdb")}
                                           << "Repair not completed.\n@/taken.tdb is not a Thesaro ME project.";
    // The project here is the text file, yet the missing notes file is reported, so the notes file
    // is checked first.
    QTest::newRow("import of a missing file")
        << QStringList{QStringLiteral("import-notes"), QStringLiteral("@/taken.tdb"), QStringLiteral("@/none.txt")}
        << "was not found.";
    QTest::newRow("import into a missing project")
        << QStringList{QStringLiteral("import-notes"), QStringLiteral("@/gone.tdb"), QStringLiteral("@/notes.txt")}
        << "Error 3044.";
    // The project is missing here too, yet the unclosed quote is reported. Together with the
    // previous row, this shows the notes file is read before the project is opened.
    QTest::newRow("import of a broken file")
        << QStringList{QStringLiteral("import-notes"), QStringLiteral("@/gone.tdb"), QStringLiteral("@/broken.txt")}
        << "line 2 opens a quoted field that is never closed";
}

// Every row must fail with status 1, and the folder must hold the same files afterwards.
void TestCli::projectCommands_reportFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    QTemporaryDir dir;
    QFile taken(dir.filePath(QStringLiteral("taken.tdb")));
    // A text file with the project extension, which compact and repair must refuse.
    QVERIFY(taken.open(QIODevice::WriteOnly) && taken.write(QByteArray("words, not a project\n").repeated(100)) > 0);
    taken.close();
    QFile notes(dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("Date_Created,Heading,Contents\n2024-01-01,a,b\n") > 0);
    notes.close();
    QFile broken(dir.filePath(QStringLiteral("broken.txt")));
    QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("Date_Created,Heading,Contents\n2024-01-01,a,\"b\n") > 0);
    broken.close();
    // Listed before the run, so any file a failed command creates or removes shows up in the
    // comparison.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    // "@" is replaced in both the arguments and the expected message, because the messages quote
    // full paths.
    arguments.replaceInStrings(QStringLiteral("@"), dir.path());
    err.replace(QStringLiteral("@"), dir.path());
    const Run r = thesaro(arguments);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(err), qPrintable(r.err));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
}

// Asks cli::desktopProject which project, if any, the desktop program would open for each argument
// list.
void TestCli::desktopProject_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("project"); // "-" for no desktop start; "@/" stands for the current folder
    // With no arguments the result is an empty string, not nullopt, and the "-" fallback tells the
    // two apart.
    QTest::newRow("nothing") << QStringList{} << "";
    QTest::newRow("a project, relative") << QStringList{QStringLiteral("essay.tdb")} << "@/essay.tdb";
    QTest::newRow("a name like an option") << QStringList{QStringLiteral("--"), QStringLiteral("-x.tdb")} << "@/-x.tdb";
    // Without "--", -x.tdb is an option, so no project is opened even though the file exists.
    QTest::newRow("a name like an option, without --") << QStringList{QStringLiteral("-x.tdb")} << "-";
    QTest::newRow("a missing file") << QStringList{QStringLiteral("help")} << "-";
    // A file named backup exists, but the command name wins.
    QTest::newRow("a command, though a file has its name") << QStringList{QStringLiteral("backup")} << "-";
}

void TestCli::desktopProject()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, project);
    QTemporaryDir dir;
    for (const char* name : {"essay.tdb", "-x.tdb", "backup"})
        fixtures::newProject(dir.path(), QString::fromLatin1(name));
    const QString before = QDir::currentPath();
    // Relative names resolve in the test folder. The folder is restored before QCOMPARE, so a
    // failing comparison cannot leave the process in it.
    QDir::setCurrent(dir.path());
    const std::optional<QString> found = cli::desktopProject(QStringList{QStringLiteral("thesaro")} + arguments);
    QDir::setCurrent(before);
    QCOMPARE(found.value_or(QStringLiteral("-")),
             project.replace(QStringLiteral("@"), QFileInfo(dir.path()).canonicalFilePath()));
}

// "--" lets -x.tdb be backed up as a file. The backup of the extensionless project audio must be
// audio.bak and must leave the unrelated audi.bak untouched; the listing shows exactly these five
// files.
void TestCli::namesThatAreNoProjectOrLookLikeOptions()
{
    QTemporaryDir dir;
    fixtures::newProject(dir.path(), QStringLiteral("-x.tdb"));
    fixtures::newProject(dir.path(), QStringLiteral("audio"));
    fixtures::writeFile(dir.filePath(QStringLiteral("audi.bak")), "someone else's file");
    Run r = thesaro({QStringLiteral("backup"), QStringLiteral("--"), QStringLiteral("-x.tdb")},
                    child::inFolder(dir.path()));
    QVERIFY2(r.status == 0, qPrintable(r.err));
    r = thesaro({QStringLiteral("backup"), QStringLiteral("audio")}, child::inFolder(dir.path()));
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("-x.bak"), QStringLiteral("-x.tdb"), QStringLiteral("audi.bak"),
                          QStringLiteral("audio"), QStringLiteral("audio.bak")}));
    // audio.bak opens as a project with no Notes, so it is a real copy of audio.
    QCOMPARE(fixtures::rows(fixtures::open(dir.filePath(QStringLiteral("audio.bak"))),
                            QStringLiteral("SELECT COUNT(*) FROM Notes")),
             QStringList{QStringLiteral("0")});
}

// Each row names a command whose input or merge file is replaced by a pipe, a folder or a link to
// a device, and the start of the refusal.
void TestCli::oddFiles_refusedAtOnce_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the test folder, "%" for the odd file
    QTest::addColumn<QString>("odd");           // what stands at "%": a pipe, a folder, a link to a device
    QTest::addColumn<QString>("err");
    const QString p = QStringLiteral("@/p.tdb");
    QTest::newRow("sources from a pipe") << QStringList{"sources", "import", p, "%.bib"} << "pipe"
                                         << "it is a named pipe, not a file";
    QTest::newRow("sources from a folder") << QStringList{"sources", "import", p, "%.ris"} << "folder"
                                           << "it is a folder, not a file";
    QTest::newRow("following a device") << QStringList{"sources", "follow", p, "%.json"} << "device"
                                        << "it is a device, not a file";
    QTest::newRow("following a pipe") << QStringList{"sources", "follow", p, "%.bib"} << "pipe"
                                      << "it is a named pipe, not a file";
    QTest::newRow("notes from a pipe") << QStringList{"import-notes", p, "%.txt"} << "pipe"
                                       << "it is a named pipe, not a file";
    QTest::newRow("merging a pipe") << QStringList{"merge", p, "%.tdb"} << "pipe"
                                    << "cannot be merged: it is a named pipe";
    QTest::newRow("merging a folder") << QStringList{"merge", p, "%.tdb"} << "folder"
                                      << "cannot be merged: it is a folder";
    // Only the reference document is odd; the project exists and e.docx is the output.
    QTest::newRow("a reference document from a device")
        << QStringList{"compile", p, "@/e.docx", "--style", "apa", "--reference-doc", "%.docx"} << "device"
        << "it is a device, not a file";
}

// A named pipe with no writer, a folder or a device where a file is expected is refused
// in plain words, and nothing waits on it or reads it without end.
void TestCli::oddFiles_refusedAtOnce()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, odd);
    QFETCH(QString, err);
    QTemporaryDir dir;
    const QString project = fixtures::newProject(dir.path(), QStringLiteral("p.tdb"));
    const QByteArray before = fixtures::rows(fixtures::open(project), QStringLiteral("SELECT COUNT(*) FROM tblSources"))
                                  .join(QString())
                                  .toUtf8();
    arguments.replaceInStrings(QStringLiteral("@"), dir.path());
    // The one argument holding "%" is kept after the "@" replacement, so the odd file can be made
    // at exactly that path.
    QString file = arguments.filter(QStringLiteral("%")).value(0);
    arguments.replaceInStrings(QStringLiteral("%"), dir.filePath(QStringLiteral("odd")));
    file.replace(QStringLiteral("%"), dir.filePath(QStringLiteral("odd")));
    // A FIFO with no writer: a blocking open for reading would wait for ever, so a program that
    // did not check the file type first would hang here.
    if (odd == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else if (odd == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QFileInfo(file).fileName()));
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
    const Run r = thesaro(arguments);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(err), qPrintable(r.err));
    // The source count is compared as text before and after, so not even part of an import may be
    // written.
    QCOMPARE(fixtures::rows(fixtures::open(project), QStringLiteral("SELECT COUNT(*) FROM tblSources"))
                 .join(QString())
                 .toUtf8(),
             before);
}

// writes marks the commands that change the project; only those must be stopped by the lock.
void TestCli::writers_leaveAProjectAnotherDeviceHolds_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the test folder
    QTest::addColumn<bool>("writes");
    const QString p = QStringLiteral("@/p.tdb");
    QTest::newRow("compact") << QStringList{"compact", p} << true;
    QTest::newRow("repair") << QStringList{"repair", p} << true;
    QTest::newRow("import-notes") << QStringList{"import-notes", p, "@/notes.txt"} << true;
    QTest::newRow("links generate") << QStringList{"links", "generate", p, "subheadings", "a"} << true;
    QTest::newRow("sources import") << QStringList{"sources", "import", p, "@/s.bib"} << true;
    QTest::newRow("sources follow") << QStringList{"sources", "follow", p, "@/s.bib"} << true;
    QTest::newRow("merge") << QStringList{"merge", p, "@/other.tdb"} << true;
    // With --dry-run, merge only reads and goes ahead despite the lock.
    QTest::newRow("merge --dry-run reads") << QStringList{"merge", p, "@/other.tdb", "--dry-run"} << false;
    QTest::newRow("export reads") << QStringList{"export", "essay-text", p, "@/e.txt"} << false;
}

// The lock beside a project in a shared folder keeps every command that writes off it,
// naming who holds it; a lock this device left when its program died does not.
void TestCli::writers_leaveAProjectAnotherDeviceHolds()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, writes);
    QTemporaryDir dir;
    const QString project = fixtures::newProject(dir.path(), QStringLiteral("p.tdb"));
    {
        // The nested scope ends d before the file is copied and its bytes are taken.
        const jet::Database d = fixtures::open(project);
        fixtures::addNote(d, QStringLiteral("H"), QStringLiteral("a"), QStringLiteral("x"));
        fixtures::addNote(d, QStringLiteral("H"), QStringLiteral("ab"), QStringLiteral("y"));
    }
    const QString other = dir.filePath(QStringLiteral("other.tdb"));
    QVERIFY(QFile::copy(project, other));
    // other.tdb has one Note more than p.tdb, so a merge would have something to write.
    fixtures::addNote(fixtures::open(other), QStringLiteral("H"), QStringLiteral("c"), QStringLiteral("z"));
    fixtures::writeFile(dir.filePath(QStringLiteral("notes.txt")), "Date_Created,Heading,Contents\n2024-01-01,n,b\n");
    fixtures::writeFile(dir.filePath(QStringLiteral("s.bib")), "@book{k, title={T}, author={A, B}, year={2001}}\n");
    arguments.replaceInStrings(QStringLiteral("@"), dir.path());
    // The project's bytes before and after show that a refused command wrote nothing at all.
    const auto bytes = [&project] {
        QFile f(project);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    const QString lock = project + QStringLiteral(".lock");
    // A lock from another device: a first line, then device, user, pid and since, one per line.
    fixtures::writeFile(
        lock,
        "Thesaro ME has this project open.\ndevice: desktop-7\nuser: ann\npid: 12\nsince: 2026-12-14T09:30:00Z\n");
    Run r = thesaro(arguments);
    // Commands that only read must succeed despite the lock; the test ends there for them.
    if (!writes) {
        QVERIFY2(r.status == 0, qPrintable(r.err));
        return;
    }
    QCOMPARE(r.status, 1);
    // The message names the holding device and user and the lock file's path.
    QVERIFY2(r.err.contains(QStringLiteral("p.tdb is open on desktop-7 (ann) since ")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("p.tdb.lock")), qPrintable(r.err));
    QCOMPARE(bytes(), before);
    // This device's own lock, of a program that is gone.
    fixtures::writeFile(lock, "Thesaro ME has this project open.\ndevice: " + QSysInfo::machineHostName().toUtf8()
                                  + "\nuser: ann\npid: 999999999\nsince: 2026-12-14T09:30:00Z\n");
    // With this machine's host name and a pid of no running process, the lock counts as left
    // behind and the command runs.
    r = thesaro(arguments);
    QVERIFY2(r.status == 0, qPrintable(r.err));
}

// The Notes' words as wc -w counts the Notes' plain text; the essay's as the drafts
// write it: Headings, the Sub-Headings of body Notes and their text, footnote Notes apart.
void TestCli::count_agreesWithWc()
{
    QTemporaryDir dir;
    const QString project = fixtures::newProject(dir.path(), QStringLiteral("count.tdb"));
    {
        const jet::Database d = fixtures::open(project);
        // The text has a double space, a newline, a tab, an em dash and "1,233", all places where
        // word splitting can differ.
        fixtures::addNote(d, QStringLiteral("Rivers & <Lakes>"), QStringLiteral("Rhine"),
                          QStringLiteral("The Rhine  flows\nnorth — to the sea,\t1,233 km."));
        fixtures::addNote(d, QStringLiteral("Rivers & <Lakes>"), QStringLiteral("Danube"),
                          QStringLiteral("Ελληνικά λέξεις «here»"));
        // The trailing true makes this a footnote Note: its three words count among the Notes but
        // not in the essay.
        fixtures::addNote(d, QStringLiteral("Λίμνες"), QStringLiteral("Constance"), QStringLiteral("A footnote text"),
                          true);
        // A Note with a null Sub-Heading and no text adds no words.
        fixtures::addNote(d, QStringLiteral("Λίμνες"), QVariant());
    }
    const Run r = thesaro({QStringLiteral("count"), project, QStringLiteral("--by-heading")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // Essay 19 = Headings 3 + 1, plus Rhine 1 + 10 and Danube 1 + 3; the footnote is left out.
    // Rivers & <Lakes> 18 = 3 + 1 + 10 + 1 + 3. Notes 16 = 10 + 3 + 3. "&" and "—" each count as a
    // word.
    QCOMPARE(r.out, QStringLiteral("Essay: 19 words\nNotes: 16 words\nRivers & <Lakes>: 18 words\nΛίμνες: 1 words\n"));
    child::Start notes;
    // The text that sqlite3 prints for every Note is piped into wc -w, which must also give 16.
    notes.input = child::sqlite3(project, QStringLiteral("SELECT TextNote FROM Notes")).toUtf8();
    QCOMPARE(child::run(QStringLiteral("wc"), {QStringLiteral("-w")}, notes).out.trimmed(), QStringLiteral("16"));
}

// One line a misspelt word and its Note, in the project's language or the one asked
// for; the project's own words are no misspellings; status as search gives it.
void TestCli::spell_listsMisspeltWords()
{
    QTemporaryDir dir;
    const QString project = fixtures::newProject(dir.path(), QStringLiteral("spell.tdb"));
    fixtures::addNote(fixtures::open(project), QStringLiteral("Rivers & <Lakes>"), QStringLiteral("Rhine \"one\""),
                      QStringLiteral("The rivver, teh river [@smiht] and teh sea at https://exmaple.org in 1999"));
    fixtures::addNote(fixtures::open(project), QStringLiteral("Flüsse"), QStringLiteral("Elbe"),
                      QStringLiteral("Der Fluss ist lang und das Wassr kalt"));
    Run r = thesaro({QStringLiteral("spell"), project, QStringLiteral("--lang"), QStringLiteral("en_US")});
    // Misspelt words were found, so the status is 1.
    QCOMPARE(r.status, 1);
    QVERIFY(r.out.contains(QStringLiteral("rivver\tRivers & <Lakes>\tRhine \"one\"\t1\n")));
    // The last column counts occurrences: teh appears twice, rivver once.
    QVERIFY(r.out.contains(QStringLiteral("teh\tRivers & <Lakes>\tRhine \"one\"\t2\n")));
    QVERIFY(!r.out.contains(QStringLiteral("smiht")) && !r.out.contains(QStringLiteral("exmaple")));
    // The test creates the settings and project-word tables before writing to them.
    fixtures::open(project).execute(
        QStringLiteral("CREATE TABLE tblProjectSettings (Name TEXT PRIMARY KEY, Value TEXT)"));
    fixtures::open(project).execute(QStringLiteral("CREATE TABLE tblProjectWords (Word TEXT PRIMARY KEY)"));
    fixtures::open(project).execute(
        QStringLiteral("INSERT INTO tblProjectSettings VALUES ('SpellingLanguage', 'de_DE')"));
    // With no --lang, SpellingLanguage de_DE picks German: Wassr is reported and Fluss is not.
    r = thesaro({QStringLiteral("spell"), project});
    QVERIFY(r.out.contains(QStringLiteral("Wassr\tFlüsse\tElbe\t1\n")));
    QVERIFY(!r.out.contains(QStringLiteral("Fluss\t")));
    fixtures::open(project).execute(QStringLiteral("INSERT INTO tblProjectWords VALUES ('Wassr')"));
    // A word in tblProjectWords is no longer reported.
    r = thesaro({QStringLiteral("spell"), project});
    QVERIFY(!r.out.contains(QStringLiteral("Wassr")));
    r = thesaro({QStringLiteral("spell"), project, QStringLiteral("--lang"), QStringLiteral("xx_YY")});
    // An unknown language is status 2, with the message on stderr.
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.startsWith(QStringLiteral("No spelling dictionary for xx_YY is installed")), qPrintable(r.err));
}

void TestCli::backups_listedAndRestored()
{
    QTemporaryDir dir;
    const QString project = fixtures::newProject(dir.path(), QStringLiteral("kept.tdb"));
    fixtures::addNote(fixtures::open(project), QStringLiteral("Rivers"), QStringLiteral("Nile"));
    // EnsureIdentity runs before MakeBackup. The backup is given a fixed time so its listing line
    // can be matched exactly.
    db::backups::EnsureIdentity(fixtures::open(project));
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    db::backups::MakeBackup(project, when);
    fixtures::addNote(fixtures::open(project), QStringLiteral("Rivers"), QStringLiteral("Danube"));
    Run r = thesaro({QStringLiteral("backups"), QStringLiteral("list"), project});
    QCOMPARE(r.status, 0);
    // Each listed line starts with the backup's time, with the Note count between tabs; the backup
    // holds only Nile.
    QVERIFY2(r.out.startsWith(QStringLiteral("2026-03-04 05:06:07\t")) && r.out.contains(QStringLiteral("\t1 Notes\t")),
             qPrintable(r.out));
    // A time one second later matches no backup, so restore fails with status 1.
    r = thesaro({QStringLiteral("backups"), QStringLiteral("restore"), project, QStringLiteral("2026-03-04 05:06:08")});
    QCOMPARE(r.status, 1);
    r = thesaro({QStringLiteral("backups"), QStringLiteral("restore"), project, QStringLiteral("2026-03-04 05:06:07")});
    QCOMPARE(r.status, 0);
    QCOMPARE(fixtures::rows(fixtures::open(project), QStringLiteral("SELECT \"Key\" FROM Notes")),
             QStringList{QStringLiteral("Nile")});
    r = thesaro({QStringLiteral("backups"), QStringLiteral("list"), project});
    QCOMPARE(r.out.count(QLatin1Char('\n')), 2); // the project as it was is one more
    // That extra entry holds both Notes, Nile and Danube.
    QVERIFY(r.out.contains(QStringLiteral("\t2 Notes\t")));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
