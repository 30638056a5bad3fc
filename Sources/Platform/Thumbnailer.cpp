/*
 * Turns an open device into a small picture, either from the bytes of an image or PDF, or from a
 * cached PNG whose embedded stamps match the file. For the cached way, the string from uri serves
 * twice: cachePlaces hashes it into file names and drawCached compares it with the picture's own
 * stamp. Opening the listed places is left to the caller. Failures come back as an empty result.
 */
#include "Thumbnailer.h"

#include "PdfEngine.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <charconv>

namespace {

std::optional<QImage> fitted(QImageReader &reader, QSize size)
{
    const QSize full = reader.size();
    QSize decoded = full;
    if (full.isValid() && (full.width() > size.width() || full.height() > size.height())) {
        // Integer scaling can round a side down to zero: 10000x10 fitted into 100x100 gives 100x0,
        // which expandedTo lifts to 100x1. The scaled size must be set before read.
        reader.setScaledSize(full.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        // A reader that decodes at the asked size holds only that much; any other the whole.
        if (reader.supportsOption(QImageIOHandler::ScaledSize))
            decoded = reader.scaledSize();
    }
    if (!Thumbnailer::withinLimit(decoded))
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // size() ignores the automatic rotation, so a picture may come out turned: 400x300 in a
    // 200x100 box decodes as 133x100, becomes 100x133 once rotated, and is reduced here to 75x100.
    if (image.width() > size.width() || image.height() > size.height())
        image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

std::optional<QImage> Thumbnailer::draw(QIODevice &device, QSize size)
{
    if (size.isEmpty())
        return std::nullopt;
    const qint64 start = device.pos();
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    if (reader.canRead())
        return fitted(reader, size);
    // The probe above may have moved the device, so a PDF needs one that can seek back; peek then
    // leaves it at the starting position for firstPage.
    if (device.isSequential() || !device.seek(start) || !device.peek(5).startsWith("%PDF-"))
        return std::nullopt;
    PdfPlugin *pdf = PdfEngine::plugin();
    return pdf ? pdf->firstPage(device, size) : std::nullopt;
}

bool Thumbnailer::withinLimit(QSize pixels)
{
    if (!pixels.isValid())
        return true;
    // Widening first keeps large products from overflowing int. 8192x4096 pixels take exactly
    // 134217728 bytes and still pass.
    return qint64(pixels.width()) * pixels.height() * 4 <= qint64(allocationLimit) * 1024 * 1024;
}

QString Thumbnailer::uri(const QString &path)
{
    return QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
}

QStringList Thumbnailer::cachePlaces(const QString &uri, QSize size)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    const QString name = QString::fromLatin1(QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex()) +
                         QStringLiteral(".png");
    struct Folder {
        const char *name;
        int side;
    };
    static constexpr Folder folders[] = {{"normal", 128}, {"large", 256}, {"x-large", 512}};
    const int wanted = std::max(size.width(), size.height());
    // The folders must stay in ascending order for this search. A wanted side of 200 gives large,
    // x-large, normal; 600 matches none and gives x-large, large, normal.
    const auto fits = std::find_if(std::begin(folders), std::end(folders), [&](const Folder &f) { return f.side >= wanted; });
    QStringList places;
    for (auto at = fits; at != std::end(folders); ++at)
        places << cache + QStringLiteral("/thumbnails/") + QLatin1StringView(at->name) + QLatin1Char('/') + name;
    for (auto at = fits; at != std::begin(folders);) {
        --at;
        places << cache + QStringLiteral("/thumbnails/") + QLatin1StringView(at->name) + QLatin1Char('/') + name;
    }
    return places;
}

std::optional<QImage> Thumbnailer::drawCached(QIODevice &device, const QString &uri, qint64 modified, QSize size)
{
    if (size.isEmpty())
        return std::nullopt;
    QImageReader reader(&device, "png");
    if (!reader.canRead() || !withinLimit(reader.size()))
        return std::nullopt;
    // The stamps are read from the picture itself: the reader's own text lookup splits keys at
    // their first ":", and these keys hold two.
    QImage image = reader.read();
    if (image.isNull() || image.text(QStringLiteral("Thumb::URI")) != uri)
        return std::nullopt;
    const QByteArray stamp = image.text(QStringLiteral("Thumb::MTime")).trimmed().toLatin1();
    qint64 second = 0;
    const auto [end, error] = std::from_chars(stamp.constData(), stamp.constData() + stamp.size(), second);
    // The whole stamp must be a number: "1700000000.5" stops at the dot and is refused.
    if (stamp.isEmpty() || error != std::errc() || end != stamp.constData() + stamp.size() || second != modified)
        return std::nullopt;
    if (image.width() > size.width() || image.height() > size.height())
        image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
