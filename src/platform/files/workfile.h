#pragma once

#include <QString>
#include <exception>
#include <sys/types.h>

// Files a job writes beside their target before they take its place.
namespace files {

// A failed system call on a file; `code` is the errno value.
class SystemError : public std::exception {
public:
    SystemError(int code, QString path) : code_(code), path_(std::move(path)) {}
    int code() const { return code_; }
    const QString& path() const { return path_; }
    QString text() const; // the system's words for the code
    bool busy() const;    // another running job owns the file
    const char* what() const noexcept override { return "system error"; }

private:
    int code_;
    QString path_;
};

// A scratch file beside `target`, named ".NAME.JOB" after the target's file name and
// the job. The name is the same on every run, so what a killed run left behind is
// found and removed by the next one; a lock on the open file tells the file of a
// running job (left alone: the constructor throws a busy SystemError) from a stale one.
// Side files that SQLite makes beside a database ("-journal" …) go with it.
class WorkFile {
public:
    // `mode` is the finished file's: while it is written it is the owner's alone, so a
    // read-only mode never stops the job that writes it.
    WorkFile(const QString& target, const QString& job, mode_t mode = 0600);
    ~WorkFile(); // removes the file unless it has taken the target's place
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    const QString& path() const { return path_; }
    int handle() const { return fd_; }

    // Writes bytes at an offset of the work file.
    void write(qint64 at, const QByteArray& bytes);

    // Makes what was written durable and puts it in the target's place in one step.
    void replaceTarget();

private:
    QString target_, path_;
    int fd_ = -1;
    mode_t mode_;
    bool placed_ = false;
};

// Removes the files SQLite keeps beside a database: its journal, WAL and shared memory.
void removeSqliteSideFiles(const QString& database);

// Flushes a folder's entries (a rename or a new name in it) to the disk.
void syncFolder(const QString& folder);

// Another process has the file open (as far as this user may see: /proc). A file that
// is replaced under such a process leaves it writing to the old one.
bool openElsewhere(const QString& path);

} // namespace files
