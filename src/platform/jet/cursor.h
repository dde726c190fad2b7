#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

struct sqlite3_stmt;

namespace jet {

struct Connection;

// A forward-only walk over a query's rows, read straight from the engine's statement:
// nothing is copied that the caller does not ask for, so a walk over the whole project
// runs in memory that does not grow with it. A value read as UTF-8 stays valid until
// the next call of next().
class Cursor {
public:
    Cursor(Cursor&& other) noexcept;
    Cursor& operator=(Cursor&&) = delete;
    Cursor(const Cursor&) = delete;
    ~Cursor();

    // Steps to the next row; false after the last. Throws JetError. A statement with no
    // rows (an INSERT …) runs on its first step.
    bool next();
    // Runs the same statement again from the start with other values: a job that runs
    // one statement for every row of its input prepares it once. A QByteArray value is
    // bound as UTF-8 text.
    void restart(const QVariantList& params);

    const QStringList& fieldNames() const { return names_; }
    bool hasField(const QString& name) const;
    // The column of a field; throws 3265 for an unknown one.
    int column(const QString& name) const;

    bool isNull(int column) const;
    QByteArrayView utf8(int column) const;
    QString text(int column) const;
    QVariant value(int column) const; // Null, integer, real or text

private:
    friend class Database;
    Cursor(std::shared_ptr<Connection> conn, const QString& sql, const QVariantList& params);
    void bind(const QVariantList& params);

    std::shared_ptr<Connection> conn_; // keeps the connection open while the walk lasts
    sqlite3_stmt* stmt_ = nullptr;
    QStringList names_;
};

} // namespace jet
