#include "BridgePeer.h"

#include "Updater/InstallRoot.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Linux 6.5 and later; older headers lack the name, older kernels answer ENOPROTOOPT.
// pidfd_send_signal is called through syscall: glibc 2.36 declares it without C linkage.
#ifndef SO_PEERPIDFD
#define SO_PEERPIDFD 77
#endif

namespace {

bool trustedFile(const struct stat &info)
{
    return S_ISREG(info.st_mode) && (info.st_uid == 0 || info.st_uid == ::geteuid())
        && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The process a pidfd refers to, as its number in our namespace: -1 once it has ended, none
// when the kernel's account of it cannot be read.
std::optional<pid_t> pidOf(int pidfd)
{
    const QByteArray path = "/proc/self/fdinfo/" + QByteArray::number(pidfd);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray text;
    char buffer[1024];
    ssize_t count;
    while ((count = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            ::close(fd);
            return std::nullopt;
        }
        text.append(buffer, count);
    }
    ::close(fd);
    for (const QByteArray &line : text.split('\n')) {
        if (!line.startsWith("Pid:"))
            continue;
        const QByteArray number = line.mid(4).trimmed();
        pid_t pid = 0;
        const auto [end, error] = std::from_chars(number.constData(), number.constData() + number.size(), pid);
        if (error != std::errc() || end != number.constData() + number.size())
            return std::nullopt;
        return pid;
    }
    return std::nullopt;
}

// The identity of the file the peer process is running. The pid the kernel recorded at
// connect time may since belong to another process; with a pidfd we look at /proc/<pid> only
// while that pid still names the very process that connected, and confirm it lived through
// the look.
std::optional<struct stat> peerExecutable(int socket, pid_t pid)
{
    int pidfd = -1;
    socklen_t size = sizeof pidfd;
    const bool havePidfd = ::getsockopt(socket, SOL_SOCKET, SO_PEERPIDFD, &pidfd, &size) == 0;
    if (!havePidfd && errno != ENOPROTOOPT)
        return std::nullopt; // among others: the peer is gone
    if (havePidfd && (size != sizeof pidfd || pidfd < 0))
        return std::nullopt;

    std::optional<struct stat> result;
    if (!havePidfd || pidOf(pidfd) == pid) {
        const QByteArray exe = "/proc/" + QByteArray::number(pid) + "/exe";
        struct stat info {};
        if (::stat(exe.constData(), &info) == 0
            && (!havePidfd || ::syscall(SYS_pidfd_send_signal, pidfd, 0, nullptr, 0) == 0))
            result = info;
    }
    if (havePidfd)
        ::close(pidfd);
    return result;
}

} // namespace

QString BridgePeer::installedPath()
{
    // Through current, so agent hosts keep reaching the bridge of whatever version is current.
    if (const std::optional<InstallRoot> &root = InstallRoot::running())
        return root->currentProgram(QLatin1String(programName));
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(programName);
}

AgentSocket::PeerCheck BridgePeer::check()
{
    return check(installedPath());
}

AgentSocket::PeerCheck BridgePeer::check(const QString &bridgePath)
{
    return [bridgePath](int descriptor) {
        ucred credentials {};
        socklen_t size = sizeof credentials;
        if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
            return false;
        if (credentials.uid != ::geteuid() || credentials.pid <= 0)
            return false;
        // Resolved for every peer: an update switches current to another file.
        const QString real = QFileInfo(bridgePath).canonicalFilePath();
        struct stat expected {};
        if (real.isEmpty() || ::stat(QFile::encodeName(real).constData(), &expected) != 0 || !trustedFile(expected))
            return false;
        const auto actual = peerExecutable(descriptor, credentials.pid);
        return actual && actual->st_dev == expected.st_dev && actual->st_ino == expected.st_ino;
    };
}
