#include "CloudSync/SyncFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

SyncFile::Read SyncFile::read(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return {true, std::nullopt};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {true, std::nullopt};
    return {true, std::move(bytes)};
}

bool SyncFile::write(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(path);
    // The temporary file sits beside the target, so the rename never crosses file systems;
    // mkstemp makes it 0600 with a name nobody else can take.
    QByteArray temporary = QFile::encodeName(target.absoluteDir().filePath(
        QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX")));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = true;
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        ok = written > 0;
        done += ok ? written : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok) {
        ::unlink(temporary.constData());
        return false;
    }
    // The rename itself lasts only once the folder is on disk.
    const int folder = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool SyncFile::remove(const QString &path)
{
    QFile::remove(path);
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink();
}
