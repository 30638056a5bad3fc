#include "Views/Cover/Favicons.h"

#include "Network.h"

#include <QHash>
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

} // namespace

QNetworkAccessManager &Favicons::network()
{
    Network::ready();
    static QNetworkAccessManager *manager = new QNetworkAccessManager;
    return *manager;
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
    // The body is taken out as it comes and the network thread reads no further ahead of that
    // than one buffer, so an endless answer costs no more than the cap and a buffer before it
    // is refused.
    reply->setReadBufferSize(readAhead);
    // Shared with the reply, which may outlive this frame.
    auto body = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    const auto refuse = [reply, tooLarge] {
        *tooLarge = true;
        reply->abort();
    };
    // A declared length over the cap is refused before any of the body is read.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuse] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maxBytes)
            refuse();
    });
    // Takes what has come, up to one byte past the cap; true while the cap holds.
    const auto take = [reply, body] {
        body->append(reply->read(maxBytes + 1 - body->size()));
        return body->size() <= maxBytes;
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [take, refuse] {
        if (!take())
            refuse();
    });
    if (!reply->isFinished())
        co_await qCoro(reply.data(), &QNetworkReply::finished);
    if (!reply)
        co_return std::nullopt;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (*tooLarge || reply->error() != QNetworkReply::NoError || status != 200 || !take())
        co_return std::nullopt;
    const std::optional<QImage> image = decode(*body);
    if (!image)
        co_return std::nullopt;
    const QImage stored = sized(*image);
    cache().insert(host, stored);
    co_return stored;
}
