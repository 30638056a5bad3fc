// Phone sync on the app's side: the switches, opening the one sender, the delayed push and the
// status the Settings page shows.
#include "Model/PhoneSync.h"

#include "Agent/PrivateFolder.h"
#include "BundleInfo.h"
#include "Clock.h"
#include "CloudSync/Cloud.h"
#include "CloudSync/CloudSender.h"
#include "Connectors/Background.h"
#include "Defaults.h"
#include "Index/Index.h"
#include "Index/QuilloryPaths.h"
#include "Model/CloudLink.h"
#include "Model/ConnectedApps.h"
#include "Model/Handles.h"
#include "Model/PrivacyGate.h"
#include "Model/UserText.h"
#include "ScreenLock.h"
#include "Thumbs/Thumbs.h"

#include <QDir>
#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const QString syncOnKey = QStringLiteral("sync.on");
// Holds the raw names of the sources switched off, so a source missing from the list is on.
const QString syncOffKey = QStringLiteral("sync.off");

const QString waitsForUnlock = QStringLiteral("Sync starts when this Mac is unlocked.");
const QString cantReadFiles = QStringLiteral("Quillory can't read its sync files yet. It tries again each minute.");
const QString cantReachICloud = QStringLiteral("This copy of Quillory can't reach iCloud.");
const QString copyStays =
    QStringLiteral("Quillory can't read its sync files yet, so the copy in iCloud stays. Try again in a moment.");
const QString offline = QStringLiteral("Couldn't reach iCloud to remove the copy there. Try again when you're online.");
const QString deletedNote =
    QStringLiteral("Sync turned off because Quillory's copy was deleted in iCloud settings. Turn it on to send again.");
const QString waitsForIndex = QStringLiteral("Sync waits until Quillory can open its index. Your iPhone keeps what it has.");
const QString rebuilt = QStringLiteral(
    "Quillory rebuilt its index, so nothing goes to your iPhone until you choose Resume sync. Connect your apps first, "
    "Contacts too, so their private marks come back first. An app whose marks can't come back stays off for iPhone.");
const QString marksUnreadable =
    QStringLiteral("Quillory couldn't read your private marks, so nothing goes to your iPhone until it can.");

// Seconds between a change and its push, and after a per-app switch.
constexpr double afterChange = 3;
// Each schedule replaces the waiting push: a switch flipped 1 s after a change brings the push
// forward to 0.5 s from the switch, instead of the 2 s still left.
constexpr double afterSwitch = 0.5;
constexpr double retryEvery = 60;
// A demo run shows its copy as sent this long ago.
constexpr double demoSentAgo = 120;

// The check switches' lines leave at once: whoever runs the check reads them as they come.
void checkLine(const QString &text)
{
    const QByteArray line = (QStringLiteral("cloud-check: ") + text).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

// A list of texts as the platform writes one: ["a", "b"].
QString textList(const QList<Source> &sources)
{
    QStringList quoted;
    for (Source source : sources)
        quoted.append(QLatin1Char('"') + rawValue(source) + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

CloudStatus problemStatus(const std::optional<QString> &problem)
{
    // Starts from an empty status, so the counts and times shown before go along with the old
    // problem.
    CloudStatus status;
    status.problem = problem;
    return status;
}

bool privateBy(const Item &item, const QSet<QString> &ids, const QSet<QString> &keys)
{
    if (ids.contains(item.id))
        return true;
    // One marked handle is enough to make an item private. Both sides are compared as Handles::key
    // gives them, phoneItems having made the keys the same way, so raw handles must not be passed
    // in.
    return !keys.isEmpty() && std::any_of(item.handles.cbegin(), item.handles.cend(),
                                          [&](const QString &handle) { return keys.contains(Handles::key(handle)); });
}

// A first-run check runs on a scratch support folder, the only run that overrides it: such a run
// never syncs, so its scratch index never reaches the user's copy in the cloud.
bool heldForCheck()
{
    return QuilloryPaths::override().has_value();
}

} // namespace

std::optional<QString> PhoneSync::demoOnlyRefusal(const LaunchOptions &options)
{
    if (options.demo)
        return std::nullopt;
    // The first option given is the one named: with both, the refusal speaks of --cloud-check.
    for (const auto &[given, option] : {std::pair(options.cloudCheck, QStringLiteral("--cloud-check")),
                                        std::pair(options.cloudErase, QStringLiteral("--cloud-erase"))}) {
        if (given)
            return QStringLiteral("cloud-check: REFUSED: ") + option +
                   QStringLiteral(" runs only with --demo, so a check never sends or erases the real copy in iCloud.");
    }
    return std::nullopt;
}

PhoneSync::PhoneSync(const Services &services, QObject *parent)
    : QObject(parent), index(services.index), privacy(services.privacy), tasks(services.tasks),
      defaults(services.defaults), options(services.options), demo(services.options.demo), standIn(services.standIn),
      notices(services.notices), apps(services.apps), upkeep(services.upkeep), demoFiles(services.demoFiles)
{
    setCloudHold(services.hold);
}

// Has to run before a sender can open, since openSender returns while the folder is unset. It
// reads the switches from the launch options in a demo run and from the defaults otherwise, and
// opens the sender last, when they are in place.
void PhoneSync::startCloud(const QString &folder)
{
    cloudFolder = folder;
    QSet<QString> people;
    for (const QString &id : privacy.privateIDs()) {
        // Marks on other sources' items are left out: "contacts:7" is passed on, an id with
        // another prefix is not.
        if (id.startsWith(QLatin1String("contacts:")))
            people.insert(id);
    }
    keepPeople(people);
    if (heldForCheck()) {
        // setSyncOn would return early in a check run, so the value is stored directly.
        storeSyncOn(false);
        return;
    }

    if (demo) {
        SourceSet off;
        for (const QString &word : options.syncOff) {
            if (const std::optional<Source> source = SourceInfo::fromRaw(word))
                off.insert(*source);
        }
        setSyncOff(off);
        storeSyncOn(options.sync != QStringLiteral("off"));
        // These runs open the sender even when the options turn sync off, as openSender doesn't
        // look at the switch.
        if (options.cloudCheck || options.cloudErase) {
            const std::optional<QString> environment = Cloud::environment();
            // openSender makes the same test but falls back to the demo status; a check run has to
            // end with a failing exit code instead.
            if (!Cloud::demoMaySend(environment)) {
                checkLine(QStringLiteral("REFUSED: this copy is signed for iCloud ") + environment.value_or(QStringLiteral("unknown")) +
                          QStringLiteral(", where the real sync lives. Demo sends need a Development build."));
                // Nothing of the run has started yet that an orderly end would have to finish.
                std::_Exit(2);
            }
            openSender();
        } else {
            demoStatus();
        }
        return;
    }

    SourceSet off;
    for (const QVariant &word : defaults.list(syncOffKey).value_or(QVariantList())) {
        // Entries that are no text or name no source are skipped here, and are gone from the
        // stored list after the next saveSyncOff.
        if (word.typeId() != QMetaType::QString)
            continue;
        if (const std::optional<Source> source = SourceInfo::fromRaw(word.toString()))
            off.insert(*source);
    }
    setSyncOff(off);
    // Without a stored choice sync starts on in a release build and off in others.
    storeSyncOn(defaults.boolean(syncOnKey).value_or(isRelease()));
    if (syncOn())
        openSender();
}

// Makes the one sender and connects it, or sets a status that tells why there is none. It does
// nothing without a folder, with a sender already open or in a first-run check, so callers may
// call it repeatedly; they test link afterwards to learn the outcome.
void PhoneSync::openSender()
{
    if (!cloudFolder || link || heldForCheck())
        return;
    QString name = QStringLiteral("cloud");
    if (demo) {
        if (!Cloud::demoMaySend(Cloud::environment())) {
            demoStatus();
            return;
        }
        name = QStringLiteral("cloud-demo");
    }
    const QString folder = QDir(*cloudFolder).filePath(name);
    // A folder that can't be made shows when the sender can't be made on it.
    PrivateFolder::make(folder);
    const std::shared_ptr<CloudLink> sender = CloudLink::open(folder);
    if (!sender) {
        // Waiting can help an entitled copy, whose files may become readable, so it tries again. A
        // copy without the entitlement gets its message and no retry.
        if (Cloud::entitled()) {
            setCloudStatus(problemStatus(screenLocked() ? waitsForUnlock : cantReadFiles));
            retryOpen();
        } else {
            setCloudStatus(problemStatus(cantReachICloud));
        }
        return;
    }

    // An open sender ends both ways of retrying, the timer and the unlock watch. The caller may be
    // the retry task itself, which has nothing left to do after this call.
    cloudRetry.cancel();
    if (unlockWatch) {
        disconnect(unlockWatch);
        unlockWatch = {};
    }
    // Running tasks share ownership of the sender, so it may outlive this object; its callbacks
    // then find the pointer null and do nothing.
    const QPointer<PhoneSync> self(this);
    sender->setOnStatus([self](const CloudStatus &status) {
        if (self)
            self->took(status);
    });
    sender->setOnWantsPlan([self] {
        if (self)
            self->scheduleCloudPush(afterChange);
    });
    // Set before the push is scheduled below, because scheduleCloudPush returns without a link.
    link = sender;
    setCloudStatus(sender->currentStatus().keeping(keptProblem()));
    // The task captures the sender and not this object, which keeps the sender alive through the
    // check even if link is reset meanwhile.
    tasks.start([sender]() -> MainTask {
        try {
            QCoro::Task<> checking = sender->checkAccount();
            co_await std::move(checking);
        } catch (const std::exception &) {
            // The sender reports what it found through its status.
        }
    });
    if (demo && options.cloudErase) {
        // Busy is set before the erase starts, so a plan the sender asks for meanwhile schedules
        // no push until eraseTask clears it.
        setSyncBusy(true);
        tasks.start([this, sender] { return eraseTask(sender); });
        return;
    }
    scheduleCloudPush(afterChange);
}

// Tries again after 60 s or at the unlock, whichever comes first. Both look at the switch and the
// link again, since either may have changed in the wait. A failed try comes back here through
// openSender and starts the next wait, while the unlock watch is made once and kept until a sender
// opens.
void PhoneSync::retryOpen()
{
    cloudRetry.cancel();
    cloudRetry = tasks.start([this]() -> MainTask {
        if (!co_await Tasks::sleep(retryEvery))
            co_return;
        if (syncOn() && !link)
            openSender();
    });
    if (!unlockWatch) {
        unlockWatch = connect(&ScreenLock::current(), &ScreenLock::unlocked, this, [this] {
            if (syncOn() && !link)
                openSender();
        });
    }
}

void PhoneSync::took(const CloudStatus &status)
{
    // Read before the new status replaces it, so that only the step from not deleted to deleted
    // turns sync off; a status that repeats the flag does nothing more.
    const bool wasDeleted = cloudStatus().deletedInSettings;
    setCloudStatus(status.keeping(keptProblem()));
    if (status.deletedInSettings && !wasDeleted && syncOn() && !syncBusy()) {
        // Turning off leaves this note in place; setSyncOn clears it when sync is turned on again.
        setSyncOffNote(deletedNote);
        setSyncOn(false);
    }
}

// The problems the sender knows nothing of, laid over each status it reports. The first that holds
// wins: a failed turn-off hides the index and the rebuild messages, and stays until the next
// turn-off begins.
std::optional<QString> PhoneSync::keptProblem() const
{
    if (turnOffProblem)
        return turnOffProblem;
    if (standIn)
        return waitsForIndex;
    if (cloudHold() && cloudHold()->paused)
        return rebuilt;
    return std::nullopt;
}

void PhoneSync::scheduleCloudPush(double after)
{
    // Comes before the guards, so it is called even when no push can start, as without a sender or
    // while the hold is paused.
    restoreHeldMarks();
    if (!link || syncBusy() || standIn || (cloudHold() && cloudHold()->paused))
        return;
    // Replacing the waiting push folds a run of changes: three of them 1 s apart with a 3 s wait
    // make one push, 3 s after the last.
    cloudPush.cancel();
    cloudPush = tasks.start([this, after, sender = link] { return pushTask(after, sender); });
}

// Gathers by source the items that may go to the phone. Sources that aren't connected, are
// switched off or still lack their restored marks get no entry. No result at all means that the
// private marks couldn't be read, and the caller must then send nothing.
std::optional<QHash<Source, QList<Item>>> PhoneSync::phoneItems(SourceSet &withheldFrom)
{
    // Read again here, where a failure shows: marks taken for none would send every private item.
    QSet<QString> ids;
    QSet<QString> keys;
    try {
        ids = index.privateIDs();
        const QSet<QString> handles = index.privateHandles();
        keys = Handles::keys(QStringList(handles.cbegin(), handles.cend()));
    } catch (const IndexError &) {
        return std::nullopt;
    }
    const QList<Source> unrestored = cloudHold() ? cloudHold()->unrestored() : QList<Source>();
    QHash<Source, QList<Item>> items;
    for (Source source : Cloud::travelling()) {
        if (!apps.connected().contains(source) || syncOff().contains(source) || unrestored.contains(source))
            continue;
        QList<Item> kept;
        for (const Item &item : index.all(source)) {
            // The source is noted even if one item is held back, so the plan can tell items
            // withheld as private from items that are gone from the index.
            if (privateBy(item, ids, keys))
                withheldFrom.insert(source);
            else
                kept.append(item);
        }
        // A source whose items are all private still gets an entry, an empty list, unlike the
        // sources skipped above.
        items.insert(source, kept);
    }
    return items;
}

// Waits, gathers the items, makes the plan in the background and hands it to the sender. State
// read before a wait may be out of date after it, so the marks are restored again and cancelling
// and syncBusy are checked again along the way.
MainTask PhoneSync::pushTask(double after, std::shared_ptr<CloudLink> sender)
{
    if (!co_await Tasks::sleep(after))
        co_return;
    // The thumbnails are made from the attachment files, which a demo run writes after start.
    QCoro::Task<> files = demoFiles();
    co_await std::move(files);
    restoreHeldMarks();
    SourceSet withheldFrom;
    const std::optional<QHash<Source, QList<Item>>> items = phoneItems(withheldFrom);
    if (!items) {
        // Changes only the problem of the current status, so the count and the time of the last
        // send stay on show.
        CloudStatus status = cloudStatus();
        status.problem = marksUnreadable;
        setCloudStatus(status);
        co_return;
    }
    const CloudLedger ledger = sender->ledgerSnapshot();
    // The work gets its own copies of the items, the ledger and the withheld sources, so changes
    // to the index or the switches can't reach it halfway.
    QCoro::Task<CloudPlan> making = Background::run([items = *items, ledger, withheldFrom] {
        return CloudPlan::make(Thumbs::fill(items), ledger, withheldFrom);
    });
    const CloudPlan plan = co_await std::move(making);
    // While the plan was made a newer push may have cancelled this one, or a turn-off may have
    // begun; pushing now would hand over an old plan or work against the removal.
    if (Tasks::isCancelled() || syncBusy())
        co_return;
    sender->push(plan);
    // Only a demo run counts and sends by itself: a real one leaves sending to the engine.
    if (!demo || !options.cloudCheck)
        co_return;
    // Counts what phoneItems let through, so private items are not in the number.
    qsizetype count = 0;
    for (const QList<Item> &list : *items)
        count += list.size();
    checkLine(QString::number(count) + QStringLiteral(" items, ") + QString::number(plan.saves.size()) +
              QStringLiteral(" to save, ") + QString::number(plan.deletes.size()) + QStringLiteral(" to delete, held ") +
              textList(plan.held));
    std::optional<QString> failure;
    try {
        QCoro::Task<> sending = sender->send();
        co_await std::move(sending);
    } catch (const std::exception &error) {
        failure = userText(error);
    }
    if (failure)
        checkLine(QStringLiteral("send failed ") + *failure);
    else
        checkLine(QStringLiteral("sent, server holds ") + QString::number(sender->currentStatus().held));
}

// Turning on takes effect at once. Turning off first has the sender remove the copy in iCloud, and
// syncOn stays true until turnOffTask succeeds. A request is dropped while another is under way.
void PhoneSync::setSyncOn(const bool &on)
{
    if (on == syncOn() || syncBusy() || heldForCheck())
        return;
    // A demo run keeps the switch in memory and leaves the defaults alone.
    if (demo) {
        storeSyncOn(on);
        if (on)
            demoStatus();
        return;
    }
    if (on) {
        defaults.set(syncOnKey, true);
        setSyncOffNote(std::nullopt);
        storeSyncOn(true);
        openSender();
        return;
    }
    if (!link) {
        // The copy in iCloud can only be removed through a sender.
        if (Cloud::entitled())
            openSender();
        // Tested again because openSender may just have set it. An entitled copy still without a
        // sender keeps sync on and says that the copy stays; one without the entitlement has no
        // way to remove anything and simply turns off.
        if (!link) {
            if (Cloud::entitled()) {
                setCloudStatus(problemStatus(copyStays));
                return;
            }
            defaults.set(syncOnKey, false);
            storeSyncOn(false);
            setCloudStatus(CloudStatus{});
            return;
        }
    }
    // From here until turnOffTask ends, setSyncOn ignores requests, pushes aren't scheduled and a
    // push already making its plan drops it. The one still waiting is cancelled below.
    setSyncBusy(true);
    turnOffProblem.reset();
    cloudPush.cancel();
    tasks.start([this, sender = link] { return turnOffTask(sender); });
}

MainTask PhoneSync::turnOffTask(std::shared_ptr<CloudLink> sender)
{
    std::optional<QString> failure;
    try {
        QCoro::Task<> turning = sender->turnOff();
        co_await std::move(turning);
    } catch (const CloudSender::ZoneDeleteRefused &refused) {
        // A refused delete brings its own message; other failures are told as being offline,
        // whatever their cause.
        failure = refused.message();
    } catch (const std::exception &) {
        failure = offline;
    }
    if (failure) {
        // Kept apart from the status as well, so that the sender's next report doesn't wipe the
        // message. The link and the switch stay as they were, and turning off can be tried again.
        turnOffProblem = failure;
        CloudStatus status = cloudStatus();
        status.problem = failure;
        setCloudStatus(status);
    } else {
        if (link == sender)
            link.reset();
        setCloudStatus(CloudStatus{});
        // setSyncOn would return here, since syncBusy is still set.
        storeSyncOn(false);
        defaults.set(syncOnKey, false);
    }
    // Cleared first, because scheduleCloudPush returns while it is set. After a failure sending
    // goes on; after a success the link is gone and nothing is scheduled.
    setSyncBusy(false);
    scheduleCloudPush(afterChange);
}

// Removes the demo copy as turnOffTask does the real one, but reports on standard output and
// leaves the switch, the status and the defaults alone.
MainTask PhoneSync::eraseTask(std::shared_ptr<CloudLink> sender)
{
    std::optional<QString> failure;
    try {
        QCoro::Task<> turning = sender->turnOff();
        co_await std::move(turning);
    } catch (const std::exception &error) {
        failure = userText(error);
    }
    if (failure) {
        checkLine(QStringLiteral("erase failed ") + *failure);
    } else {
        if (link == sender)
            link.reset();
        checkLine(QStringLiteral("erased"));
    }
    setSyncBusy(false);
    scheduleCloudPush(afterChange);
}

void PhoneSync::storeSyncOn(bool on)
{
    // Stores and signals without the guards and side effects of setSyncOn, for start-up and for a
    // turn-off that has finished.
    assignObserved(*this, syncOnValue, on, &PhoneSync::syncOnChanged);
}

void PhoneSync::setShowsOnPhone(Source source, bool on)
{
    SourceSet off = syncOff();
    if (on)
        off.remove(source);
    else
        off.insert(source);
    // Stored first, since saveSyncOff, demoStatus and the push that follows read the set from
    // syncOff.
    setSyncOff(off);
    if (!demo)
        saveSyncOff();
    else if (!link)
        demoStatus();
    scheduleCloudPush(afterSwitch);
}

void PhoneSync::saveSyncOff()
{
    if (demo)
        return;
    QStringList words;
    for (Source source : syncOff())
        words.append(rawValue(source));
    // Sorted so that the same choice is stored the same way, whatever order the set gives.
    words.sort();
    defaults.set(syncOffKey, words);
}

QStringList PhoneSync::phoneApps() const
{
    QStringList names;
    for (Source source : Cloud::travelling()) {
        // The no-break space keeps a name of two words together when the list of apps wraps.
        if (apps.connected().contains(source) && !syncOff().contains(source))
            names.append(appName(source).replace(QLatin1Char(' '), QChar(0x00A0)));
    }
    return names;
}

// Works out a status as if the copy had been sent: connected sources with 12 and 30 items, neither
// switched off, give 42 held. It is a snapshot, so setShowsOnPhone calls it again after a switch
// when there is no sender.
void PhoneSync::demoStatus()
{
    CloudStatus status;
    for (Source source : Cloud::travelling()) {
        if (!apps.connected().contains(source) || syncOff().contains(source))
            continue;
        // The model's count of the source, less what is private: no item is read again.
        status.held += apps.itemCounts().value(source);
    }
    status.lastSent = Clock::current().now().adding(-demoSentAgo);
    setCloudStatus(status);
}

bool PhoneSync::isRelease()
{
    // A channel text other than exactly "release" counts as no release, and sync then waits for
    // the user's choice.
    return BundleInfo::text(QStringLiteral("QuilloryChannel")) == QStringLiteral("release");
}

bool PhoneSync::screenLocked()
{
    // Chooses between two messages in openSender; the retry starts either way.
    return ScreenLock::current().locked();
}

#include "moc_PhoneSync.cpp"
