/*
 * Reads a file's identity through lstat and turns it into dotted text and back. ofFile hands its
 * stat result to of, while fromText gives each of the four parts to number and answers an identity
 * only when all of them parse.
 */
#include "FileIdentity.h"

#include <QFile>

#include <charconv>

#include <sys/stat.h>

FileIdentity FileIdentity::of(const struct stat &info)
{
    // Seconds and nanoseconds join into one count: 5 s and 7 ns give 5000000007.
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                        qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

std::optional<FileIdentity> FileIdentity::ofFile(const QString &path)
{
    struct stat info {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return of(info);
}

QString FileIdentity::text() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(device).arg(inode).arg(size).arg(modifiedNs);
}

namespace {

template <class T>
bool number(QStringView text, T &value)
{
    const QByteArray digits = text.toLatin1();
    // from_chars takes a minus sign for the signed fields, so signs are refused beforehand.
    if (digits.isEmpty() || digits.front() == '-' || digits.front() == '+')
        return false;
    const auto [end, error] = std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
    // The digits must reach the end: "12a" stops at the a and fails.
    return error == std::errc() && end == digits.constData() + digits.size();
}

} // namespace

std::optional<FileIdentity> FileIdentity::fromText(QStringView text)
{
    const QList<QStringView> parts = text.split(QLatin1Char('.'));
    FileIdentity identity;
    if (parts.size() != 4 || !number(parts[0], identity.device) || !number(parts[1], identity.inode) ||
        !number(parts[2], identity.size) || !number(parts[3], identity.modifiedNs))
        return std::nullopt;
    return identity;
}
