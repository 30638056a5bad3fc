/*
 * Gathers incoming bytes per socket until the headers are complete, then records the request,
 * answers with the reply stored for its path, or a 404, and closes the connection. All of it runs
 * from socket signals, so the thread's event loop must turn before a request is seen or answered.
 */
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

// A plain web server on the loopback address: each path has one fixed reply, and every request
// is kept as it came (request line and headers).
class LoopbackOrigin : public QObject {
public:
    struct Reply {
        int status = 200;
        QByteArray type = "text/html";
        QByteArray body;
    };

    LoopbackOrigin()
    {
        // With no port given the system picks a free one, which is why host() asks the server for
        // it.
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString host() const { return QStringLiteral("127.0.0.1:") + QString::number(server.serverPort()); }
    QString address(const QString &path) const { return QStringLiteral("http://") + host() + path; }
    // The paths asked for, in order, with their queries.
    QList<QByteArray> paths() const
    {
        QList<QByteArray> list;
        for (const QByteArray &request : requests)
            list.append(request.split(' ').value(1));
        return list;
    }

    QHash<QByteArray, Reply> replies;
    QList<QByteArray> requests;

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &pending = buffers[socket];
        pending += socket->readAll();
        // Headers may come in several pieces; until the blank line arrives, the bytes wait in the
        // buffer.
        if (!pending.contains("\r\n\r\n"))
            return;
        const QByteArray request = buffers.take(socket);
        requests.append(request);
        // The query is dropped for the lookup only: "/x?q=1" gets the reply of "/x", while paths()
        // still lists "/x?q=1".
        const QByteArray path = request.split(' ').value(1).split('?').value(0);
        const Reply reply = replies.value(path, Reply{404, "text/plain", "none"});
        socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Type: " + reply.type +
                      "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body);
        socket->disconnectFromHost();
    }

    QTcpServer server;
    QHash<QTcpSocket *, QByteArray> buffers;
};
