#pragma once

#include <QString>
#include <exception>

class QFileDevice;
namespace files {
class SystemError;
}

namespace db {

// A failure of the file system, numbered as the program's file-error reports expect
// (52 bad name, 53 not found, 58 exists, 61 disk full, 70 permission denied,
// 75 path/file access error, 76 path not found).
class FileError : public std::exception {
public:
    FileError(int number, QString description) : number_(number), description_(std::move(description)) {}
    int number() const { return number_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return "file error"; }

    // The error of a failed open, read, write or copy of `file`.
    static FileError from(const QFileDevice& file);
    // The error of a failed system call on a file.
    static FileError from(const files::SystemError& error);

private:
    int number_;
    QString description_;
};

} // namespace db
