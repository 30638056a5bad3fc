#pragma once

#include "Connector.h"
#include "EventStore.h"

#include <optional>

// Reminders: every open reminder, then those completed in the last two weeks, one item each,
// through the app's one shared event store. Without a store it reads nothing.
class RemindersConnector final : public Connector {
public:
    explicit RemindersConnector(EventStore *store) : Connector(Source::reminders), store(store) {}

    Access access() const override;
    QCoro::Task<bool> requestAccess() const override;
    QCoro::Task<QList<Item>> fetch() const override;
    QCoro::Task<> fetchChunks(Take take) const override;
    // The store's stamp with the day: the completed reminders are those of the last days.
    std::optional<QString> stamp() const override;

    // Blocking the calling thread; in chunks to `take`.
    QList<Item> read() const;
    void read(const Take &take) const;
    static Item item(const EventStore::Reminder &reminder, const std::optional<EventStore::Calendar> &list);
    // The first non-empty line of the notes, as it stands.
    static QString firstLine(const QString &notes);

    static constexpr int completedDays = 14;

private:
    EventStore *store;
};
