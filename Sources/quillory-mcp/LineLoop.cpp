#include "LineLoop.h"

#include "Agent/LineBuffer.h"
#include "FileWrite.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

int LineLoop::run(int in, int out, const Handler &handle, const QByteArray &overlong)
{
    LineBuffer pending;
    bool skipping = false; // the rest of an over-long line is still arriving
    std::vector<char> buffer(static_cast<size_t>(readSize));

    // A host may hand over non-blocking pipes: a read must then wait for the next message
    // rather than look like the end, and a reply wait for room rather than fail.
    for (const int fd : {in, out}) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0 && (flags & O_NONBLOCK) != 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }

    const auto answer = [&](const QByteArray &line) {
        QByteArray message = line;
        if (message.endsWith('\r'))
            message.chop(1);
        const auto reply = handle(message);
        return !reply || FileWrite::writeAll(out, *reply + '\n');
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
                if (!FileWrite::writeAll(out, overlong + '\n'))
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
