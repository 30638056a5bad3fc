/*
 * Appends JSON tokens straight to a byte buffer. Each value first passes through separate(), which
 * decides on the comma from a stack with one flag per open container. Calls must nest properly,
 * and a key must be followed by exactly one value. A value that cannot be written leaves the bytes
 * incomplete and clears the valid flag for good, so check ok() before using the bytes.
 */
#include "JsonWriter.h"

#include <charconv>
#include <cmath>

void JsonWriter::separate()
{
    // The comma, if needed, was written before the key; the value after the colon takes none.
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (!filled.isEmpty()) {
        if (filled.last())
            out += ',';
        filled.last() = true;
    }
}

void JsonWriter::beginObject()
{
    // This must run before the new flag is pushed, so that the comma and the mark go to the
    // enclosing container.
    separate();
    out += '{';
    filled.append(false);
}

void JsonWriter::endObject()
{
    filled.removeLast();
    out += '}';
}

void JsonWriter::beginArray()
{
    separate();
    out += '[';
    filled.append(false);
}

void JsonWriter::endArray()
{
    filled.removeLast();
    out += ']';
}

void JsonWriter::key(const QString &name)
{
    // The name is written as a string, so it gets the comma and the escapes of one; only then is
    // the flag set for the value.
    string(name);
    out += ':';
    afterKey = true;
}

void JsonWriter::string(const QString &text)
{
    separate();
    out += '"';
    static const char hex[] = "0123456789abcdef";
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '/': out += "\\/"; continue;
        case '\b': out += "\\b"; continue;
        case '\f': out += "\\f"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        }
        if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
            continue;
        }
        char32_t code = c;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate()) {
                valid = false;
                return;
            }
            // The pair makes one code point, and the increment steps over its second half.
            code = QChar::surrogateToUcs4(c, text[++i].unicode());
        } else if (QChar::isLowSurrogate(c)) {
            valid = false;
            return;
        }
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            // Two bytes: U+00E9 gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
    out += '"';
}

void JsonWriter::number(double value)
{
    separate();
    if (!std::isfinite(value)) {
        valid = false;
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

void JsonWriter::boolean(bool value)
{
    separate();
    out += value ? "true" : "false";
}

void JsonWriter::strings(const QStringList &texts)
{
    beginArray();
    for (const QString &text : texts)
        string(text);
    endArray();
}
