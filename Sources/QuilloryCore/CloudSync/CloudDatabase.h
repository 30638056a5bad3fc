#pragma once

#include "CloudSync/CloudError.h"
#include "CloudSync/CloudRecord.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The private cloud database on the user's WebDAV share: the container and its environment
// are folders, the zone is a folder below them, each record is a file named by its record
// name, and the file's ETag is the record's change tag. A record file holds
// {"recordType": ..., "json": Base64 of the field sealed with AES-256-GCM}, the record's path
// as the additional data, so the server never sees an item and a record moved to another name
// no longer opens.
//
// Every call blocks its thread until the server answers or the time limit passes, and throws
// CloudError. What the server sends is outside input: only record names we could have made are
// listed, no local path is ever made from them, and bodies over `bodyLimit` are refused.
class CloudDatabase {
public:
    struct Account {
        QUrl url;
        QString user;
        QByteArray password;
    };

    static constexpr qint64 bodyLimit = 8 * 1024 * 1024;
    static constexpr qsizetype keyLength = 32;
    static inline const QString keyService = QStringLiteral("Quillory cloud records");
    static inline const QString keyAccount = QStringLiteral("record-key");

    // key: 32 bytes; timeout: seconds any one request may take.
    CloudDatabase(Account account, QString environment, QByteArray key, double timeout = 30);

    // The record key from the keyring, made and stored the first time. Throws CloudError.
    static QByteArray recordKey();
    // Whether the name is one a record of ours can have: 64 hex digits or the generation record.
    static bool recordNameIsValid(const QString &name);

    // The record's path below the share: container, environment, zone, name.
    QString recordPath(const QString &name) const;

    // The record; its json is none when the stored body is not a record we can open.
    CloudRecord fetchRecord(const QString &name) const;
    // Saves the record: over the copy of record.etag, else over the copy of `knownTag`, else
    // only where no copy exists. Answers the new change tag (empty when the server gives none).
    // A copy that changed meanwhile throws serverRecordChanged with the server's copy.
    QString saveRecord(const CloudRecord &record, const std::optional<QString> &knownTag) const;
    void deleteRecord(const QString &name) const;
    // Record name to change tag for every record of the zone.
    QHash<QString, QString> listZone() const;
    // The record names and change tags of a zone listing (a WebDAV multistatus body); throws
    // CloudError when the body is not well-formed XML.
    static QHash<QString, QString> listing(const QByteArray &body);
    // Makes the container, environment and zone folders that are missing; yes when the zone
    // folder is new.
    bool saveZone() const;
    void deleteZone() const;
    // The zones of the environment (ours, when it exists).
    QStringList zones() const;

    QByteArray seal(const QString &name, const QByteArray &json) const;
    std::optional<QByteArray> open(const QString &name, const QByteArray &body) const;

private:
    struct Response;
    Response request(const QByteArray &verb, const QString &path, const QByteArray &body,
                     const QList<std::pair<QByteArray, QByteArray>> &headers) const;
    bool exists(const QString &path) const;
    // The container in our environment, and the zone in it, as folders below the share.
    QString containerPath() const;
    QString zonePath() const;
    // The error for a record request that found no zone: 26, or 28 when the container is gone.
    [[noreturn]] void throwMissingZone(int fallback) const;

    Account account;
    QString environment;
    QByteArray key;
    double timeout;
};
