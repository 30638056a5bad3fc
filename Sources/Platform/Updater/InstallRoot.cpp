/*
 * Works out the versioned folder tree a program runs from, checks the owner and mode of its
 * folders, and switches it to a new version. The root is derived once from a path; stage and
 * install then act on it, each starting with open, whose descriptors stay open for the steps that
 * follow. stage makes the folder an update is unpacked into, and install moves finished content in
 * among the versions and replaces the "current" link. In the checks an empty optional means
 * nothing is wrong, and a text names the problem.
 */
#include "InstallRoot.h"

#include "FileWrite.h"
#include "SecureRandom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A descriptor closed when it goes.
struct Descriptor {
    // A negative value means nothing is held, so a Descriptor that was never filled closes
    // nothing.
    int fd = -1;
    Descriptor() = default;
    // A copy would close the same descriptor number twice, and by then the number might belong to
    // another open file.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

QString unreadable(const QString &path, int number)
{
    return path + QStringLiteral(" cannot be read: ") + QString::fromLocal8Bit(std::strerror(number));
}

// Judges a stat result that was taken without following a link. link tells which kind is expected:
// true for "current", false for the root and "versions".
std::optional<QString> ownedAlone(const struct stat &info, const QString &path, bool link)
{
    if (info.st_uid != ::geteuid())
        return path + QStringLiteral(" belongs to another user");
    if (link ? !S_ISLNK(info.st_mode) : !S_ISDIR(info.st_mode))
        return path + (link ? QStringLiteral(" is not a link") : QStringLiteral(" is not a folder"));
    // A link's own mode means nothing; what it leads to is checked as the version folder.
    if (!link && (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return path + QStringLiteral(" can be changed by other users");
    return std::nullopt;
}

// The folder name inside at (or the absolute path when at is AT_FDCWD) opened without following
// a link, once it is ours alone; the checks are made on the open folder, so the folder checked
// is the one the staging folder and the new link are then made in.
std::variant<int, QString> openOwned(int at, const QString &name, const QString &path)
{
    const int fd = ::openat(at, QFile::encodeName(name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // With O_NOFOLLOW and O_DIRECTORY together, a link in the last place of the path fails with
    // ELOOP or ENOTDIR, so both are worded as "not a folder" instead of as a read error.
    if (fd < 0)
        return errno == ELOOP || errno == ENOTDIR ? path + QStringLiteral(" is not a folder") : unreadable(path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Kept before close, which may set errno itself.
        const int number = errno;
        ::close(fd);
        return unreadable(path, number);
    }
    if (std::optional<QString> problem = ownedAlone(info, path, false)) {
        ::close(fd);
        return *problem;
    }
    // From here the caller owns the descriptor; open puts it into a Descriptor straight away.
    return fd;
}

UpdateError failed(const QString &step, int number)
{
    return UpdateError::of(UpdateError::installFailed, QStringLiteral("The update could not be installed: ") + step + QLatin1Char('.'),
                           UpdateError::system(number));
}

UpdateError notSafe(UpdateError::Code code, const QString &problem)
{
    return UpdateError::of(code, QStringLiteral("The install root is not safe to update: ") + problem + QLatin1Char('.'));
}

// Eight random bytes in hexadecimal, for a name no one can guess; empty when there are none.
QString randomName(int &number)
{
    QByteArray random(8, '\0');
    number = SecureRandom::fill(random);
    // Eight bytes give sixteen hexadecimal digits. On failure number holds the error, and callers
    // test it rather than the text.
    return number ? QString() : QString::fromLatin1(random.toHex());
}

} // namespace

// The root and its "versions", open and checked.
struct InstallRoot::Opened {
    Descriptor root;
    Descriptor versions;
};

// Takes the path apart from its end: for /opt/q/versions/1.2-34/bin/quillory, version becomes
// /opt/q/versions/1.2-34 and root /opt/q. Ownership is not looked at here; that is left to open.
std::optional<InstallRoot> InstallRoot::containing(const QString &executable)
{
    const QFileInfo program(executable);
    const QDir bin = program.absoluteDir();
    if (bin.dirName() != QLatin1String("bin"))
        return std::nullopt;
    const QFileInfo versionFolder(bin.absolutePath() + QStringLiteral("/.."));
    // cleanPath removes the "/.." by text alone, without asking the file system, which is why the
    // executable's links must be resolved beforehand.
    const QString version = QDir::cleanPath(versionFolder.absoluteFilePath());
    const QString versions = QFileInfo(version).absolutePath();
    if (QFileInfo(versions).fileName() != QLatin1String("versions"))
        return std::nullopt;
    InstallRoot made;
    made.root = QFileInfo(versions).absolutePath();
    made.version = version;
    // isSymLink looks at the link itself, so a "current" whose target is gone still counts.
    if (!QFileInfo(made.current()).isSymLink())
        return std::nullopt;
    return made;
}

const std::optional<InstallRoot> &InstallRoot::running()
{
    static const std::optional<InstallRoot> found = [] {
        // The result is empty when the link does not lead to an existing file, and then the
        // process has no root. The answer stays the same for the life of the process, even after
        // install has pointed "current" elsewhere.
        const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        return executable.isEmpty() ? std::nullopt : containing(executable);
    }();
    return found;
}

std::optional<QString> InstallRoot::open(Opened &opened) const
{
    std::variant<int, QString> made = openOwned(AT_FDCWD, root, root);
    if (const QString *problem = std::get_if<QString>(&made))
        return *problem;
    // Handed over before the next check, so that a later failure still closes it when opened goes.
    opened.root.fd = std::get<int>(made);
    // Opened relative to the root's descriptor, so it is the "versions" of the very folder just
    // checked, even if the root's path has come to lead elsewhere.
    made = openOwned(opened.root.fd, QStringLiteral("versions"), versions());
    if (const QString *problem = std::get_if<QString>(&made))
        return *problem;
    opened.versions.fd = std::get<int>(made);
    struct stat info {};
    if (::fstatat(opened.root.fd, "current", &info, AT_SYMLINK_NOFOLLOW) != 0)
        return unreadable(current(), errno);
    if (std::optional<QString> problem = ownedAlone(info, current(), true))
        return *problem;
    return std::nullopt;
}

std::optional<QString> InstallRoot::unsafe() const
{
    Opened opened;
    return open(opened);
}

std::optional<UpdateError> InstallRoot::refusal(UpdateError::Code code) const
{
    if (const std::optional<QString> problem = unsafe())
        return notSafe(code, *problem);
    return std::nullopt;
}

std::variant<QString, UpdateError> InstallRoot::stage() const
{
    Opened opened;
    if (const std::optional<QString> problem = open(opened))
        return notSafe(UpdateError::installFailed, *problem);
    // What a run that was killed left behind; only this user's own folders are taken.
    const QDir folder(versions());
    // QDir::Hidden is needed because the names begin with a dot and would otherwise not be listed.
    for (const QString &entry : folder.entryList({QStringLiteral(".staging-*")}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
        struct stat info {};
        // The listing went by path, so each entry is looked at again through the checked
        // descriptor before it is removed.
        if (::fstatat(opened.versions.fd, QFile::encodeName(entry).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode)
            && info.st_uid == ::geteuid())
            QDir(folder.filePath(entry)).removeRecursively();
    }
    // Up to four names are tried, attempts 0 to 3. Only a name already taken leads to another try;
    // any other error ends the loop at once.
    for (int attempt = 0;; ++attempt) {
        int number = 0;
        const QString name = QStringLiteral(".staging-") + randomName(number);
        if (number)
            return failed(QStringLiteral("no staging folder"), number);
        // mkdirat fails on an existing name instead of reusing it, so the folder returned was made
        // by this call.
        if (::mkdirat(opened.versions.fd, QFile::encodeName(name).constData(), 0700) == 0)
            return versions() + QLatin1Char('/') + name;
        if (errno != EEXIST || attempt == 3)
            return failed(QStringLiteral("no staging folder"), errno);
    }
}

// Works in an order that can be undone: move the content in, make the new link under a temporary
// name, rename it over "current", and only then delete old versions. A failure before the rename
// moves the content back to where it came from.
std::optional<UpdateError> InstallRoot::install(const QString &content, const QString &name) const
{
    Opened opened;
    if (const std::optional<QString> problem = open(opened))
        return notSafe(UpdateError::installFailed, *problem);
    const QString target = versions() + QLatin1Char('/') + name;
    // Read before the switch, since afterwards "current" leads to the new version and the one to
    // keep could no longer be told.
    const QString before = QFileInfo(current()).symLinkTarget();
    if (!FileWrite::moveNoReplace(content, target)) {
        const int number = errno;
        return failed(number == EEXIST ? QStringLiteral("version ") + name + QStringLiteral(" is there already")
                                       : QStringLiteral("the new version cannot be moved into place"),
                      number);
    }
    // One rename switches every program at once; the link is relative, so the root may move.
    int number = 0;
    const QString random = randomName(number);
    if (number) {
        FileWrite::moveNoReplace(target, content);
        return failed(QStringLiteral("the current version cannot be switched"), number);
    }
    const QByteArray link = QFile::encodeName(QStringLiteral(".current-") + random);
    const QByteArray linkTarget = QFile::encodeName(QStringLiteral("versions/") + name);
    const bool linked = ::symlinkat(linkTarget.constData(), opened.root.fd, link.constData()) == 0;
    // Kept because the renameat below may replace it; it only matters when linked is false.
    const int linkError = errno;
    // The temporary link lies in the same folder as "current", so the rename replaces it in one
    // step and a program started meanwhile finds either the old version or the new one.
    if (!linked || ::renameat(opened.root.fd, link.constData(), opened.root.fd, "current") != 0) {
        // Takes the error of whichever call failed, before the clean-up calls can change errno.
        const int number = linked ? errno : linkError;
        ::unlinkat(opened.root.fd, link.constData(), 0);
        FileWrite::moveNoReplace(target, content);
        return failed(QStringLiteral("the current version cannot be switched"), number);
    }
    // Only the folder name is compared: a link to versions/1.2-34 keeps the entry "1.2-34".
    const QString kept = QFileInfo(before).fileName();
    const QDir folder(versions());
    // Without QDir::Hidden the dot names are not listed, so staging folders are left for stage to
    // clear. The switch is already done, so a folder that cannot be removed does not turn the
    // install into an error.
    for (const QString &entry : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (entry != name && entry != kept)
            QDir(folder.filePath(entry)).removeRecursively();
    }
    return std::nullopt;
}
