#pragma once

#include "LoopbackServer.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

// A small HTTP/1.1 server on loopback for one test: each path answers with the status, body
// and headers set for it (404 for any other), one request per connection.
class FeedServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
    };

    // http://127.0.0.1:<port><path>
    QString address(const QString &path) const { return server.url(path); }
    void set(const QString &path, const Answer &answer)
    {
        QMutexLocker locker(&lock);
        answers.insert(path, answer);
    }
    void set(const QString &path, const QByteArray &body) { set(path, Answer{200, body, {}}); }
    // The paths asked for, in order.
    QStringList requested() const
    {
        QStringList paths;
        for (const LoopbackServer::Request &request : server.requests())
            paths.append(QString::fromLatin1(request.path));
        return paths;
    }

private:
    LoopbackServer::Answer answer(const LoopbackServer::Request &request) const
    {
        QMutexLocker locker(&lock);
        const Answer found = answers.value(QString::fromLatin1(request.path), Answer{404, "not here", {}});
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(found.status)
                           + (found.status == 200 ? " OK" : found.status == 404 ? " Not Found" : " Moved")
                           + "\r\nContent-Length: " + QByteArray::number(found.body.size()) + "\r\nConnection: close\r\n";
        for (const auto &[name, value] : found.headers)
            reply += name + ": " + value + "\r\n";
        return LoopbackServer::raw(reply + "\r\n" + found.body);
    }

    mutable QMutex lock;
    QHash<QString, Answer> answers;
    // Last, so that it stops before the answers go.
    LoopbackServer server{[this](const LoopbackServer::Request &request) { return answer(request); }};
};
