#pragma once

#include <QByteArray>
#include <QVariantList>
#include <memory>

namespace jet {

namespace native {
class Connection;
class Statement;
} // namespace native

// Row images kept out of memory: in a private scratch database of the engine's, whose
// file (under /var/tmp) is removed as soon as it is made, so neither closing nor a crash
// leaves it behind. Only a small cache of its pages stays in memory.
class ImageStore {
public:
    ImageStore();
    ~ImageStore();
    ImageStore(const ImageStore&) = delete;
    ImageStore& operator=(const ImageStore&) = delete;

    // An image as bytes, the form the store keeps and compares.
    static QByteArray bytesOf(const QVariantList& values);
    static QVariantList valuesOf(const QByteArray& bytes);

    // Keeps the bytes; their number in the store. Throws JetError.
    qint64 put(const QByteArray& bytes);
    // Throws JetError.
    QVariantList get(qint64 id) const;
    // Forgets every image.
    void clear();

private:
    void open();

    std::unique_ptr<native::Connection> db_;
    std::unique_ptr<native::Statement> put_, get_;
};

} // namespace jet
