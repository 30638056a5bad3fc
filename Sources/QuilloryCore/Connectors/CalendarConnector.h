#pragma once

#include "Connector.h"
#include "EventStore.h"

#include <QColor>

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

    // The events of the window, blocking the calling thread.
    QList<Item> read() const;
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
