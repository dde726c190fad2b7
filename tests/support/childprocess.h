#pragma once

#include <QProcessEnvironment>
#include <QStringList>

// Programs a test starts and waits for: Thesaro ME as a user starts it from a shell, and
// the tools users check its files with (sqlite3, pandoc).
namespace child {

// What a program run to its end left. A program that crashed or did not end in time has
// the status -1 and says so in err.
struct Run {
    int status = -1;
    QString out;
    QString err;
    QString outAndErr() const { return (out + err).trimmed(); }
};

struct Start {
    QString folder; // the working folder; empty: the test's own
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QByteArray input; // standard input, closed after it
    int timeoutMs = 120000;
};

Start inFolder(const QString& folder);
Start withEnvironment(const QProcessEnvironment& environment);

Run run(const QString& program, const QStringList& arguments, const Start& start = {});

// The program built beside the test.
QString thesaroPath();
Run thesaro(const QStringList& arguments, const Start& start = {});

// The output of the sqlite3 tool on a statement, trimmed.
QString sqlite3(const QString& file, const QString& statement);

} // namespace child
