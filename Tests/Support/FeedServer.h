#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// A small HTTP/1.1 server on loopback for one test: each path answers with the status, body
// and headers set for it (404 for any other), one request per connection. Served by the test's
// own event loop.
class FeedServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
    };

    FeedServer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
            }
        });
    }

    // http://127.0.0.1:<port><path>
    QString address(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:") + QString::number(server.serverPort()) + path;
    }
    void set(const QString &path, const Answer &answer) { answers.insert(path, answer); }
    void set(const QString &path, const QByteArray &body) { answers.insert(path, {200, body, {}}); }
    // The paths asked for, in order.
    const QStringList &requested() const { return asked; }

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &buffer = pending[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> words = buffer.left(buffer.indexOf("\r\n")).split(' ');
        pending.remove(socket);
        const QString path = words.size() >= 2 ? QString::fromLatin1(words.at(1)) : QString();
        asked.append(path);
        const Answer answer = answers.value(path, Answer{404, "not here", {}});
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + (answer.status == 200 ? " OK" : answer.status == 404 ? " Not Found" : " Moved")
                           + "\r\nContent-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n";
        for (const auto &[name, value] : answer.headers)
            reply += name + ": " + value + "\r\n";
        socket->write(reply + "\r\n" + answer.body);
        socket->disconnectFromHost();
    }

    QTcpServer server;
    QHash<QString, Answer> answers;
    QHash<QTcpSocket *, QByteArray> pending;
    QStringList asked;
};
