#include "Workspace.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>

namespace {

LinuxWorkspace &machine()
{
    static LinuxWorkspace workspace;
    return workspace;
}

std::atomic<Workspace *> installed{nullptr};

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

// The value of a desktop entry string, general escapes resolved.
QString unescapeValue(const QString &value)
{
    QString result;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            result += c;
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's': result += QLatin1Char(' '); break;
        case 'n': result += QLatin1Char('\n'); break;
        case 't': result += QLatin1Char('\t'); break;
        case 'r': result += QLatin1Char('\r'); break;
        case '\\': result += QLatin1Char('\\'); break;
        default: result += QLatin1Char('\\'); result += next;
        }
    }
    return result;
}

QHash<QString, QString> readEntry(const QString &path)
{
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inEntry || line.startsWith(QLatin1Char('#')) || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!keys.contains(key))
            keys.insert(key, unescapeValue(line.mid(equals + 1).trimmed()));
    }
    return keys;
}

QString resolveProgram(const QString &program)
{
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).isExecutable() ? program : QString();
    return QStandardPaths::findExecutable(program);
}

} // namespace

Workspace &Workspace::current()
{
    Workspace *workspace = installed.load();
    return workspace ? *workspace : machine();
}

void Workspace::install(Workspace *workspace)
{
    installed.store(workspace);
}

ScopedWorkspace::ScopedWorkspace(Workspace &workspace) : previous(installed.load())
{
    Workspace::install(&workspace);
}

ScopedWorkspace::~ScopedWorkspace()
{
    Workspace::install(previous);
}

LinuxWorkspace::LinuxWorkspace() = default;

LinuxWorkspace::LinuxWorkspace(const QDBusConnection &session, FolderOpener openFolder)
    : session(session), openFolder(std::move(openFolder))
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
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString &name : names) {
        for (const QString &folder : folders) {
            const QString path = folder + QLatin1Char('/') + name;
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return std::nullopt;
}

QStringList LinuxWorkspace::splitExec(const QString &exec)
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
    for (const QString &argument : std::as_const(arguments)) {
        // Field codes stand for files or links to open; a background start passes none.
        if (argument.size() == 2 && argument[0] == QLatin1Char('%') && argument[1] != QLatin1Char('%'))
            continue;
        QString plain = argument;
        plain.replace(QStringLiteral("%%"), QStringLiteral("%"));
        result << plain;
    }
    return result;
}

QStringList LinuxWorkspace::command(const QString &desktopEntryPath)
{
    const QHash<QString, QString> keys = readEntry(desktopEntryPath);
    if (keys.value(QStringLiteral("Hidden")) == QLatin1String("true"))
        return {};
    QStringList command = splitExec(keys.value(QStringLiteral("Exec")));
    if (command.isEmpty())
        return {};
    const QString program = resolveProgram(command.first());
    if (program.isEmpty())
        return {};
    command[0] = program;
    return command;
}

namespace {

// The command line of the app's desktop entry; empty when it has none or its program is missing.
QStringList commandFor(const QString &bundleID)
{
    const std::optional<QString> entry = LinuxWorkspace::desktopEntry(bundleID);
    return entry ? LinuxWorkspace::command(*entry) : QStringList();
}

} // namespace

bool LinuxWorkspace::isInstalled(const QString &bundleID) const
{
    return isPlatformApp(bundleID) || !commandFor(bundleID).isEmpty();
}

bool LinuxWorkspace::isRunning(const QString &bundleID) const
{
    if (isPlatformApp(bundleID))
        return true;
    const QStringList line = commandFor(bundleID);
    if (line.isEmpty())
        return false;
    const QString program = QFileInfo(line.first()).canonicalFilePath();
    const QString programName = QFileInfo(line.first()).fileName();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        if (pid.isEmpty() || !pid[0].isDigit())
            continue;
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        if (!exe.isEmpty() && exe == program)
            return true;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly)) {
            const QByteArray first = cmdline.read(4096).split('\0').value(0);
            if (!first.isEmpty() && QFileInfo(QFile::decodeName(first)).fileName() == programName)
                return true;
        }
    }
    return false;
}

bool LinuxWorkspace::launchInBackground(const QString &bundleID)
{
    if (isPlatformApp(bundleID))
        return true;
    const QStringList line = commandFor(bundleID);
    if (line.isEmpty())
        return false;
    return QProcess::startDetached(line.first(), line.mid(1));
}

void LinuxWorkspace::reveal(const QString &path)
{
    const QFileInfo item(path);
    if (path.isEmpty() || !item.exists())
        return;
    const QString absolute = QDir::cleanPath(item.absoluteFilePath());
    // Only ever a folder: an item that is a program or a desktop entry must not be started.
    const QUrl folder = QUrl::fromLocalFile(item.isDir() ? absolute : item.absolutePath());
    const FolderOpener open = openFolder ? openFolder : [](const QUrl &url) { return QDesktopServices::openUrl(url); };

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
