#pragma once

#include <QString>
#include <QTemporaryDir>

// A private folder in the temporary folder for one run of a job ("thesaro-compile-x1Yz9Q"),
// removed with all it holds when the run ends. A killed run cannot remove its own: the
// next run of any job removes every such folder whose run has ended, told from a running
// one by the lock that a run holds on a file in its folder while it lives.
namespace files {

class ScratchFolder {
public:
    explicit ScratchFolder(const QString& job); // throws SystemError when none can be made
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    int held_ = -1;
};

} // namespace files
