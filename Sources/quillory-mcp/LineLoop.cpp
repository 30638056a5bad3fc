#include "LineLoop.h"

#include "Agent/LineBuffer.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include <vector>

bool LineLoop::writeAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (count > 0) {
            written += count;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd watched{fd, POLLOUT, 0};
            if (::poll(&watched, 1, -1) < 0 && errno != EINTR)
                return false;
            if ((watched.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

int LineLoop::run(int in, int out, const Handler &handle, const QByteArray &overlong)
{
    LineBuffer pending;
    bool skipping = false; // the rest of an over-long line is still arriving
    std::vector<char> buffer(static_cast<size_t>(readSize));

    const auto answer = [&](const QByteArray &line) {
        QByteArray message = line;
        if (message.endsWith('\r'))
            message.chop(1);
        const auto reply = handle(message);
        return !reply || writeAll(out, *reply + '\n');
    };

    for (;;) {
        ssize_t count;
        do {
            count = ::read(in, buffer.data(), buffer.size());
        } while (count < 0 && errno == EINTR);
        if (count <= 0)
            break;
        pending.append(buffer.data(), count);
        while (const auto line = pending.takeLine()) {
            if (skipping) {
                skipping = false;
                continue;
            }
            if (!answer(*line))
                return 1;
        }
        if (pending.size() > lineLimit) {
            pending.clear();
            if (!skipping) {
                skipping = true;
                if (!writeAll(out, overlong + '\n'))
                    return 1;
            }
        }
    }
    // A last message without its line feed is still a message.
    if (!skipping && !pending.isEmpty()) {
        pending.append("\n", 1);
        if (!answer(*pending.takeLine()))
            return 1;
    }
    return 0;
}
