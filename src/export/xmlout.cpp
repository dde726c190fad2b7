/*
 * Builds XML in a byte buffer and hands it to the device when an element ends with more than 1 MiB
 * waiting, on flush, and on destruction. After writeStartElement the start tag stays open, so
 * writeAttribute can add to it. The next text, child or end closes the tag, and an element ended
 * with nothing inside becomes "<a/>". The stack of open names supplies each end tag. An empty
 * element is popped as soon as its tag closes, so a writeEndElement right after one ends the
 * parent, as with QXmlStreamWriter.
 */
#include "export/xmlout.h"

namespace exporter {

void XmlOut::writeStartElement(const QString& name)
{
    closeStartTag();
    open_.push_back(name);
    out_ += '<';
    appendName(name);
    tagOpen_ = true;
}

void XmlOut::writeEmptyElement(const QString& name)
{
    writeStartElement(name);
    empty_ = true;
}

void XmlOut::writeAttribute(const QString& name, const QString& value)
{
    // Appended straight after the start tag as it stands, so this must come before any text or
    // child of the element.
    out_ += ' ';
    appendName(name);
    out_ += "=\"";
    escape(value, true);
    out_ += '"';
}

void XmlOut::writeCharacters(QStringView text)
{
    closeStartTag();
    escape(text, false);
}

void XmlOut::writeTextElement(const QString& name, const QString& text)
{
    writeStartElement(name);
    writeCharacters(text);
    writeEndElement();
}

void XmlOut::writeEndElement()
{
    if (empty_)
        closeStartTag();
    if (tagOpen_) {
        out_ += "/>";
        tagOpen_ = false;
    } else {
        out_ += "</";
        appendName(open_.back());
        out_ += '>';
    }
    open_.pop_back();
    if (out_.size() > (1 << 20))
        flush();
}

bool XmlOut::flush()
{
    closeStartTag();
    if (out_.isEmpty())
        return !failed_;
    // A short write counts as failure. Once failed_ is set, no later flush writes to the device,
    // though the buffer is still emptied.
    failed_ = failed_ || device_.write(out_) != out_.size();
    out_.clear();
    return !failed_;
}

void XmlOut::appendName(const QString& name)
{
    // Names are ASCII: copied as they are, where a conversion would allocate for each.
    const qsizetype at = out_.size();
    out_.resize(at + name.size());
    char* to = out_.data() + at;
    for (const QChar c : name)
        *to++ = char(c.unicode());
}

void XmlOut::closeStartTag()
{
    if (!tagOpen_)
        return;
    tagOpen_ = false;
    if (empty_) {
        empty_ = false;
        out_ += "/>";
        open_.pop_back();
    } else {
        out_ += '>';
    }
}

void XmlOut::escape(QStringView text, bool attribute)
{
    // Written in place: no character takes more than "&quot;".
    const qsizetype at = out_.size();
    // Each UTF-16 unit yields at most six bytes: an escape, up to three UTF-8 bytes for a BMP
    // character, or half of the four bytes for a surrogate pair's two units.
    out_.resize(at + text.size() * 6);
    char* to = out_.data() + at;
    const auto put = [&to](const char* s) {
        while (*s)
            *to++ = *s++;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // Quotes are escaped only in attribute values, which writeAttribute encloses in double
        // quotes.
        if (c < 0x80) {
            if (c == '&')
                put("&amp;");
            else if (c == '<')
                put("&lt;");
            else if (c == '>')
                put("&gt;");
            else if (c == '"' && attribute)
                put("&quot;");
            else if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                *to++ = char(c);
            // other control characters are no XML at all
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        else if (QChar::isSurrogate(c))
            c = 0xFFFD; // half a pair is no character
        // E.g. é, U+00E9: 0xC0|(0xE9>>6) gives 0xC3, then 0x80|(0xE9&0x3F) gives 0xA9.
        if (c < 0x800) {
            *to++ = char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *to++ = char(0xE0 | (c >> 12));
            *to++ = char(0x80 | ((c >> 6) & 0x3F));
        } else {
            *to++ = char(0xF0 | (c >> 18));
            *to++ = char(0x80 | ((c >> 12) & 0x3F));
            *to++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *to++ = char(0x80 | (c & 0x3F));
    }
    out_.resize(to - out_.constData());
}

} // namespace exporter
