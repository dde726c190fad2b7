#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

// The zipped packages of the word processors' formats (OpenDocument, Office Open XML).
namespace exporter {

// A part of a package: its bytes, or the file that holds them (a large part written
// beforehand).
struct PackagePart {
    const char* name;
    QByteArray bytes;
    QString file;
    bool stored = false; // kept uncompressed (ODF's media type)
};

// Zips the parts, in this order, and copies the package to the sink; false when either fails.
bool WritePackage(const QList<PackagePart>& parts, QIODevice& sink);

// Copies a file that holds a part's middle between its head and its tail into a new
// file; false when it cannot be written.
bool WritePart(const QString& path, const QByteArray& head, QIODevice& middle, const QByteArray& tail);

} // namespace exporter
