#include "SystemSettings.h"

#include "Workspace.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>

namespace {

std::atomic<SystemSettings *> installed{nullptr};

// The store itself when it is there, else the deepest folder on its path that is; never
// anything made for the purpose.
QString nearestExisting(const QString &store)
{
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
    static const QList<PrivacyPane> cases{PrivacyPane::calendars, PrivacyPane::reminders, PrivacyPane::contacts,
                                          PrivacyPane::automation, PrivacyPane::photos, PrivacyPane::allFiles};
    return cases;
}

SystemSettings &SystemSettings::current()
{
    if (SystemSettings *settings = installed.load())
        return *settings;
    static LinuxSystemSettings machine;
    return machine;
}

void SystemSettings::install(SystemSettings *settings)
{
    installed.store(settings);
}

ScopedSystemSettings::ScopedSystemSettings(SystemSettings &settings) : previous(installed.load())
{
    SystemSettings::install(&settings);
}

ScopedSystemSettings::~ScopedSystemSettings()
{
    SystemSettings::install(previous);
}

void LinuxSystemSettings::open(PrivacyPane pane, const QString &store)
{
    if (pane != PrivacyPane::allFiles || store.isEmpty())
        return;
    const QString shown = nearestExisting(store);
    if (!shown.isEmpty())
        Workspace::current().reveal(shown);
}

void RecordingSystemSettings::open(PrivacyPane pane, const QString &store)
{
    opened.append({pane, store});
}
