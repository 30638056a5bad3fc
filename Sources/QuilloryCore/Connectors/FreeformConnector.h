#pragma once

#include "Connector.h"

// Freeform's boards, one item per live board, newest first. Freeform counts as connected once
// our helper shortcut is installed, and asking for access offers the helper; reading the store
// needs Full Disk Access as well.
class FreeformConnector final : public Connector {
public:
    FreeformConnector() : Connector(Source::freeform) {}

    Access access() const override;
    // Offers the helper and answers no: access only comes once the user has added it.
    QCoro::Task<bool> requestAccess() const override;
    QCoro::Task<QList<Item>> fetch() const override;

    // The fetch itself, blocking the calling thread.
    static QList<Item> read();

    static const QString noDiskAccess;
    static const QString untitled;
};
