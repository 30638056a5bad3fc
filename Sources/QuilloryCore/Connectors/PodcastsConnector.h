#pragma once

#include "Connector.h"
#include "ForeignDB.h"

#include "Date.h"

// The podcast episodes played in the last 60 days, marking those still in progress.
class PodcastsConnector final : public DiskConnector {
public:
    explicit PodcastsConnector(Source source = Source::podcasts) : DiskConnector(source) {}

    QString path() const override;
    QCoro::Task<QList<Item>> fetch() const override;

    // The fetch itself at the given time, blocking the calling thread.
    QList<Item> read(Date now) const;
    static Item item(const ForeignDB::Row &row);

    static constexpr char store[] = "Group Containers/243LU875E5.groups.com.apple.podcasts/Documents/MTLibrary.sqlite";
    static constexpr double recent = 5'184'000;
    static constexpr int most = 150;
    // A play position up to this many seconds is a start, not an episode in progress.
    static constexpr double started = 30;
};
