#include "FileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString failure(const char *step, const QString &path)
{
    return QStringLiteral("cannot %1 %2: %3")
        .arg(QLatin1String(step), path, QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

bool FileWrite::writeAll(int fd, const char *bytes, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes += written;
        length -= size_t(written);
    }
    return true;
}

bool FileWrite::writeAll(int fd, const QByteArray &bytes)
{
    return writeAll(fd, bytes.constData(), size_t(bytes.size()));
}

namespace {

// Writes bytes to a fresh file beside path and hands it to `place`, which moves it to path and
// answers whether that worked (with errno set when not). The temporary file never stays.
std::optional<QString> writeBeside(const QString &path, const QByteArray &bytes, const FileWrite::ReplaceOptions &options,
                                   const char *placing, const std::function<bool(const QByteArray &, const QByteArray &)> &place)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    // Beside the target, so the rename never crosses file systems; mkostemp takes a name
    // nobody else holds.
    QByteArray temporary = QFile::encodeName(
        QDir(folder).filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX")));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failure("create a file in", folder);
    const QString temporaryPath = QFile::decodeName(temporary);
    std::optional<QString> error;
    if (::fchmod(fd, options.mode) != 0 || !FileWrite::writeAll(fd, bytes) || ::fsync(fd) != 0)
        error = failure("write", temporaryPath);
    if (::close(fd) != 0 && !error)
        error = failure("write", temporaryPath);
    if (!error && options.beforeRename)
        options.beforeRename(temporaryPath);
    if (!error && !place(temporary, QFile::encodeName(path)))
        error = failure(placing, path);
    if (error) {
        // Callers read errno to tell a taken name (EEXIST) from other failures.
        const int reason = errno;
        ::unlink(temporary.constData());
        errno = reason;
        return error;
    }
    // The rename itself lasts only once the folder is on disk.
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> FileWrite::replace(const QString &path, const QByteArray &bytes, const ReplaceOptions &options)
{
    return writeBeside(path, bytes, options, "replace", [](const QByteArray &from, const QByteArray &to) {
        return ::rename(from.constData(), to.constData()) == 0;
    });
}

std::optional<QString> FileWrite::create(const QString &path, const QByteArray &bytes, const ReplaceOptions &options)
{
    return writeBeside(path, bytes, options, "create", [](const QByteArray &from, const QByteArray &to) {
        return moveNoReplace(QFile::decodeName(from), QFile::decodeName(to));
    });
}

bool FileWrite::moveNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: a hard link fails on an existing target too.
    return ::link(source.constData(), target.constData()) == 0 && ::unlink(source.constData()) == 0;
}

std::optional<QString> FileWrite::moveAside(const QString &path, const QString &base)
{
    return moveAside(path, [&base](int number) {
        return number == 1 ? base : base + QLatin1Char('-') + QString::number(number);
    });
}

std::optional<QString> FileWrite::moveAside(const QString &path, const std::function<QString(int number)> &name)
{
    for (int number = 1;; ++number) {
        const QString target = name(number);
        if (moveNoReplace(path, target))
            return target;
        if (errno != EEXIST)
            return std::nullopt;
    }
}
