#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The privacy panes where the user grants access; raw values are the panes' keys.
enum class PrivacyPane { calendars, reminders, contacts, automation, photos, allFiles };

QString rawValue(PrivacyPane pane);

namespace PrivacyPaneInfo {
std::optional<PrivacyPane> fromRaw(const QString &text);
const QList<PrivacyPane> &allCases();
}

// Where the user goes to give the app a grant it lacks.
class SystemSettings {
public:
    virtual ~SystemSettings() = default;

    // The machine's own until another is installed.
    static SystemSettings &current();
    // Null puts the machine's own back. Tests use ScopedSystemSettings.
    static void install(SystemSettings *settings);

    // Sends the user where the pane's grant is given. `store` is the file the grant is about (a
    // source's store file), empty when none.
    virtual void open(PrivacyPane pane, const QString &store) = 0;
    // Takes a settings link ("x-apple.systempreferences:" and a pane). A privacy pane's link
    // opens that pane with no store; other panes open nothing unless a subclass has them.
    virtual void openLink(const QUrl &link);
};

// None of the original's panes exist here. Reading all files comes down to whether the store
// under the Library folder can be read, so that store (for a bare link, the Library folder) is
// revealed in the file manager; the other grants are kept by our own platform layers, and
// nothing opens for them. Of the other panes, notifications open the desktop's notification
// settings (GNOME's, else KDE's, when their desktop entries are there) and login items reveal
// the autostart folder.
class LinuxSystemSettings final : public SystemSettings {
public:
    void open(PrivacyPane pane, const QString &store) override;
    void openLink(const QUrl &link) override;
};

// The test double: records every call, opens nothing.
class RecordingSystemSettings final : public SystemSettings {
public:
    struct Opened {
        PrivacyPane pane;
        QString store;
        bool operator==(const Opened &) const = default;
    };

    QList<Opened> opened;

    void open(PrivacyPane pane, const QString &store) override;
};

// Installs settings for one scope and puts the previous ones back after it.
class ScopedSystemSettings {
public:
    explicit ScopedSystemSettings(SystemSettings &settings);
    ~ScopedSystemSettings();
    ScopedSystemSettings(const ScopedSystemSettings &) = delete;
    ScopedSystemSettings &operator=(const ScopedSystemSettings &) = delete;

private:
    SystemSettings *previous;
};
