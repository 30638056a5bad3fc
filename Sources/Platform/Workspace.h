#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// Apps by bundle identifier on this machine: whether one is installed, whether it runs, and
// starting one in the background; and showing a file to the user in the file manager. The
// original platform's own apps (every "com.apple." id) count as installed and running, because
// this port provides them through its own layers; any other app is installed when a matching
// desktop entry names a program that exists.
class Workspace {
public:
    virtual ~Workspace() = default;

    static Workspace &current();
    // Replaces the process workspace; null puts the machine's own back. Tests use ScopedWorkspace.
    static void install(Workspace *workspace);

    virtual bool isInstalled(const QString &bundleID) const = 0;
    virtual bool isRunning(const QString &bundleID) const = 0;
    // Starts the app without bringing it forward; false when it cannot be started.
    virtual bool launchInBackground(const QString &bundleID) = 0;
    // Shows a file or folder to the user in the file manager; never opens or runs the item.
    virtual void reveal(const QString &path) = 0;
};

class LinuxWorkspace final : public Workspace {
public:
    // Opens a folder for the user; answers whether it could.
    using FolderOpener = std::function<bool(const QUrl &folder)>;

    // The session bus as it is when reveal is called; folders open with QDesktopServices.
    LinuxWorkspace();
    // A given session bus and folder opener (none: QDesktopServices), so that tests reach no
    // real desktop.
    explicit LinuxWorkspace(const QDBusConnection &session, FolderOpener openFolder = {});

    bool isInstalled(const QString &bundleID) const override;
    bool isRunning(const QString &bundleID) const override;
    bool launchInBackground(const QString &bundleID) override;
    // Asks the file manager (org.freedesktop.FileManager1) to show the item; when it cannot,
    // opens the folder that holds it (a folder itself). Returns at once.
    void reveal(const QString &path) override;

    // The desktop entry that stands for the app, when there is one.
    static std::optional<QString> desktopEntry(const QString &bundleID);
    // The command line of a desktop entry's Exec key, field codes removed; empty when the
    // entry cannot be read, is hidden, or names a program that is not there.
    static QStringList command(const QString &desktopEntryPath);
    // Splits an Exec value as the desktop entry format quotes it, dropping field codes.
    static QStringList splitExec(const QString &exec);
    static bool isPlatformApp(const QString &bundleID);

private:
    std::optional<QDBusConnection> session;
    FolderOpener openFolder;
};

class ScopedWorkspace {
public:
    explicit ScopedWorkspace(Workspace &workspace);
    ~ScopedWorkspace();
    ScopedWorkspace(const ScopedWorkspace &) = delete;
    ScopedWorkspace &operator=(const ScopedWorkspace &) = delete;

private:
    Workspace *previous;
};
