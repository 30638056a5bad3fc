#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>

// One Quillory per user: the running one answers on the session bus, and a second start asks
// it to show its main window instead of starting again.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.pemvar.quillory.Instance")
public:
    static constexpr const char *service = "com.pemvar.quillory";
    static constexpr const char *path = "/com/pemvar/quillory";

    // Serves the bus name; showMain runs for every request to open "main".
    SingleInstance(const QDBusConnection &bus, std::function<void()> showMain, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Whether the name was taken: without a bus, or when another owner holds it, no one can ask.
    bool serving() const { return registered; }

    // Asks the running instance to open "main"; yes when it answered.
    static bool askRunning(const QDBusConnection &bus);

public slots:
    void ShowMain();

private:
    QDBusConnection bus;
    std::function<void()> showMain;
    bool registered = false;
};
