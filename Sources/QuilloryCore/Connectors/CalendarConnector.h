#pragma once

#include "Connector.h"
#include "EventStore.h"

#include <QColor>
#include <QThreadPool>

#include <optional>

// Calendar: one item per occurrence of every event in the read window (Window.h) around
// today, from every calendar, through the app's one shared event store. Without a store it
// reads nothing.
class CalendarConnector final : public Connector {
public:
    explicit CalendarConnector(EventStore *store) : Connector(Source::calendar), store(store) {}

    Access access() const override;
    QCoro::Task<bool> requestAccess() const override;
    QCoro::Task<QList<Item>> fetch() const override;
    QCoro::Task<> fetchChunks(Take take) const override;
    // The store's stamp with the day the read window starts from (and its zone): a new day
    // moves the window.
    std::optional<QString> stamp() const override;

    // The events of the window, blocking the calling thread; in chunks to `take`.
    QList<Item> read() const;
    void read(const Take &take) const;
    // Where the event store is read, for this connector and the reminders one: whoever owns
    // the store waits for this pool to be done before it lets the store go.
    static QThreadPool &readers();
    static Item item(const EventStore::Event &event, const std::optional<EventStore::Calendar> &calendar);
    // The attendees' mail addresses, lower-cased, in list order.
    static QStringList handles(const QList<EventStore::Attendee> &attendees);
    // The platform's consent for a kind, as the connectors report it.
    static Access accessOf(EventStore::AuthorizationStatus status);

private:
    EventStore *store;
};

// A colour as "#RRGGBB" from its sRGB channels (each clamped, rounded half away from zero);
// none for an invalid colour.
std::optional<QString> hex(const QColor &color);
