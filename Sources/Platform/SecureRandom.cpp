/*
 * Fills a buffer from getrandom, asking again for the rest when a call gives fewer bytes than
 * requested.
 */
#include "SecureRandom.h"

#include <cerrno>

#include <sys/random.h>

int SecureRandom::fill(QByteArray &buffer)
{
    char *out = buffer.data();
    qsizetype left = buffer.size();
    while (left > 0) {
        const ssize_t got = getrandom(out, size_t(left), 0);
        if (got < 0) {
            // A signal interrupted the call before it gave any bytes, so the same request is
            // repeated.
            if (errno == EINTR)
                continue;
            return errno;
        }
        out += got;
        left -= got;
    }
    return 0;
}
