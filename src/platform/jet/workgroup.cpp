// The deliberately slow password check is written on SHA-256's own routines, which
// OpenSSL 3 still provides and marks as deprecated.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "platform/jet/workgroup.h"

#include "platform/jet/jeterror.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <cstring>
#include <openssl/crypto.h>
#include <openssl/sha.h>

namespace jet::workgroup {

namespace {

// PBKDF2-HMAC-SHA256, one 32-byte block. The HMAC key's inner and outer states are
// computed once, so a round costs two compressions and no allocation; OpenSSL's
// generic routine sets up its contexts anew in every round, at twice the cost.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    // The HMAC key is the password's UTF-8 bytes, zero-padded to a 64-byte block; a longer one is
    // hashed first, so 70 bytes become a 32-byte digest and 32 zeros.
    const QByteArray secret = password.toUtf8();
    unsigned char key[SHA256_CBLOCK] = {};
    if (secret.size() > SHA256_CBLOCK)
        SHA256(reinterpret_cast<const unsigned char*>(secret.constData()), size_t(secret.size()), key);
    else
        std::memcpy(key, secret.constData(), size_t(secret.size()));
    // Each state absorbs one block of the key XORed with the inner or outer pad; the rounds copy
    // these states instead of rehashing the key.
    unsigned char pad[SHA256_CBLOCK];
    SHA256_CTX inner, outer;
    for (int i = 0; i < SHA256_CBLOCK; ++i)
        pad[i] = key[i] ^ 0x36;
    SHA256_Init(&inner);
    SHA256_Update(&inner, pad, sizeof pad);
    for (int i = 0; i < SHA256_CBLOCK; ++i)
        pad[i] = key[i] ^ 0x5c;
    SHA256_Init(&outer);
    SHA256_Update(&outer, pad, sizeof pad);
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(pad, sizeof pad);

    // One HMAC from the precomputed states. `out` may be the same buffer as `data`, as the rounds
    // pass it: the data is fully absorbed before Final writes over it.
    const auto hmac = [&](const unsigned char* data, size_t size, unsigned char* out) {
        SHA256_CTX c = inner;
        SHA256_Update(&c, data, size);
        SHA256_Final(out, &c);
        c = outer;
        SHA256_Update(&c, out, SHA256_DIGEST_LENGTH);
        SHA256_Final(out, &c);
        OPENSSL_cleanse(&c, sizeof c);
    };
    // The first round hashes the salt with block index 1 as a four-byte big-endian integer; one
    // block gives all 32 bytes.
    QByteArray first = salt + QByteArray("\0\0\0\1", 4); // the salt and the block number
    unsigned char u[SHA256_DIGEST_LENGTH];
    unsigned char t[SHA256_DIGEST_LENGTH];
    hmac(reinterpret_cast<const unsigned char*>(first.constData()), size_t(first.size()), u);
    std::memcpy(t, u, sizeof t);
    // Each later round hashes the previous output and t keeps their XOR; with iterations 1 the
    // loop is skipped and t is the first HMAC.
    for (int round = 1; round < iterations; ++round) {
        hmac(u, sizeof u, u);
        for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i)
            t[i] ^= u[i];
    }
    const QByteArray derived(reinterpret_cast<const char*>(t), sizeof t);
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(t, sizeof t);
    // A count of zero or less returns an empty array, which sameHash never accepts.
    return iterations > 0 ? derived : QByteArray();
}

// Compares in a time that does not depend on where the two first differ.
bool sameHash(const QByteArray& a, const QByteArray& b)
{
    // Unequal sizes return at once, so only the length shows in the timing; two empty arrays do
    // not count as equal.
    return a.size() == b.size() && !a.isEmpty() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

JetError missing()
{
    return {WorkgroupMissing, QStringLiteral("Can't start your application. The workgroup information file is "
                                             "missing or opened exclusively by another user")};
}

// A private connection, removed when the scope ends.
class Connection {
public:
    // A fresh UUID names each connection, so instances never share one; a check opens the file
    // read-only through a URI, so it cannot create or change it.
    Connection(const QString& path, bool create) : name_(QUuid::createUuid().toString())
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        if (create) {
            db.setDatabaseName(path);
        } else {
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
            db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro"));
        }
        ok_ = db.open();
    }
    // The query in create and verify is declared after the Connection, so it is destroyed before
    // this removal.
    ~Connection() { QSqlDatabase::removeDatabase(name_); }
    bool ok() const { return ok_; }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
    bool ok_ = false;
};

} // namespace

void create(const QString& path, const QList<std::pair<QString, QString>>& accountsAndPasswords, int rounds)
{
    // Any old file is deleted first, so the table is made anew rather than added to.
    QFile::remove(path);
    {
        Connection c(path, true);
        QSqlQuery q(c.db());
        if (!c.ok()
            || !q.exec(QStringLiteral("CREATE TABLE Accounts (Name TEXT PRIMARY KEY COLLATE NOCASE, "
                                      "Salt BLOB NOT NULL, Hash BLOB NOT NULL, Iterations INTEGER NOT NULL)")))
            throw JetError::fromSql(q.lastError());
        // Name is a NOCASE primary key, so names differing only in case make the later insert fail
        // and throw.
        for (const auto& [account, password] : accountsAndPasswords) {
            QByteArray salt(16, Qt::Uninitialized);
            QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
            q.prepare(QStringLiteral("INSERT INTO Accounts (Name, Salt, Hash, Iterations) VALUES (?, ?, ?, ?)"));
            q.addBindValue(account);
            q.addBindValue(salt);
            q.addBindValue(derive(password, salt, rounds));
            q.addBindValue(rounds);
            if (!q.exec())
                throw JetError::fromSql(q.lastError());
        }
    }
}

void verify(const QString& path, const QString& account, const QString& password)
{
    if (!QFileInfo(path).isFile())
        throw missing();
    QByteArray salt, hash;
    int iterations = 0;
    {
        Connection c(path, false);
        QSqlQuery q(c.db());
        q.prepare(QStringLiteral("SELECT Salt, Hash, Iterations FROM Accounts WHERE Name = ?"));
        q.addBindValue(account);
        // Failing to open or to query, as with a file lacking Accounts, is reported as a missing
        // file.
        if (!c.ok() || !q.exec())
            throw missing();
        // An unknown account leaves hash empty and so ends in the same error as a wrong password.
        if (q.next()) {
            salt = q.value(0).toByteArray();
            hash = q.value(1).toByteArray();
            iterations = q.value(2).toInt();
        }
    }
    // The stored iteration count is used, not kSlowRounds; a count of zero or less is refused
    // before any derivation.
    if (hash.isEmpty() || iterations <= 0 || !sameHash(derive(password, salt, iterations), hash))
        throw JetError(InvalidAccount, QStringLiteral("Not a valid account name or password"));
}

} // namespace jet::workgroup
