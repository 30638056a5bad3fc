#include "DiskAccess.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

std::mutex lock;
std::optional<QString> homeOverride;
std::optional<QString> homeFound;
std::function<bool(const QString &)> readCheck;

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

bool DiskAccess::canRead(const QString &path)
{
    std::function<bool(const QString &)> check;
    {
        std::lock_guard guard(lock);
        check = readCheck;
    }
    if (check && !check(path))
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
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
