#include "Views/Cover/Favicons.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace {

QHash<QString, QImage> &cache()
{
    static QHash<QString, QImage> icons;
    return icons;
}

// Drawn 16 points square; twice the pixels for sharp screens.
QImage sized(const QImage &image)
{
    QImage result = image.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    result.setDevicePixelRatio(2);
    return result;
}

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
        if (offset < 0 || size < 24 || offset > bytes.size() - size)
            return false;
        quint32 width = 0;
        quint32 height = 0;
        if (bytes.mid(offset, 8) == pngSignature) {
            width = bigEndian(bytes, offset + 16);
            height = bigEndian(bytes, offset + 20);
        } else {
            width = qAbs(qint32(littleEndian(bytes, offset + 4, 4)));
            height = qAbs(qint32(littleEndian(bytes, offset + 8, 4))) / 2;
        }
        if (width == 0 || height == 0 || width > quint32(Favicons::maxSide) || height > quint32(Favicons::maxSide))
            return false;
    }
    return true;
}

} // namespace

QNetworkAccessManager &Favicons::network()
{
    static QNetworkAccessManager *manager = new QNetworkAccessManager;
    return *manager;
}

std::optional<QImage> Favicons::decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!iconFileFits(bytes))
        return std::nullopt;
    // The size comes from the header: a huge picture is refused before anything is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > maxSide || size.height() > maxSide)
        return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull() || image.width() > maxSide || image.height() > maxSide)
        return std::nullopt;
    return image;
}

QCoro::Task<std::optional<QImage>> Favicons::icon(QString scheme, QString host)
{
    if (const auto found = cache().constFind(host); found != cache().constEnd())
        co_return *found;
    const QUrl url(scheme + QStringLiteral("://") + host + QStringLiteral("/favicon.ico"), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        co_return std::nullopt;
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", userAgent);
    request.setTransferTimeout(timeoutMs);
    QPointer<QNetworkReply> reply = network().get(request);
    // Shared with the reply, which may outlive this frame.
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes) {
            *tooLarge = true;
            reply->abort();
        }
    });
    if (!reply->isFinished())
        co_await qCoro(reply.data(), &QNetworkReply::finished);
    if (!reply)
        co_return std::nullopt;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (*tooLarge || reply->error() != QNetworkReply::NoError || status != 200)
        co_return std::nullopt;
    const QByteArray body = reply->read(maxBytes + 1);
    if (body.size() > maxBytes)
        co_return std::nullopt;
    const std::optional<QImage> image = decode(body);
    if (!image)
        co_return std::nullopt;
    const QImage stored = sized(*image);
    cache().insert(host, stored);
    co_return stored;
}
