#pragma once

#include "Connector.h"

#include "Date.h"

// The books opened lately in Books, with the reading progress, and the user's highlights in
// them.
class BooksConnector final : public DiskConnector {
public:
    explicit BooksConnector(Source source = Source::books) : DiskConnector(source) {}

    // The newest library file; the library folder itself when it holds none.
    QString path() const override;
    QCoro::Task<QList<Item>> fetch() const override;

    // The fetch itself at the given time, blocking the calling thread.
    QList<Item> read(Date now) const;

    static constexpr char documents[] = "Containers/com.apple.iBooksX/Data/Documents";
    // Books opened in this many seconds become items.
    static constexpr double recent = 10'368'000;
    static constexpr int highlights = 400;
    static constexpr int titleLength = 240;
};
