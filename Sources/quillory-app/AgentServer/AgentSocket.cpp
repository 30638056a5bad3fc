#include "AgentSocket.h"

#include "Agent/Agent.h"
#include "Agent/LineBuffer.h"
#include "Agent/PrivateFolder.h"
#include "Agent/UnixSocket.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Whether a server answers at path. A refused connection means the file is left over from an
// instance that has gone; a busy backlog still counts as alive.
bool someoneListens(const sockaddr_un &address)
{
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0)
        return false;
    int status;
    do {
        status = ::connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    } while (status != 0 && errno == EINTR);
    const bool alive = status == 0 || errno == EAGAIN || errno == EINPROGRESS;
    ::close(probe);
    return alive;
}

// A notifier is switched off before its descriptor closes and deleted from the event loop, as
// it may be the one whose signal is being handled.
struct Later {
    void operator()(QSocketNotifier *notifier) const
    {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
};
using Notifier = std::unique_ptr<QSocketNotifier, Later>;

} // namespace

struct AgentSocket::Core : std::enable_shared_from_this<Core> {
    // One admitted connection, served on the main thread.
    struct Client {
        explicit Client(int fd) : fd(fd) {}
        const int fd;
        LineBuffer pending;
        // The end of a reply that the socket did not take yet.
        QByteArray unsent;
        bool answering = false;
        bool serving = false;
        bool gone = false;
        Notifier readable;
        Notifier writable;
    };

    // Travels with one Reply: the first answer is sent; when the last copy goes without one,
    // the client is let go.
    struct Ticket {
        Ticket(std::weak_ptr<Core> core, std::weak_ptr<Client> client) : core(std::move(core)), client(std::move(client)) {}
        ~Ticket()
        {
            if (used)
                return;
            const auto server = core.lock();
            const auto waiting = client.lock();
            if (server && waiting)
                server->drop(*waiting);
        }
        Ticket(const Ticket &) = delete;
        Ticket &operator=(const Ticket &) = delete;

        void answer(QByteArray reply)
        {
            if (std::exchange(used, true))
                return;
            const auto server = core.lock();
            const auto waiting = client.lock();
            if (server && waiting)
                server->finish(waiting, std::move(reply));
        }

        const std::weak_ptr<Core> core;
        const std::weak_ptr<Client> client;
        bool used = false;
    };

    Core(QString path, Answer answer, Changed changed, PeerCheck peerCheck)
        : path(std::move(path)), peerCheck(std::move(peerCheck)), answer(std::move(answer)),
          changed(std::move(changed))
    {
    }
    ~Core()
    {
        stop();
        // Whatever the owner's going left: no reply reaches these any more.
        for (const auto &client : served)
            close(*client);
    }

    const QString path;
    const PeerCheck peerCheck;

    // The owner's functions, forgotten when the owner goes so that nothing later calls into it.
    std::mutex callbackLock;
    Answer answer;
    Changed changed;

    mutable std::mutex lock; // guards clients and paused
    std::map<int, QString> clients;
    bool paused = false;

    // Listening state, touched only by the owner's thread (and the destructor).
    int listenFd = -1;
    int wakeFd = -1;
    std::thread acceptor;
    dev_t fileDevice = 0;
    ino_t fileInode = 0;

    // Main thread only.
    std::vector<std::shared_ptr<Client>> served;
    std::vector<char> buffer = std::vector<char>(size_t(readSize));

    bool start();
    void stop();
    void dropAll();
    void forgetOwner();
    QStringList liveNamesLocked() const;
    void acceptAll(int listening);
    void adopt(int fd);
    void read(const std::shared_ptr<Client> &client);
    void serve(const std::shared_ptr<Client> &client);
    void ask(const std::shared_ptr<Client> &client, const AgentRequest &request);
    void finish(const std::shared_ptr<Client> &client, QByteArray reply);
    void flush(const std::shared_ptr<Client> &client);
    // A notifier on the client's descriptor that runs `serve` while the core and the client live.
    Notifier watch(const std::shared_ptr<Client> &client, QSocketNotifier::Type type,
                   void (Core::*serve)(const std::shared_ptr<Client> &));
    void drop(Client &client);
    void close(Client &client);
    void noteName(int fd, const AgentRequest &request);
    void tell(const QStringList &names);
};

bool AgentSocket::Core::start()
{
    stop();
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address;
    if (!UnixSocket::address(native, address))
        return false;
    if (!PrivateFolder::make(QFileInfo(path).absolutePath()))
        return false;

    struct stat existing {};
    if (::lstat(native.constData(), &existing) == 0) {
        // Never take the place of an instance that is still serving at this path.
        if (someoneListens(address))
            return false;
        ::unlink(native.constData());
    }

    // The socket is made under a name beside the path and moved onto it once it listens: a
    // client that finds the path always finds a server that answers there, and another
    // instance's probe never takes a socket still on its way up for a left-over one.
    const QByteArray making = native + '~';
    sockaddr_un makingAddress = address;
    static_assert(sizeof makingAddress.sun_path > Agent::longestSocketPath + 1);
    std::memcpy(makingAddress.sun_path, making.constData(), size_t(making.size()));
    ::unlink(making.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&makingAddress), sizeof makingAddress) != 0) {
        ::close(fd);
        return false;
    }
    // The umask belongs to every thread of the process, so it is left alone: the 0700 folder
    // keeps others away until the mode is narrowed. By path, as fchmod on a socket changes the
    // socket, not its file. The move never replaces a server that came up meanwhile.
    struct stat info {};
    if (::lstat(making.constData(), &info) != 0 || !S_ISSOCK(info.st_mode) || ::chmod(making.constData(), 0600) != 0
        || ::listen(fd, backlog) != 0
        || ::renameat2(AT_FDCWD, making.constData(), AT_FDCWD, native.constData(), RENAME_NOREPLACE) != 0) {
        ::close(fd);
        ::unlink(making.constData());
        return false;
    }
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        ::close(fd);
        ::unlink(native.constData());
        return false;
    }
    listenFd = fd;
    wakeFd = wake;
    fileDevice = info.st_dev;
    fileInode = info.st_ino;
    acceptor = std::thread([weak = weak_from_this(), fd, wake] {
        pollfd watched[2] = {{wake, POLLIN, 0}, {fd, POLLIN, 0}};
        for (;;) {
            if (::poll(watched, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (watched[0].revents != 0)
                return;
            if (watched[1].revents != 0) {
                const auto core = weak.lock();
                if (!core)
                    return;
                core->acceptAll(fd);
            }
        }
    });
    return true;
}

void AgentSocket::Core::stop()
{
    if (listenFd >= 0) {
        const quint64 one = 1;
        (void)!::write(wakeFd, &one, sizeof one);
        if (acceptor.joinable()) {
            if (acceptor.get_id() == std::this_thread::get_id())
                acceptor.detach();
            else
                acceptor.join();
        }
        ::close(listenFd);
        ::close(wakeFd);
        listenFd = -1;
        wakeFd = -1;
        // Remove only our own file: a newer server may already listen at the same path.
        const QByteArray native = QFile::encodeName(path);
        struct stat info {};
        if (::lstat(native.constData(), &info) == 0 && info.st_dev == fileDevice && info.st_ino == fileInode)
            ::unlink(native.constData());
    }
    dropAll();
}

void AgentSocket::Core::dropAll()
{
    std::lock_guard guard(lock);
    // Shut down, not closed: each client is dropped where it is served, as its end is read.
    for (const auto &entry : clients)
        ::shutdown(entry.first, SHUT_RDWR);
}

void AgentSocket::Core::forgetOwner()
{
    std::lock_guard guard(callbackLock);
    answer = nullptr;
    changed = nullptr;
}

QStringList AgentSocket::Core::liveNamesLocked() const
{
    QStringList names;
    for (const auto &entry : clients) {
        if (!entry.second.isEmpty() && !names.contains(entry.second))
            names.append(entry.second);
    }
    names.sort();
    return names;
}

void AgentSocket::Core::acceptAll(int listening)
{
    QCoreApplication *application = QCoreApplication::instance();
    for (;;) {
        const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                std::this_thread::sleep_for(std::chrono::milliseconds(100)); // rather than spin
            return;
        }
        {
            std::lock_guard guard(lock);
            if (paused || int(clients.size()) >= clientLimit) {
                ::close(fd);
                continue;
            }
        }
        if (!application || !peerCheck || !peerCheck(fd)) {
            ::close(fd);
            continue;
        }
        {
            std::lock_guard guard(lock);
            clients[fd] = QString();
        }
        QMetaObject::invokeMethod(
            application,
            [weak = weak_from_this(), fd] {
                if (const auto core = weak.lock())
                    core->adopt(fd);
                else
                    ::close(fd);
            },
            Qt::QueuedConnection);
    }
}

Notifier AgentSocket::Core::watch(const std::shared_ptr<Client> &client, QSocketNotifier::Type type,
                                  void (Core::*serve)(const std::shared_ptr<Client> &))
{
    Notifier notifier(new QSocketNotifier(client->fd, type));
    QObject::connect(notifier.get(), &QSocketNotifier::activated,
                     [weak = weak_from_this(), entry = std::weak_ptr<Client>(client), serve] {
                         const auto core = weak.lock();
                         const auto client = entry.lock();
                         if (core && client)
                             ((*core).*serve)(client);
                     });
    return notifier;
}

void AgentSocket::Core::adopt(int fd)
{
    const auto client = std::make_shared<Client>(fd);
    client->readable = watch(client, QSocketNotifier::Read, &Core::read);
    served.push_back(client);
}

void AgentSocket::Core::read(const std::shared_ptr<Client> &client)
{
    ssize_t count;
    do {
        count = ::recv(client->fd, buffer.data(), buffer.size(), 0);
    } while (count < 0 && errno == EINTR);
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    if (count <= 0) {
        drop(*client);
        return;
    }
    client->pending.append(buffer.data(), count);
    if (client->pending.size() >= pendingLimit) {
        drop(*client);
        return;
    }
    serve(client);
}

void AgentSocket::Core::serve(const std::shared_ptr<Client> &client)
{
    // An answer given at once comes back here through finish: the loop goes on with the next
    // line instead of nesting.
    if (client->serving)
        return;
    client->serving = true;
    while (!client->gone && !client->answering && client->unsent.isEmpty()) {
        auto line = client->pending.takeLine();
        if (!line)
            break;
        const AgentRequest request = AgentRequest::read(std::move(*line));
        noteName(client->fd, request);
        client->answering = true;
        ask(client, request);
    }
    client->serving = false;
    // Nothing is read while a request is being answered, so requests are answered one at a time.
    if (!client->gone)
        client->readable->setEnabled(!client->answering);
}

void AgentSocket::Core::ask(const std::shared_ptr<Client> &client, const AgentRequest &request)
{
    Answer answering;
    {
        std::lock_guard guard(callbackLock);
        answering = answer;
    }
    Reply reply = [ticket = std::make_shared<Ticket>(weak_from_this(), client)](QByteArray bytes) {
        ticket->answer(std::move(bytes));
    };
    if (answering)
        answering(request, std::move(reply));
}

void AgentSocket::Core::finish(const std::shared_ptr<Client> &client, QByteArray reply)
{
    client->answering = false;
    if (client->gone)
        return;
    client->unsent = std::move(reply);
    client->unsent.append('\n');
    flush(client);
}

void AgentSocket::Core::flush(const std::shared_ptr<Client> &client)
{
    if (!UnixSocket::sendReady(client->fd, client->unsent)) {
        drop(*client);
        return;
    }
    if (!client->unsent.isEmpty()) {
        // The client is slow to read: the rest goes as it makes room.
        if (!client->writable)
            client->writable = watch(client, QSocketNotifier::Write, &Core::flush);
        client->writable->setEnabled(true);
        // Reading goes on meanwhile, so a hang-up is seen (the write side does not report it),
        // though the next request waits for the end of this reply.
        client->readable->setEnabled(true);
        return;
    }
    if (client->writable)
        client->writable->setEnabled(false);
    serve(client);
}

void AgentSocket::Core::drop(Client &client)
{
    if (client.gone)
        return;
    QStringList names;
    {
        std::lock_guard guard(lock);
        clients.erase(client.fd);
        names = liveNamesLocked();
    }
    close(client);
    std::erase_if(served, [&](const std::shared_ptr<Client> &entry) { return entry.get() == &client; });
    tell(names);
}

void AgentSocket::Core::close(Client &client)
{
    client.gone = true;
    client.readable.reset();
    client.writable.reset();
    ::close(client.fd);
}

void AgentSocket::Core::noteName(int fd, const AgentRequest &request)
{
    if (request.agent.isEmpty())
        return;
    const QString name = Agent::outsideName(request.agent);
    QStringList names;
    {
        std::lock_guard guard(lock);
        QString &entry = clients[fd];
        if (entry == name)
            return;
        entry = name;
        names = liveNamesLocked();
    }
    tell(names);
}

void AgentSocket::Core::tell(const QStringList &names)
{
    Changed telling;
    {
        std::lock_guard guard(callbackLock);
        telling = changed;
    }
    if (telling)
        telling(names);
}

AgentSocket::AgentSocket(QString path, Answer answer, Changed changed, PeerCheck peerCheck)
    : core(std::make_shared<Core>(std::move(path), std::move(answer), std::move(changed), std::move(peerCheck)))
{
}

AgentSocket::~AgentSocket()
{
    core->forgetOwner();
    core->stop();
}

bool AgentSocket::start()
{
    return core->start();
}

void AgentSocket::stop()
{
    core->stop();
}

void AgentSocket::dropAll()
{
    core->dropAll();
}

bool AgentSocket::paused() const
{
    std::lock_guard guard(core->lock);
    return core->paused;
}

void AgentSocket::setPaused(bool paused)
{
    std::lock_guard guard(core->lock);
    core->paused = paused;
}

QStringList AgentSocket::liveNames() const
{
    std::lock_guard guard(core->lock);
    return core->liveNamesLocked();
}

bool AgentSocket::listening() const
{
    return core->listenFd >= 0;
}

QString AgentSocket::path() const
{
    return core->path;
}
