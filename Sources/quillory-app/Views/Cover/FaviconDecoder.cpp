#include "Views/Cover/FaviconDecoder.h"

#include <QBuffer>
#include <QImageReader>

namespace {

quint32 bigEndian(const QByteArray &bytes, qsizetype at)
{
    return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 | quint32(quint8(bytes[at + 2])) << 8 | quint8(bytes[at + 3]);
}

quint32 littleEndian(const QByteArray &bytes, qsizetype at, int width)
{
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

// A bitmap's width or height: signed, negative for a top-down picture, and any 32-bit value
// (the most negative one too) in a hostile file.
qint64 bitmapSide(const QByteArray &bytes, qsizetype at)
{
    return qAbs(qint64(qint32(littleEndian(bytes, at, 4))));
}

// An icon file's directory names the size of each picture, but the pictures inside carry sizes
// of their own, and the decoder believes those: every one is measured, a PNG by its header and
// a bitmap by its info header (whose height counts the mask too).
bool iconFileFits(const QByteArray &bytes)
{
    if (bytes.size() < 6 || littleEndian(bytes, 0, 2) != 0)
        return true;
    const quint32 kind = littleEndian(bytes, 2, 2);
    if (kind != 1 && kind != 2)
        return true;
    const quint32 count = littleEndian(bytes, 4, 2);
    if (count == 0 || 6 + 16 * qsizetype(count) > bytes.size())
        return false;
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * qsizetype(i);
        const qsizetype size = littleEndian(bytes, entry + 8, 4);
        const qsizetype offset = littleEndian(bytes, entry + 12, 4);
        if (size < 24 || offset > bytes.size() - size)
            return false;
        qint64 width = 0;
        qint64 height = 0;
        if (bytes.mid(offset, 8) == pngSignature) {
            width = bigEndian(bytes, offset + 16);
            height = bigEndian(bytes, offset + 20);
        } else {
            width = bitmapSide(bytes, offset + 4);
            height = bitmapSide(bytes, offset + 8) / 2;
        }
        if (width == 0 || height == 0 || width > Favicons::maxSide || height > Favicons::maxSide)
            return false;
    }
    return true;
}

// A GIF's frames are drawn on its logical screen, which the decoder allocates whole; but the
// reader gives a frame's size when the screen is wider or taller than it believes.
bool gifScreenFits(const QByteArray &bytes)
{
    if (bytes.size() < 10 || !(bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")))
        return true;
    return littleEndian(bytes, 6, 2) <= quint32(Favicons::maxSide) && littleEndian(bytes, 8, 2) <= quint32(Favicons::maxSide);
}

} // namespace

std::optional<QImage> Favicons::decode(const QByteArray &bytes)
{
    if (!iconFileFits(bytes) || !gifScreenFits(bytes))
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the header: a huge picture is refused before anything is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > maxSide || size.height() > maxSide)
        return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull() || image.width() > maxSide || image.height() > maxSide)
        return std::nullopt;
    return image;
}
