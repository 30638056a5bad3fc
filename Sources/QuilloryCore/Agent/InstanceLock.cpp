/*
 * Marks a running instance with an exclusive flock. acquire keeps the locked descriptor in the
 * object, release closes it, and the destructor calls release; isHeld needs no object and probes
 * the file through a descriptor of its own.
 */
#include "InstanceLock.h"

#include "Agent/PrivateFolder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QByteArray lockPath(const QString &folder)
{
    return QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(InstanceLock::fileName));
}

} // namespace

InstanceLock::InstanceLock(QString folder) : folder(std::move(folder)) {}

InstanceLock::~InstanceLock()
{
    release();
}

InstanceLock::Outcome InstanceLock::acquire()
{
    if (held())
        return Outcome::taken;
    if (!PrivateFolder::make(folder))
        return Outcome::unavailable;
    // O_CLOEXEC keeps programs started from here from inheriting the descriptor, which would hold
    // the lock after this process ends.
    const int fd = ::open(lockPath(folder).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Outcome::unavailable;
    int status;
    do {
        status = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    if (status != 0) {
        // Read before close, which may change errno.
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Outcome::heldElsewhere : Outcome::unavailable;
    }
    descriptor = fd;
    return Outcome::taken;
}

void InstanceLock::release()
{
    if (descriptor < 0)
        return;
    // Closing the descriptor releases the lock; the file stays for the next start.
    ::close(descriptor);
    descriptor = -1;
}

bool InstanceLock::isHeld(const QString &folder)
{
    const int fd = ::open(lockPath(folder).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    int status;
    do {
        // A shared request conflicts with the exclusive lock but not with another probe. The lock
        // belongs to the open file, so this process's own lock shows as busy too.
        status = ::flock(fd, LOCK_SH | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    const bool busy = status != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}
