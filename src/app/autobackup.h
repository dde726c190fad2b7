#pragma once

#include <QObject>
#include <QString>

namespace app {

// The open project's automatic backups while its view is open (the view's child): one
// every few minutes when the project changed, and one when the view closes. They are made
// on a thread of their own, so that typing and saving never wait for them; a label on
// the status bar shows one under way.
class AutoBackup : public QObject {
    Q_OBJECT
public:
    AutoBackup(QObject* view, const QString& project);
    ~AutoBackup() override;

    // The program's end: every open project's last backup, waited for with its progress.
    static void FinishAll();

private:
    void queueFinal();

    QString project_;
    bool enabled_ = false; // the project has an identity to keep backups by
    bool finalQueued_ = false;
};

} // namespace app
