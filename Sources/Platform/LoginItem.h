#pragma once

#include <QList>
#include <QString>

#include <optional>

// Whether Quillory starts when the user logs in. Here that is an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/com.pemvar.quillory.desktop; nothing needs the user's approval.
class LoginItem {
public:
    virtual ~LoginItem() = default;

    static LoginItem &current();
    // Replaces the process's login item; null puts the machine's own back. Tests use
    // ScopedLoginItem.
    static void install(LoginItem *item);

    virtual bool enabled() const = 0;
    // Turns the login item on or off; none on success, else why not.
    virtual std::optional<QString> setEnabled(bool on) = 0;
};

// The autostart entry. It is enabled while the file is there, can be read, and does not say
// Hidden=true. Turning on writes the whole entry afresh; turning off removes it.
class AutostartItem final : public LoginItem {
public:
    // The entry's file in `folder`, starting `program`; empty for the user's autostart folder and
    // the running program, each worked out on every call.
    explicit AutostartItem(QString folder = {}, QString program = {});

    QString path() const;
    // The program the entry starts: through the install root's "current" when this copy runs
    // from one, so an update needs no new entry; else this program's own path.
    static QString runningProgram();
    // The whole entry for that program.
    static QByteArray entry(const QString &program);

    bool enabled() const override;
    std::optional<QString> setEnabled(bool on) override;

private:
    QString folder;
    QString program;
};

// The test double: keeps the state, records each request and refuses when told to.
class RecordingLoginItem final : public LoginItem {
public:
    bool on = false;
    // When set, every request fails with it and changes nothing.
    std::optional<QString> refusal;
    QList<bool> requests;

    bool enabled() const override { return on; }
    std::optional<QString> setEnabled(bool wanted) override;
};

class ScopedLoginItem {
public:
    explicit ScopedLoginItem(LoginItem &item);
    ~ScopedLoginItem();
    ScopedLoginItem(const ScopedLoginItem &) = delete;
    ScopedLoginItem &operator=(const ScopedLoginItem &) = delete;

private:
    LoginItem *previous;
};
