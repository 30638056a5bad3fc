#pragma once

#include <QList>
#include <QString>

// A change of one record waiting to be sent.
struct PendingRecordZoneChange {
    enum class Kind { saveRecord, deleteRecord };
    Kind kind = Kind::saveRecord;
    QString recordName;

    bool operator==(const PendingRecordZoneChange &) const = default;
};

// A change of a whole zone waiting to be sent.
struct PendingDatabaseChange {
    enum class Kind { saveZone, deleteZone };
    Kind kind = Kind::saveZone;
    QString zoneName;

    bool operator==(const PendingDatabaseChange &) const = default;
};

// The changes a sync engine still has to send. Adding a change that is already waiting keeps
// the one; removing a change that is not there does nothing.
class PendingQueue {
public:
    virtual ~PendingQueue() = default;

    virtual QList<PendingRecordZoneChange> pendingRecordZoneChanges() const = 0;
    virtual QList<PendingDatabaseChange> pendingDatabaseChanges() const = 0;
    virtual void addPendingRecordZoneChanges(const QList<PendingRecordZoneChange> &changes) = 0;
    virtual void removePendingRecordZoneChanges(const QList<PendingRecordZoneChange> &changes) = 0;
    virtual void addPendingDatabaseChanges(const QList<PendingDatabaseChange> &changes) = 0;
    virtual void removePendingDatabaseChanges(const QList<PendingDatabaseChange> &changes) = 0;
};
