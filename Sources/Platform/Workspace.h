#pragma once

#include <QDBusConnection>
#include <QIcon>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// Apps by bundle identifier on this machine: whether one is installed, whether it runs,
// starting one in the background or for the user; opening links and files for the user; and
// showing a file in the file manager. The original platform's own apps (every "com.apple." id)
// count as installed and running, because this port provides them through its own layers, but
// for two kinds: Clock, Weather and Maps are installed while a program of the desktop's that
// stands in for them is, and Stocks, News, Journal and Home, which nothing here provides, are
// not. Any other app is installed when a matching desktop entry names a program that exists.
class Workspace {
public:
    // An app the user may pick: the name the desktop shows and its bundle identifier.
    struct App {
        QString name;
        QString bundleID;
        bool operator==(const App &) const = default;
    };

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

    // What a workspace does not override opens nothing and offers no apps, so a test double
    // states only what its test needs.

    // Starts the app for the user, or brings it forward when it runs. Returns at once.
    virtual void open(const QString &bundleID);
    // Opens the link with the given app, else with the desktop's handler for its kind.
    // Returns at once.
    virtual void openURL(const QUrl &url, const std::optional<QString> &bundleID = std::nullopt);
    // Opens the file or folder with the desktop's application for it. Returns at once.
    virtual void openFile(const QString &path);
    // The apps the user can pick from, by name.
    virtual QList<App> apps() const;
    // The name the desktop shows for an installed app; none when it is not installed or has
    // no name of its own here.
    virtual std::optional<QString> displayName(const QString &bundleID) const;
    // The icon the desktop shows for an installed app; null when there is none.
    virtual QIcon icon(const QString &bundleID) const;
    // The icon the desktop shows for documents of a uniform type identifier; null when the
    // identifier names no type with a file kind here.
    virtual QIcon documentIcon(const QString &typeIdentifier) const;
    // How many copies of the app run for this user now. Unlike isRunning, the platform's own
    // apps count only the program that stands in for them here, so an app with none counts 0.
    virtual int running(const QString &bundleID) const;
    // The desktop entry that handles links of the scheme: the default that the mimeapps.list
    // files name for it, else the first entry that lists it among its types; none when no
    // program here takes such links.
    virtual std::optional<QString> schemeHandler(const QString &scheme) const;
    // The bundle identifier of the app the user works in now; none when that is not known.
    virtual std::optional<QString> frontmost() const;
};

// Opening here: web links go to the desktop's browser, also when Safari is asked for; the
// Calculator is the desktop's calculator, the first desktop entry in that category; Clock,
// Weather and Maps are the desktop's own (GNOME's clocks, else KDE's; GNOME's weather and
// maps) when they are there; Chrome,
// Edge, Firefox and any other app with a desktop entry start from that entry with the link as
// one argument; Finder is the file manager; the platform's other apps (Notes, Maps, Mail,
// Freeform ...) have no window here and open nothing, their own links included. What is opened
// comes from other apps' stores and outside callers, so links open only for http, https,
// mailto and sms, calls (tel and facetime-audio) only with the program that handles their
// kind, as one argument, and settings-pane links go to SystemSettings; nothing else opens, file
// links included. A file that is or may run a program is revealed, never opened. A place link
// ("maps://?q=" and the place) goes to the maps handler as "maps:q=" and the place, else to
// the browser as a search of OpenStreetMap.
class LinuxWorkspace final : public Workspace {
public:
    // Hands a folder, a file or a link to the desktop's handler for it; answers whether it could.
    using Opener = std::function<bool(const QUrl &url)>;

    // The session bus as it is when reveal is called; the desktop's handlers through
    // QDesktopServices.
    LinuxWorkspace();
    // A given session bus and opener (none: QDesktopServices), so that tests reach no real
    // desktop.
    explicit LinuxWorkspace(const QDBusConnection &session, Opener opener = {});

    bool isInstalled(const QString &bundleID) const override;
    bool isRunning(const QString &bundleID) const override;
    bool launchInBackground(const QString &bundleID) override;
    // Asks the file manager (org.freedesktop.FileManager1) to show the item; when it cannot,
    // opens the folder that holds it (a folder itself). Returns at once.
    void reveal(const QString &path) override;
    void open(const QString &bundleID) override;
    void openURL(const QUrl &url, const std::optional<QString> &bundleID = std::nullopt) override;
    // Opens only folders and regular files that run nothing (see runsCode); such a file is
    // revealed instead. Symbolic links are followed, and the file found is what opens.
    void openFile(const QString &path) override;
    // The installed desktop entries that are not hidden, sorted by name as the file manager
    // sorts; the bundle identifier is the table's for the entry, else its desktop file id
    // without ".desktop".
    QList<App> apps() const override;
    // The Name of the app's desktop entry. The platform's own apps have no entry here: the
    // caller names and draws them itself.
    std::optional<QString> displayName(const QString &bundleID) const override;
    // The Icon of the app's desktop entry: a name looked up in the desktop's icon theme, or an
    // absolute path to a picture.
    QIcon icon(const QString &bundleID) const override;
    // The icon of the type's file kind (its MIME type, from the type's file name extension) in
    // the desktop's icon theme, else its generic kind's, else the Adwaita theme's picture of it.
    QIcon documentIcon(const QString &typeIdentifier) const override;
    std::optional<QString> schemeHandler(const QString &scheme) const override;
    // The user's processes of the program the app's desktop entry starts; for the platform's
    // own apps, of their stand-in's (Maps: GNOME's maps when its entry is here).
    int running(const QString &bundleID) const override;
    // Ours while this app is the active one; otherwise, under X11, the app whose program owns the
    // window manager's active window (its _NET_WM_PID), found through the same entries as
    // running(); none on other window systems or for a program no entry names.
    std::optional<QString> frontmost() const override;

    // The desktop entry that stands for the app, when there is one.
    static std::optional<QString> desktopEntry(const QString &bundleID);
    // The command line of a desktop entry's Exec key; empty when the entry cannot be read, is
    // hidden, or names a program that is not there. With a target, the target is one argument
    // in the place of the first file or link field code, or at the end when there is none.
    static QStringList command(const QString &desktopEntryPath, const QString &target = QString());
    // Splits an Exec value as the desktop entry format quotes it; field codes are dropped, but
    // the first %u, %U, %f or %F becomes the target when one is given.
    static QStringList splitExec(const QString &exec, const QString &target = QString());
    static bool isPlatformApp(const QString &bundleID);
    // Whether the file, symbolic links resolved, is a program or may run one when opened: it has
    // an execute bit, or its type, by content and name, is or inherits a program, a library, a
    // script, a desktop entry, an AppImage, a Windows program or a Java archive.
    static bool runsCode(const QString &path);

private:
    bool start(const QStringList &command) const;
    bool handOver(const QUrl &url) const;
    void showPlace(const QUrl &link) const;

    std::optional<QDBusConnection> session;
    Opener opener;
};

// The test double: says every app is installed but those in `missing`, offers `offered` as the
// apps to pick from, records every request as a line ("open <id>", "reveal <path>",
// "url <address>" with " with <id>" when an app was named, "file <path>") and runs nothing.
// An app counts as running once for every time it was asked to open or launch it.
class RecordingWorkspace : public Workspace {
public:
    QSet<QString> missing;
    QList<App> offered;
    // What frontmost() answers.
    std::optional<QString> front;
    QStringList calls;
    // The apps asked to launch in the background, in order.
    QStringList launched;

    bool isInstalled(const QString &bundleID) const override;
    bool isRunning(const QString &bundleID) const override;
    bool launchInBackground(const QString &bundleID) override;
    void reveal(const QString &path) override;
    void open(const QString &bundleID) override;
    void openURL(const QUrl &url, const std::optional<QString> &bundleID = std::nullopt) override;
    void openFile(const QString &path) override;
    QList<App> apps() const override;
    int running(const QString &bundleID) const override;
    std::optional<QString> frontmost() const override;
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
