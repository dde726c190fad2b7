#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <vector>

namespace exporter {

// XML elements written straight to a device as UTF-8, for documents of tens of
// megabytes: the calls of QXmlStreamWriter that a document body needs, at a fraction of
// its cost. Names are ASCII, written as given ("text:p"); text and values are escaped.
class XmlOut {
public:
    explicit XmlOut(QIODevice& device) : device_(device) {}
    ~XmlOut() { flush(); }

    void writeStartElement(const QString& name);
    void writeEmptyElement(const QString& name);
    void writeAttribute(const QString& name, const QString& value);
    void writeCharacters(QStringView text);
    void writeTextElement(const QString& name, const QString& text);
    void writeEndElement();
    // Writes what waits; false once a write has failed.
    bool flush();

private:
    void appendName(const QString& name);
    void closeStartTag();
    void escape(QStringView text, bool attribute);

    QIODevice& device_;
    QByteArray out_;
    std::vector<QString> open_;
    bool tagOpen_ = false, empty_ = false, failed_ = false;
};

} // namespace exporter
