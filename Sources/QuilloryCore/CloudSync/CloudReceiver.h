#pragma once

#include "CloudSync/CloudFiles.h"
#include "CloudSync/SyncEngine.h"

#include <QHash>
#include <QMutex>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class Index;

// The reading side of sync: keeps a copy of the travelling items of the cloud zone in an
// index, for another device. It compares the zone's generation tag with the one it holds and
// starts over from the whole zone when the computer made a new zone. One lock guards the names
// and the tag and is held while the copy is written or cleared; never across a request or a
// callback.
class CloudReceiver final : public SyncEngineDelegate, public std::enable_shared_from_this<CloudReceiver> {
public:
    static inline const QString namesPref = QStringLiteral("cloud.names");

    // None when this build may not use the container, the state files can't be read yet, or a
    // stale engine state can't be removed. The folder must exist.
    static std::shared_ptr<CloudReceiver> make(const QString &folder, Index &index,
                                               SyncEngine::Mode mode = SyncEngine::Mode::automatic);
    ~CloudReceiver() override;

    // Called on the main thread whenever the copy changed.
    std::function<void()> onChange;
    // Short diagnostic lines, on the thread of the step.
    std::function<void(const QString &)> trace;
    // Runs between the tag check of a batch and its apply; tests start over there.
    std::function<void()> beforeApply;

    QCoro::Task<void> checkTag();
    // Throws the engine's error.
    QCoro::Task<void> fetch();
    QCoro::Task<void> probe();

    void handleEvent(const SyncEvent &event, SyncEngine &engine) override;
    std::optional<Batch> nextRecordZoneChangeBatch(SyncEngine &engine) override;

private:
    CloudReceiver(const QString &folder, Index &index);
    static std::optional<QHash<QString, QString>> prepare(Index &index, const CloudFiles &files,
                                                          const std::function<void(const QString &)> &removeState);
    static std::pair<QHash<QString, QString>, bool> loadNames(Index &index, const CloudFiles &files);
    static void saveNames(const QHash<QString, QString> &names, Index &index, const CloudFiles &files);
    void clear();
    void fetchWholeZone(const CloudDatabase &database);
    void take(const QList<CloudRecord> &records, const QStringList &deleted);
    // Forgets every copy and holds the tag, marking the whole zone to be read again.
    void takeTag(const QString &tag);
    void startOver(const QString &tag);
    void changed();
    void say(const QString &line) const;

    mutable QMutex lock;
    const CloudFiles files;
    Index &index;
    // Goes first when the receiver goes, ending its thread, so work there holds the receiver by
    // plain pointer: a shared hold could leave that thread the last owner, destroying the engine
    // from inside itself.
    std::unique_ptr<SyncEngine> engine;
    QHash<QString, QString> names;
    std::optional<QString> generation;
};
