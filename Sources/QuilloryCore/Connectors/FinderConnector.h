#pragma once

#include "Connector.h"
#include "Spotlight.h"

// The user's own files that matter now: everything in the home folder that carries a tag,
// and every file used in the last two weeks.
class FinderConnector final : public Connector {
public:
    explicit FinderConnector(Source source = Source::finder) : Connector(source) {}

    Access access() const override { return Access::granted; }
    QCoro::Task<bool> requestAccess() const override;
    QCoro::Task<QList<Item>> fetch() const override;

    // The fetch itself, blocking the calling thread.
    QList<Item> read() const;

    // Merges the tagged and the recent hits (a file in both counts once, as tagged), drops what
    // keep refuses and answers the items newest first.
    static QList<Item> items(const QList<Spotlight::Hit> &tagged, const QList<Spotlight::Hit> &recent, const QString &home);
    // Whether a path may become an item: nothing hidden, and inside the Library folder only the
    // iCloud and cloud-storage folders.
    static bool keep(const QString &path, const QString &home);

    static constexpr int recentDays = 14;
};
