#pragma once

#include <QString>

namespace jet {

// The workgroup file holds the accounts that may log on, each with a salted
// password hash (PBKDF2-SHA256). It is an SQLite file with one table, Accounts.
namespace workgroup {

// The rounds of derivation of a password a writer sets: slow to guess.
inline constexpr int kSlowRounds = 600000;

// Writes a new workgroup file holding the given accounts, each password derived in
// `rounds`; throws JetError on failure. The file keeps the count, so a copy of the
// program reads whatever count a file was made with.
void create(const QString& path, const QList<std::pair<QString, QString>>& accountsAndPasswords,
            int rounds = kSlowRounds);

// Throws JetError 3028 when the file is missing or unreadable, 3029 when the account
// is unknown or the password is wrong.
void verify(const QString& path, const QString& account, const QString& password);

} // namespace workgroup
} // namespace jet
