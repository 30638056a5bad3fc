#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// An HTTP server on loopback, over TLS when given a configuration, that answers each request as
// the test's handler says, including the answers a real server won't give on demand (a 429, a
// body past a cap, a connection that breaks off, one that never answers). It runs on a thread
// of its own, so a request that blocks any thread still gets its answer; the handler runs on
// that thread. Every request it saw is kept.
class LoopbackServer : private QThread {
public:
    struct Request {
        QByteArray method;
        // With its query.
        QByteArray path;
        // Names in lower case.
        QHash<QByteArray, QByteArray> headers;
        QByteArray body;
        // The request line and headers as they came.
        QByteArray head;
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

    explicit LoopbackServer(Handler handler, std::optional<QSslConfiguration> tls = std::nullopt)
        : handler(std::move(handler))
        , tls(std::move(tls))
    {
        start();
        ready.acquire();
    }

    ~LoopbackServer() override
    {
        quit();
        wait();
    }

    QString url(const QString &path = QStringLiteral("/")) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(tls ? QStringLiteral("https") : QStringLiteral("http")).arg(port).arg(path);
    }
    quint16 serverPort() const { return port; }

    QList<Request> requests() const
    {
        QMutexLocker locker(&lock);
        return seen;
    }

private:
    void run() override
    {
        QSslServer secure;
        QTcpServer plain;
        QTcpServer &server = tls ? secure : plain;
        if (tls)
            secure.setSslConfiguration(*tls);
        server.listen(QHostAddress::LocalHost, 0);
        port = server.serverPort();
        ready.release();
        // Over TLS a connection is pending once its handshake is done.
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [this, &server] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                const auto serve = [this, socket, buffer] {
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
                };
                QObject::connect(socket, &QTcpSocket::readyRead, socket, serve);
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // What came with the handshake is already waiting.
                if (socket->bytesAvailable() > 0)
                    serve();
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
        request.head = buffer.left(end + 4);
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
    const std::optional<QSslConfiguration> tls;
    QSemaphore ready;
    quint16 port = 0;
    mutable QMutex lock;
    QList<Request> seen;
};
