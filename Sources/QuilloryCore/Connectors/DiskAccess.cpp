#include "DiskAccess.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex lock;
std::optional<QString> homeOverride;
std::optional<QString> homeFound;
std::function<bool(const QString &)> readCheck;

// Opens the path without ever waiting: O_NONBLOCK lets the open of a FIFO that has no writer,
// or of a device, return at once, and the caller decides from info what it got. -1 when the
// injected check refuses the path or the open fails.
int openNonBlocking(const QString &path, struct stat &info)
{
    std::function<bool(const QString &)> check;
    {
        std::lock_guard guard(lock);
        check = readCheck;
    }
    if (path.isEmpty() || (check && !check(path)))
        return -1;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

QString DiskAccess::home()
{
    std::lock_guard guard(lock);
    if (homeOverride)
        return *homeOverride;
    if (!homeFound) {
        QString path = QDir::homePath();
        while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        homeFound = path;
    }
    return *homeFound;
}

QString DiskAccess::lib(const QString &subPath)
{
    return home() + QStringLiteral("/Library/") + subPath;
}

bool DiskAccess::exists(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool DiskAccess::taken(const QString &path)
{
    struct stat info {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool DiskAccess::canRead(const QString &path)
{
    struct stat info {};
    const int fd = openNonBlocking(path, info);
    if (fd < 0)
        return false;
    ::close(fd);
    // Folders count: some stores are folders, and their grant shows the same way.
    return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
}

std::unique_ptr<QFile> DiskAccess::openForReading(const QString &path)
{
    struct stat info {};
    const int fd = openNonBlocking(path, info);
    if (fd < 0)
        return nullptr;
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // O_NONBLOCK stays set; it changes nothing for a regular file.
    auto file = std::make_unique<QFile>(path);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

std::optional<QString> DiskAccess::inside(const QString &path, const QString &folder)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    QString root = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty() || root.isEmpty())
        return std::nullopt;
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    if (!real.startsWith(root))
        return std::nullopt;
    return real;
}

std::optional<QString> DiskAccess::newest(const QString &folder, const QString &prefix, const QString &suffix)
{
    std::optional<QString> last;
    QList<uint> lastKey;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : entries) {
        if (!name.startsWith(prefix) || !name.endsWith(suffix))
            continue;
        // Plain character order of the composed form, not a natural sort: V9 sorts after V10.
        const QList<uint> key = name.normalized(QString::NormalizationForm_C).toUcs4();
        if (!last || lastKey < key) {
            last = name;
            lastKey = key;
        }
    }
    if (!last)
        return std::nullopt;
    return folder + QLatin1Char('/') + *last;
}

DiskAccess::ScopedHome::ScopedHome(const QString &path)
{
    std::lock_guard guard(lock);
    previous = homeOverride;
    homeOverride = path;
}

DiskAccess::ScopedHome::~ScopedHome()
{
    std::lock_guard guard(lock);
    homeOverride = previous;
}

DiskAccess::ScopedReadCheck::ScopedReadCheck(std::function<bool(const QString &)> allows)
{
    std::lock_guard guard(lock);
    previous = readCheck;
    readCheck = std::move(allows);
}

DiskAccess::ScopedReadCheck::~ScopedReadCheck()
{
    std::lock_guard guard(lock);
    readCheck = previous;
}
