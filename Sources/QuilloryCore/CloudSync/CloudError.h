#pragma once

#include "CloudSync/CloudRecord.h"
#include "TextError.h"

#include <optional>

// A failed request to the cloud database, with the error code the sync Parts act on.
class CloudError : public TextError {
public:
    enum Code : int {
        networkUnavailable = 3,
        networkFailure = 4,
        serviceUnavailable = 6,
        requestRateLimited = 7,
        notAuthenticated = 9,
        unknownItem = 11,
        serverRecordChanged = 14,
        serverRejectedRequest = 15,
        zoneBusy = 23,
        quotaExceeded = 25,
        zoneNotFound = 26,
        userDeletedZone = 28,
        managedAccountRestricted = 32,
    };

    CloudError(int code, QString message) : TextError(std::move(message)), number(code) {}

    int code() const { return number; }
    // Failures the engine tries again by itself.
    bool transient() const;

    // With serverRecordChanged: the server's copy, fetched.
    std::optional<CloudRecord> serverRecord;
    // With requestRateLimited: the seconds the server asked us to wait.
    std::optional<double> retryAfter;

    bool operator==(const CloudError &other) const
    {
        return number == other.number && message() == other.message() && serverRecord == other.serverRecord;
    }

private:
    int number;
};
