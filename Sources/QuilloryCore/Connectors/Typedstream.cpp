/*
 * Finds the message text by searching for the class name's bytes instead of parsing the archive,
 * then reads a length and that many bytes of UTF-8.
 */
#include "Typedstream.h"

#include <QStringDecoder>

namespace {

// The class name is followed by four bytes of archive bookkeeping and a type byte, then the
// length of the string.
constexpr qsizetype lengthOffset = 5;

qint64 littleEndian(const QByteArray &data, qsizetype at, int count)
{
    quint64 value = 0;
    // Starts at the highest byte: 2C 01 gives 0x01, then 0x012C, which is 300.
    for (int index = count - 1; index >= 0; --index)
        value = (value << 8) | quint8(data[at + index]);
    return qint64(value);
}

} // namespace

std::optional<QString> Typedstream::text(const QByteArray &data)
{
    const qsizetype found = data.indexOf("NSString");
    if (found < 0)
        return std::nullopt;
    qsizetype at = found + qsizetype(sizeof("NSString") - 1) + lengthOffset;
    if (at >= data.size())
        return std::nullopt;
    const quint8 marker = quint8(data[at]);
    ++at;
    qint64 length = marker;
    // These two markers announce a length in the next 2 or 4 bytes; any other marker is itself the
    // length.
    if (marker == 0x81 || marker == 0x82) {
        const int count = marker == 0x81 ? 2 : 4;
        if (at + count > data.size())
            return std::nullopt;
        length = littleEndian(data, at, count);
        at += count;
    }
    // Checked before slicing, because sliced requires a range inside the data.
    if (length == 0 || length > qint64(data.size()) - qint64(at))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(data).sliced(at, qsizetype(length)));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
