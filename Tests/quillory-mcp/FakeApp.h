#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// The application's side of the agent socket, as the bridge tests need it: every request line
// is recorded and answered by the script, on a thread of its own.
class FakeApp {
public:
    // The raw bytes to send back for one request line, or none to hang up without a word.
    using Script = std::function<std::optional<QByteArray>(const QByteArray &line)>;

    static std::optional<QByteArray> echo(const QByteArray &line);

    explicit FakeApp(QString path, Script script = echo);
    ~FakeApp();
    FakeApp(const FakeApp &) = delete;
    FakeApp &operator=(const FakeApp &) = delete;

    bool listening() const { return listener >= 0; }
    QList<QByteArray> lines() const;
    int connections() const;
    // Hangs up on every client, as an application that quit or hid would.
    void hangUp();

private:
    void run();

    QString path;
    Script script;
    int listener = -1;
    int wake = -1;
    std::thread thread;
    mutable std::mutex mutex;
    QList<QByteArray> seen;
    int accepted = 0;
    bool hangUpRequested = false;
};
