/*
 * Finds or makes a private folder and creates uniquely named files and folders in it. Both create
 * calls build their path through fresh, which runs ensurePath each time, so a folder that has
 * vanished is made again first.
 */
#include "TempFolder.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

std::mutex lock;
QString privateFallback;

[[noreturn]] void fail(const char *what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// A folder we own, 0700, and not a link: anything else may be someone else's trap.
bool isOurs(const QByteArray &folder)
{
    struct stat info {};
    // lstat does not follow links, so a symbolic link fails S_ISDIR even when it points to a
    // folder of ours.
    return lstat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 0777) == 0700;
}

QString fresh(const QString &prefix, const QString &suffix)
{
    return TempFolder::ensurePath() + QLatin1Char('/') + prefix + QUuid::createUuid().toString(QUuid::WithoutBraces) + suffix;
}

} // namespace

QString TempFolder::ensurePath()
{
    // Guards privateFallback. The mutex is not recursive, so nothing called while it is held may
    // call ensurePath.
    std::lock_guard guard(lock);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && runtime.startsWith('/')) {
        const QByteArray folder = runtime + "/quillory";
        // A folder that already exists is used only if isOurs accepts it; otherwise control drops
        // to the private fallback.
        if (mkdir(folder.constData(), 0700) == 0 || errno == EEXIST) {
            if (isOurs(folder))
                return QFile::decodeName(folder);
        }
    }
    if (privateFallback.isEmpty() || !isOurs(QFile::encodeName(privateFallback))) {
        QByteArray base = QFile::encodeName(QDir::tempPath());
        QByteArray name = base + "/quillory-XXXXXX";
        // mkdtemp overwrites the six X's in place, so name holds the real path afterwards.
        if (!mkdtemp(name.data()))
            fail("mkdtemp");
        privateFallback = QFile::decodeName(name);
    }
    return privateFallback;
}

QString TempFolder::createFile(const QString &prefix, const QString &suffix)
{
    const QString path = fresh(prefix, suffix);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        fail("open");
    ::close(fd);
    return path;
}

QString TempFolder::createFolder(const QString &prefix)
{
    const QString path = fresh(prefix, QString());
    if (mkdir(QFile::encodeName(path).constData(), 0700) != 0)
        fail("mkdir");
    return path;
}
