#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

// A file beside a document that says which device has it open ("Thesis.tdb.lock"), so
// that another device sharing the folder can say who has it. Programs on one device
// keep each other off through the database's own locks; this is for the others.
namespace files {

struct LockHolder {
    QString device;
    QString user;
    QDateTime since;

    QString who() const;       // "laptop (ann)", or the device alone
    QString sinceText() const; // in the local time's short form
};

class LockFile {
public:
    static QString pathFor(const QString& document);

    // Who has the document open, by its lock; nothing when no lock is there, when it is
    // this program's, or when its owner is gone: a program of this device that no
    // longer runs (crashed, killed) leaves a lock that means nothing.
    static std::optional<LockHolder> heldByOther(const QString& document);

    // The lock of this program on the document, written when it is first held and
    // removed when the last holder lets it go (a view that replaces another holds it
    // before the other lets go). Nothing is written where the folder cannot be. The
    // lock's first line names the program ("Thesaro ME has this project open.").
    static std::shared_ptr<LockFile> hold(const QString& document, const QString& program);
    ~LockFile();

    // Why no lock was written: what stands under its name is no file of ours ("it is a
    // link, not a file"); nothing when the lock is written or the folder takes no files.
    const QString& refusal() const { return refusal_; }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

private:
    LockFile(const QString& document, const QString& program);
    QString path_;
    QByteArray written_; // removed only while the file still says what this program wrote
    QString refusal_;
};

} // namespace files
