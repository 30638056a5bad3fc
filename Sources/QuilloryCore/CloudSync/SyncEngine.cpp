/*
 * Sends queued zone and record changes to the cloud database and fetches what changed there,
 * reporting each outcome to a delegate as events. Network work is posted to one worker thread, so
 * sends and fetches run one after another there, while the queue, the account and the listings
 * (record name to etag) sit under one lock. A send checks the account, then sends zones before
 * records; a fetch compares the server's listing with the stored one. Automatic mode starts sends
 * by timer and retries them. After a change of state the delegate gets a snapshot, which the
 * constructor can read back.
 */
#include "CloudSync/SyncEngine.h"

#include "Clock.h"
#include "CloudSync/Cloud.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>
#include <QPromise>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <exception>

namespace {

using Cloud::text;

// Keeps the order of first adding and drops doubles, also those within the new changes: [A, B]
// plus [B, C, C] gives [A, B, C]. A save and a delete of one record differ in kind, so both can
// wait.
template <class Change>
void addOnce(QList<Change> &list, const QList<Change> &changes)
{
    for (const Change &change : changes)
        if (!list.contains(change))
            list.append(change);
}

// Changes match by kind and name, so taking out a save leaves a waiting delete of the same record.
template <class Change>
void removeAll(QList<Change> &list, const QList<Change> &changes)
{
    list.removeIf([&](const Change &change) { return changes.contains(change); });
}

PendingRecordZoneChange save(const QString &name)
{
    return {PendingRecordZoneChange::Kind::saveRecord, name};
}

PendingRecordZoneChange deletion(const QString &name)
{
    return {PendingRecordZoneChange::Kind::deleteRecord, name};
}

} // namespace

// Entries of the stored state with an unknown kind, an invalid record name or another zone's name
// are skipped one by one, so the rest of the state still loads. Without a stored state the engine
// starts with empty queues and an unknown account.
SyncEngine::SyncEngine(const std::optional<QJsonDocument> &stored, SyncEngineDelegate &delegate, Mode mode)
    : delegate(delegate), mode(mode), worker(new QObject)
{
    const QJsonObject object = stored ? stored->object() : QJsonObject();
    // A missing key means the account was never read; a null value means it was read and nobody
    // was signed in. checkAccount() reports a change only in the second case.
    if (object.contains(text("account"))) {
        accountKnown = true;
        const QJsonValue value = object.value(text("account"));
        if (value.isString())
            account = value.toString();
    }
    for (const QJsonValue &value : object.value(text("records")).toArray()) {
        const QString name = value.toObject().value(text("name")).toString();
        const QString kind = value.toObject().value(text("kind")).toString();
        if (!CloudDatabase::recordNameIsValid(name) || (kind != text("save") && kind != text("delete")))
            continue;
        addOnce(records, {kind == text("save") ? save(name) : deletion(name)});
    }
    for (const QJsonValue &value : object.value(text("zones")).toArray()) {
        const QString kind = value.toObject().value(text("kind")).toString();
        if (value.toObject().value(text("name")).toString() != Cloud::zoneName)
            continue;
        if (kind == text("save") || kind == text("delete"))
            addOnce(zones, {{kind == text("save") ? PendingDatabaseChange::Kind::saveZone : PendingDatabaseChange::Kind::deleteZone,
                             Cloud::zoneName}});
    }
    const QJsonObject stored_listings = object.value(text("listings")).toObject();
    for (auto zone = stored_listings.begin(); zone != stored_listings.end(); ++zone) {
        if (zone.key() != Cloud::zoneName || !zone.value().isObject())
            continue;
        QHash<QString, QString> listing;
        const QJsonObject names = zone.value().toObject();
        for (auto it = names.begin(); it != names.end(); ++it)
            if (CloudDatabase::recordNameIsValid(it.key()) && it.value().isString())
                listing.insert(it.key(), it.value().toString());
        listings.insert(zone.key(), listing);
    }
    worker->moveToThread(&thread);
    thread.start();
    // Changes left over from an earlier run get no new add call to start a send, so the timer is
    // started here.
    if (mode == Mode::automatic && (!records.isEmpty() || !zones.isEmpty()))
        schedule(false);
}

SyncEngine::~SyncEngine()
{
    // The call in progress finishes before the thread ends, so the worker is deleted with nothing
    // running on it. Calls still queued for it are dropped.
    thread.quit();
    thread.wait();
    delete worker;
    if (timer)
        Clock::current().cancel(timer);
}

// Takes at most batchSize changes from the front of the queue and leaves the queue itself alone;
// sendRecords() removes them once their outcome is known. A save for which the provider has no
// record goes to declined.
SyncEngineDelegate::Batch SyncEngine::batch(const QList<PendingRecordZoneChange> &changes, const RecordProvider &provider)
{
    SyncEngineDelegate::Batch batch;
    for (const PendingRecordZoneChange &change : changes.first(std::min(changes.size(), batchSize))) {
        if (change.kind == PendingRecordZoneChange::Kind::deleteRecord) {
            batch.deletes.append(change.recordName);
        } else if (std::optional<CloudRecord> record = provider(change.recordName)) {
            // The engine finds the queue entry and the etag by this name, so it must be the one
            // that was queued, whatever the provider filled in.
            record->name = change.recordName;
            batch.saves.append(*record);
        } else {
            batch.declined.append(change.recordName);
        }
    }
    return batch;
}

// Queues the work on the worker thread and returns at once. QPromise can't be copied, so a shared
// pointer holds it for the lambda.
QFuture<void> SyncEngine::post(std::function<void()> work)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    QMetaObject::invokeMethod(
        worker,
        [promise, work = std::move(work)] {
            // An exception must not escape into the thread's event loop; it travels in the future
            // instead. finish() follows in both cases, or whoever waits would wait forever.
            try {
                work();
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        },
        Qt::QueuedConnection);
    return future;
}

QCoro::Task<void> SyncEngine::wait(QFuture<void> future)
{
    co_await future;
    // Throws what the work threw.
    future.waitForFinished();
}

QFuture<void> SyncEngine::send()
{
    return post([this] { sendNow(); });
}

QFuture<void> SyncEngine::fetch()
{
    return post([this] { fetchNow(); });
}

QFuture<void> SyncEngine::perform(std::function<void(const CloudDatabase &)> work)
{
    // The database is opened inside the posted work, so a missing account also reaches the caller
    // through the future.
    return post([work = std::move(work)] { work(database()); });
}

// Reads the account anew on each call, so a changed password or user counts from the next call on.
// Throws notAuthenticated when the account is not available, which includes one that could not be
// read.
CloudDatabase SyncEngine::database(double timeout)
{
    const CloudAccount::Reading reading = CloudAccount::read();
    if (reading.status != CloudAccount::Status::available)
        throw CloudError(CloudError::notAuthenticated, text("no cloud account is signed in"));
    return CloudDatabase({reading.url, reading.user, reading.password}, Cloud::environment().value_or(text("Development")),
                         CloudDatabase::recordKey(), timeout);
}

QList<PendingRecordZoneChange> SyncEngine::pendingRecordZoneChanges() const
{
    QMutexLocker locker(&lock);
    return records;
}

QList<PendingDatabaseChange> SyncEngine::pendingDatabaseChanges() const
{
    QMutexLocker locker(&lock);
    return zones;
}

void SyncEngine::addPendingRecordZoneChanges(const QList<PendingRecordZoneChange> &changes)
{
    {
        QMutexLocker locker(&lock);
        addOnce(records, changes);
    }
    // In manual mode adding only queues; the change goes out with the next send(). In automatic
    // mode each add restarts the delay, so a burst of adds ends in one send.
    if (mode == Mode::automatic && !changes.isEmpty())
        schedule(false);
}

void SyncEngine::removePendingRecordZoneChanges(const QList<PendingRecordZoneChange> &changes)
{
    QMutexLocker locker(&lock);
    removeAll(records, changes);
}

void SyncEngine::addPendingDatabaseChanges(const QList<PendingDatabaseChange> &changes)
{
    {
        QMutexLocker locker(&lock);
        addOnce(zones, changes);
    }
    if (mode == Mode::automatic && !changes.isEmpty())
        schedule(false);
}

void SyncEngine::removePendingDatabaseChanges(const QList<PendingDatabaseChange> &changes)
{
    QMutexLocker locker(&lock);
    removeAll(zones, changes);
}

// Takes the whole snapshot under one lock, so queues, account and listings belong to the same
// moment. The keys and kinds must match what the constructor reads.
QJsonDocument SyncEngine::state() const
{
    QMutexLocker locker(&lock);
    QJsonObject object;
    if (accountKnown)
        object.insert(text("account"), account ? QJsonValue(*account) : QJsonValue(QJsonValue::Null));
    QJsonArray recordList;
    for (const PendingRecordZoneChange &change : records)
        recordList.append(QJsonObject{
            {text("kind"), change.kind == PendingRecordZoneChange::Kind::saveRecord ? text("save") : text("delete")},
            {text("name"), change.recordName}});
    QJsonArray zoneList;
    for (const PendingDatabaseChange &change : zones)
        zoneList.append(QJsonObject{
            {text("kind"), change.kind == PendingDatabaseChange::Kind::saveZone ? text("save") : text("delete")},
            {text("name"), change.zoneName}});
    QJsonObject listingObject;
    for (auto zone = listings.cbegin(); zone != listings.cend(); ++zone) {
        QJsonObject names;
        for (auto it = zone->cbegin(); it != zone->cend(); ++it)
            names.insert(it.key(), it.value());
        listingObject.insert(zone.key(), names);
    }
    object.insert(text("records"), recordList);
    object.insert(text("zones"), zoneList);
    object.insert(text("listings"), listingObject);
    return QJsonDocument(object);
}

// Runs the delegate on the calling thread. The lock must be free here, since the delegate may call
// back into the queue methods, which take it.
void SyncEngine::emitEvent(const SyncEvent &event)
{
    delegate.handleEvent(event, *this);
}

void SyncEngine::emitState()
{
    SyncEvent event;
    event.kind = SyncEvent::Kind::stateUpdate;
    event.state = state();
    emitEvent(event);
}

// Compares the account with the last one seen and reports a change before work goes on. The first
// reading ever has nothing to compare with, so it only emits the new state. With nobody signed in,
// the sign-out is reported first and database() then throws, which ends the send or fetch.
CloudDatabase SyncEngine::checkAccount()
{
    const CloudAccount::Reading reading = CloudAccount::read();
    // An account we could not read is no sign-out: the keyring may only be locked.
    if (reading.status != CloudAccount::Status::couldNotDetermine) {
        const std::optional<QString> now = reading.identity();
        bool known = false;
        std::optional<QString> before;
        {
            // Old and new account are swapped in one locked step, and the lock is released before
            // the delegate is called.
            QMutexLocker locker(&lock);
            known = accountKnown;
            before = account;
            accountKnown = true;
            account = now;
        }
        const std::optional<CloudAccount::Change> change = CloudAccount::change(before, now);
        if (known && change) {
            SyncEvent event;
            event.kind = SyncEvent::Kind::accountChange;
            event.accountChange = *change;
            emitEvent(event);
        }
        if (!known || change)
            emitState();
    }
    return database();
}

void SyncEngine::sendNow()
{
    const CloudDatabase database = checkAccount();
    sendRecords(database);
}

void SyncEngine::sendZones(const CloudDatabase &database)
{
    // Works on a copy, since entries leave the queue during the loop. Zone changes the delegate
    // adds in its handler are picked up in the next round of sendRecords().
    const QList<PendingDatabaseChange> changes = pendingDatabaseChanges();
    if (changes.isEmpty())
        return;
    SyncEvent event;
    event.kind = SyncEvent::Kind::sentDatabaseChanges;
    std::optional<CloudError> stop;
    for (const PendingDatabaseChange &change : changes) {
        const bool saving = change.kind == PendingDatabaseChange::Kind::saveZone;
        try {
            if (saving) {
                const bool made = database.saveZone();
                QMutexLocker locker(&lock);
                // A newly made zone holds no records, so old etags must go. A zone that was
                // already there keeps its listing, and gets an empty one only if it had none.
                if (made || !listings.contains(change.zoneName))
                    listings.insert(change.zoneName, {});
                event.savedZones.append(change.zoneName);
            } else {
                database.deleteZone();
                QMutexLocker locker(&lock);
                listings.remove(change.zoneName);
                event.deletedZoneIDs.append(change.zoneName);
            }
            removePendingDatabaseChanges({change});
        } catch (const CloudError &error) {
            (saving ? event.failedZoneSaves : event.failedZoneDeletes).append({change.zoneName, error});
            // A transient failure leaves this change and those after it queued and ends the loop.
            // Other failures take the change off the queue, so only the delegate can bring it
            // back.
            if (error.transient()) {
                stop = error;
                break;
            }
            removePendingDatabaseChanges({change});
        }
    }
    // The queue is settled before the event, so a change the delegate adds again in its handler
    // stays. The state comes after it and thus includes such additions. The throw is last, so that
    // zones already done are still reported.
    emitEvent(event);
    emitState();
    if (stop)
        throw *stop;
}

void SyncEngine::sendRecords(const CloudDatabase &database)
{
    // Each batch takes changes off the queue, so this ends; the bound only guards against a
    // server that keeps changing every record under us.
    for (int round = 0; round < 10000; ++round) {
        // Zone changes go first: records queued for a zone made meanwhile need it.
        sendZones(database);
        // The delegate decides what goes out and may return nothing, which ends the send even with
        // changes still queued.
        const std::optional<SyncEngineDelegate::Batch> batch = delegate.nextRecordZoneChangeBatch(*this);
        if (!batch)
            return;
        // Only saves can be declined, so the names are turned back into save changes. Left in the
        // queue, they would fill the front of the next batch again.
        QList<PendingRecordZoneChange> declined;
        for (const QString &name : batch->declined)
            declined.append(save(name));
        removePendingRecordZoneChanges(declined);
        // A batch of declined saves only still leaves the changes behind them to send.
        if (batch->saves.isEmpty() && batch->deletes.isEmpty()) {
            if (declined.isEmpty())
                return;
            continue;
        }
        SyncEvent event;
        event.kind = SyncEvent::Kind::sentRecordZoneChanges;
        std::optional<CloudError> stop;
        for (const CloudRecord &record : batch->saves) {
            // Stays empty when the listing doesn't name the record; otherwise it is the etag last
            // seen for it, which goes along with the save.
            std::optional<QString> known;
            {
                QMutexLocker locker(&lock);
                const QHash<QString, QString> listing = listings.value(Cloud::zoneName);
                if (listing.contains(record.name))
                    known = listing.value(record.name);
            }
            try {
                CloudRecord saved = record;
                saved.etag = database.saveRecord(record, known);
                {
                    QMutexLocker locker(&lock);
                    listings[Cloud::zoneName].insert(record.name, *saved.etag);
                }
                removePendingRecordZoneChanges({save(record.name)});
                event.savedRecords.append(saved);
            } catch (const CloudError &error) {
                event.failedRecordSaves.append({record, error});
                // The stored etag is outdated, so the server's takes its place, or none if the
                // error brings none. A save queued again by the delegate then goes out with the
                // newer etag.
                if (error.code() == CloudError::serverRecordChanged) {
                    QMutexLocker locker(&lock);
                    if (error.serverRecord && error.serverRecord->etag)
                        listings[Cloud::zoneName].insert(record.name, *error.serverRecord->etag);
                    else
                        listings[Cloud::zoneName].remove(record.name);
                }
                // With saves A, B and C and a transient failure at B, the event lists A as saved
                // and B as failed. C was not tried, and B and C stay queued for the next send.
                if (error.transient()) {
                    stop = error;
                    break;
                }
                removePendingRecordZoneChanges({save(record.name)});
            }
        }
        for (const QString &name : batch->deletes) {
            // After a transient failure among the saves no delete is tried; the deletes stay
            // queued.
            if (stop)
                break;
            try {
                database.deleteRecord(name);
                event.deletedRecordIDs.append(name);
            } catch (const CloudError &error) {
                event.failedRecordDeletes.append({name, error});
                if (error.transient()) {
                    stop = error;
                    break;
                }
            }
            {
                // Reached after a delete that worked and after one that failed for good: in both
                // cases the name leaves the listing and the change leaves the queue.
                QMutexLocker locker(&lock);
                listings[Cloud::zoneName].remove(name);
            }
            removePendingRecordZoneChanges({deletion(name)});
        }
        emitEvent(event);
        emitState();
        if (stop)
            throw *stop;
    }
}

// Finds changes by comparing etags, so only new or changed records are read in full. Listings are
// updated page by page after the delegate has seen the page, so a fetch that fails halfway resumes
// with the records not yet stored.
void SyncEngine::fetchNow()
{
    SyncEvent starting;
    starting.kind = SyncEvent::Kind::willFetchChanges;
    emitEvent(starting);
    // Closes the fetch in a fixed order, zone first and then the whole fetch, for success and for
    // failure alike.
    const auto finish = [this](const std::optional<CloudError> &error) {
        SyncEvent zone;
        zone.kind = SyncEvent::Kind::didFetchRecordZoneChanges;
        zone.zoneName = Cloud::zoneName;
        zone.error = error;
        emitEvent(zone);
        SyncEvent done;
        done.kind = SyncEvent::Kind::didFetchChanges;
        emitEvent(done);
    };

    const CloudDatabase database = checkAccount();
    bool known = false;
    QHash<QString, QString> old;
    {
        QMutexLocker locker(&lock);
        known = listings.contains(Cloud::zoneName);
        old = listings.value(Cloud::zoneName);
    }
    QHash<QString, QString> listing;
    try {
        listing = database.listZone();
    } catch (const CloudError &error) {
        if (error.code() != CloudError::zoneNotFound && error.code() != CloudError::userDeletedZone) {
            finish(error);
            throw;
        }
        // The deletion is reported only if a listing existed. That listing is dropped afterwards,
        // so further fetches of the missing zone don't report it again.
        if (known) {
            SyncEvent event;
            event.kind = SyncEvent::Kind::fetchedDatabaseChanges;
            event.deletedZones.append({Cloud::zoneName, error.code() == CloudError::userDeletedZone ? text("purged") : text("deleted")});
            emitEvent(event);
            {
                QMutexLocker locker(&lock);
                listings.remove(Cloud::zoneName);
            }
            emitState();
        }
        SyncEvent done;
        done.kind = SyncEvent::Kind::didFetchChanges;
        emitEvent(done);
        return;
    }
    // First sight of the zone: it is reported once, and the empty listing marks it as known for
    // later fetches, even if it holds no records.
    if (!known) {
        SyncEvent event;
        event.kind = SyncEvent::Kind::fetchedDatabaseChanges;
        event.modifiedZones.append(Cloud::zoneName);
        emitEvent(event);
        QMutexLocker locker(&lock);
        listings.insert(Cloud::zoneName, {});
    }

    // With old {A: 1, B: 2, D: 4} and the server's {A: 1, B: 3, C: 1}, changed becomes B and C,
    // and gone becomes D.
    QStringList changed;
    for (auto it = listing.cbegin(); it != listing.cend(); ++it)
        if (!old.contains(it.key()) || old.value(it.key()) != it.value())
            changed.append(it.key());
    QStringList gone;
    for (auto it = old.cbegin(); it != old.cend(); ++it)
        if (!listing.contains(it.key()))
            gone.append(it.key());
    // QHash has no fixed order, so sorting makes pages and deletions come in the same order each
    // time.
    std::sort(changed.begin(), changed.end());
    std::sort(gone.begin(), gone.end());

    qsizetype start = 0;
    // The body runs at least once, so deletions are reported even when no record changed. With
    // five changed records and a page of two, pages of 2, 2 and 1 follow, and moreComing is false
    // only on the last.
    do {
        SyncEvent event;
        event.kind = SyncEvent::Kind::fetchedRecordZoneChanges;
        const QStringList page = changed.mid(start, fetchPage);
        start += page.size();
        event.moreComing = start < changed.size();
        for (const QString &name : page) {
            try {
                event.modifications.append(database.fetchRecord(name));
            } catch (const CloudError &error) {
                if (error.code() != CloudError::unknownItem) {
                    finish(error);
                    throw;
                }
                // Gone between the listing and the read.
                gone.append(name);
            }
        }
        // Deletions wait for the last page, because reading any page can still add names to gone.
        if (!event.moreComing)
            event.deletions = gone;
        // A page whose records all went meanwhile reports nothing; the pages after it still come.
        if (event.modifications.isEmpty() && event.deletions.isEmpty())
            continue;
        emitEvent(event);
        {
            QMutexLocker locker(&lock);
            QHash<QString, QString> &stored = listings[Cloud::zoneName];
            // A record that did not open keeps no tag, so the next fetch reads it again.
            for (const CloudRecord &record : event.modifications)
                if (record.json)
                    stored.insert(record.name, record.etag.value_or(listing.value(record.name)));
            for (const QString &name : event.deletions)
                stored.remove(name);
        }
        emitState();
    } while (start < changed.size());
    finish(std::nullopt);
}

// Starts the timer for the next send, replacing a running one. Retries wait 1, 2, 4 and so on up
// to longestRetry, or longer if the server asks: a step of 4 with atLeast 30 waits 30.
void SyncEngine::schedule(bool retrying, std::optional<double> atLeast)
{
    double wait = sendDelay;
    if (retrying) {
        QMutexLocker locker(&lock);
        retryWait = retryWait <= 0 ? 1 : std::min(retryWait * 2, longestRetry);
        wait = std::max(retryWait, atLeast.value_or(0));
    }
    // The timer is set and cancelled on timerHost's thread, so schedule() may be called from the
    // worker as well.
    QMetaObject::invokeMethod(
        &timerHost,
        [this, wait] {
            if (timer)
                Clock::current().cancel(timer);
            timer = Clock::current().after(wait, &timerHost, [this] {
                // The timer has fired, so its id is cleared and a later schedule() won't cancel
                // it.
                timer = 0;
                // Nobody looks at this future, so failures are handled inside. Changes left after
                // a send without error are tried again, and so is a transient failure; other
                // errors wait for the next added change.
                post([this] {
                    bool again = false;
                    std::optional<double> atLeast;
                    try {
                        sendNow();
                        again = !pendingRecordZoneChanges().isEmpty() || !pendingDatabaseChanges().isEmpty();
                    } catch (const CloudError &error) {
                        again = error.transient();
                        atLeast = error.retryAfter;
                    } catch (const std::exception &) {
                        again = false;
                    }
                    if (again) {
                        schedule(true, atLeast);
                    } else {
                        // A send that needs no retry resets the wait, so the next trouble starts
                        // at 1 again.
                        QMutexLocker locker(&lock);
                        retryWait = 0;
                    }
                });
            });
        },
        Qt::QueuedConnection);
}
