#pragma once

#include "Clock.h"
#include "InstallRoot.h"
#include "UpdateDriver.h"
#include "UpdateError.h"
#include "UpdateFeed.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class Defaults;
class UpdateFetch;

// Quillory's own updater: reads the signed feed, downloads the newest version bound to its
// signed length and SHA-256, unpacks it into the install root's staging folder, makes it current
// and ends the application, starting the new copy when the delegate lets it. It shows and asks
// everything through its driver and is told the application's wishes by its delegate. One run
// at a time; main thread only.
class Updater : public QObject {
    Q_OBJECT
public:
    static constexpr double standardInterval = 86400;

    // What start needs: the bundle information and the install root of this copy.
    struct Setup {
        InstallRoot root;
        // Ed25519, 32 raw bytes ("QuilloryUpdateKey", base64).
        QByteArray publicKey;
        // "QuilloryFeedURL"; the delegate may name another.
        QString feedAddress;
        QString version;
        QString shortVersion;
        // Seconds between scheduled checks ("QuilloryUpdateInterval").
        double interval = standardInterval;
        // The arguments the new copy is started with, the program path left out.
        QStringList relaunchArguments;
    };

    // The setup of this process, or why it cannot update itself.
    static std::variant<Setup, UpdateError> setupOfThisProcess();

    Updater(UpdateDriver &driver, UpdaterDelegate &delegate, Defaults &defaults, QObject *parent = nullptr);
    // Ends the run under way and removes its staging folder; an unpacking is stopped and waited
    // for first, for a few seconds at most.
    ~Updater() override;

    // Takes the setup and starts the schedule; an error when the copy cannot update itself
    // (the install root is not safe, there is no key). Once only.
    std::optional<UpdateError> start(Setup setup);
    // A check the user asked for; while a run is under way the driver is brought forward.
    void checkForUpdates();
    bool busy() const { return run != nullptr; }
    const Setup &setup() const { return settings; }

    // How the application ends after an install (status 0); QCoreApplication::exit unless set.
    void setLeave(std::function<void(int status)> leave);

private:
    struct Run;
    enum class Stage { checking, found, downloading, extracting, ready, installed };

    void scheduled();
    void begin(UpdaterDelegate::CheckKind kind);
    void readFeed(const QUrl &address);
    void checked(const QUrl &address, const QByteArray &feed, const QByteArray &signature);
    void chose(quint64 id, UpdateChoice choice);
    void download();
    void extract();
    void extracted(quint64 id, const std::optional<UpdateError> &error);
    void install(quint64 id, UpdateChoice choice);
    // Starts the new copy when again, then ends this one.
    void finish(bool again);
    void fail(const UpdateError &error);
    void end();
    // The action of the run with id, dropped once that run is over; every callback handed to the
    // driver goes through it, so a late answer reaches nothing.
    UpdateDriver::Action guarded(quint64 id, std::function<void()> action);

    UpdateDriver &driver;
    UpdaterDelegate &delegate;
    Defaults &defaults;
    Setup settings;
    bool started = false;
    bool asking = false;
    QNetworkAccessManager network;
    std::optional<Clock::TimerId> schedule;
    std::unique_ptr<Run> run;
    quint64 nextRun = 1;
    std::function<void(int)> leave;
};
