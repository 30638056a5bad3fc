/*
 * Fills in socket addresses and sends bytes in two ways: sendAll goes on until everything is sent
 * or the connection fails, while sendReady stops when the socket is full and leaves the rest for a
 * later call.
 */
#include "UnixSocket.h"

#include "Agent/Agent.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>

bool UnixSocket::address(const QByteArray &path, sockaddr_un &address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() > Agent::longestSocketPath)
        return false;
    // The copy brings no terminating zero; for a path shorter than sun_path the memset above
    // provides it.
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

bool UnixSocket::sendAll(int fd, const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        sent += count;
    }
    return true;
}

bool UnixSocket::sendReady(int fd, QByteArray &bytes)
{
    qsizetype sent = 0;
    bool failed = false;
    while (sent < bytes.size()) {
        const ssize_t count = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (count <= 0) {
            failed = true;
            break;
        }
        sent += count;
    }
    // Runs after a failure too. If 6 of 10 bytes go and the socket is then full, 4 stay and the
    // result is yes.
    bytes.remove(0, sent);
    return !failed;
}
