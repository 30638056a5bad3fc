#include "InstallRoot.h"

#include "FileWrite.h"
#include "SecureRandom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<QString> ownedAlone(const QString &path, bool link)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return path + QStringLiteral(" cannot be read: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (info.st_uid != ::geteuid())
        return path + QStringLiteral(" belongs to another user");
    if (link ? !S_ISLNK(info.st_mode) : !S_ISDIR(info.st_mode))
        return path + (link ? QStringLiteral(" is not a link") : QStringLiteral(" is not a folder"));
    // A link's own mode means nothing; what it leads to is checked as the version folder.
    if (!link && (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return path + QStringLiteral(" can be changed by other users");
    return std::nullopt;
}

UpdateError failed(const QString &step, int number)
{
    return UpdateError::of(UpdateError::installFailed, QStringLiteral("The update could not be installed: ") + step + QLatin1Char('.'),
                           UpdateError::system(number));
}

} // namespace

std::optional<InstallRoot> InstallRoot::containing(const QString &executable)
{
    const QFileInfo program(executable);
    const QDir bin = program.absoluteDir();
    if (bin.dirName() != QLatin1String("bin"))
        return std::nullopt;
    const QFileInfo versionFolder(bin.absolutePath() + QStringLiteral("/.."));
    const QString version = QDir::cleanPath(versionFolder.absoluteFilePath());
    const QString versions = QFileInfo(version).absolutePath();
    if (QFileInfo(versions).fileName() != QLatin1String("versions"))
        return std::nullopt;
    InstallRoot made;
    made.root = QFileInfo(versions).absolutePath();
    made.version = version;
    if (!QFileInfo(made.current()).isSymLink())
        return std::nullopt;
    return made;
}

const std::optional<InstallRoot> &InstallRoot::running()
{
    static const std::optional<InstallRoot> found = [] {
        const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        return executable.isEmpty() ? std::nullopt : containing(executable);
    }();
    return found;
}

std::optional<QString> InstallRoot::unsafe() const
{
    if (std::optional<QString> problem = ownedAlone(root, false))
        return problem;
    if (std::optional<QString> problem = ownedAlone(versions(), false))
        return problem;
    return ownedAlone(current(), true);
}

std::variant<QString, UpdateError> InstallRoot::stage() const
{
    QByteArray pattern = QFile::encodeName(versions() + QStringLiteral("/.staging-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        return failed(QStringLiteral("no staging folder"), errno);
    return QFile::decodeName(pattern);
}

std::optional<UpdateError> InstallRoot::install(const QString &content, const QString &name) const
{
    const QString target = versions() + QLatin1Char('/') + name;
    const QString before = QFileInfo(current()).symLinkTarget();
    if (!FileWrite::moveNoReplace(content, target)) {
        const int number = errno;
        return failed(number == EEXIST ? QStringLiteral("version ") + name + QStringLiteral(" is there already")
                                       : QStringLiteral("the new version cannot be moved into place"),
                      number);
    }
    // One rename switches every program at once; the link is relative, so the root may move.
    QByteArray random(8, '\0');
    if (const int number = SecureRandom::fill(random)) {
        FileWrite::moveNoReplace(target, content);
        return failed(QStringLiteral("the current version cannot be switched"), number);
    }
    const QString link = root + QStringLiteral("/.current-") + QString::fromLatin1(random.toHex());
    const QByteArray linkTarget = QFile::encodeName(QStringLiteral("versions/") + name);
    const bool linked = ::symlink(linkTarget.constData(), QFile::encodeName(link).constData()) == 0;
    const int linkError = errno;
    if (!linked || std::rename(QFile::encodeName(link).constData(), QFile::encodeName(current()).constData()) != 0) {
        const int number = linked ? errno : linkError;
        QFile::remove(link);
        FileWrite::moveNoReplace(target, content);
        return failed(QStringLiteral("the current version cannot be switched"), number);
    }
    const QString kept = QFileInfo(before).fileName();
    const QDir folder(versions());
    for (const QString &entry : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (entry != name && entry != kept)
            QDir(folder.filePath(entry)).removeRecursively();
    }
    return std::nullopt;
}
