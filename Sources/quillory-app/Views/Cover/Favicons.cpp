#include "Views/Cover/Favicons.h"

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
