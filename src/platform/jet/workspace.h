#pragma once

#include "platform/jet/database.h"

#include <QString>

namespace jet {

// A logged-on session of one workgroup account, in which databases are opened.
class Workspace {
public:
    Workspace() = default;

    // Checks the account against the workgroup file (3028 missing file, 3029 bad log-on).
    static Workspace logOn(const QString& workgroupFile, const QString& user, const QString& password);

    bool isValid() const { return !user_.isEmpty(); }
    const QString& user() const { return user_; }

    // Opens an existing file read-write; never creates one (3044 when it is not there).
    Database openDatabase(const QString& path) const;

private:
    QString user_;
};

// The table in which a project records which tables an account may not write.
inline constexpr const char* kWriteDeniedTable = "sysWriteDenied";

} // namespace jet
