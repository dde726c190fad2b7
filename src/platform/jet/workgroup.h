#pragma once

#include <QString>

namespace jet {

// The workgroup file holds the accounts that may log on, each with a salted
// password hash (PBKDF2-SHA256). It is an SQLite file with one table, Accounts.
namespace workgroup {

// Writes a new workgroup file holding the given accounts; throws JetError on failure.
void create(const QString& path, const QList<std::pair<QString, QString>>& accountsAndPasswords);

// Throws JetError 3028 when the file is missing or unreadable, 3029 when the account
// is unknown or the password is wrong.
void verify(const QString& path, const QString& account, const QString& password);

} // namespace workgroup
} // namespace jet
