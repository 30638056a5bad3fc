#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// An HTTP server on loopback for the answers a real share won't give on demand (a 429, a 507, a
// body past the cap, a connection that breaks off). It runs on a thread of its own, so a request
// that blocks any thread still gets its answer, and every request it saw is kept.
class CannedServer : private QThread {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers;
        QByteArray body;
    };

    struct Answer {
        enum class Kind { reply, close, hang, stall };
        Kind kind = Kind::reply;
        // The whole response as it goes on the wire.
        QByteArray bytes;
    };

    using Handler = std::function<Answer(const Request &)>;

    // A response with its length and Connection: close.
    static Answer reply(int status, const QByteArray &body = {}, const QList<std::pair<QByteArray, QByteArray>> &headers = {})
    {
        QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + " Canned\r\nConnection: close\r\nContent-Length: "
                           + QByteArray::number(body.size()) + "\r\n";
        for (const auto &[name, value] : headers)
            bytes += name + ": " + value + "\r\n";
        return {Answer::Kind::reply, bytes + "\r\n" + body};
    }
    // Written as it stands, then the connection closes.
    static Answer raw(const QByteArray &bytes) { return {Answer::Kind::reply, bytes}; }
    // The connection closes without a response.
    static Answer close() { return {Answer::Kind::close, {}}; }
    // No response ever comes.
    static Answer hang() { return {Answer::Kind::hang, {}}; }
    // Written as it stands, then nothing more comes and the connection stays open.
    static Answer stall(const QByteArray &bytes) { return {Answer::Kind::stall, bytes}; }

    explicit CannedServer(Handler handler) : handler(std::move(handler))
    {
        start();
        ready.acquire();
    }

    ~CannedServer() override
    {
        quit();
        wait();
    }

    QString url(const QString &path = QStringLiteral("/dav/")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
    }

    QList<Request> requests() const
    {
        QMutexLocker locker(&lock);
        return seen;
    }

private:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port = server.serverPort();
        ready.release();
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    const std::optional<Request> request = parse(*buffer);
                    if (!request)
                        return;
                    {
                        QMutexLocker locker(&lock);
                        seen.append(*request);
                    }
                    const Answer answer = handler(*request);
                    if (answer.kind == Answer::Kind::hang)
                        return;
                    socket->write(answer.bytes);
                    if (answer.kind != Answer::Kind::stall)
                        socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        exec();
    }

    // A whole request from the front of the buffer, taken off it; none while it is incomplete.
    static std::optional<Request> parse(QByteArray &buffer)
    {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return std::nullopt;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        if (first.size() < 2)
            return std::nullopt;
        Request request;
        request.method = first[0];
        request.path = first[1];
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (buffer.size() < end + 4 + length)
            return std::nullopt;
        request.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        return request;
    }

    const Handler handler;
    QSemaphore ready;
    quint16 port = 0;
    mutable QMutex lock;
    QList<Request> seen;
};
