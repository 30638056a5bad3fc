#include "Workspace.h"

#include "BundleInfo.h"
#include "DesktopEntry.h"
#include "NameOrder.h"
#include "SystemSettings.h"
#include "TypeRegistry.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <unistd.h>
#include <xcb/xcb.h>

namespace {

LinuxWorkspace &machine()
{
    static LinuxWorkspace workspace;
    return workspace;
}

std::atomic<Workspace *> installedWorkspace{nullptr};

// Desktop entries known to stand for the apps whose own files the app reads; any app is also
// found under its bundle identifier as the entry's name, as the desktop entry format advises.
const QHash<QString, QStringList> &knownEntries()
{
    static const QHash<QString, QStringList> table{
        {QStringLiteral("com.google.Chrome"), {QStringLiteral("google-chrome.desktop")}},
        {QStringLiteral("com.microsoft.edgemac"), {QStringLiteral("microsoft-edge.desktop")}},
        {QStringLiteral("org.mozilla.firefox"), {QStringLiteral("firefox-esr.desktop"), QStringLiteral("firefox.desktop")}},
        {QStringLiteral("com.getdropbox.dropbox"), {QStringLiteral("dropbox.desktop")}},
    };
    return table;
}

// The keys of one group of a desktop entry or of a mimeapps.list file; none from a file that
// cannot be read.
QHash<QString, QString> readEntry(const QString &path, QLatin1StringView group = QLatin1StringView("Desktop Entry"))
{
    return DesktopEntry::read(path, group).value_or(QHash<QString, QString>());
}

QString resolveProgram(const QString &program)
{
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).isExecutable() ? program : QString();
    return QStandardPaths::findExecutable(program);
}

// The entry file of that name in the first applications folder that has one.
std::optional<QString> findEntry(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return std::nullopt;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QString path = folder + QLatin1Char('/') + name;
        if (QFileInfo(path).isFile())
            return path;
    }
    return std::nullopt;
}

const QString safari = QStringLiteral("com.apple.Safari");
const QString finder = QStringLiteral("com.apple.finder");
const QString calculator = QStringLiteral("com.apple.calculator");
const QString settingsScheme = QStringLiteral("x-apple.systempreferences");

bool isWeb(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The kinds of link that open for the user; every other kind could run something or reach
// into the machine.
bool opensForUser(const QString &scheme)
{
    return isWeb(scheme) || scheme == QLatin1String("mailto") || scheme == QLatin1String("sms");
}

// Calls: only a program that says it takes such links gets one; the desktop's generic opener
// might hand a number to a browser.
bool isCall(const QString &scheme)
{
    return scheme == QLatin1String("tel") || scheme == QLatin1String("facetime-audio");
}

// The platform's apps that this desktop has a program of its own for, in order of preference.
const QHash<QString, QStringList> &standIns()
{
    static const QHash<QString, QStringList> table{
        {QStringLiteral("com.apple.clock"), {QStringLiteral("org.gnome.clocks"), QStringLiteral("org.kde.kclock")}},
        {QStringLiteral("com.apple.weather"), {QStringLiteral("org.gnome.Weather")}},
        {QStringLiteral("com.apple.Maps"), {QStringLiteral("org.gnome.Maps")}},
    };
    return table;
}

// The platform's apps that keep their data to themselves and that nothing here provides or
// stands in for: they have no window on this desktop, so they are not on this machine.
const QSet<QString> &absentApps()
{
    static const QSet<QString> apps{QStringLiteral("com.apple.stocks"), QStringLiteral("com.apple.news"), QStringLiteral("com.apple.journal"),
                                    QStringLiteral("com.apple.Home")};
    return apps;
}

// The first installed entry that the mimeapps.list files name as the default for links of the
// scheme, in their order of precedence.
std::optional<QString> defaultEntry(const QString &scheme)
{
    const QStringList lists = QStandardPaths::locateAll(QStandardPaths::GenericConfigLocation, QStringLiteral("mimeapps.list")) +
                              QStandardPaths::locateAll(QStandardPaths::ApplicationsLocation, QStringLiteral("mimeapps.list"));
    for (const QString &list : lists) {
        const QString handlers = readEntry(list, QLatin1StringView("Default Applications")).value(QStringLiteral("x-scheme-handler/") + scheme);
        for (const QString &name : handlers.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const std::optional<QString> entry = findEntry(name.trimmed());
            if (entry && !LinuxWorkspace::command(*entry).isEmpty())
                return entry;
        }
    }
    return std::nullopt;
}

// The desktop's default web browser.
std::optional<QString> defaultBrowser()
{
    if (std::optional<QString> entry = defaultEntry(QStringLiteral("https")))
        return entry;
    return defaultEntry(QStringLiteral("http"));
}

} // namespace

void Workspace::open(const QString &) {}

void Workspace::openURL(const QUrl &, const std::optional<QString> &) {}

void Workspace::openFile(const QString &) {}

QList<Workspace::App> Workspace::apps() const
{
    return {};
}

std::optional<QString> Workspace::displayName(const QString &) const
{
    return std::nullopt;
}

QIcon Workspace::icon(const QString &) const
{
    return {};
}

QIcon Workspace::documentIcon(const QString &) const
{
    return {};
}

std::optional<QString> Workspace::schemeHandler(const QString &) const
{
    return std::nullopt;
}

int Workspace::running(const QString &) const
{
    return 0;
}

std::optional<QString> Workspace::frontmost() const
{
    return std::nullopt;
}

Workspace &Workspace::current()
{
    Workspace *workspace = installedWorkspace.load();
    return workspace ? *workspace : machine();
}

void Workspace::install(Workspace *workspace)
{
    installedWorkspace.store(workspace);
}

ScopedWorkspace::ScopedWorkspace(Workspace &workspace) : previous(installedWorkspace.load())
{
    Workspace::install(&workspace);
}

ScopedWorkspace::~ScopedWorkspace()
{
    Workspace::install(previous);
}

LinuxWorkspace::LinuxWorkspace() = default;

LinuxWorkspace::LinuxWorkspace(const QDBusConnection &session, Opener opener)
    : session(session), opener(std::move(opener))
{
}

bool LinuxWorkspace::isPlatformApp(const QString &bundleID)
{
    return bundleID.startsWith(QLatin1String("com.apple."));
}

std::optional<QString> LinuxWorkspace::desktopEntry(const QString &bundleID)
{
    if (bundleID.isEmpty() || bundleID.contains(QLatin1Char('/')))
        return std::nullopt;
    QStringList names = knownEntries().value(bundleID);
    names << bundleID + QStringLiteral(".desktop") << bundleID.toLower() + QStringLiteral(".desktop");
    for (const QString &name : names) {
        if (std::optional<QString> path = findEntry(name))
            return path;
    }
    return std::nullopt;
}

QStringList LinuxWorkspace::splitExec(const QString &exec, const QString &target)
{
    QStringList arguments;
    QString current;
    bool quoted = false;
    bool started = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                current += exec[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            started = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (started)
                arguments << current;
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        arguments << current;

    QStringList result;
    bool placed = target.isEmpty();
    for (const QString &argument : std::as_const(arguments)) {
        if (argument.size() == 2 && argument[0] == QLatin1Char('%') && argument[1] != QLatin1Char('%')) {
            // One target, so the list codes take it alone; the other codes have nothing to give.
            if (!placed && QStringLiteral("uUfF").contains(argument[1])) {
                result << target;
                placed = true;
            }
            continue;
        }
        QString plain = argument;
        plain.replace(QStringLiteral("%%"), QStringLiteral("%"));
        result << plain;
    }
    // An entry without a field code still gets what it is asked to open, as the desktop's own
    // launchers do.
    if (!placed && !result.isEmpty())
        result << target;
    return result;
}

QStringList LinuxWorkspace::command(const QString &desktopEntryPath, const QString &target)
{
    const QHash<QString, QString> keys = readEntry(desktopEntryPath);
    if (keys.value(QStringLiteral("Hidden")) == QLatin1String("true"))
        return {};
    QStringList command = splitExec(keys.value(QStringLiteral("Exec")), target);
    if (command.isEmpty())
        return {};
    const QString program = resolveProgram(command.first());
    if (program.isEmpty())
        return {};
    command[0] = program;
    return command;
}

namespace {

// Every desktop entry of the applications folders as its desktop file id and path, folder by
// folder in order of precedence. An entry hides any of the same id further down the search
// path, also when it is itself hidden: that is how a user removes an app from the menu.
QList<std::pair<QString, QString>> installedEntries()
{
    QSet<QString> seen;
    QList<std::pair<QString, QString>> entries;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        QStringList paths;
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        paths.sort();
        for (const QString &path : std::as_const(paths)) {
            const QString id = QDir(folder).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id))
                continue;
            seen.insert(id);
            entries.append({id, path});
        }
    }
    return entries;
}

// The desktop's calculator: the first shown entry whose categories name one and whose program
// is there.
std::optional<QString> calculatorEntry()
{
    for (const auto &[id, path] : installedEntries()) {
        const QHash<QString, QString> keys = readEntry(path);
        if (keys.value(QStringLiteral("NoDisplay")) == QLatin1String("true"))
            continue;
        const QStringList categories = keys.value(QStringLiteral("Categories")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (categories.contains(QLatin1String("Calculator")) && !LinuxWorkspace::command(path).isEmpty())
            return path;
    }
    return std::nullopt;
}

// A scheme as links spell it: a letter, then letters, digits, "+", "-" and ".", in lower case.
bool isScheme(const QString &scheme)
{
    if (scheme.isEmpty() || scheme[0] < QLatin1Char('a') || scheme[0] > QLatin1Char('z'))
        return false;
    return std::all_of(scheme.cbegin(), scheme.cend(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.');
    });
}

// The command line of the app's desktop entry; empty when it has none or its program is missing.
QStringList commandFor(const QString &bundleID, const QString &target = QString())
{
    const std::optional<QString> entry = LinuxWorkspace::desktopEntry(bundleID);
    return entry ? LinuxWorkspace::command(*entry, target) : QStringList();
}

// Whether the process of that /proc folder runs the program: its file, else the name its command
// line starts with.
bool runsProgram(const QString &folder, const QString &program, const QString &programName)
{
    const QString exe = QFileInfo(folder + QStringLiteral("/exe")).symLinkTarget();
    if (!exe.isEmpty() && exe == program)
        return true;
    QFile cmdline(folder + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return false;
    const QByteArray first = cmdline.read(4096).split('\0').value(0);
    return !first.isEmpty() && QFileInfo(QFile::decodeName(first)).fileName() == programName;
}

// How many processes run the command's program, known by the program file or else by the name
// their command line starts with; with an owner, only that user's. Counting stops at the limit.
int processes(const QStringList &line, std::optional<uint> owner, int limit = std::numeric_limits<int>::max())
{
    if (line.isEmpty())
        return 0;
    const QString program = QFileInfo(line.first()).canonicalFilePath();
    const QString programName = QFileInfo(line.first()).fileName();
    int count = 0;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        if (count >= limit)
            break;
        if (pid.isEmpty() || !pid[0].isDigit())
            continue;
        const QString folder = QStringLiteral("/proc/") + pid;
        if (owner && QFileInfo(folder).ownerId() != *owner)
            continue;
        if (runsProgram(folder, program, programName))
            ++count;
    }
    return count;
}

} // namespace

std::optional<QString> LinuxWorkspace::schemeHandler(const QString &scheme) const
{
    if (!isScheme(scheme))
        return std::nullopt;
    if (std::optional<QString> entry = defaultEntry(scheme))
        return entry;
    const QString type = QStringLiteral("x-scheme-handler/") + scheme;
    for (const auto &[id, path] : installedEntries()) {
        const QStringList types = readEntry(path).value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (types.contains(type) && !command(path).isEmpty())
            return path;
    }
    return std::nullopt;
}

bool LinuxWorkspace::isInstalled(const QString &bundleID) const
{
    if (const auto standIn = standIns().constFind(bundleID); standIn != standIns().cend())
        return std::any_of(standIn->cbegin(), standIn->cend(), [&](const QString &entry) { return !commandFor(entry).isEmpty(); });
    if (isPlatformApp(bundleID))
        return !absentApps().contains(bundleID);
    return !commandFor(bundleID).isEmpty();
}

bool LinuxWorkspace::isRunning(const QString &bundleID) const
{
    if (isPlatformApp(bundleID))
        return true;
    return processes(commandFor(bundleID), std::nullopt, 1) > 0;
}

int LinuxWorkspace::running(const QString &bundleID) const
{
    const uint user = ::geteuid();
    if (!isPlatformApp(bundleID))
        return processes(commandFor(bundleID), user);
    int count = 0;
    for (const QString &standIn : standIns().value(bundleID))
        count += processes(commandFor(standIn), user);
    return count;
}

namespace {

// A 32-bit value (a window or a number) that the X window carries under that property name;
// none when it carries none.
std::optional<quint32> windowValue(xcb_connection_t *connection, xcb_window_t window, const QByteArray &name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()), nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return std::nullopt;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    quint32 value = 0;
    std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
    return value;
}

// The process that owns the window manager's active window; none without one or when the
// window does not say.
std::optional<pid_t> activeWindowProcess()
{
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *x11 = application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return std::nullopt;
    const std::optional<quint32> active = windowValue(connection, screen->root, QByteArrayLiteral("_NET_ACTIVE_WINDOW"));
    if (!active || *active == XCB_WINDOW_NONE)
        return std::nullopt;
    const std::optional<quint32> pid = windowValue(connection, *active, QByteArrayLiteral("_NET_WM_PID"));
    if (!pid || *pid == 0)
        return std::nullopt;
    return pid_t(*pid);
}

bool runsCommand(const QString &folder, const QStringList &line)
{
    return !line.isEmpty() && runsProgram(folder, QFileInfo(line.first()).canonicalFilePath(), QFileInfo(line.first()).fileName());
}

} // namespace

std::optional<QString> LinuxWorkspace::frontmost() const
{
    const std::optional<QString> ours = BundleInfo::text(QStringLiteral("CFBundleIdentifier"));
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && QGuiApplication::applicationState() == Qt::ApplicationActive)
        return ours;
    const std::optional<pid_t> pid = activeWindowProcess();
    if (!pid)
        return std::nullopt;
    if (*pid == ::getpid())
        return ours;
    const QString folder = QStringLiteral("/proc/") + QString::number(*pid);
    for (auto it = standIns().cbegin(); it != standIns().cend(); ++it) {
        for (const QString &standIn : it.value()) {
            if (runsCommand(folder, commandFor(standIn)))
                return it.key();
        }
    }
    for (const App &app : apps()) {
        if (runsCommand(folder, commandFor(app.bundleID)))
            return app.bundleID;
    }
    return std::nullopt;
}

bool LinuxWorkspace::launchInBackground(const QString &bundleID)
{
    if (isPlatformApp(bundleID))
        return true;
    return start(commandFor(bundleID));
}

bool LinuxWorkspace::start(const QStringList &command) const
{
    // Started on its own, never waited for: the app lives on after us, and nothing blocks.
    return !command.isEmpty() && QProcess::startDetached(command.first(), command.mid(1));
}

bool LinuxWorkspace::handOver(const QUrl &url) const
{
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

void LinuxWorkspace::reveal(const QString &path)
{
    const QFileInfo item(path);
    if (path.isEmpty() || !item.exists())
        return;
    const QString absolute = QDir::cleanPath(item.absoluteFilePath());
    // Only ever a folder: an item that is a program or a desktop entry must not be started.
    const QUrl folder = QUrl::fromLocalFile(item.isDir() ? absolute : item.absolutePath());
    const Opener open = opener ? opener : [](const QUrl &url) { return QDesktopServices::openUrl(url); };

    const QDBusConnection bus = session ? *session : QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        open(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QString::fromUtf8(QUrl::fromLocalFile(absolute).toEncoded())} << QString();
    // A file manager that does not answer soon counts as none; the user still gets the folder.
    constexpr int answerTimeout = 3000;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, answerTimeout));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [open, folder](QDBusPendingCallWatcher *finished) {
        if (finished->isError())
            open(folder);
        finished->deleteLater();
    });
}

void LinuxWorkspace::open(const QString &bundleID)
{
    if (bundleID == finder) {
        handOver(QUrl::fromLocalFile(QDir::homePath()));
    } else if (bundleID == safari) {
        if (const std::optional<QString> browser = defaultBrowser())
            start(command(*browser));
    } else if (bundleID == calculator) {
        if (const std::optional<QString> entry = calculatorEntry())
            start(command(*entry));
    } else if (standIns().contains(bundleID)) {
        for (const QString &standIn : standIns().value(bundleID)) {
            if (start(commandFor(standIn)))
                break;
        }
    } else if (!isPlatformApp(bundleID)) {
        start(commandFor(bundleID));
    }
}

void LinuxWorkspace::openURL(const QUrl &url, const std::optional<QString> &bundleID)
{
    if (!url.isValid())
        return;
    const QString scheme = url.scheme().toLower();
    if (scheme == settingsScheme) {
        SystemSettings::current().openLink(url);
        return;
    }
    if (scheme == QLatin1String("maps")) {
        showPlace(url);
        return;
    }
    if (isCall(scheme)) {
        if (const std::optional<QString> handler = schemeHandler(scheme))
            start(command(*handler, url.toString(QUrl::FullyEncoded)));
        return;
    }
    if (!opensForUser(scheme))
        return;
    if (!bundleID) {
        handOver(url);
    } else if (*bundleID == safari) {
        if (isWeb(scheme))
            handOver(url);
    } else if (!isPlatformApp(*bundleID)) {
        start(commandFor(*bundleID, url.toString(QUrl::FullyEncoded)));
    }
}

void LinuxWorkspace::showPlace(const QUrl &link) const
{
    const QString query = link.query(QUrl::FullyDecoded);
    if (!query.startsWith(QLatin1String("q=")))
        return;
    const QByteArray place = QUrl::toPercentEncoding(query.mid(2));
    if (place.isEmpty())
        return;
    // Maps handlers here take the query form without a host; "maps://?q=" they refuse.
    if (const std::optional<QString> handler = schemeHandler(QStringLiteral("maps")))
        start(command(*handler, QStringLiteral("maps:q=") + QString::fromLatin1(place)));
    else
        handOver(QUrl(QStringLiteral("https://www.openstreetmap.org/search?query=") + QString::fromLatin1(place), QUrl::StrictMode));
}

void LinuxWorkspace::openFile(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString target = QFileInfo(path).canonicalFilePath();
    const QFileInfo found(target);
    // Gone, a dangling link, or a device, pipe or socket: nothing to open.
    if (target.isEmpty() || (!found.isFile() && !found.isDir()))
        return;
    if (found.isFile() && runsCode(target)) {
        reveal(path);
        return;
    }
    handOver(QUrl::fromLocalFile(target));
}

bool LinuxWorkspace::runsCode(const QString &path)
{
    const QFileInfo file(QFileInfo(path).canonicalFilePath());
    if (!file.isFile())
        return false;
    if (file.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther))
        return true;
    // Scripts of every language inherit the executable type in the shared MIME database.
    static const char *const programs[] = {
        "application/x-executable",   "application/x-pie-executable",  "application/x-sharedlib",
        "application/x-shellscript",  "application/x-desktop",         "application/vnd.appimage",
        "application/x-iso9660-appimage", "application/x-ms-dos-executable",
        "application/vnd.microsoft.portable-executable", "application/x-msi", "application/x-java-archive",
    };
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    return std::any_of(std::begin(programs), std::end(programs),
                       [&](const char *program) { return type.inherits(QLatin1String(program)); });
}

QList<Workspace::App> LinuxWorkspace::apps() const
{
    QHash<QString, QString> known;
    for (auto it = knownEntries().cbegin(); it != knownEntries().cend(); ++it) {
        for (const QString &name : it.value())
            known.insert(name, it.key());
    }
    QSet<QString> bundles;
    QList<App> found;
    for (const auto &[id, path] : installedEntries()) {
        const QHash<QString, QString> keys = readEntry(path);
        if (keys.value(QStringLiteral("NoDisplay")) == QLatin1String("true") || command(path).isEmpty())
            continue;
        const QString bundleID = known.value(id, id.chopped(QLatin1String(".desktop").size()));
        // An app the table knows by several entries is the one that opening it starts.
        if (bundles.contains(bundleID) || (known.contains(id) && desktopEntry(bundleID) != path))
            continue;
        bundles.insert(bundleID);
        found.append({keys.value(QStringLiteral("Name"), bundleID), bundleID});
    }
    const QCollator collator = NameOrder::collator();
    std::stable_sort(found.begin(), found.end(), [&](const App &a, const App &b) { return collator.compare(a.name, b.name) < 0; });
    return found;
}

namespace {

// The keys of the desktop entry of an installed app; empty when it has none that runs.
QHash<QString, QString> installedEntry(const QString &bundleID)
{
    const std::optional<QString> entry = LinuxWorkspace::desktopEntry(bundleID);
    if (!entry || LinuxWorkspace::command(*entry).isEmpty())
        return {};
    return readEntry(*entry);
}

// A picture file as an icon; null when it is not a readable picture.
QIcon pictureIcon(const QString &path)
{
    if (!QFileInfo(path).isFile() || !QImageReader(path).canRead())
        return {};
    return QIcon(path);
}

// The Adwaita theme's pictures of an icon name, every size it ships: the desktop's own theme
// may have no document icons at all.
QIcon adwaitaIcon(const QString &name)
{
    QIcon icon;
    QDirIterator sizes(QStringLiteral("/usr/share/icons/Adwaita"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (sizes.hasNext()) {
        const QString path = sizes.next() + QStringLiteral("/mimetypes/") + name + QStringLiteral(".png");
        if (QFileInfo(path).isFile())
            icon.addFile(path);
    }
    return icon;
}

} // namespace

std::optional<QString> LinuxWorkspace::displayName(const QString &bundleID) const
{
    const QString name = installedEntry(bundleID).value(QStringLiteral("Name"));
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QIcon LinuxWorkspace::icon(const QString &bundleID) const
{
    const QString value = installedEntry(bundleID).value(QStringLiteral("Icon"));
    if (value.isEmpty())
        return {};
    if (QDir::isAbsolutePath(value))
        return pictureIcon(value);
    // A bare name; a relative path is no theme name and stands for nothing.
    if (value.contains(QLatin1Char('/')))
        return {};
    return QIcon::fromTheme(value);
}

QIcon LinuxWorkspace::documentIcon(const QString &typeIdentifier) const
{
    const std::optional<QString> extension = TypeRegistry::preferredExtension(typeIdentifier);
    if (!extension)
        return {};
    const QMimeType kind = QMimeDatabase().mimeTypeForFile(QStringLiteral("document.") + *extension, QMimeDatabase::MatchExtension);
    if (!kind.isValid() || kind.isDefault())
        return {};
    for (const QString &name : {kind.iconName(), kind.genericIconName()}) {
        const QIcon themed = QIcon::fromTheme(name);
        if (!themed.isNull())
            return themed;
    }
    for (const QString &name : {kind.iconName(), kind.genericIconName()}) {
        const QIcon own = adwaitaIcon(name);
        if (!own.isNull())
            return own;
    }
    return {};
}

bool RecordingWorkspace::isInstalled(const QString &bundleID) const
{
    return !missing.contains(bundleID);
}

bool RecordingWorkspace::isRunning(const QString &) const
{
    return false;
}

bool RecordingWorkspace::launchInBackground(const QString &bundleID)
{
    launched << bundleID;
    return false;
}

void RecordingWorkspace::reveal(const QString &path)
{
    calls << QStringLiteral("reveal ") + path;
}

void RecordingWorkspace::open(const QString &bundleID)
{
    calls << QStringLiteral("open ") + bundleID;
}

void RecordingWorkspace::openURL(const QUrl &url, const std::optional<QString> &bundleID)
{
    calls << QStringLiteral("url ") + url.toString(QUrl::FullyEncoded) + (bundleID ? QStringLiteral(" with ") + *bundleID : QString());
}

void RecordingWorkspace::openFile(const QString &path)
{
    calls << QStringLiteral("file ") + path;
}

QList<Workspace::App> RecordingWorkspace::apps() const
{
    return offered;
}

std::optional<QString> RecordingWorkspace::frontmost() const
{
    return front;
}

int RecordingWorkspace::running(const QString &bundleID) const
{
    const QString opened = QStringLiteral("open ") + bundleID;
    const QString with = QStringLiteral(" with ") + bundleID;
    const qsizetype asked = std::count_if(calls.cbegin(), calls.cend(), [&](const QString &call) {
        return call == opened || (call.startsWith(QLatin1String("url ")) && call.endsWith(with));
    });
    return int(asked + launched.count(bundleID));
}
