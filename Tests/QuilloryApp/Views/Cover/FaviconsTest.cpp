#include "CoverSites.h"
#include "Fixtures/QtPrinters.h"
#include "LoopbackServer.h"
#include "TestLoop.h"
#include "Views/Cover/Favicons.h"

#include <QAtomicInteger>
#include <QFile>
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
// for as long as the connection stays open. It runs on a thread of its own, so it goes on writing
// whatever the test's thread is doing.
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
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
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
    QAtomicInteger<bool> over = false;
};

// What this process has read through read() and its kind so far, sockets included.
qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    }
    return -1;
}

// Hosts of taken icons are spelled "localhost", of refused ones "127.0.0.1": an icon kept for one
// server must not answer for a later one that gets the same port.
QString hostOf(const LoopbackServer &server, bool taken)
{
    return (taken ? QStringLiteral("localhost:") : QStringLiteral("127.0.0.1:")) + QString::number(server.serverPort());
}

TEST(Favicons, AnAnswerPastTheCapIsRefusedBeforeMuchMoreOfItIsRead)
{
    // What the program may read before the refusal closes the connection: the head, the cap and
    // the byte past it, and the rest of the socket's buffer that held that byte. That is under
    // 330 KiB whatever the load; 512 KiB leaves room, where an unbounded reader takes megabytes
    // once the machine is busy. The server's count is no measure: the kernel's queues on both
    // sides hold what nobody read, and the client's grows with the machine's load.
    constexpr qint64 bound = 512 * 1024;
    const struct {
        const char *name;
        EndlessIcon::Framing framing;
        // Whether the program must read past the cap to see the answer is too large; a declared
        // length is refused from the head.
        bool readsPastTheCap;
    } cases[] = {
        {"read to the close", EndlessIcon::Framing::toClose, true},
        {"in chunks", EndlessIcon::Framing::chunked, true},
        {"with a length over the cap", EndlessIcon::Framing::declared, false},
    };
    // The first fetch of a process loads the network's libraries and settings from files.
    LoopbackServer first([](const LoopbackServer::Request &) { return LoopbackServer::reply(404); });
    EXPECT_EQ(TestLoop::awaitTask(Favicons::icon(QStringLiteral("http"), hostOf(first, false)), 30000), std::nullopt);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EndlessIcon server(c.framing);
        const qint64 before = bytesReadSoFar();
        ASSERT_GE(before, 0);
        EXPECT_EQ(TestLoop::awaitTask(Favicons::icon(QStringLiteral("http"), server.host()), 30000), std::nullopt);
        ASSERT_TRUE(TestLoop::until([&] { return server.closed(); }));
        const qint64 read = bytesReadSoFar() - before;
        EXPECT_LE(read, bound);
        if (c.readsPastTheCap) {
            EXPECT_GT(read, Favicons::maxBytes);
        }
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
        EXPECT_EQ(TestLoop::awaitTask(Favicons::icon(QStringLiteral("http"), hostOf(server, c.taken)), 30000).has_value(), c.taken);
    }
}

TEST(Favicons, AnAnswerIsTakenByItsFramingAndABrokenOneIsNot)
{
    const QByteArray icon = png(16);
    const QByteArray half = icon.left(icon.size() / 2);
    const QByteArray rest = icon.mid(half.size());
    const auto chunk = [](const QByteArray &bytes, const QByteArray &extension = {}) {
        return QByteArray::number(bytes.size(), 16) + extension + "\r\n" + bytes + "\r\n";
    };
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n";
    const struct {
        const char *name;
        QByteArray answer;
        bool taken;
    } cases[] = {
        {"in chunks with an extension and a trailer",
         ok + "Transfer-Encoding: chunked\r\n\r\n" + chunk(half, ";part=1") + chunk(rest) + "0\r\nX-After: yes\r\n\r\n", true},
        {"after an interim answer", "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: " + QByteArray::number(icon.size()) + "\r\n\r\n" + icon,
         true},
        {"shorter than its length", ok + "Content-Length: " + QByteArray::number(icon.size() + 10) + "\r\n\r\n" + icon, false},
        {"in chunks cut off before the last", ok + "Transfer-Encoding: chunked\r\n\r\n" + chunk(half) + chunk(rest), false},
        {"with a chunk size that is no number", ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n" + icon + "\r\n0\r\n\r\n", false},
        {"with two lengths", ok + "Content-Length: 10\r\nContent-Length: " + QByteArray::number(icon.size()) + "\r\n\r\n" + icon, false},
        {"with no head", icon, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server([&](const LoopbackServer::Request &) { return LoopbackServer::raw(c.answer); });
        EXPECT_EQ(TestLoop::awaitTask(Favicons::icon(QStringLiteral("http"), hostOf(server, c.taken)), 30000).has_value(), c.taken);
    }
}

TEST(Favicons, ARedirectionIsFollowedAndAnEndlessOneGivesUp)
{
    LoopbackServer moved([](const LoopbackServer::Request &request) {
        if (request.path == "/favicon.ico")
            return LoopbackServer::reply(301, {}, {{"Location", "/icons/site.png?v=2"}});
        return LoopbackServer::reply(request.path == "/icons/site.png?v=2" ? 200 : 404, png(16), {{"Content-Type", "image/png"}});
    });
    EXPECT_TRUE(TestLoop::awaitTask(Favicons::icon(QStringLiteral("http"), hostOf(moved, true)), 30000).has_value());
    EXPECT_EQ(moved.requests().size(), 2);

    LoopbackServer circle([](const LoopbackServer::Request &) { return LoopbackServer::reply(302, {}, {{"Location", "/favicon.ico"}}); });
    EXPECT_EQ(TestLoop::awaitTask(Favicons::icon(QStringLiteral("http"), hostOf(circle, false)), 30000), std::nullopt);
    EXPECT_EQ(circle.requests().size(), Favicons::maxRedirects + 1);
}

TEST(Favicons, AnAddressThatCannotBeMadeGivesNone)
{
    EXPECT_EQ(fetch(QStringLiteral("exa mple")), std::nullopt);
}

} // namespace

} // namespace QUILLORY_UNITY_ID
