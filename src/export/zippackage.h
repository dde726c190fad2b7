#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <optional>

// The zipped packages of the word processors' formats (OpenDocument, Office Open XML).
namespace exporter {

class DeflatedText;

// A part of a package: its bytes, or a large part deflated as it was written.
struct PackagePart {
    const char* name;
    QByteArray bytes;
    DeflatedText* deflated = nullptr;
    bool stored = false; // kept uncompressed (ODF's media type)
};

// Zips the parts, in this order, and copies the package to the sink; false when either fails.
bool WritePackage(const QList<PackagePart>& parts, QIODevice& sink);

// Whether a package (a reference document) unpacks to at most `limit` bytes, counted as
// its parts are inflated: what its directory claims is not trusted. Nothing when it is
// no zip package at all.
std::optional<bool> UnpacksWithin(const QByteArray& package, qint64 limit);

// A part of a package on disk, read up to `limit` bytes; nothing when the package or
// the part cannot be read, or the part is larger.
std::optional<QByteArray> ReadPart(const QString& package, const char* name, qint64 limit);
// Puts `bytes` in the place of a part of a package on disk; false when it cannot.
bool ReplacePart(const QString& package, const char* name, const QByteArray& bytes);

} // namespace exporter
