#pragma once

#include "CloudSync/CloudDatabase.h"
#include "CloudSync/PendingQueue.h"
#include "CloudSync/SyncEvent.h"

#include <QFuture>
#include <QHash>
#include <QJsonDocument>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class SyncEngine;

// What the engine asks of the one who owns the records.
class SyncEngineDelegate {
public:
    virtual ~SyncEngineDelegate() = default;
    // Every event, on the engine's thread, in order.
    virtual void handleEvent(const SyncEvent &event, SyncEngine &engine) = 0;
    // The next changes to send, or none when there is nothing to send now.
    struct Batch;
    virtual std::optional<Batch> nextRecordZoneChangeBatch(SyncEngine &engine) = 0;
};

// The records of one batch: the saves with their content, and the deletes by name. `declined`
// names the saves the record provider gave none for: the engine drops them from its queue.
struct SyncEngineDelegate::Batch {
    QList<CloudRecord> saves;
    QStringList deletes;
    QStringList declined;
};

// Sends pending changes of the one zone to the cloud database and fetches what changed there,
// on a thread of its own that calls the delegate (never while holding the engine's lock). Its
// state (the pending changes, the account it last saw, and each zone's listing of record names
// and change tags) goes to the delegate in every state update and comes back when it is made
// again. A fetch compares the zone's listing with the stored one and reads only what changed.
//
// In automatic mode a change is sent a second after it is added, and a send that leaves
// changes waiting (no connection, a busy or limited server) is tried again after a wait that
// doubles each time, on the Clock. Tests use manual mode and call send and fetch.
class SyncEngine final : public PendingQueue {
public:
    enum class Mode { manual, automatic };
    using RecordProvider = std::function<std::optional<CloudRecord>(const QString &recordName)>;

    static constexpr qsizetype batchSize = 100;
    static constexpr qsizetype fetchPage = 200;
    // Seconds from a change to its automatic send, and the longest wait between two tries.
    static constexpr double sendDelay = 1;
    static constexpr double longestRetry = 300;

    // Made on the caller's thread, whose event loop runs the automatic timers.
    SyncEngine(const std::optional<QJsonDocument> &state, SyncEngineDelegate &delegate, Mode mode);
    ~SyncEngine() override;
    SyncEngine(const SyncEngine &) = delete;
    SyncEngine &operator=(const SyncEngine &) = delete;

    // The first `batchSize` changes made into a batch: each save's record from the provider,
    // each delete by name. A save the provider gives none for is left out and declined.
    static SyncEngineDelegate::Batch batch(const QList<PendingRecordZoneChange> &changes, const RecordProvider &provider);

    // Sends every pending change; ends after the events of the send. Fails with the first
    // error that stopped it (no account, no connection).
    QFuture<void> send();
    // Fetches what changed in the zone; ends after its events.
    QFuture<void> fetch();
    // Runs work against the database on the engine's thread.
    QFuture<void> perform(std::function<void(const CloudDatabase &)> work);

    // Waits for a future of the engine and throws its error.
    static QCoro::Task<void> wait(QFuture<void> future);

    // The account as the engine would use it now; throws CloudError (9) without one.
    static CloudDatabase database(double timeout = 30);

    QList<PendingRecordZoneChange> pendingRecordZoneChanges() const override;
    QList<PendingDatabaseChange> pendingDatabaseChanges() const override;
    void addPendingRecordZoneChanges(const QList<PendingRecordZoneChange> &changes) override;
    void removePendingRecordZoneChanges(const QList<PendingRecordZoneChange> &changes) override;
    void addPendingDatabaseChanges(const QList<PendingDatabaseChange> &changes) override;
    void removePendingDatabaseChanges(const QList<PendingDatabaseChange> &changes) override;

private:
    QFuture<void> post(std::function<void()> work);
    void emitEvent(const SyncEvent &event);
    void emitState();
    QJsonDocument state() const;
    // Reports an account change; the database when an account is available, else throws.
    CloudDatabase checkAccount();
    void sendNow();
    void fetchNow();
    void sendZones(const CloudDatabase &database);
    void sendRecords(const CloudDatabase &database);
    // Automatic mode: sends after the delay, or after the retry wait when `retrying`.
    void schedule(bool retrying, std::optional<double> atLeast = std::nullopt);

    SyncEngineDelegate &delegate;
    const Mode mode;
    QThread thread;
    QObject *worker;
    // Lives on the maker's thread: the Clock's timers fire there.
    QObject timerHost;

    mutable QMutex lock;
    QList<PendingRecordZoneChange> records;
    QList<PendingDatabaseChange> zones;
    // Absent before the first account check of a fresh engine.
    bool accountKnown = false;
    std::optional<QString> account;
    // Zone name to record name to change tag.
    QHash<QString, QHash<QString, QString>> listings;
    quint64 timer = 0;
    double retryWait = 0;
};
