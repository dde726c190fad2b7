#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <stdexcept>

// Files that come from outside the program (a reference file, a style, a document, a
// copy of a project): read only when they are regular files. A named pipe, a device or
// a folder in their place is refused at once, never waited on, never read without end.
namespace files {

// Why such a file cannot be read, in plain words: what() is "NAME could not be read: REASON".
class ReadRefused : public std::runtime_error {
public:
    ReadRefused(const QString& path, const QString& reason, bool tooLarge = false);
    const QString& reason() const { return reason_; }
    bool tooLarge() const { return tooLarge_; } // refused by its size alone

private:
    QString reason_;
    bool tooLarge_;
};

// What stands at `path` when it is there but no regular file ("it is a folder, not a
// file"); nothing for a regular file (a link is followed to one) or nothing at all.
QString OddFileKind(const QString& path);

// Opens a regular file for reading without blocking on what is not one. Throws ReadRefused.
void OpenRegular(QFile& file, const QString& path);

// The whole of a regular file, refused once more than `limit` bytes have been read (the
// size a file claims is not trusted: a device claims none). Throws ReadRefused.
QByteArray ReadRegular(const QString& path, qint64 limit);

} // namespace files
