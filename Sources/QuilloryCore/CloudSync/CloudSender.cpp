/*
 * Sends the chosen items to the iCloud zone and keeps a ledger on disk of what the server holds or
 * may hold. A plan given to push fills a map of waiting saves and queues their names; the engine
 * then asks for batches, and its answers move entries from waiting to in flight to confirmed, or
 * back into the queue. One lock guards that shared state, because plans and engine events can
 * arrive on different threads; handlers are called later through the application's event loop. The
 * ledger is written before a batch is handed over and again after its answer. Turning off deletes
 * the zone first and forgets the local state only once the zone is gone.
 */
#include "CloudSync/CloudSender.h"

#include "Clock.h"
#include "CloudAccount.h"
#include "CloudSync/Cloud.h"
#include "CloudSync/SyncFile.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QUuid>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(cloudLog, "com.pemvar.quillory.cloud", QtInfoMsg)

using Cloud::text;

// Words for a zone delete that failed. Without an error the switch runs on 0 and ends in the
// general sentence, so callers may pass none when the cause isn't known.
QString refusal(const std::optional<CloudError> &error)
{
    switch (error ? error->code() : 0) {
    case CloudError::networkUnavailable:
    case CloudError::networkFailure:
        return text("Couldn't reach iCloud to remove the copy there. Try again when you're online.");
    case CloudError::notAuthenticated:
        return text("Sign in to iCloud on this Mac, then turn this off again to remove the copy there.");
    case CloudError::managedAccountRestricted:
        return text("iCloud is restricted on this Mac, so Quillory can't remove the copy there.");
    default:
        return text("iCloud didn't remove the copy there. Try again in a moment.");
    }
}

PendingRecordZoneChange saveChange(const QString &name)
{
    return {PendingRecordZoneChange::Kind::saveRecord, name};
}

// The kind is ignored on purpose: a waiting save of the zone counts as much as a waiting delete
// when dropZone looks for unfinished work.
bool isZoneChange(const PendingDatabaseChange &change)
{
    return change.zoneName == Cloud::zoneName;
}

} // namespace

CloudSender::ZoneDeleteRefused::ZoneDeleteRefused(std::optional<CloudError> error)
    : TextError(refusal(error)), error(std::move(error))
{
}

// An empty writer is replaced by one that saves the ledger to the path, so saveLedger can call it
// without a check.
CloudSender::CloudSender(const QString &folder, LedgerWriter writeLedger)
    : files{folder}, writeLedger(writeLedger ? std::move(writeLedger) : [](const CloudLedger &ledger, const QString &path) {
          return ledger.save(path);
      })
{
}

CloudSender::~CloudSender()
{
    // The engine's thread ends before the state it calls into goes.
    engine.reset();
}

// Returns null when the build isn't entitled or the files can't be opened. The sender has to live
// in a shared pointer, since tell takes a weak pointer to it.
std::shared_ptr<CloudSender> CloudSender::make(const QString &folder, SyncEngine::Mode mode, LedgerWriter writeLedger)
{
    if (!Cloud::entitled())
        return nullptr;
    std::shared_ptr<CloudSender> sender(new CloudSender(folder, std::move(writeLedger)));
    const std::optional<CloudOpening> opening = sender->files.open();
    if (!opening)
        return nullptr;
    const SyncFile::Read stored = SyncFile::read(sender->files.sent());
    const std::optional<CloudLedger> read = stored.bytes ? CloudLedger::fromJson(QJsonDocument::fromJson(*stored.bytes).object())
                                                         : std::nullopt;
    // A missing ledger and one that can't be read both become an empty one here; dropOld below
    // depends on `read`, which still tells them apart from a ledger that was read.
    CloudLedger ledger = read.value_or(CloudLedger{});
    bool newZone = opening->step == CloudOpening::Step::newZone;
    // Resuming without the ledger would leave records on the server that no plan deletes, private
    // ones among them: the zone goes, and a new one starts from nothing.
    const bool dropOld = !newZone && !read;
    // A new zone holds none of the old records, so nothing in the ledger may count as confirmed.
    if (newZone)
        ledger = ledger.unconfirmed();
    // Ledger, status and tag are set before the engine is built, because the engine is given the
    // sender as its delegate and resumes from the stored state.
    sender->ledger = ledger;
    sender->status.held = ledger.confirmed();
    sender->generation = opening->tag;
    sender->engine = std::make_unique<SyncEngine>(opening->state, *sender, mode);
    if (dropOld) {
        SyncEngine &engine = *sender->engine;
        // Old zone changes go first, so that the queue holds only the delete, followed by the zone
        // save that newZone adds below.
        engine.removePendingDatabaseChanges(engine.pendingDatabaseChanges());
        engine.addPendingDatabaseChanges({{PendingDatabaseChange::Kind::deleteZone, Cloud::zoneName}});
        newZone = true;
    }
    if (newZone) {
        QMutexLocker locker(&sender->lock);
        sender->newZone(newTag(), *sender->engine);
    }
    return sender;
}

// Gives each zone a fresh random tag. The receiver compares tags, so a new one is what makes it
// read the whole zone again.
QString CloudSender::newTag()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

void CloudSender::setOnStatus(std::function<void(const CloudStatus &)> handler)
{
    QMutexLocker locker(&lock);
    statusHandler = std::move(handler);
}

void CloudSender::setOnWantsPlan(std::function<void()> handler)
{
    QMutexLocker locker(&lock);
    planHandler = std::move(handler);
}

CloudStatus CloudSender::currentStatus() const
{
    QMutexLocker locker(&lock);
    return status;
}

CloudLedger CloudSender::ledgerSnapshot() const
{
    QMutexLocker locker(&lock);
    return ledger;
}

// Called with the lock held, because it reads the ledger. False means the file wasn't written, and
// the callers turn that into a problem in the status.
bool CloudSender::saveLedger()
{
    return writeLedger(ledger, files.sent());
}

// Called with the lock held. Does nothing while turning off, after stopping, or once the zone was
// deleted in the settings, so that a late event can't bring back a zone that was removed. The tag
// itself isn't queued, only its record name; nextRecordZoneChangeBatch fills in the tag held at
// that moment.
void CloudSender::newZone(const QString &tag, SyncEngine &engine)
{
    if (turningOff || stopped || status.deletedInSettings)
        return;
    generation = tag;
    files.startZone(tag, ledger);
    engine.addPendingDatabaseChanges({{PendingDatabaseChange::Kind::saveZone, Cloud::zoneName}});
    engine.addPendingRecordZoneChanges({saveChange(Cloud::generationName)});
}

// Queued even when called from the main thread, so a handler runs after the caller has returned
// and can call back into the sender without meeting a held lock.
void CloudSender::tell(std::function<void()> call)
{
    // Only while the sender lives: whoever set the handler may have gone with it before the call
    // comes round.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = weak_from_this(), call = std::move(call)] {
            if (const std::shared_ptr<CloudSender> self = weak.lock())
                call();
        },
        Qt::QueuedConnection);
}

// Takes the lock itself, so call it after releasing yours. The handler gets the status as it was
// now, not as it is when the call comes round.
void CloudSender::announce()
{
    std::function<void(const CloudStatus &)> handler;
    CloudStatus copy;
    {
        QMutexLocker locker(&lock);
        copy = status;
        handler = statusHandler;
    }
    if (handler)
        tell([handler, copy] { handler(copy); });
}

// Takes the lock itself, like announce. After turnOff has stopped the sender no plan is asked for.
void CloudSender::wantPlan()
{
    std::function<void()> handler;
    {
        QMutexLocker locker(&lock);
        if (!stopped)
            handler = planHandler;
    }
    if (handler)
        tell(std::move(handler));
}

QString CloudSender::words(const CloudError &error)
{
    switch (error.code()) {
    case CloudError::networkUnavailable:
    case CloudError::networkFailure:
        return text("Offline. Sends when you're back online.");
    case CloudError::quotaExceeded:
        return text("Your iCloud storage is full.");
    case CloudError::notAuthenticated:
        return text("Sign in to iCloud on this Mac to send to your iPhone.");
    default:
        return text("iCloud said no (%1). Quillory tries again by itself.").arg(error.code());
    }
}

// Takes over a plan: the contents wait in `pending`, while the engine's queue gets just names and
// asks for the contents when it builds a batch. The ledger marks are written before the deletes
// are queued.
void CloudSender::push(const CloudPlan &plan)
{
    if (!engine || plan.isEmpty())
        return;
    bool owed = false;
    bool written = true;
    {
        QMutexLocker locker(&lock);
        if (status.deletedInSettings)
            return;
        // A newer save of the same name replaces the waiting one, so only the latest content is
        // sent.
        for (auto it = plan.saves.cbegin(); it != plan.saves.cend(); ++it)
            pending.insert(it.key(), it.value());
        bool marked = false;
        for (const QString &name : plan.deletes) {
            // A delete withdraws the waiting save too. If its name is still queued as a save, the
            // batch finds no content for it and drops it.
            pending.remove(name);
            // Marked before it goes, so a rebuild meanwhile never takes the record for one the
            // phone keeps.
            const auto entry = ledger.sent.find(name);
            if (entry != ledger.sent.end() && entry->digest != CloudLedger::deletingDigest) {
                entry->digest = CloudLedger::deletingDigest;
                marked = true;
            }
        }
        if (marked)
            written = saveLedger();
        if (!written)
            status.problem = cantSave;
        // Set when a remade zone went missing again before a record was saved. This plan pays the
        // debt with one more zone, and the flag is cleared so that the next plan doesn't make
        // another.
        owed = zoneOwed;
        zoneOwed = false;
        if (owed)
            newZone(newTag(), *engine);
    }
    // Hash keys come in no fixed order; sorting makes the queue order the same for the same plan.
    QStringList saves = plan.saves.keys();
    std::sort(saves.begin(), saves.end());
    QList<PendingRecordZoneChange> changes;
    for (const QString &name : saves)
        changes.append(saveChange(name));
    for (const QString &name : plan.deletes)
        changes.append({PendingRecordZoneChange::Kind::deleteRecord, name});
    engine->addPendingRecordZoneChanges(changes);
    if (!plan.held.isEmpty()) {
        QStringList held;
        for (Source source : plan.held)
            held.append(rawValue(source));
        qCInfo(cloudLog, "held deletions for %s", qPrintable(held.join(QLatin1Char(','))));
    }
    // Waits until here because announce takes the lock again.
    if (!written)
        announce();
}

QCoro::Task<void> CloudSender::send()
{
    if (!engine)
        co_return;
    co_await SyncEngine::wait(engine->send());
}

QCoro::Task<void> CloudSender::checkAccount()
{
    const CloudAccount::Reading reading = CloudAccount::read();
    // An unknown answer leaves the last known sign-in state as it was, rather than showing the
    // user as signed out.
    if (reading.status == CloudAccount::Status::couldNotDetermine)
        co_return;
    {
        QMutexLocker locker(&lock);
        status.signedIn = reading.status == CloudAccount::Status::available;
    }
    announce();
}

// Builds the next batch from the queued names, then records its saves in the ledger before handing
// it over. Returns none after stopping, or when the ledger can't be written, so that nothing goes
// out unrecorded.
std::optional<SyncEngineDelegate::Batch> CloudSender::nextRecordZoneChangeBatch(SyncEngine &engine)
{
    {
        QMutexLocker locker(&lock);
        if (stopped)
            return std::nullopt;
    }
    SyncEngine *queue = &engine;
    Batch batch = SyncEngine::batch(engine.pendingRecordZoneChanges(), [this, queue](const QString &name) -> std::optional<CloudRecord> {
        CloudRecord record;
        if (name == Cloud::generationName) {
            QMutexLocker locker(&lock);
            // No tag means there is no current zone to describe, for example after a sign-out, so
            // the queued save is dropped. The lock is released before calling into the engine.
            if (!generation) {
                locker.unlock();
                queue->removePendingRecordZoneChanges({saveChange(name)});
                return std::nullopt;
            }
            record = serverCopies.value(name, CloudRecord{name, Cloud::recordType, std::nullopt, std::nullopt});
            record.json = generation->toUtf8();
            return record;
        }
        QMutexLocker locker(&lock);
        const auto found = pending.constFind(name);
        if (found == pending.cend()) {
            locker.unlock();
            queue->removePendingRecordZoneChanges({saveChange(name)});
            return std::nullopt;
        }
        // Remembers which version goes out. A push may replace the waiting one before the answer
        // comes, and sentRecordZoneChanges needs both to tell them apart.
        inFlight.insert(name, found->entry);
        // After a conflict the server's copy is the base, and its etag lets the save replace that
        // copy. Otherwise the record starts without an etag.
        record = serverCopies.value(name, CloudRecord{name, Cloud::recordType, std::nullopt, std::nullopt});
        record.json = found->data;
        return record;
    });

    // Every save is in the ledger before it goes, unconfirmed: a ledger lost after the server
    // took the record would leave it there with nothing to delete it.
    bool problem = false;
    {
        QMutexLocker locker(&lock);
        bool changed = false;
        for (const CloudRecord &record : batch.saves) {
            const auto sent = inFlight.constFind(record.name);
            // The generation record has no in-flight entry, so it never enters the ledger.
            if (sent == inFlight.cend())
                continue;
            const CloudLedger::Entry entry{CloudLedger::unconfirmedDigest, sent->itemID, sent->source};
            if (ledger.sent.value(record.name) != entry) {
                ledger.sent.insert(record.name, entry);
                changed = true;
            }
        }
        if (changed && !saveLedger()) {
            // Nothing is sent, so no answer will come to clear these entries. The contents stay in
            // `pending`.
            for (const CloudRecord &record : batch.saves)
                inFlight.remove(record.name);
            status.problem = cantSave;
            problem = true;
        }
    }
    if (problem) {
        announce();
        return std::nullopt;
    }
    return batch;
}

void CloudSender::handleEvent(const SyncEvent &event, SyncEngine &engine)
{
    {
        QMutexLocker locker(&lock);
        if (stopped)
            return;
    }
    switch (event.kind) {
    case SyncEvent::Kind::stateUpdate: {
        QMutexLocker locker(&lock);
        // Checked again under the lock that covers the write, since turnOff may have stopped the
        // sender after the check above.
        if (!stopped)
            files.saveState(event.state);
        return;
    }
    case SyncEvent::Kind::accountChange: {
        const bool signOut = event.accountChange == CloudAccount::Change::signOut;
        {
            QMutexLocker locker(&lock);
            // Only turnOff waits for this answer. An account change in the middle of it must not
            // leave it without one.
            if (turningOff)
                zoneDeleteAnswer = answer(zoneDeleteAnswer, signOut);
        }
        if (event.accountChange == CloudAccount::Change::signIn) {
            {
                QMutexLocker locker(&lock);
                // The account signed in may be a different one, so nothing counts as confirmed.
                // This comes before newZone, which passes the ledger on to the files.
                ledger = ledger.unconfirmed();
                status.signedIn = true;
                status.held = 0;
            }
            {
                QMutexLocker locker(&lock);
                if (!stopped)
                    saveLedger();
                newZone(newTag(), engine);
            }
            wantPlan();
        } else {
            {
                // Waiting contents and server copies belong to the account that left, so they are
                // dropped along with the tag. The ledger keeps its entries, but unconfirmed.
                QMutexLocker locker(&lock);
                ledger = ledger.unconfirmed();
                pending.clear();
                inFlight.clear();
                serverCopies.clear();
                status = CloudStatus{0, std::nullopt, std::nullopt, false, false};
                generation.reset();
            }
            QMutexLocker locker(&lock);
            if (!stopped) {
                saveLedger();
                files.saveGeneration(std::nullopt);
            }
        }
        announce();
        return;
    }
    case SyncEvent::Kind::sentDatabaseChanges: {
        for (const auto &[zone, error] : event.failedZoneSaves) {
            {
                QMutexLocker locker(&lock);
                status.problem = words(error);
            }
            announce();
        }
        QMutexLocker locker(&lock);
        zoneDeleteAnswer = answer(zoneDeleteAnswer, event.deletedZoneIDs, event.failedZoneDeletes, event.savedZones);
        return;
    }
    case SyncEvent::Kind::sentRecordZoneChanges:
        sentRecordZoneChanges(event, engine);
        return;
    default:
        return;
    }
}

// Sorts the server's answers, record by record, into ledger changes, retries and a possible new
// zone. The flags are worked out under one lock; the new zone, the ledger write and the calls to
// handlers follow in that order.
void CloudSender::sentRecordZoneChanges(const SyncEvent &event, SyncEngine &queue)
{
    QList<PendingRecordZoneChange> retry;
    QList<PendingRecordZoneChange> zoneRetry;
    bool missingZone = false;
    {
        QMutexLocker locker(&lock);
        for (const CloudRecord &record : event.savedRecords) {
            serverCopies.remove(record.name);
            const std::optional<CloudLedger::Entry> sent =
                inFlight.contains(record.name) ? std::optional(inFlight.take(record.name)) : std::nullopt;
            // Saves without an in-flight entry, such as the generation record, need no ledger
            // change.
            if (!sent)
                continue;
            // Example: version 1 is in flight when a push brings version 2. The answer confirms
            // version 1 in the ledger, version 2 stays in `pending` and its name is queued again.
            // Without a newer version the waiting entry is removed.
            const auto waiting = pending.constFind(record.name);
            if (waiting != pending.cend() && waiting->entry != *sent) {
                ledger.sent.insert(record.name, *sent);
                retry.append(saveChange(record.name));
            } else {
                pending.remove(record.name);
                ledger.sent.insert(record.name, *sent);
            }
        }
        for (const QString &name : event.deletedRecordIDs)
            ledger.sent.remove(name);
        for (const auto &[name, error] : event.failedRecordDeletes) {
            // A record, or a whole zone, that is already gone is as good as deleted, so the ledger
            // entry goes. On other errors it stays, and the record isn't forgotten.
            switch (error.code()) {
            case CloudError::unknownItem:
                ledger.sent.remove(name);
                break;
            case CloudError::zoneNotFound:
                ledger.sent.remove(name);
                missingZone = true;
                break;
            case CloudError::userDeletedZone:
                ledger.sent.remove(name);
                status.deletedInSettings = true;
                break;
            default:
                break;
            }
        }
        for (const SyncEvent::FailedSave &failed : event.failedRecordSaves) {
            const QString &name = failed.record.name;
            const bool wanted = stillWanted(name, pending);
            switch (failed.error.code()) {
            // These codes neither queue the record again here nor change the problem shown.
            case CloudError::networkUnavailable:
            case CloudError::networkFailure:
            case CloudError::serviceUnavailable:
            case CloudError::requestRateLimited:
            case CloudError::zoneBusy:
                break;
            // The server holds a different copy. It is kept so that the next batch builds on it,
            // and the save is queued again unless a delete has withdrawn it.
            case CloudError::serverRecordChanged:
                if (failed.error.serverRecord)
                    serverCopies.insert(name, *failed.error.serverRecord);
                if (wanted)
                    retry.append(saveChange(name));
                break;
            // Held apart from the other retries, because these make sense only if a new zone is
            // made in this round.
            case CloudError::zoneNotFound:
                missingZone = true;
                if (wanted)
                    zoneRetry.append(saveChange(name));
                break;
            case CloudError::userDeletedZone:
                status.deletedInSettings = true;
                break;
            default:
                status.problem = words(failed.error);
                break;
            }
        }
        if (event.failedRecordSaves.isEmpty())
            status.problem.reset();
        // A saved record proves that the zone works, so a later loss may again be answered with a
        // new zone at once. This must come before the flag is read below.
        if (!event.savedRecords.isEmpty())
            zoneRemade = false;
        // The records went with their zone, so the ledger has nothing left to delete.
        if (missingZone || status.deletedInSettings)
            ledger.sent.clear();
        const bool remade = zoneRemade;
        const bool deleted = status.deletedInSettings;
        const bool wasMissing = missingZone;
        // Guards against remaking the zone in a loop. First loss: `remade` is false, so a zone is
        // made now and zoneRemade is set. Second loss with no record saved between: `remade` is
        // true, no zone is made, and zoneOwed leaves it to the next push.
        missingZone = wasMissing && !deleted && !remade;
        if (wasMissing && !deleted)
            zoneRemade = true;
        if (missingZone)
            retry.append(zoneRetry);
        if (wasMissing && !deleted && remade) {
            zoneOwed = true;
            status.problem = zoneLost;
        }
        // The user removed the data, so nothing may put it back: waiting contents, queued records
        // and queued zone saves all go. A queued zone delete stays.
        if (deleted) {
            zoneOwed = false;
            retry.clear();
            pending.clear();
            inFlight.clear();
            queue.removePendingRecordZoneChanges(queue.pendingRecordZoneChanges());
            QList<PendingDatabaseChange> saves = queue.pendingDatabaseChanges();
            saves.removeIf([](const PendingDatabaseChange &change) { return change.kind != PendingDatabaseChange::Kind::saveZone; });
            queue.removePendingDatabaseChanges(saves);
            status.problem = deletedInSettings;
        }
        status.held = ledger.confirmed();
        if (!event.savedRecords.isEmpty() || !event.deletedRecordIDs.isEmpty())
            status.lastSent = Clock::current().now();
        // While turning off, dropZone has emptied the record queue, and a retry would fill it
        // again.
        if (!retry.isEmpty() && !turningOff)
            queue.addPendingRecordZoneChanges(retry);
    }
    if (missingZone) {
        QMutexLocker locker(&lock);
        newZone(newTag(), queue);
    }
    {
        QMutexLocker locker(&lock);
        // The ledger is written before deletedInSettings is tested, so it is saved in that case
        // too; the test only keeps the words about the settings from being replaced.
        if (!stopped && !saveLedger() && !status.deletedInSettings)
            status.problem = cantSave;
    }
    // The ledger was emptied with the lost zone, so a fresh plan is needed to fill the new one.
    if (missingZone)
        wantPlan();
    announce();
}

// Reads the outcome of a zone delete from one engine answer. A save of the zone outweighs a
// delete, as the zone may then exist again. A failed delete of a zone that is already gone counts
// as deleted. An answer about other zones leaves the current one unchanged.
std::optional<CloudSender::ZoneDeleteAnswer> CloudSender::answer(const std::optional<ZoneDeleteAnswer> &current,
                                                                 const QStringList &deleted,
                                                                 const QList<std::pair<QString, CloudError>> &failedDeletes,
                                                                 const QStringList &saved)
{
    if (saved.contains(Cloud::zoneName))
        return ZoneDeleteAnswer::refused(std::nullopt);
    if (deleted.contains(Cloud::zoneName))
        return ZoneDeleteAnswer::deleted();
    for (const auto &[zone, error] : failedDeletes) {
        if (zone != Cloud::zoneName)
            continue;
        if (error.code() == CloudError::zoneNotFound || error.code() == CloudError::userDeletedZone)
            return ZoneDeleteAnswer::deleted();
        return ZoneDeleteAnswer::refused(error);
    }
    return current;
}

// For an account change during a delete. A confirmed delete stands; anything else becomes a
// refusal, with a sign-in error only when the user signed out.
std::optional<CloudSender::ZoneDeleteAnswer> CloudSender::answer(const std::optional<ZoneDeleteAnswer> &current, bool signOut)
{
    if (current && current->kind == ZoneDeleteAnswer::Kind::deleted)
        return current;
    if (signOut)
        return ZoneDeleteAnswer::refused(CloudError(CloudError::notAuthenticated, text("signed out")));
    return ZoneDeleteAnswer::refused(std::nullopt);
}

// The generation record is wanted at all times although it is never in `pending`, since its
// content comes from the tag.
bool CloudSender::stillWanted(const QString &recordName, const QHash<QString, CloudPlan::Save> &pending)
{
    return recordName == Cloud::generationName || pending.contains(recordName);
}

// Swaps the queued records for a delete of the zone, sends, and returns only if the zone is gone;
// otherwise it puts the queue back and throws ZoneDeleteRefused. The functions are taken by value
// so that they live in the coroutine across the wait; the queue must outlive it.
QCoro::Task<void> CloudSender::dropZone(PendingQueue &queue, std::function<QCoro::Task<void>()> send,
                                        std::function<std::optional<ZoneDeleteAnswer>()> answer)
{
    const QList<PendingRecordZoneChange> records = queue.pendingRecordZoneChanges();
    const QList<PendingDatabaseChange> zones = queue.pendingDatabaseChanges();
    const PendingDatabaseChange deleteZone{PendingDatabaseChange::Kind::deleteZone, Cloud::zoneName};
    queue.removePendingRecordZoneChanges(records);
    queue.addPendingDatabaseChanges({deleteZone});

    std::exception_ptr sendError;
    try {
        co_await send();
    } catch (...) {
        sendError = std::current_exception();
    }
    const QList<PendingDatabaseChange> left = queue.pendingDatabaseChanges();
    const bool stillPending = std::any_of(left.begin(), left.end(), isZoneChange);

    // The engine's answer counts before a send error: a send may fail over something else although
    // the zone was deleted. With neither, a zone change still queued means failure, and an empty
    // queue means success.
    const std::optional<ZoneDeleteAnswer> reply = answer();
    // The outer optional tells whether a failure was found, the inner one whether its cause is
    // known.
    std::optional<std::optional<CloudError>> failure;
    if (reply && reply->kind == ZoneDeleteAnswer::Kind::deleted) {
        co_return;
    } else if (reply) {
        failure = reply->error;
    } else if (sendError) {
        try {
            std::rethrow_exception(sendError);
        } catch (const ZoneDeleteRefused &refused) {
            failure = refused.error;
        } catch (const CloudError &error) {
            failure = error;
        } catch (...) {
            failure = std::optional<CloudError>();
        }
    } else if (stillPending) {
        failure = std::optional<CloudError>();
    } else {
        co_return;
    }
    // The delete is withdrawn before the old changes return. Left in the queue, it would remove
    // the zone on a later send, after the user was told that it is still there.
    queue.removePendingDatabaseChanges({deleteZone});
    queue.addPendingDatabaseChanges(zones);
    queue.addPendingRecordZoneChanges(records);
    throw ZoneDeleteRefused(*failure);
}

// Removes the zone, then the local state. If the delete is refused, the sender carries on as
// before and the error reaches the caller. Without a usable account it throws before touching
// anything.
QCoro::Task<void> CloudSender::turnOff()
{
    if (!engine)
        co_return;
    switch (CloudAccount::read().status) {
    case CloudAccount::Status::noAccount:
    case CloudAccount::Status::temporarilyUnavailable:
        throw ZoneDeleteRefused(CloudError(CloudError::notAuthenticated, text("no cloud account is signed in")));
    default:
        break;
    }
    {
        // An answer from an earlier database change must not pass for the answer to this delete.
        // From here newZone and the retries hold still.
        QMutexLocker locker(&lock);
        zoneDeleteAnswer.reset();
        turningOff = true;
    }
    SyncEngine *queue = engine.get();
    try {
        co_await dropZone(
            *queue, [queue]() -> QCoro::Task<void> { co_await SyncEngine::wait(queue->send()); },
            [this] {
                QMutexLocker locker(&lock);
                return zoneDeleteAnswer;
            });
    } catch (...) {
        QMutexLocker locker(&lock);
        turningOff = false;
        throw;
    }
    {
        // Set together with the clearing, so that events still arriving find the sender stopped
        // and don't fill the state again.
        QMutexLocker locker(&lock);
        stopped = true;
        ledger = CloudLedger{};
        pending.clear();
        inFlight.clear();
        serverCopies.clear();
        status = CloudStatus{};
        generation.reset();
    }
    // Done without the lock, because the engine's thread ends here and may be waiting for that
    // lock in an event. The files are wiped after it, when that thread can no longer write them.
    engine.reset();
    files.wipe();
    QMutexLocker locker(&lock);
    turningOff = false;
}
