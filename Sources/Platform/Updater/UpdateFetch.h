#pragma once

#include "UpdateError.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// One GET under the update rules: the address and every redirect must be allowed
// (UpdateFeed::allowed), the answer must be 200 and no longer than its limit. The body goes to
// memory, or to a file when one is given, and is hashed with SHA-256 as it comes.
class UpdateFetch : public QObject {
    Q_OBJECT
public:
    // A transfer that sends nothing for this long fails.
    static constexpr int stallSeconds = 60;

    using Done = std::function<void(const std::optional<UpdateError> &error)>;
    using Progress = std::function<void(quint64 received)>;

    // Starts at once; done is called once, later, on this thread, unless cancel comes first.
    // fd, when not -1, receives the body instead of memory and stays the caller's.
    UpdateFetch(QNetworkAccessManager &network, const QUrl &address, qint64 limit, Done done, int fd = -1,
                Progress progress = {}, QObject *parent = nullptr);
    ~UpdateFetch() override;

    const QByteArray &body() const { return bytes; }
    QByteArray sha256() const { return hash.result(); }
    qint64 received() const { return count; }
    // Stops the transfer; done is not called.
    void cancel();

private:
    void take();
    void finished();
    void fail(const UpdateError &error);

    QPointer<QNetworkReply> reply;
    QUrl address;
    qint64 limit;
    int fd;
    Done done;
    Progress progress;
    QByteArray bytes;
    QCryptographicHash hash{QCryptographicHash::Sha256};
    qint64 count = 0;
    bool settled = false;
};
