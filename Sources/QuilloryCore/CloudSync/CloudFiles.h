#pragma once

#include "CloudSync/CloudLedger.h"
#include "CloudSync/CloudOpening.h"

#include <QJsonDocument>
#include <QString>
#include <QStringList>

#include <optional>

// The sync state files of one sync folder, so that a restart resumes where the last run
// stopped. Nothing here throws: trouble shows only in the results, and the worst outcome of a
// failed write is a new zone or records sent again.
struct CloudFiles {
    static inline const QString engineName = QStringLiteral("cloud-engine.json");
    static inline const QString sentName = QStringLiteral("cloud-sent.json");
    static inline const QString namesName = QStringLiteral("cloud-names.json");
    static inline const QString generationFileName = QStringLiteral("cloud-generation.txt");
    static inline const QString refetchName = QStringLiteral("cloud-refetch");

    // The sync folder; whoever starts sync creates it first.
    QString folder;

    // The sync engine's own state.
    QString engine() const { return file(engineName); }
    // The sent ledger.
    QString sent() const { return file(sentName); }
    // The phone side's older store of record names to item ids; only read now.
    QString names() const { return file(namesName); }
    // The tag of the current zone generation.
    QString generation() const { return file(generationFileName); }
    // Present while the phone side owes a fetch of the whole zone.
    QString refetch() const { return file(refetchName); }
    // The five state files above, in that order.
    QStringList all() const;

    // Resume when both an engine state and a tag are found, else a new zone; none when a state
    // file exists but can't be read yet, so the caller tries again later.
    std::optional<CloudOpening> open() const;

    // The stored tag exactly as stored; none when missing, unreadable, not UTF-8 or empty.
    std::optional<QString> loadGeneration() const;
    // Writes the tag, or removes the file for none.
    void saveGeneration(const std::optional<QString> &tag) const;
    void setRefetchPending(bool pending) const;
    // Records a new zone: the ledger first, then the tag; when the ledger can't be written the
    // tag goes too, so the next opening starts a new zone again.
    void startZone(const QString &tag, const CloudLedger &ledger) const;
    void saveState(const QJsonDocument &state) const;
    // Removes the five state files; the sync hold's files stay.
    void wipe() const;

private:
    QString file(const QString &name) const;
};
