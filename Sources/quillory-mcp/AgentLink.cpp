#include "AgentLink.h"

#include "AppStart.h"

#include "Agent/Agent.h"
#include "Agent/UnixSocket.h"

#include <QFile>
#include <QJsonDocument>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <thread>

AgentLink::AgentLink(QString socketPath, bool demo, Hooks hooks)
    : socketPath(std::move(socketPath)), demo(demo), hooks(std::move(hooks))
{
}

AgentLink::~AgentLink()
{
    close();
}

void AgentLink::close()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    pending.clear();
}

QByteArray AgentLink::requestLine(const QString &tool, const QJsonObject &arguments, const QString &agent)
{
    const QJsonObject request{{QStringLiteral("tool"), tool},
                              {QStringLiteral("args"), arguments},
                              {QStringLiteral("agent"), agent}};
    // Outside texts "/" can only stand inside strings, so escaping every one is exact.
    QByteArray line = QJsonDocument(request).toJson(QJsonDocument::Compact);
    line.replace("/", "\\/");
    return line + '\n';
}

AgentLink::Outcome AgentLink::call(const QString &tool, const QJsonObject &arguments, const QString &agent)
{
    const QByteArray line = requestLine(tool, arguments, agent);
    // The application drops a connection whose unfinished line reaches its limit.
    if (line.size() >= Agent::requestLimit)
        return {LinkText::unreadable, true};

    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0)
            hooks.pause(retryPause);
        if (const auto problem = ensure())
            return {*problem, true};
        // A connection the application closed since the last call is replaced before
        // anything is sent on it.
        if (stale()) {
            close();
            if (const auto problem = ensure())
                return {*problem, true};
        }
        if (!UnixSocket::sendAll(fd, line)) {
            // The line feed goes last, so a failed send never leaves a whole request behind.
            close();
            continue;
        }
        // From here the application may have acted: sending the call again could do it twice.
        const auto line = readLine();
        const auto outcome = line ? reply(*line) : std::nullopt;
        if (!outcome) {
            close();
            return {LinkText::unconfirmed, true};
        }
        return *outcome;
    }
    return {LinkText::unavailable, true};
}

std::optional<QString> AgentLink::ensure()
{
    if (fd >= 0)
        return std::nullopt;
    if (connectOnce())
        return std::nullopt;
    if (!hooks.switchedOn())
        return LinkText::off;
    if (demo)
        return LinkText::demoNotRunning;
    if (!hooks.appRunning())
        hooks.startApp();
    for (int attempt = 0; attempt < connectAttempts; ++attempt) {
        if (connectOnce())
            return std::nullopt;
        hooks.pause(connectPause);
    }
    return LinkText::notOpen;
}

bool AgentLink::connectOnce()
{
    sockaddr_un address;
    if (!UnixSocket::address(QFile::encodeName(socketPath), address))
        return false;

    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    int status;
    do {
        status = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    } while (status != 0 && errno == EINTR);
    // Only an application of this same user may receive what the agent sends.
    ucred credentials {};
    socklen_t size = sizeof credentials;
    if (status != 0 || ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0
        || credentials.uid != ::geteuid()) {
        ::close(socket);
        return false;
    }
    const timeval limit{timeout / 1000, (timeout % 1000) * 1000};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    fd = socket;
    pending.clear();
    return true;
}

bool AgentLink::stale()
{
    if (!pending.isEmpty())
        return false;
    pollfd watched{fd, POLLIN, 0};
    if (::poll(&watched, 1, 0) <= 0)
        return false;
    if ((watched.revents & (POLLERR | POLLNVAL)) != 0)
        return true;
    char byte;
    const ssize_t count = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR);
}

namespace {

// The application writes every reply compact with sorted keys, so almost every reply line has
// one of these forms, the text's content following up to the closing quote and brace.
const QByteArray plainFalse = QByteArrayLiteral(R"({"error":false,"text":")");
const QByteArray plainTrue = QByteArrayLiteral(R"({"error":true,"text":")");

// The text of a JSON string's content (without quotes) that holds well-formed UTF-8, no control
// character and no escape other than those of the quote, the backslash and the five control
// characters that have a short one: content that reads as that text and that the bridge's
// writer writes back unchanged. None for any other content, which is then read the long way.
std::optional<QString> plainContent(QByteArrayView content)
{
    bool escaped = false;
    for (qsizetype at = 0; at < content.size(); ++at) {
        const uchar byte = uchar(content[at]);
        if (byte == '"' || byte < 0x20)
            return std::nullopt;
        if (byte != '\\')
            continue;
        if (at + 1 == content.size() || !QByteArrayView("\"\\bfnrt").contains(content[at + 1]))
            return std::nullopt;
        escaped = true;
        ++at;
    }
    if (!content.isValidUtf8())
        return std::nullopt;
    const QString raw = QString::fromUtf8(content);
    if (!escaped)
        return raw;
    // Every escape is ASCII, so it stands in the converted text as it stood in the bytes.
    QString text(raw.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype at = 0; at < raw.size(); ++at) {
        QChar next = raw.at(at);
        if (next == QLatin1Char('\\')) {
            switch (raw.at(++at).unicode()) {
            case 'b': next = QLatin1Char('\b'); break;
            case 'f': next = QLatin1Char('\f'); break;
            case 'n': next = QLatin1Char('\n'); break;
            case 'r': next = QLatin1Char('\r'); break;
            case 't': next = QLatin1Char('\t'); break;
            default: next = raw.at(at); break; // a quote or a backslash
            }
        }
        *out++ = next;
    }
    text.truncate(out - text.constData());
    return text;
}

} // namespace

std::optional<AgentLink::Outcome> AgentLink::reply(const QByteArray &line)
{
    for (const bool error : {false, true}) {
        const QByteArray &opening = error ? plainTrue : plainFalse;
        if (line.size() < opening.size() + 2 || !line.startsWith(opening) || !line.endsWith("\"}"))
            continue;
        const QByteArrayView content = QByteArrayView(line).sliced(opening.size(), line.size() - opening.size() - 2);
        if (const auto text = plainContent(content))
            return Outcome{*text, error, content.toByteArray()};
    }
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    return Outcome{object.value(QLatin1String("text")).toString(), object.value(QLatin1String("error")).toBool()};
}

std::optional<QByteArray> AgentLink::readLine()
{
    if (buffer.empty())
        buffer.resize(size_t(readSize));
    for (;;) {
        if (auto line = pending.takeLine())
            return line;
        if (pending.size() > replyLimit)
            return std::nullopt;
        ssize_t count;
        do {
            count = ::recv(fd, buffer.data(), buffer.size(), 0);
        } while (count < 0 && errno == EINTR);
        if (count <= 0)
            return std::nullopt;
        pending.append(buffer.data(), count);
    }
}

AgentLink::Hooks AgentLink::systemHooks(bool demo)
{
    Hooks hooks;
    hooks.switchedOn = [demo] { return demo || AppStart::agentConnectOn(); };
    hooks.appRunning = [] { return AppStart::appRunning(); };
    hooks.startApp = [] { AppStart::launch(AppStart::besideBridge()); };
    hooks.pause = [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); };
    return hooks;
}
