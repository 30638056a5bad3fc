#pragma once

#include <QString>

#include <functional>
#include <optional>

// Paths of the user's home and Library folders, where other apps keep their stores, and the
// readability test that stands for a Full Disk Access grant.
namespace DiskAccess {

// The user's home folder without a trailing "/", worked out once per process.
QString home();
// home() + "/Library/" + subPath, joined as plain text.
QString lib(const QString &subPath);
bool exists(const QString &path);
// Whether the path opens for reading (the descriptor is closed at once, nothing is read).
bool canRead(const QString &path);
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
