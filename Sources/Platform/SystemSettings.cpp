/*
 * Sends the user to the place where a missing grant can be given. current() hands out the
 * installed settings or, without one, the machine's own, and a link is read as a pane name (its
 * path) and a pane key (its query). LinuxSystemSettings handles the links it has a place for and
 * leaves the rest to the base class, which turns a privacy link into a call of open(). For this
 * desktop open() comes down to revealing a file or folder through Workspace.
 */
#include "SystemSettings.h"

#include "Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>

namespace {

std::atomic<SystemSettings *> installedSystemSettings{nullptr};

// The store itself when it is there, else the deepest folder on its path that is; never
// anything made for the purpose.
QString nearestExisting(const QString &store)
{
    // With only /home/a on disk, the store /home/a/Library/x.db climbs from /home/a/Library to
    // /home/a and returns that. The root is its own parent, which stops the walk when no folder is
    // found; the result is then empty.
    const QFileInfo file(store);
    if (file.exists())
        return file.absoluteFilePath();
    QString folder = file.absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            return {};
        folder = parent;
    }
    return folder;
}

const QString securityPane = QStringLiteral("com.apple.preference.security");

// Starts the desktop entry's program with the arguments; false when the entry or its program is
// not there.
bool startEntry(const QString &bundleID, const QStringList &arguments)
{
    // Just the program is taken from the entry's command; the arguments passed in replace the
    // entry's own. A program that fails to start also gives false, so the caller can try another
    // desktop's.
    const std::optional<QString> entry = LinuxWorkspace::desktopEntry(bundleID);
    const QStringList command = entry ? LinuxWorkspace::command(*entry) : QStringList();
    return !command.isEmpty() && QProcess::startDetached(command.first(), arguments);
}

} // namespace

QString rawValue(PrivacyPane pane)
{
    switch (pane) {
    case PrivacyPane::calendars: return QStringLiteral("Privacy_Calendars");
    case PrivacyPane::reminders: return QStringLiteral("Privacy_Reminders");
    case PrivacyPane::contacts: return QStringLiteral("Privacy_Contacts");
    case PrivacyPane::automation: return QStringLiteral("Privacy_Automation");
    case PrivacyPane::photos: return QStringLiteral("Privacy_Photos");
    case PrivacyPane::allFiles: return QStringLiteral("Privacy_AllFiles");
    }
    return QString();
}

std::optional<PrivacyPane> PrivacyPaneInfo::fromRaw(const QString &text)
{
    for (const PrivacyPane pane : allCases()) {
        if (rawValue(pane) == text)
            return pane;
    }
    return std::nullopt;
}

const QList<PrivacyPane> &PrivacyPaneInfo::allCases()
{
    // fromRaw() searches this list, so a pane missing from it can't be reached by its key.
    static const QList<PrivacyPane> cases{PrivacyPane::calendars, PrivacyPane::reminders, PrivacyPane::contacts,
                                          PrivacyPane::automation, PrivacyPane::photos, PrivacyPane::allFiles};
    return cases;
}

SystemSettings &SystemSettings::current()
{
    if (SystemSettings *settings = installedSystemSettings.load())
        return *settings;
    static LinuxSystemSettings machine;
    return machine;
}

void SystemSettings::install(SystemSettings *settings)
{
    installedSystemSettings.store(settings);
}

// Keeps plain pointers, so the settings must outlive the scope. Nested scopes have to end in
// reverse order, as each puts back what it found.
ScopedSystemSettings::ScopedSystemSettings(SystemSettings &settings) : previous(installedSystemSettings.load())
{
    SystemSettings::install(&settings);
}

ScopedSystemSettings::~ScopedSystemSettings()
{
    SystemSettings::install(previous);
}

void SystemSettings::openLink(const QUrl &link)
{
    if (link.path() != securityPane)
        return;
    if (const std::optional<PrivacyPane> pane = PrivacyPaneInfo::fromRaw(link.query()))
        open(*pane, QString());
}

void LinuxSystemSettings::open(PrivacyPane pane, const QString &store)
{
    // A privacy link that comes through the base class carries an empty store and so ends here
    // without effect.
    if (pane != PrivacyPane::allFiles || store.isEmpty())
        return;
    const QString shown = nearestExisting(store);
    if (!shown.isEmpty())
        Workspace::current().reveal(shown);
}

void LinuxSystemSettings::openLink(const QUrl &link)
{
    const QString pane = link.path();
    if (pane == QLatin1String("com.apple.Notifications-Settings.extension") || pane == QLatin1String("com.apple.preference.notifications")) {
        // KDE's module is tried whenever GNOME's settings did not start, not just when they are
        // absent.
        if (!startEntry(QStringLiteral("org.gnome.Settings"), {QStringLiteral("notifications")}))
            startEntry(QStringLiteral("systemsettings"), {QStringLiteral("kcm_notifications")});
    } else if (pane == QLatin1String("com.apple.LoginItems-Settings.extension")) {
        // The autostart folder may not exist yet; the nearest folder above it is shown then.
        const QString shown = nearestExisting(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart"));
        if (!shown.isEmpty())
            Workspace::current().reveal(shown);
    } else if (link.path() == securityPane && link.query() == rawValue(PrivacyPane::allFiles)) {
        // A link names no store: the folder that holds them all.
        open(PrivacyPane::allFiles, QDir::homePath() + QStringLiteral("/Library"));
    } else {
        SystemSettings::openLink(link);
    }
}

void RecordingSystemSettings::open(PrivacyPane pane, const QString &store)
{
    opened.append({pane, store});
}
