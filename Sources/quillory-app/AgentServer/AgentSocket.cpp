#include "AgentSocket.h"

#include "Agent/LineBuffer.h"
#include "Agent/PrivateFolder.h"
#include "Agent/UnixSocket.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// One request's trip to the main thread and back: the client thread waits here until the
// answer arrives or every copy of its Reply is gone unanswered.
struct Waiter {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    std::optional<QByteArray> reply;

    void finish(std::optional<QByteArray> value)
    {
        std::lock_guard guard(mutex);
        if (done)
            return;
        done = true;
        reply = std::move(value);
        ready.notify_all();
    }

    std::optional<QByteArray> wait()
    {
        std::unique_lock guard(mutex);
        ready.wait(guard, [this] { return done; });
        return reply;
    }
};

// Travels with the Reply; when the last copy goes without an answer, the client is let go.
struct Unanswered {
    explicit Unanswered(std::shared_ptr<Waiter> waiter) : waiter(std::move(waiter)) {}
    ~Unanswered() { waiter->finish(std::nullopt); }
    Unanswered(const Unanswered &) = delete;
    Unanswered &operator=(const Unanswered &) = delete;
    std::shared_ptr<Waiter> waiter;
};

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

} // namespace

struct AgentSocket::Core : std::enable_shared_from_this<Core> {
    Core(QString path, Answer answer, Changed changed, PeerCheck peerCheck)
        : path(std::move(path)), peerCheck(std::move(peerCheck)), answer(std::move(answer)),
          changed(std::move(changed))
    {
    }
    ~Core() { stop(); }

    const QString path;
    const PeerCheck peerCheck;

    // The owner's functions, forgotten when the owner goes so that late client threads
    // never call into it.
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

    bool start();
    void stop();
    void dropAll();
    void forgetOwner();
    QStringList liveNamesLocked() const;
    void acceptAll(int listening);
    void serve(int fd);
    void drop(int fd);
    void noteName(int fd, const AgentRequest &request);
    std::optional<QByteArray> ask(AgentRequest request);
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

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    // The umask belongs to every thread of the process, so it is left alone: the 0700 folder
    // keeps others away until the mode is narrowed, and nobody connects before listen. By path,
    // as fchmod on a socket changes the socket, not its file.
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISSOCK(info.st_mode) || ::chmod(native.constData(), 0600) != 0
        || ::listen(fd, backlog) != 0) {
        ::close(fd);
        ::unlink(native.constData());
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
    // Shut down, not closed: each client's thread reads the end and cleans up after itself.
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
    for (;;) {
        const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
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
        if (!peerCheck || !peerCheck(fd)) {
            ::close(fd);
            continue;
        }
        {
            std::lock_guard guard(lock);
            clients[fd] = QString();
        }
        try {
            std::thread([core = shared_from_this(), fd] { core->serve(fd); }).detach();
        } catch (const std::system_error &) {
            std::lock_guard guard(lock);
            clients.erase(fd);
            ::close(fd);
        }
    }
}

void AgentSocket::Core::serve(int fd)
{
    std::vector<char> buffer(static_cast<size_t>(readSize));
    LineBuffer pending;
    for (;;) {
        while (auto line = pending.takeLine()) {
            AgentRequest request = AgentRequest::read(std::move(*line));
            noteName(fd, request);
            const auto reply = ask(std::move(request));
            if (!reply || !UnixSocket::sendAll(fd, *reply + '\n')) {
                drop(fd);
                return;
            }
        }
        ssize_t count;
        do {
            count = ::recv(fd, buffer.data(), buffer.size(), 0);
        } while (count < 0 && errno == EINTR);
        if (count <= 0) {
            drop(fd);
            return;
        }
        pending.append(buffer.data(), count);
        if (pending.size() >= pendingLimit) {
            drop(fd);
            return;
        }
    }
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

std::optional<QByteArray> AgentSocket::Core::ask(AgentRequest request)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return std::nullopt;
    const auto waiter = std::make_shared<Waiter>();
    Reply reply = [unanswered = std::make_shared<Unanswered>(waiter)](QByteArray bytes) {
        unanswered->waiter->finish(std::move(bytes));
    };
    QMetaObject::invokeMethod(
        application,
        [weak = weak_from_this(), request = std::move(request), reply = std::move(reply)]() mutable {
            const auto core = weak.lock();
            if (!core)
                return;
            Answer answer;
            {
                std::lock_guard guard(core->callbackLock);
                answer = core->answer;
            }
            if (answer)
                answer(request, std::move(reply));
        },
        Qt::QueuedConnection);
    return waiter->wait();
}

void AgentSocket::Core::drop(int fd)
{
    QStringList names;
    {
        std::lock_guard guard(lock);
        clients.erase(fd);
        names = liveNamesLocked();
    }
    ::close(fd);
    tell(names);
}

void AgentSocket::Core::tell(const QStringList &names)
{
    std::lock_guard guard(callbackLock);
    if (changed)
        changed(names);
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
