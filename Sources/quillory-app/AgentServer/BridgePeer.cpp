#include "BridgePeer.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool trustedFile(const struct stat &info)
{
    return S_ISREG(info.st_mode) && (info.st_uid == 0 || info.st_uid == ::geteuid())
        && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

QString BridgePeer::installedPath()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(programName);
}

AgentSocket::PeerCheck BridgePeer::check()
{
    return check(installedPath());
}

AgentSocket::PeerCheck BridgePeer::check(const QString &bridgePath)
{
    return [bridge = QFile::encodeName(bridgePath)](int descriptor) {
        ucred credentials {};
        socklen_t size = sizeof credentials;
        if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
            return false;
        if (credentials.uid != ::geteuid() || credentials.pid <= 0)
            return false;
        struct stat expected {};
        if (::stat(bridge.constData(), &expected) != 0 || !trustedFile(expected))
            return false;
        const QByteArray exe = "/proc/" + QByteArray::number(credentials.pid) + "/exe";
        struct stat actual {};
        if (::stat(exe.constData(), &actual) != 0)
            return false;
        return actual.st_dev == expected.st_dev && actual.st_ino == expected.st_ino;
    };
}
