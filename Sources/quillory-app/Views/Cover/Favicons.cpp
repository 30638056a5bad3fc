#include "Views/Cover/Favicons.h"

#include "Network.h"

#include <QHash>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace {

// A head or a line of chunk framing longer than this is no answer of a web server.
constexpr qsizetype iconHeadLimit = 64 * 1024;
constexpr qsizetype iconLineLimit = 1024;

QHash<QString, QImage> &cache()
{
    static QHash<QString, QImage> icons;
    return icons;
}

// Drawn 16 points square; twice the pixels for sharp screens.
QImage sized(const QImage &image)
{
    QImage result = image.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    result.setDevicePixelRatio(2);
    return result;
}

// An HTTP/1.1 answer read as its bytes come, up to its end or the first sign that it is broken
// or its body is larger than maxBytes.
class IconAnswerReader {
public:
    enum class State { head, sized, chunkSize, chunkData, chunkEnd, trailer, toClose, done, failed };

    // Takes the next bytes of the connection; false once the answer is broken or refused.
    bool take(const QByteArray &bytes);
    // The connection closed: the end of an answer that runs to the close, else a broken one.
    void closed();

    State state() const { return now; }
    int status() const { return code; }
    const QByteArray &location() const { return where; }
    const QByteArray &body() const { return content; }

private:
    bool step();
    bool headRead();
    // Moves up to `remaining` bytes into the body, then goes on to `next`.
    bool bodyRead(State next);
    bool grow(const QByteArray &bytes);
    bool fail();

    State now = State::head;
    QByteArray pending;
    QByteArray content;
    QByteArray where;
    int code = 0;
    qint64 remaining = 0;
};

struct IconAnswer {
    int status = 0;
    QByteArray location;
    QByteArray body;
};

// One GET of the address on a connection of its own. The socket's buffer holds no more than
// readAhead and the reader takes what it holds at once, so however fast the server writes, the
// fetch reads no more than the refused answer's first maxBytes, its head and one buffer.
QCoro::Task<std::optional<IconAnswer>> fetchOnce(const QUrl &url)
{
    const bool secure = url.scheme() == QLatin1String("https");
    QNetworkProxy proxy = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url)).value(0);
    // A plain request through a web proxy asks the proxy for the whole address; any other goes
    // through the tunnel or relay that the socket opens.
    const bool asked = !secure && (proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::HttpCachingProxy);
    const std::unique_ptr<QTcpSocket> socket = secure ? std::make_unique<QSslSocket>() : std::make_unique<QTcpSocket>();
    if (asked) {
        socket->setProxy(QNetworkProxy::NoProxy);
    } else {
        if (proxy.type() == QNetworkProxy::HttpProxy)
            proxy.setRawHeader("User-Agent", Favicons::userAgent);
        socket->setProxy(proxy.type() == QNetworkProxy::DefaultProxy ? QNetworkProxy(QNetworkProxy::NoProxy) : proxy);
    }
    socket->setReadBufferSize(Favicons::readAhead);

    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    const QByteArray target = asked ? url.toEncoded(QUrl::RemoveFragment)
                                    : url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    const QByteArray head = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nUser-Agent: " + Favicons::userAgent
                            + "\r\nAccept: */*\r\nConnection: close\r\n\r\n";

    IconAnswerReader reader;
    bool over = false;
    // Restarted on every sign of life; fired at once when the answer is over.
    QTimer clock;
    clock.setSingleShot(true);
    const auto end = [&] {
        over = true;
        socket->abort();
        clock.start(0);
    };
    const auto drain = [&] {
        while (!over && socket->bytesAvailable() > 0) {
            clock.start(Favicons::timeoutMs);
            if (!reader.take(socket->read(Favicons::readAhead)) || reader.state() == IconAnswerReader::State::done)
                end();
        }
    };
    const auto closed = [&] {
        drain();
        if (over)
            return;
        reader.closed();
        end();
    };
    // Made after the socket, so it goes first and takes the connections with it: nothing of
    // this frame is called once the frame is left.
    const QObject guard;
    const auto send = [&] {
        clock.start(Favicons::timeoutMs);
        socket->write(head);
    };
    QObject::connect(socket.get(), &QTcpSocket::readyRead, &guard, drain);
    QObject::connect(socket.get(), &QTcpSocket::disconnected, &guard, closed);
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &guard, [&](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            closed();
        else if (!over)
            end();
    });
    clock.start(Favicons::timeoutMs);
    if (secure) {
        auto *tls = static_cast<QSslSocket *>(socket.get());
        QObject::connect(tls, &QSslSocket::encrypted, &guard, send);
        tls->connectToHostEncrypted(url.host(), quint16(url.port(443)));
    } else {
        QObject::connect(socket.get(), &QTcpSocket::connected, &guard, send);
        if (asked)
            socket->connectToHost(proxy.hostName(), proxy.port());
        else
            socket->connectToHost(url.host(), quint16(url.port(80)));
    }
    co_await qCoro(&clock, &QTimer::timeout);
    QObject::disconnect(socket.get(), nullptr, &guard, nullptr);
    socket->abort();
    if (reader.state() != IconAnswerReader::State::done)
        co_return std::nullopt;
    co_return IconAnswer{reader.status(), reader.location(), reader.body()};
}

bool isRedirection(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool IconAnswerReader::fail()
{
    now = State::failed;
    pending.clear();
    return false;
}

bool IconAnswerReader::grow(const QByteArray &bytes)
{
    content += bytes;
    return content.size() <= Favicons::maxBytes || fail();
}

bool IconAnswerReader::bodyRead(State next)
{
    const QByteArray part = pending.left(remaining);
    pending.remove(0, part.size());
    remaining -= part.size();
    if (remaining == 0)
        now = next;
    return grow(part);
}

bool IconAnswerReader::take(const QByteArray &bytes)
{
    if (now == State::failed)
        return false;
    if (now == State::done)
        return true;
    pending += bytes;
    while (now != State::done && now != State::failed) {
        const State before = now;
        const qsizetype had = pending.size();
        if (!step())
            return false;
        if (now == before && pending.size() == had)
            break;
    }
    if (now == State::done)
        pending.clear();
    return true;
}

void IconAnswerReader::closed()
{
    if (now == State::toClose)
        now = State::done;
    else if (now != State::done)
        fail();
}

bool IconAnswerReader::headRead()
{
    const qsizetype end = pending.indexOf("\r\n\r\n");
    if (end < 0)
        return pending.size() <= iconHeadLimit || fail();
    const QList<QByteArray> lines = pending.left(end).split('\n');
    pending.remove(0, end + 4);
    const QList<QByteArray> words = lines.first().trimmed().split(' ');
    bool number = false;
    code = words.value(1).toInt(&number);
    if (!words.first().startsWith("HTTP/1.") || !number || code < 100 || code > 999)
        return fail();
    // An interim answer comes before the real one.
    if (code < 200)
        return true;
    std::optional<qint64> length;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return fail();
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool valid = false;
            const qint64 given = value.toLongLong(&valid);
            if (!valid || given < 0 || (length && *length != given))
                return fail();
            length = given;
        } else if (name == "transfer-encoding") {
            chunked = value.toLower().split(',').last().trimmed() == "chunked";
        } else if (name == "location") {
            where = value;
        }
    }
    if (code == 204 || code == 304) {
        now = State::done;
    } else if (chunked) {
        now = State::chunkSize;
    } else if (length) {
        if (*length > Favicons::maxBytes)
            return fail();
        remaining = *length;
        now = remaining == 0 ? State::done : State::sized;
    } else {
        now = State::toClose;
    }
    return true;
}

bool IconAnswerReader::step()
{
    switch (now) {
    case State::head:
        return headRead();
    case State::sized:
        return bodyRead(State::done);
    case State::toClose: {
        const QByteArray part = pending;
        pending.clear();
        return grow(part);
    }
    case State::chunkSize: {
        const qsizetype end = pending.indexOf("\r\n");
        if (end < 0)
            return pending.size() <= iconLineLimit || fail();
        bool valid = false;
        const qint64 size = pending.left(end).split(';').first().trimmed().toLongLong(&valid, 16);
        pending.remove(0, end + 2);
        if (!valid || size < 0 || size > Favicons::maxBytes + 1 - content.size())
            return fail();
        remaining = size;
        now = size == 0 ? State::trailer : State::chunkData;
        return true;
    }
    case State::chunkData:
        return bodyRead(State::chunkEnd);
    case State::chunkEnd:
        if (pending.size() < 2)
            return true;
        if (!pending.startsWith("\r\n"))
            return fail();
        pending.remove(0, 2);
        now = State::chunkSize;
        return true;
    case State::trailer: {
        const qsizetype end = pending.indexOf("\r\n");
        if (end < 0)
            return pending.size() <= iconHeadLimit || fail();
        pending.remove(0, end + 2);
        if (end == 0)
            now = State::done;
        return true;
    }
    case State::done:
    case State::failed:
        break;
    }
    return now != State::failed;
}

} // namespace

QCoro::Task<std::optional<QImage>> Favicons::icon(QString scheme, QString host)
{
    if (const auto found = cache().constFind(host); found != cache().constEnd())
        co_return *found;
    QUrl url(scheme + QStringLiteral("://") + host + QStringLiteral("/favicon.ico"), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        co_return std::nullopt;
    Network::ready();
    for (int hops = 0;; ++hops) {
        if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
            co_return std::nullopt;
        const std::optional<IconAnswer> answer = co_await fetchOnce(url);
        if (!answer)
            co_return std::nullopt;
        if (isRedirection(answer->status) && !answer->location.isEmpty() && hops < maxRedirects) {
            const QUrl next = url.resolved(QUrl::fromEncoded(answer->location));
            // No redirection from a secure address to a plain one.
            if (!next.isValid() || (url.scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https")))
                co_return std::nullopt;
            url = next;
            continue;
        }
        if (answer->status != 200)
            co_return std::nullopt;
        const std::optional<QImage> image = decode(answer->body);
        if (!image)
            co_return std::nullopt;
        const QImage stored = sized(*image);
        cache().insert(host, stored);
        co_return stored;
    }
}
