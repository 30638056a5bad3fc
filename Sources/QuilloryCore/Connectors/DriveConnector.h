#pragma once

#include "Connector.h"

// The cloud drives (iCloud Drive, Google Drive, OneDrive, Dropbox): the recently changed files
// in the drive's synced folders, the time window widening until enough turn up.
class DriveConnector final : public Connector {
public:
    explicit DriveConnector(Source source) : Connector(source) {}

    Access access() const override { return Access::granted; }
    QCoro::Task<bool> requestAccess() const override;
    QCoro::Task<QList<Item>> fetch() const override;

    // The fetch itself, blocking the calling thread.
    QList<Item> read() const;
    // The drive's folders on this machine, looked up anew on every call.
    QStringList folders() const;

    // The first window, in days; then 365, 1825 and no window at all.
    static constexpr int days = 60;
    // A window that finds this many files is enough.
    static constexpr int enough = 30;
    static constexpr int most = 300;
};
