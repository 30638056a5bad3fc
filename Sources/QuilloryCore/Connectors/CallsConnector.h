#pragma once

#include "Connector.h"
#include "ForeignDB.h"

#include "Date.h"

// The phone and video calls of the last 30 days from the system's call history, one item per
// call; missed calls count as unread.
class CallsConnector final : public DiskConnector {
public:
    explicit CallsConnector(Source source = Source::calls) : DiskConnector(source) {}

    QString path() const override;
    QCoro::Task<QList<Item>> fetch() const override;

    // The fetch itself at the given time, blocking the calling thread.
    QList<Item> read(Date now) const;
    static Item item(const ForeignDB::Row &row);

    static constexpr char store[] = "Application Support/CallHistoryDB/CallHistory.storedata";
    static constexpr double recent = 2'592'000;
    static constexpr int most = 300;
};
