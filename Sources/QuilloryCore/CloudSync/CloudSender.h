#pragma once

#include "CloudSync/CloudError.h"
#include "CloudSync/CloudFiles.h"
#include "CloudSync/CloudLedger.h"
#include "CloudSync/CloudPlan.h"
#include "CloudSync/CloudStatus.h"
#include "CloudSync/SyncEngine.h"
#include "TextError.h"

#include <QHash>
#include <QMutex>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// The computer's side of phone sync: queues each push plan on the sync engine, builds each
// record when the engine asks for it, keeps the sent ledger true to what the server confirmed,
// makes a new zone generation when the zone is missing or an account signs in, deletes the
// zone when sync is turned off, and tells the app its status and when it wants a fresh plan.
// It only sends. Its state is under one lock, never held across a wait or a callback, since the
// engine calls it on its own thread while the app calls it from the main thread; the two
// callbacks run on the main thread.
class CloudSender final : public SyncEngineDelegate, public std::enable_shared_from_this<CloudSender> {
public:
    // What the engine's reports said of the zone delete while turning off.
    struct ZoneDeleteAnswer {
        enum class Kind { refused, deleted };
        Kind kind = Kind::deleted;
        // With refused: what refused it, if anything did.
        std::optional<CloudError> error;

        static ZoneDeleteAnswer deleted() { return {Kind::deleted, std::nullopt}; }
        static ZoneDeleteAnswer refused(std::optional<CloudError> error) { return {Kind::refused, std::move(error)}; }
        bool operator==(const ZoneDeleteAnswer &other) const
        {
            return kind == other.kind && (kind == Kind::deleted || error == other.error);
        }
    };

    // Why turning off could not remove the copy; its message is what the user sees.
    class ZoneDeleteRefused : public TextError {
    public:
        explicit ZoneDeleteRefused(std::optional<CloudError> error);
        std::optional<CloudError> error;
    };

    // Writes the ledger to its file; tests put a failing one in.
    using LedgerWriter = std::function<bool(const CloudLedger &ledger, const QString &path)>;

    static inline const QString zoneLost = QStringLiteral("iCloud didn't keep Quillory's copy. It tries again with the next change.");
    static inline const QString deletedInSettings =
        QStringLiteral("Quillory's copy was deleted in iCloud settings, so nothing more goes to your iPhone.");
    static inline const QString cantSave =
        QStringLiteral("Quillory can't save its sync files. Free some disk space; it tries again by itself.");

    // None when this build may not use the container or a state file can't be read yet.
    static std::shared_ptr<CloudSender> make(const QString &folder, SyncEngine::Mode mode = SyncEngine::Mode::automatic,
                                             LedgerWriter writeLedger = {});
    ~CloudSender() override;

    void setOnStatus(std::function<void(const CloudStatus &)> handler);
    void setOnWantsPlan(std::function<void()> handler);
    CloudStatus currentStatus() const;
    CloudLedger ledgerSnapshot() const;

    void push(const CloudPlan &plan);
    QCoro::Task<void> send();
    QCoro::Task<void> checkAccount();
    // Throws ZoneDeleteRefused.
    QCoro::Task<void> turnOff();

    static QString words(const CloudError &error);
    static std::optional<ZoneDeleteAnswer> answer(const std::optional<ZoneDeleteAnswer> &current, const QStringList &deleted,
                                                  const QList<std::pair<QString, CloudError>> &failedDeletes,
                                                  const QStringList &saved);
    static std::optional<ZoneDeleteAnswer> answer(const std::optional<ZoneDeleteAnswer> &current, bool signOut);
    static bool stillWanted(const QString &recordName, const QHash<QString, CloudPlan::Save> &pending);
    // Deletes the zone through the queue; throws ZoneDeleteRefused and then leaves the queue
    // as it was.
    static QCoro::Task<void> dropZone(PendingQueue &queue, std::function<QCoro::Task<void>()> send,
                                      std::function<std::optional<ZoneDeleteAnswer>()> answer);

    void handleEvent(const SyncEvent &event, SyncEngine &engine) override;
    std::optional<Batch> nextRecordZoneChangeBatch(SyncEngine &engine) override;

private:
    CloudSender(const QString &folder, LedgerWriter writeLedger);
    // With the lock held.
    void newZone(const QString &tag, SyncEngine &engine);
    bool saveLedger();
    // Runs the call on the main thread if the sender still lives by then.
    void tell(std::function<void()> call);
    void announce();
    void wantPlan();
    void sentRecordZoneChanges(const SyncEvent &event, SyncEngine &queue);
    static QString newTag();

    mutable QMutex lock;
    const CloudFiles files;
    const LedgerWriter writeLedger;
    // Goes first when the sender goes, ending its thread, so the engine's calls hold the sender
    // by plain pointer: a shared hold could leave that thread the last owner, destroying the
    // engine from inside itself.
    std::unique_ptr<SyncEngine> engine;
    CloudLedger ledger;
    QHash<QString, CloudPlan::Save> pending;
    QHash<QString, CloudLedger::Entry> inFlight;
    QHash<QString, CloudRecord> serverCopies;
    CloudStatus status;
    std::optional<QString> generation;
    bool stopped = false;
    std::optional<ZoneDeleteAnswer> zoneDeleteAnswer;
    bool turningOff = false;
    bool zoneRemade = false;
    bool zoneOwed = false;
    std::function<void(const CloudStatus &)> statusHandler;
    std::function<void()> planHandler;
};
