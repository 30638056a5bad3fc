#pragma once

#include "Connectors/Access.h"
#include "EventStore.h"
#include "Model/Source.h"

#include <QHash>
#include <QSet>
#include <QString>

// The user's apps as the model's parts see them: which are connected and what they hold,
// access as a fresh connector answers it, a read again after a part wrote into an app, and the
// shared event store with its reminder lists.
class ConnectedApps {
public:
    virtual ~ConnectedApps() = default;

    // The connected sources.
    virtual const QSet<Source> &connected() const = 0;
    // How many items each source holds, less what is private.
    virtual const QHash<Source, int> &itemCounts() const = 0;
    // The connected sources whose last successful read found items.
    virtual const QSet<Source> &readInFull() const = 0;
    virtual Access accessNow(Source source) const = 0;
    // Reads a connected source again shortly, after a part wrote into its app.
    virtual void scheduleImport(Source source) = 0;
    virtual EventStore &store() const = 0;
    // The reminders list of that title in that account, made and saved when missing; throws
    // the store's StoreError when saving fails.
    virtual EventStore::Calendar reminderList(const QString &name, const EventStore::Source &account) = 0;
};
