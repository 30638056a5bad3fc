#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QFile;

// Paths of the user's home and Library folders, where other apps keep their stores, the
// readability test that stands for a Full Disk Access grant, and the careful way to open
// other apps' files and to follow the paths their stores name.
namespace DiskAccess {

// The user's home folder without a trailing "/", worked out once per process.
QString home();
// home() + "/Library/" + subPath, joined as plain text.
QString lib(const QString &subPath);
bool exists(const QString &path);
// Whether anything has that name: a file, a folder, or a symbolic link, also one whose target
// is gone (exists follows links and misses those).
bool taken(const QString &path);
// Whether the path opens for reading as a regular file or a folder (the descriptor is closed
// at once, nothing is read). A FIFO, a device or a socket answers false without waiting.
bool canRead(const QString &path);
// Another app's file opened for reading: O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, so that
// a FIFO or a device at the path cannot hold the reader up, then kept only when fstat finds a
// regular file. None when it does not open, the injected check refuses it, or it is anything
// else. Every read of another app's file starts here.
std::unique_ptr<QFile> openForReading(const QString &path);
// The real path of path (links followed) when it lies below the real path of folder; none
// when either is missing or the path leads anywhere else. Paths named in other apps' stores
// pass through this before they are used.
std::optional<QString> inside(const QString &path, const QString &folder);
// The folder's entry that begins with prefix and ends with suffix and sorts last by name.
std::optional<QString> newest(const QString &folder, const QString &prefix, const QString &suffix);

// Puts another home folder in place for as long as it lives (tests and fixture trees).
class ScopedHome {
public:
    explicit ScopedHome(const QString &path);
    ~ScopedHome();
    ScopedHome(const ScopedHome &) = delete;
    ScopedHome &operator=(const ScopedHome &) = delete;

private:
    std::optional<QString> previous;
};

// Adds a test in front of canRead for as long as it lives: a path it refuses reads as
// unreadable, as a store behind a missing grant does (tests run as root, where permissions
// cannot refuse anything).
class ScopedReadCheck {
public:
    explicit ScopedReadCheck(std::function<bool(const QString &)> allows);
    ~ScopedReadCheck();
    ScopedReadCheck(const ScopedReadCheck &) = delete;
    ScopedReadCheck &operator=(const ScopedReadCheck &) = delete;

private:
    std::function<bool(const QString &)> previous;
};

}
