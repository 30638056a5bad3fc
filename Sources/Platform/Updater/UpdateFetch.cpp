/*
 * Carries out one GET and answers its callback at most once. Body chunks pass through take, which
 * counts, hashes and stores them; finished judges the reply's error and status, and failures from
 * any stage go through fail. They share the settled flag: once success, failure or cancel has set
 * it, later signals are ignored.
 */
#include "UpdateFetch.h"

#include "FileWrite.h"
#include "Network.h"
#include "UpdateFeed.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cerrno>

namespace {

UpdateError unreadable(const QUrl &address, const UpdateError &reason)
{
    return UpdateError::of(UpdateError::unreadable,
                           QStringLiteral("The update could not be read from ") + address.host() + QLatin1Char('.'), reason);
}

} // namespace

UpdateFetch::UpdateFetch(QNetworkAccessManager &network, const QUrl &address, qint64 limit, Done done, int fd,
                         Progress progress, QObject *parent)
    : QObject(parent), address(address), limit(limit), fd(fd), done(std::move(done)), progress(std::move(progress))
{
    Network::ready();
    QNetworkRequest request(address);
    // Under this policy Qt holds a redirect until redirectAllowed is emitted, which lets the
    // redirected handler below refuse the next address before it is requested.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(stallSeconds * 1000);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    reply = network.get(request);
    connect(reply, &QNetworkReply::readyRead, this, &UpdateFetch::take);
    connect(reply, &QNetworkReply::finished, this, &UpdateFetch::finished);
    connect(reply, &QNetworkReply::redirected, this, [this](const QUrl &next) {
        if (UpdateFeed::allowed(next)) {
            emit reply->redirectAllowed();
            return;
        }
        fail(UpdateError::of(UpdateError::unsafeAddress,
                             QStringLiteral("The update server sent Quillory to an address it does not trust: ") + next.toDisplayString()
                                 + QLatin1Char('.')));
    });
}

UpdateFetch::~UpdateFetch()
{
    cancel();
}

void UpdateFetch::cancel()
{
    settled = true;
    if (reply) {
        // Disconnecting has to come before abort, which emits finished from inside the call and
        // would otherwise lead back into this object.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void UpdateFetch::take()
{
    if (settled || !reply)
        return;
    const QByteArray chunk = reply->readAll();
    if (chunk.isEmpty())
        return;
    // The test comes before anything is hashed or stored, so an oversized body never reaches the
    // file. With a limit of 1024 and 1000 bytes counted, a chunk of 24 passes and one of 25 fails.
    if (chunk.size() > limit - count) {
        fail(UpdateError::of(UpdateError::unreadable, QStringLiteral("The update server sent more than was signed for.")));
        return;
    }
    count += chunk.size();
    hash.addData(chunk);
    if (fd >= 0) {
        if (!FileWrite::writeAll(fd, chunk)) {
            fail(UpdateError::of(UpdateError::installFailed, QStringLiteral("The update could not be saved."), UpdateError::system(errno)));
            return;
        }
    } else {
        bytes.append(chunk);
    }
    if (progress)
        progress(quint64(count));
}

void UpdateFetch::finished()
{
    if (settled || !reply)
        return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A connection that failed (after a redirect, say) says so, not the status of an earlier
    // answer; errors from the content onwards are the server's answer, told by its status.
    const bool connectionFailed = reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied;
    // Qt also sets an error for a 404, but a content error, so it is told here as HTTP 404. A
    // refused connection goes on to the branch below.
    if (!connectionFailed && status.isValid() && status.toInt() != 200) {
        UpdateError answer;
        answer.domain = QStringLiteral("HTTP");
        answer.code = status.toInt();
        answer.description = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        fail(unreadable(address, answer));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        UpdateError network;
        network.domain = QStringLiteral("QtNetwork");
        network.code = int(reply->error());
        network.description = reply->errorString();
        fail(unreadable(address, network));
        return;
    }
    // Takes whatever is still buffered, under the same limit. That can fail and give the answer
    // itself, hence the second look at settled.
    take();
    if (settled)
        return;
    settled = true;
    reply->deleteLater();
    // The caller may let go of this fetch from inside its answer.
    if (const Done answer = std::move(done))
        answer(std::nullopt);
}

void UpdateFetch::fail(const UpdateError &error)
{
    if (settled)
        return;
    // Settles the fetch before the callback runs, so nothing the callback does can bring a second
    // answer.
    cancel();
    if (const Done answer = std::move(done))
        answer(error);
}
