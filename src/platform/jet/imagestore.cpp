/*
 * Keeps row images as serialized QVariantList blobs in a scratch SQLite database, which is opened
 * on the first put. The prepared insert and lookup statements are reused on every call. clear
 * drops the statements and then the database.
 */
#include "platform/jet/imagestore.h"

#include "platform/jet/native.h"

#include <QDataStream>
#include <QIODevice>
#include <sqlite3.h>

namespace jet {

ImageStore::ImageStore() = default;

ImageStore::~ImageStore() { clear(); }

QByteArray ImageStore::bytesOf(const QVariantList& values)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream writes each value together with its type, so valuesOf gives back the same types.
    out << values;
    return bytes;
}

QVariantList ImageStore::valuesOf(const QByteArray& bytes)
{
    QVariantList values;
    QDataStream in(bytes);
    in >> values;
    return values;
}

void ImageStore::open()
{
    db_ = std::make_unique<native::Connection>(QString(), native::Connection::Create);
    db_->execute("PRAGMA journal_mode = OFF"); // scratch: nothing to roll back, nothing to keep
    db_->execute("PRAGMA synchronous = OFF");
    db_->execute("CREATE TABLE images (id INTEGER PRIMARY KEY, image BLOB NOT NULL)");
    put_ = std::make_unique<native::Statement>(*db_, QStringLiteral("INSERT INTO images (image) VALUES (?)"));
    get_ = std::make_unique<native::Statement>(*db_, QStringLiteral("SELECT image FROM images WHERE id = ?"));
}

qint64 ImageStore::put(const QByteArray& bytes)
{
    if (!db_)
        open();
    put_->reset();
    sqlite3_bind_blob(put_->get(), 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    put_->next();
    // The image's number is the rowid that the insert just assigned.
    return sqlite3_last_insert_rowid(db_->handle());
}

QVariantList ImageStore::get(qint64 id) const
{
    // Nothing has been put yet, so no id can be found.
    if (!db_)
        return {};
    get_->reset();
    sqlite3_bind_int64(get_->get(), 1, id);
    if (!get_->next())
        return {};
    const auto* data = static_cast<const char*>(sqlite3_column_blob(get_->get(), 0));
    // The blob is copied into a QByteArray before the next call resets the statement.
    return valuesOf(QByteArray(data, sqlite3_column_bytes(get_->get(), 0)));
}

void ImageStore::clear()
{
    // The statements are dropped before the connection they were prepared on.
    get_.reset();
    put_.reset();
    db_.reset();
}

} // namespace jet
