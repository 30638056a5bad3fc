#include "CoverSites.h"
#include "Fixtures/QtPrinters.h"
#include "LoopbackServer.h"
#include "TestLoop.h"
#include "Views/Cover/Favicons.h"

#include <QAtomicInteger>
#include <QImageReader>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace QUILLORY_UNITY_ID {

namespace {

QByteArray png(int side)
{
    return CoverSites::png(side, Qt::blue);
}

void putLittle(QByteArray &bytes, quint32 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.append(char(value >> (8 * i) & 0xff));
}

// An icon file of one picture whose directory entry claims `claimed` pixels square.
QByteArray iconFile(int claimed, const QByteArray &picture, quint32 offset = 22)
{
    QByteArray bytes;
    putLittle(bytes, 0, 2);
    putLittle(bytes, 1, 2);
    putLittle(bytes, 1, 2);
    bytes.append(char(claimed & 0xff)).append(char(claimed & 0xff)).append('\0').append('\0');
    putLittle(bytes, 1, 2);
    putLittle(bytes, 32, 2);
    putLittle(bytes, quint32(picture.size()), 4);
    putLittle(bytes, offset, 4);
    return bytes + picture;
}

std::optional<QImage> fetch(const QString &host)
{
    return TestLoop::awaitTask(Favicons::icon(QStringLiteral("https"), host), 30000);
}

TEST(Favicons, AnIconIsFetchedOnceThroughTheProxyWithTheBrowsersUserAgent)
{
    CoverSites &sites = CoverSites::shared();
    const QString host = QStringLiteral("icon.test");
    sites.set(host, "/favicon.ico", {200, "image/png", png(32)});
    const std::optional<QImage> first = fetch(host);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->isNull());
    EXPECT_EQ(first->deviceIndependentSize(), QSizeF(16, 16));
    EXPECT_TRUE(sites.tunnels().contains(host));
    QList<CoverSites::Request> asked;
    for (const CoverSites::Request &request : sites.requests()) {
        if (request.host == host)
            asked.append(request);
    }
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().head.startsWith("GET /favicon.ico HTTP/1.1\r\n"));
    EXPECT_TRUE(asked.first().head.contains(QByteArray("\r\nUser-Agent: ") + Favicons::userAgent + "\r\n"));
    const std::optional<QImage> again = fetch(host);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, *first);
    EXPECT_EQ(sites.paths(host).size(), 1);
}

TEST(Favicons, WhatIsNoSmallIconGivesNoneAndIsAskedForAgain)
{
    CoverSites &sites = CoverSites::shared();
    const QString host = QStringLiteral("noicon.test");
    const struct {
        const char *name;
        CoverSites::Reply reply;
    } cases[] = {
        {"not found", {404, "image/png", png(16)}},
        {"a body over 256 KiB", {200, "image/x-icon", QByteArray(300 * 1024, 'x')}},
        {"a picture of 1024 by 1024", {200, "image/png", png(1024)}},
        {"a page", {200, "text/html", "<!doctype html><title>x</title>"}},
        {"another status", {203, "image/png", png(16)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sites.set(host, "/favicon.ico", c.reply);
        const qsizetype before = sites.paths(host).size();
        EXPECT_EQ(fetch(host), std::nullopt);
        EXPECT_EQ(fetch(host), std::nullopt);
        EXPECT_EQ(sites.paths(host).size(), before + 2);
    }
}

TEST(Favicons, APictureIsMeasuredBeforeItIsDecoded)
{
    EXPECT_TRUE(Favicons::decode(png(256)).has_value());
    EXPECT_FALSE(Favicons::decode(png(257)).has_value());
    EXPECT_FALSE(Favicons::decode(QByteArray("GIF89a")).has_value());
    EXPECT_FALSE(Favicons::decode(QByteArray()).has_value());
}

QStringList *decoderMessages = nullptr;

// What the image decoders say while an icon is decoded.
QStringList messagesOf(const std::function<void()> &work)
{
    QStringList messages;
    decoderMessages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        decoderMessages->append(text);
    });
    work();
    qInstallMessageHandler(previous);
    decoderMessages = nullptr;
    return messages;
}

TEST(Favicons, EveryPictureInAnIconFileIsMeasuredByItsOwnHeaderBeforeDecoding)
{
    EXPECT_TRUE(Favicons::decode(iconFile(16, png(16))).has_value());
    EXPECT_FALSE(Favicons::decode(iconFile(16, png(16), 4096)).has_value());

    // Decoding 1024 by 1024 pixels takes 4 MB: under a limit of 1 MB the decoder says so as
    // soon as it tries, which it must not.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    const QStringList messages = messagesOf([] { EXPECT_FALSE(Favicons::decode(iconFile(16, png(1024))).has_value()); });
    QImageReader::setAllocationLimit(limit);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(QLatin1Char('\n')));
}

TEST(Favicons, AGifIsMeasuredByItsScreenNotByItsFirstFrame)
{
    // A frame of 16 by 16 on a screen 20000 wide: too wide for the reader to believe, so it gives
    // a size from the frame, yet the decoder allocates the whole screen.
    QByteArray gif("GIF89a");
    putLittle(gif, 20000, 2);
    putLittle(gif, 64, 2);
    gif.append(3, '\0').append(',');
    putLittle(gif, 0, 4);
    putLittle(gif, 16, 2);
    putLittle(gif, 16, 2);
    gif.append(QByteArray("\0\2\2\x4c\x01\0;", 7));
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    const QStringList messages = messagesOf([&] { EXPECT_FALSE(Favicons::decode(gif).has_value()); });
    QImageReader::setAllocationLimit(limit);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(QLatin1Char('\n')));
}

// An icon server on loopback whose "/favicon.ico" has no end: after the head it writes the body
// for as long as the connection stays open, and counts every byte the kernel took from it. It runs
// on a thread of its own, so it goes on writing whatever the test's thread is doing.
class EndlessIcon : private QThread {
public:
    enum class Framing { toClose, chunked, declared };

    explicit EndlessIcon(Framing framing)
        : framing(framing)
    {
        start();
        ready.acquire();
    }
    ~EndlessIcon() override
    {
        quit();
        wait();
    }

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(port); }
    bool closed() const { return over.loadAcquire(); }
    qint64 sent() const { return taken.loadAcquire(); }

    // The server's kernel send queue, fixed so that the kernel's own tuning cannot grow it (the
    // kernel doubles what it is given).
    static constexpr int sendBuffer = 64 * 1024;
    // Far past the cap, and never reached while the cap holds.
    static constexpr qint64 declaredLength = 64 * 1024 * 1024;

private:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port = server.serverPort();
        ready.release();
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                serve(socket);
        });
        exec();
    }

    void serve(QTcpSocket *socket)
    {
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, sendBuffer);
        auto request = std::make_shared<QByteArray>();
        auto body = std::make_shared<qint64>(0);
        const QByteArray piece(64 * 1024, 'x');
        const auto topUp = [this, socket, body, piece] {
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < piece.size()
                   && !(framing == Framing::declared && *body >= declaredLength)) {
                if (framing == Framing::chunked)
                    socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
                else
                    socket->write(piece);
                *body += piece.size();
            }
        };
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request, topUp] {
            const bool started = request->contains("\r\n\r\n");
            request->append(socket->readAll());
            if (started || !request->contains("\r\n\r\n"))
                return;
            QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/x-icon\r\n";
            if (framing == Framing::chunked)
                head += "Transfer-Encoding: chunked\r\n";
            else if (framing == Framing::declared)
                head += "Content-Length: " + QByteArray::number(declaredLength) + "\r\n";
            socket->write(head + "Connection: close\r\n\r\n");
            topUp();
        });
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, topUp](qint64 written) {
            taken.fetchAndAddOrdered(written);
            topUp();
        });
        const auto end = [this, socket] {
            over.storeRelease(true);
            socket->deleteLater();
        };
        QObject::connect(socket, &QTcpSocket::disconnected, socket, end);
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket, end);
    }

    const Framing framing;
    QSemaphore ready;
    quint16 port = 0;
    QAtomicInteger<qint64> taken = 0;
    QAtomicInteger<bool> over = false;
};

TEST(Favicons, AnAnswerPastTheCapIsRefusedBeforeMuchMoreOfItIsRead)
{
    // What the server gets rid of before the refusal closes the connection: the cap and the byte
    // past it, the network thread's read-ahead (a buffer of the reply and one of its socket),
    // the client's kernel receive queue (which grows only with what the client reads, so to
    // about twice that) and the server's fixed send queue. That comes to about 1 MiB; 2 MiB
    // leaves room, where an unbounded reader takes tens of megabytes.
    constexpr qint64 bound = 2 * 1024 * 1024;
    const struct {
        const char *name;
        EndlessIcon::Framing framing;
    } cases[] = {
        {"read to the close", EndlessIcon::Framing::toClose},
        {"in chunks", EndlessIcon::Framing::chunked},
        {"with a length over the cap", EndlessIcon::Framing::declared},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EndlessIcon server(c.framing);
        EXPECT_EQ(TestLoop::awaitTask(Favicons::icon(QStringLiteral("http"), server.host()), 30000), std::nullopt);
        ASSERT_TRUE(TestLoop::until([&] { return server.closed(); }));
        EXPECT_LE(server.sent(), bound);
    }
}

TEST(Favicons, AnAnswerOfExactlyTheCapIsTakenAndOneByteMoreIsNot)
{
    const struct {
        const char *name;
        qint64 size;
        bool declared;
        bool taken;
    } cases[] = {
        {"the cap with its length", Favicons::maxBytes, true, true},
        {"the cap read to the close", Favicons::maxBytes, false, true},
        {"a byte more with its length", Favicons::maxBytes + 1, true, false},
        {"a byte more read to the close", Favicons::maxBytes + 1, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A picture reader stops at the picture's end: the rest only fills the answer out.
        const QByteArray body = png(16) + QByteArray(c.size - png(16).size(), '\0');
        LoopbackServer server([&](const LoopbackServer::Request &) {
            if (c.declared)
                return LoopbackServer::reply(200, body, {{"Content-Type", "image/png"}});
            return LoopbackServer::raw("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n" + body);
        });
        // The cache is keyed by host and port: an icon taken must not answer for a later server
        // that gets the same port.
        const QString host = (c.taken ? QStringLiteral("localhost:") : QStringLiteral("127.0.0.1:")) + QString::number(server.serverPort());
        EXPECT_EQ(TestLoop::awaitTask(Favicons::icon(QStringLiteral("http"), host), 30000).has_value(), c.taken);
    }
}

TEST(Favicons, AnAddressThatCannotBeMadeGivesNone)
{
    EXPECT_EQ(fetch(QStringLiteral("exa mple")), std::nullopt);
}

} // namespace

} // namespace QUILLORY_UNITY_ID
