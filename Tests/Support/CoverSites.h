#pragma once

#include "LoopbackServer.h"
#include "Network.h"
#include "TestAuthority.h"
#include "TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <stdexcept>

// The browser cover's web, made on loopback for one test process: its five sites and a few test
// hosts served over TLS by one origin, reached through a CONNECT proxy that turns every
// other host away. A test authority signs the origin; this process trusts it through
// SSL_CERT_FILE and the web engine through the NSS database in HOME. Each host has a page titled
// as the site is and a "/favicon.ico"; tests may give any host and path another reply. Made once,
// before the web engine starts, and kept for the life of the process.
class CoverSites {
public:
    struct Reply {
        int status = 200;
        QByteArray type = "text/html";
        QByteArray body;
    };
    struct Request {
        QString host;
        // With its query.
        QByteArray path;
        // The request line and headers as they came.
        QByteArray head;
    };

    // Sets up the sites and points this process at them.
    static CoverSites &shared()
    {
        static CoverSites *made = new CoverSites;
        return *made;
    }

    static QStringList hosts()
    {
        return {QStringLiteral("en.wikipedia.org"), QStringLiteral("www.google.com"), QStringLiteral("www.amazon.com"),
                QStringLiteral("finance.yahoo.com"), QStringLiteral("www.reddit.com"), QStringLiteral("b.test"),
                QStringLiteral("icon.test"), QStringLiteral("noicon.test")};
    }

    // The title of the page every host serves: the site's own, or the host.
    static QString title(const QString &host)
    {
        static const QHash<QString, QString> titles = {
            {QStringLiteral("en.wikipedia.org"), QStringLiteral("Wikipedia, the free encyclopedia")},
            {QStringLiteral("www.google.com"), QStringLiteral("Google")},
            {QStringLiteral("www.amazon.com"), QStringLiteral("Amazon.com. Spend less. Smile more.")},
            {QStringLiteral("finance.yahoo.com"), QStringLiteral("Yahoo Finance")},
            {QStringLiteral("www.reddit.com"), QStringLiteral("Reddit - Dive into anything")},
        };
        return titles.value(host, host);
    }

    // A square PNG of one colour.
    static QByteArray png(int side, QColor colour)
    {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(image);
        return bytes;
    }

    // Replaces what the host answers on the path (without its query).
    void set(const QString &host, const QByteArray &path, const Reply &reply)
    {
        QMutexLocker locker(&lock);
        replies.insert(host + QString::fromLatin1(path), reply);
    }
    void reset(const QString &host, const QByteArray &path)
    {
        QMutexLocker locker(&lock);
        replies.remove(host + QString::fromLatin1(path));
    }

    // Every request the origin saw, in order; the hosts the proxy was asked for, refused ones
    // included.
    QList<Request> requests() const
    {
        QList<Request> list;
        for (const LoopbackServer::Request &request : origin->requests())
            list.append({QString::fromLatin1(request.headers.value("host")).section(QLatin1Char(':'), 0, 0), request.path, request.head});
        return list;
    }
    const QStringList &tunnels() const { return asked; }
    QList<QByteArray> paths(const QString &host) const
    {
        QList<QByteArray> list;
        for (const Request &request : requests()) {
            if (request.host == host)
                list.append(request.path);
        }
        return list;
    }

private:
    CoverSites()
    {
        const QString folder = TestMain::scratch() + QStringLiteral("/cover-sites");
        QDir().mkpath(folder);
        caFile = folder + QStringLiteral("/authority.pem");
        QFile file(caFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(authority.pem()) < 0)
            throw std::runtime_error("cannot write the test authority");
        file.close();
        trustInNss();

        const TestAuthority::Leaf leaf = authority.leaf(hosts());
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(leaf.certificate);
        tls.setPrivateKey(leaf.key);
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        origin = std::make_unique<LoopbackServer>([this](const LoopbackServer::Request &request) { return answer(request); }, tls);
        if (!proxy.listen(QHostAddress::LocalHost))
            throw std::runtime_error("cannot listen on loopback");
        QObject::connect(&proxy, &QTcpServer::newConnection, &proxy, [this] {
            while (QTcpSocket *socket = proxy.nextPendingConnection())
                tunnel(socket);
        });

        qputenv("https_proxy", "http://127.0.0.1:" + QByteArray::number(proxy.serverPort()));
        qputenv("SSL_CERT_FILE", QFile::encodeName(caFile));
        qunsetenv("SSL_CERT_DIR");
        Network::configure();
    }

    // The engine reads the authorities it trusts from the user's NSS database.
    void trustInNss() const
    {
        const QString database = QDir::homePath() + QStringLiteral("/.pki/nssdb");
        QDir().mkpath(database);
        const QString place = QStringLiteral("sql:") + database;
        run({QStringLiteral("-N"), QStringLiteral("-d"), place, QStringLiteral("--empty-password")});
        run({QStringLiteral("-A"), QStringLiteral("-d"), place, QStringLiteral("-n"), QStringLiteral("Quillory Test Authority"),
             QStringLiteral("-t"), QStringLiteral("C,,"), QStringLiteral("-i"), caFile});
    }

    static void run(const QStringList &arguments)
    {
        QProcess certutil;
        certutil.setProcessChannelMode(QProcess::MergedChannels);
        certutil.start(QStringLiteral("certutil"), arguments);
        if (!certutil.waitForFinished(30000)) {
            certutil.kill();
            certutil.waitForFinished(5000);
            throw std::runtime_error("certutil did not finish");
        }
        if (certutil.exitStatus() != QProcess::NormalExit || certutil.exitCode() != 0)
            throw std::runtime_error("certutil failed: " + certutil.readAll().toStdString());
    }

    // Answered by the Host header and the path, on the origin's thread.
    LoopbackServer::Answer answer(const LoopbackServer::Request &request) const
    {
        const QString host = QString::fromLatin1(request.headers.value("host")).section(QLatin1Char(':'), 0, 0);
        const QByteArray bare = request.path.split('?').value(0);
        Reply reply;
        {
            QMutexLocker locker(&lock);
            reply = replies.value(host + QString::fromLatin1(bare), standard(host, bare));
        }
        return LoopbackServer::reply(reply.status, reply.body, {{"Content-Type", reply.type}, {"Cache-Control", "no-store"}});
    }

    static Reply standard(const QString &host, const QByteArray &path)
    {
        if (!hosts().contains(host))
            return {404, "text/plain", "no such site"};
        if (path == "/favicon.ico")
            return {200, "image/png", png(16, QColor::fromHsv(int(qHash(host) % 360), 200, 200))};
        return {200, "text/html; charset=utf-8",
                "<!doctype html><title>" + title(host).toHtmlEscaped().toUtf8() + "</title><h1>" + host.toUtf8() + "</h1>"};
    }

    // "CONNECT host:443" to one of the hosts opens a tunnel to the origin; anything else is refused.
    void tunnel(QTcpSocket *client)
    {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, buffer] {
            if (client->property("tunnel").toBool())
                return;
            buffer->append(client->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> words = buffer->left(buffer->indexOf("\r\n")).split(' ');
            const QString target = QString::fromLatin1(words.value(1));
            asked.append(target.section(QLatin1Char(':'), 0, 0));
            if (words.value(0) != "CONNECT" || !hosts().contains(target.section(QLatin1Char(':'), 0, 0))
                || target.section(QLatin1Char(':'), 1) != QLatin1String("443")) {
                client->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                client->disconnectFromHost();
                return;
            }
            client->setProperty("tunnel", true);
            const QByteArray early = buffer->mid(end + 4);
            auto *upstream = new QTcpSocket(client);
            QObject::connect(upstream, &QTcpSocket::connected, client, [client, upstream, early] {
                client->write("HTTP/1.1 200 Connection established\r\n\r\n");
                if (!early.isEmpty())
                    upstream->write(early);
                if (client->bytesAvailable() > 0)
                    upstream->write(client->readAll());
            });
            QObject::connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] {
                if (upstream->state() == QAbstractSocket::ConnectedState)
                    upstream->write(client->readAll());
            });
            QObject::connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
            QObject::connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
            QObject::connect(upstream, &QTcpSocket::errorOccurred, client, [client] { client->disconnectFromHost(); });
            QObject::connect(client, &QTcpSocket::disconnected, upstream, [upstream] { upstream->disconnectFromHost(); });
            upstream->connectToHost(QHostAddress::LocalHost, origin->serverPort());
        });
    }

    TestAuthority authority;
    QString caFile;
    mutable QMutex lock;
    QHash<QString, Reply> replies;
    std::unique_ptr<LoopbackServer> origin;
    QTcpServer proxy;
    QStringList asked;
};
