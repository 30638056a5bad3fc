#pragma once

#include "Date.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

// What the sender last reported about sync; the Settings page shows it.
struct CloudStatus {
    // Records the cloud holds for this computer: the ledger's confirmed entries.
    qsizetype held = 0;
    // When the server last acknowledged a send.
    std::optional<Date> lastSent;
    // One sentence for the user about what went wrong.
    std::optional<QString> problem;
    bool signedIn = true;
    // The user deleted our data in the account's settings; nothing more is sent then.
    bool deletedInSettings = false;

    // This status with the given problem, unless it already has one: the first trouble is the
    // one worth telling.
    CloudStatus keeping(const std::optional<QString> &newProblem) const;

    bool operator==(const CloudStatus &) const = default;
};

size_t qHash(const CloudStatus &status, size_t seed = 0) noexcept;
