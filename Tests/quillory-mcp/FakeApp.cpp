/*
 * Stands in for the application: a Unix socket server on a thread of its own that records each
 * line it receives and answers with what the script returns. The test's thread and the server's
 * share the recorded lines, the connection count and the hang-up flag under one mutex. An eventfd
 * wakes the poll loop, either to drop the clients or, with no hang-up requested, to end it.
 */
#include "FakeApp.h"

#include "Agent/LineBuffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <vector>

#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

std::optional<QByteArray> FakeApp::echo(const QByteArray &line)
{
    return "{\"text\":\"ok\",\"error\":false,\"seen\":" + QByteArray::number(line.size()) + "}\n";
}

FakeApp::FakeApp(QString path, Script script) : path(std::move(path)), script(std::move(script))
{
    QDir().mkpath(QFileInfo(this->path).absolutePath());
    // A socket file left at this path would make bind fail, so it is removed first.
    const QByteArray native = QFile::encodeName(this->path);
    ::unlink(native.constData());
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (size_t(native.size()) >= sizeof address.sun_path)
        return;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    // Set only once listening has succeeded; the destructor takes a negative value to mean there
    // is no thread to join.
    listener = fd;
    wake = ::eventfd(0, EFD_CLOEXEC);
    thread = std::thread([this] { run(); });
}

FakeApp::~FakeApp()
{
    if (listener < 0)
        return;
    const quint64 one = 1;
    (void)!::write(wake, &one, sizeof one);
    // The loop still uses both descriptors until it ends, so they are closed after the join.
    thread.join();
    ::close(listener);
    ::close(wake);
    ::unlink(QFile::encodeName(path).constData());
}

QList<QByteArray> FakeApp::lines() const
{
    std::lock_guard guard(mutex);
    return seen;
}

int FakeApp::connections() const
{
    std::lock_guard guard(mutex);
    return accepted;
}

void FakeApp::hangUp()
{
    {
        // The flag must be set before the wake-up, or the loop would take it for the end.
        std::lock_guard guard(mutex);
        hangUpRequested = true;
    }
    const quint64 one = 1;
    (void)!::write(wake, &one, sizeof one);
    // Wait until the loop has done it, so the caller's next step sees closed connections.
    for (;;) {
        {
            std::lock_guard guard(mutex);
            if (!hangUpRequested)
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void FakeApp::run()
{
    std::map<int, LineBuffer> clients;
    std::vector<char> buffer(65536);
    for (;;) {
        // Slots 0 and 1 are fixed, so clients start at index 2.
        std::vector<pollfd> watched{{wake, POLLIN, 0}, {listener, POLLIN, 0}};
        for (const auto &client : clients)
            watched.push_back({client.first, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), -1) < 0)
            continue;
        if (watched[0].revents != 0) {
            quint64 count;
            (void)!::read(wake, &count, sizeof count);
            std::lock_guard guard(mutex);
            if (!hangUpRequested)
                break;
            for (const auto &client : clients)
                ::close(client.first);
            clients.clear();
            hangUpRequested = false;
            // The list still names the descriptors just closed, so it has to be rebuilt before any
            // is read.
            continue;
        }
        if (watched[1].revents != 0) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                clients[fd];
                std::lock_guard guard(mutex);
                ++accepted;
            }
        }
        for (size_t index = 2; index < watched.size(); ++index) {
            if (watched[index].revents == 0)
                continue;
            const int fd = watched[index].fd;
            const ssize_t count = ::recv(fd, buffer.data(), buffer.size(), 0);
            bool open = count > 0;
            if (open) {
                LineBuffer &pending = clients[fd];
                pending.append(buffer.data(), count);
                while (open) {
                    const auto line = pending.takeLine();
                    if (!line)
                        break;
                    {
                        // Recorded before the script runs, so a request left unanswered is still
                        // seen.
                        std::lock_guard guard(mutex);
                        seen.append(*line);
                    }
                    const auto reply = script(*line);
                    // No reply closes the connection; an empty one sends zero bytes and keeps it
                    // open.
                    open = reply && ::send(fd, reply->constData(), size_t(reply->size()), MSG_NOSIGNAL) == reply->size();
                }
            }
            if (!open) {
                ::close(fd);
                clients.erase(fd);
            }
        }
    }
    for (const auto &client : clients)
        ::close(client.first);
}
