#pragma once

#include "Connector.h"

// Stands for a source whose reader this build does not have yet: never readable, and a read
// fails with a sentence that says so.
class PendingConnector final : public Connector {
public:
    explicit PendingConnector(Source source) : Connector(source) {}

    Access access() const override { return Access::denied; }
    QCoro::Task<bool> requestAccess() const override;
    QCoro::Task<QList<Item>> fetch() const override;

    static QString message(Source source);
};
