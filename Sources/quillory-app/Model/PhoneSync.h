#pragma once

#include "CloudSync/CloudHold.h"
#include "CloudSync/CloudStatus.h"
#include "MainTask.h"
#include "Model/LaunchOptions.h"
#include "Model/Observed.h"
#include "Model/Source.h"
#include "TaskQueue.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class CloudLink;
class ConnectedApps;
class Defaults;
class Index;
class IndexUpkeep;
class Notices;
class PrivacyGate;
struct Item;

// Phone sync on the app's side: the switches, the one sender while sync is open, the delayed
// push, the status Settings shows, and the hold after an index rebuild that keeps items back
// until their private marks are in place again. It reads and changes much of the model: its
// index, connected apps, private marks, counts and problem sentence.
class PhoneSync : public QObject {
    Q_OBJECT
public:
    using SourceSet = QSet<Source>;

    // What phone sync reads and writes through; the model hands it over.
    struct Services {
        Index &index;
        PrivacyGate &privacy;
        TaskQueue &tasks;
        Defaults &defaults;
        const LaunchOptions &options;
        // The index is the temporary one made because the real index failed to open.
        bool standIn = false;
        // The hold an earlier run left after an index rebuild, when there is one.
        std::optional<CloudHold> hold;
        Notices &notices;
        ConnectedApps &apps;
        IndexUpkeep &upkeep;
        // Ends when the demo attachment files are in place.
        std::function<QCoro::Task<>()> demoFiles;
    };

    explicit PhoneSync(const Services &services, QObject *parent = nullptr);

    // The open sender; present only while sync is open.
    const std::shared_ptr<CloudLink> &cloud() const { return link; }
    // Called once at start with the support folder: reads the switches and opens sync.
    void startCloud(const QString &folder);
    // Restores held marks, then asks for a push after that many seconds; a later call replaces
    // a pending one.
    void scheduleCloudPush(double after);
    // "Show on iPhone" for one app.
    void setShowsOnPhone(Source source, bool on);
    // The names of the apps that go to the phone, each with no-break spaces.
    QStringList phoneApps() const;
    // Takes a status report of the sender.
    void took(const CloudStatus &status);
    // The app's own sentence that a status shows when the sender reports no problem.
    std::optional<QString> keptProblem() const;
    static bool isRelease();
    static bool screenLocked();
    // The "cloud-check: REFUSED: " line for --cloud-check or --cloud-erase in a run that is no
    // demo run; none otherwise.
    static std::optional<QString> demoOnlyRefusal(const LaunchOptions &options);
    // The apps whose records stay held until they have been read again.
    QList<Source> holdWaiting() const;
    bool holdWaitsOnContacts() const;
    // The apps whose Show on iPhone goes off if the user resumes now.
    QList<Source> resumeTurnsOff() const;
    // What Settings says under the sync switch while a hold is in force.
    std::optional<QString> holdNote() const;
    // Marks private again what the apps read again need, from the hold.
    void restoreHeldMarks();
    void resumeAfterRebuild();
    // The hold stops waiting for a person whose mark the user removed.
    void forgetHeldPerson(const QString &id);
    static std::optional<QString> keptLine(qsizetype items, qsizetype people);
    // Keeps phone sync's copy of who is private up to date.
    void keepPeople(const QSet<QString> &people);

    QUILLORY_OBSERVED_PRIVATE(CloudStatus, cloudStatus, setCloudStatus);
    QUILLORY_OBSERVED_CUSTOM(bool, syncOn, setSyncOn) = false;
    QUILLORY_OBSERVED_PRIVATE(bool, syncBusy, setSyncBusy) = false;
    QUILLORY_OBSERVED_PRIVATE(std::optional<CloudHold>, cloudHold, setCloudHold);
    QUILLORY_OBSERVED_PRIVATE(std::optional<QString>, syncOffNote, setSyncOffNote);
    QUILLORY_OBSERVED_PRIVATE(SourceSet, syncOff, setSyncOff);

private:
    friend struct ModelSeam;

    void openSender();
    void retryOpen();
    void demoStatus();
    // The app's items that go to the phone now, by app; none when the private marks can't be
    // read. `withheldFrom` gets the apps some of whose items were left out as private.
    std::optional<QHash<Source, QList<Item>>> phoneItems(SourceSet &withheldFrom);
    MainTask pushTask(double after, std::shared_ptr<CloudLink> sender);
    MainTask turnOffTask(std::shared_ptr<CloudLink> sender);
    MainTask eraseTask(std::shared_ptr<CloudLink> sender);
    // Stores syncOn, with its notice when it changes.
    void storeSyncOn(bool on);
    void saveSyncOff();
    // Ends or saves a changed hold; no when saving it failed.
    bool keepHold(const CloudHold &hold);

    Index &index;
    PrivacyGate &privacy;
    TaskQueue &tasks;
    Defaults &defaults;
    const LaunchOptions &options;
    const bool demo;
    const bool standIn;
    Notices &notices;
    ConnectedApps &apps;
    IndexUpkeep &upkeep;
    const std::function<QCoro::Task<>()> demoFiles;
    std::shared_ptr<CloudLink> link;
    std::optional<QString> turnOffProblem;
    std::optional<QString> cloudFolder;
    std::optional<QStringList> keptPeople;
    // The pending delayed push and retry.
    TaskHandle cloudPush;
    TaskHandle cloudRetry;
    // Observes the screen's unlock while opening sync waits for it.
    QMetaObject::Connection unlockWatch;
};
