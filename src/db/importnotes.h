#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

// Import of the notes another notes program exported to "expnotes.txt":
// UTF-8 text, comma-separated with fields quoted as in RFC 4180 (a field holding a
// comma, a quote or a line break is enclosed in double quotes, a quote inside it is
// doubled), a header row naming at least the columns Date_Created, Heading and
// Contents (in any order; other columns are ignored), one note per record.
// Date_Created is an ISO 8601 date ("2024-03-01") or date and time
// ("2024-03-01T14:30:00" or "2024-03-01 14:30").
namespace db {

inline const QString kImportFile = QStringLiteral("expnotes.txt");
inline const QString kImportHeading = QStringLiteral("FNKNotes");

// A notes file that cannot be imported (the message names the line at fault), or a
// project that is not one.
class ImportFileError : public std::runtime_error {
public:
    explicit ImportFileError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct ImportResult {
    int imported = 0;
    int renamed = 0; // notes given a new Sub-Heading: theirs was empty or already in use
};

// How far an import has come, in notes added of all. A callback may throw to stop
// the import: nothing is then added.
using ImportProgress = std::function<void(qint64 done, qint64 total)>;

// Adds every note of the file to the project under the Heading "FNKNotes", in order
// of creation, all or nothing; its contents are both its Note and its plain text (the
// note editor shows such a Note as plain text). Each note's heading becomes its Sub-Heading; an empty
// one, or one the project already has, gets a distinct one made from it. Throws
// ImportFileError for a file that is not as described, FileError when it cannot be
// read, jet::JetError when the project cannot be written.
ImportResult ImportNotes(const QString& project, const QString& notesFile, const ImportProgress& progress = {});

// The message the program shows after a successful import.
QString ImportSucceededMessage(const ImportResult& result);

} // namespace db
