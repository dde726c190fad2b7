#include "platform/jet/workgroup.h"

#include "platform/jet/jeterror.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace jet::workgroup {

namespace {

// For files made now; a file keeps the count it was made with.
constexpr int kIterations = 600000;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray key(32, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), int(key.size()),
                          reinterpret_cast<unsigned char*>(key.data()))
        != 1)
        return {};
    return key;
}

// Compares in a time that does not depend on where the two first differ.
bool sameHash(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && !a.isEmpty() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

JetError missing()
{
    return {WorkgroupMissing,
            QStringLiteral("Can't start your application. The workgroup information file is "
                           "missing or opened exclusively by another user")};
}

// A private connection, removed when the scope ends.
class Connection {
public:
    Connection(const QString& path, bool create)
        : name_(QUuid::createUuid().toString())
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
    ~Connection() { QSqlDatabase::removeDatabase(name_); }
    bool ok() const { return ok_; }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
    bool ok_ = false;
};

} // namespace

void create(const QString& path, const QList<std::pair<QString, QString>>& accountsAndPasswords)
{
    QFile::remove(path);
    {
        Connection c(path, true);
        QSqlQuery q(c.db());
        if (!c.ok()
            || !q.exec(QStringLiteral("CREATE TABLE Accounts (Name TEXT PRIMARY KEY COLLATE NOCASE, "
                                      "Salt BLOB NOT NULL, Hash BLOB NOT NULL, Iterations INTEGER NOT NULL)")))
            throw JetError::fromSql(q.lastError());
        for (const auto& [account, password] : accountsAndPasswords) {
            QByteArray salt(16, Qt::Uninitialized);
            QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
            q.prepare(QStringLiteral("INSERT INTO Accounts (Name, Salt, Hash, Iterations) VALUES (?, ?, ?, ?)"));
            q.addBindValue(account);
            q.addBindValue(salt);
            q.addBindValue(derive(password, salt, kIterations));
            q.addBindValue(kIterations);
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
        if (!c.ok() || !q.exec())
            throw missing();
        if (q.next()) {
            salt = q.value(0).toByteArray();
            hash = q.value(1).toByteArray();
            iterations = q.value(2).toInt();
        }
    }
    if (hash.isEmpty() || iterations <= 0 || !sameHash(derive(password, salt, iterations), hash))
        throw JetError(InvalidAccount, QStringLiteral("Not a valid account name or password"));
}

} // namespace jet::workgroup
