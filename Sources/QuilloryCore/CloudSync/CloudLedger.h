#pragma once

#include "Model/Source.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The records this computer has sent to the cloud zone, each with a digest of the bytes sent,
// so that a push sends only what changed.
struct CloudLedger {
    struct Entry {
        // The SHA-256 of the record bytes sent, or `unconfirmedDigest`: the record may or may
        // not be on the server and goes again.
        QString digest;
        QString itemID;
        // The key word of the source the item was sent under.
        QString source;

        bool operator==(const Entry &) const = default;
    };

    static inline const QString unconfirmedDigest = QStringLiteral("unconfirmed");
    // The record is being deleted: never matched, so it is planned again until the delete is
    // confirmed, and never taken for a record the phone keeps.
    static inline const QString deletingDigest = QStringLiteral("deleting");

    // Record name to entry.
    QHash<QString, Entry> sent;

    // The ledger in the file; empty when the file is missing, unreadable or not a ledger.
    static CloudLedger load(const QString &path);
    // Replaces the file with this ledger; no when that fails (the old file then stays).
    bool save(const QString &path) const;

    // Entries of the source, confirmed or not.
    qsizetype count(Source source) const;
    // A copy in which every record must be sent again; records being deleted stay so.
    CloudLedger unconfirmed() const;
    // Entries whose record is known to be on the server and wanted there.
    qsizetype confirmed() const;

    QJsonObject toJson() const;
    // None unless the value is an object with "sent", every entry holding its three texts.
    static std::optional<CloudLedger> fromJson(const QJsonValue &value);

    bool operator==(const CloudLedger &) const = default;
};

size_t qHash(const CloudLedger::Entry &entry, size_t seed = 0) noexcept;
