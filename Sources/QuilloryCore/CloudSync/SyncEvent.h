#pragma once

#include "CloudAccount.h"
#include "CloudSync/CloudError.h"
#include "CloudSync/CloudRecord.h"

#include <utility>
#include <QJsonDocument>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One event a sync engine reports to its delegate; only the fields of its kind are set.
struct SyncEvent {
    enum class Kind {
        stateUpdate,
        accountChange,
        fetchedDatabaseChanges,
        fetchedRecordZoneChanges,
        sentDatabaseChanges,
        sentRecordZoneChanges,
        willFetchChanges,
        didFetchRecordZoneChanges,
        didFetchChanges,
    };

    struct ZoneDeletion {
        QString zoneName;
        // "deleted", or "purged" when the container went with it.
        QString reason;
    };

    struct FailedSave {
        CloudRecord record;
        CloudError error;
    };

    Kind kind = Kind::stateUpdate;

    // stateUpdate: the engine's whole state, to be given back when it is made again.
    QJsonDocument state;
    // accountChange
    CloudAccount::Change accountChange = CloudAccount::Change::signIn;
    // fetchedDatabaseChanges
    QStringList modifiedZones;
    QList<ZoneDeletion> deletedZones;
    // fetchedRecordZoneChanges
    QList<CloudRecord> modifications;
    QStringList deletions;
    bool moreComing = false;
    // sentDatabaseChanges
    QStringList savedZones;
    QList<std::pair<QString, CloudError>> failedZoneSaves;
    QStringList deletedZoneIDs;
    QList<std::pair<QString, CloudError>> failedZoneDeletes;
    // sentRecordZoneChanges
    QList<CloudRecord> savedRecords;
    QList<FailedSave> failedRecordSaves;
    QStringList deletedRecordIDs;
    QList<std::pair<QString, CloudError>> failedRecordDeletes;
    // didFetchRecordZoneChanges
    QString zoneName;
    std::optional<CloudError> error;
};
