/*
 * Reads, replaces and removes small files, reporting trouble through return values so that callers
 * can tell a missing file from an unreadable one.
 */
#include "CloudSync/SyncFile.h"

#include "FileWrite.h"

#include <QFile>
#include <QFileInfo>

SyncFile::Read SyncFile::read(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links, so a dangling link needs the second test to count as present but
    // unreadable.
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
    return !FileWrite::replace(path, bytes);
}

bool SyncFile::remove(const QString &path)
{
    QFile::remove(path);
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink();
}
