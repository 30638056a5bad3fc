/*
 * Turns the occurrences in a window of days around today into items and reports the calendar
 * consent. Both ways of fetching copy the connector, move to the shared reader pool and end in the
 * chunked read, which the list version merely collects. The copies share one store pointer, so the
 * store has to outlive work still running in that pool.
 */
#include "CalendarConnector.h"

#include "Background.h"
#include "Window.h"

#include <QHash>

#include <cmath>

// Extended red 1.2, green 0.5 and blue -0.1 give "#FF8000": the first is capped at 255, 0.5 * 255
// = 127.5 rounds to 128, and the negative channel becomes 0.
std::optional<QString> hex(const QColor &color)
{
    if (!color.isValid())
        return std::nullopt;
    // Extended colours keep channels outside 0...1; every other colour model converts to plain sRGB.
    const QColor rgb = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    const float components[] = {rgb.redF(), rgb.greenF(), rgb.blueF()};
    QString text = QStringLiteral("#");
    for (const float component : components) {
        const int channel = component >= 1 ? 255 : int(std::round(std::max(double(component), 0.0) * 255));
        // Padding to two digits keeps the text at six digits: a channel of 5 must become "05".
        text += QStringLiteral("%1").arg(channel, 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}

// Write-only consent counts as denied, because this connector needs to read events.
Access CalendarConnector::accessOf(EventStore::AuthorizationStatus status)
{
    switch (status) {
    case EventStore::AuthorizationStatus::notDetermined: return Access::notAsked;
    case EventStore::AuthorizationStatus::fullAccess: return Access::granted;
    case EventStore::AuthorizationStatus::restricted:
    case EventStore::AuthorizationStatus::denied:
    case EventStore::AuthorizationStatus::writeOnly: break;
    }
    return Access::denied;
}

Access CalendarConnector::access() const
{
    if (!store)
        return Access::denied;
    return accessOf(store->authorizationStatus(EventStore::EntityType::event));
}

QCoro::Task<bool> CalendarConnector::requestAccess() const
{
    co_return store && store->requestFullAccess(EventStore::EntityType::event);
}

QThreadPool &CalendarConnector::readers()
{
    // A pool of its own, so waiting for the store's readers does not also wait for unrelated work
    // in the global pool.
    static QThreadPool pool;
    return pool;
}

QCoro::Task<QList<Item>> CalendarConnector::fetch() const
{
    const CalendarConnector self(*this);
    QCoro::Task<QList<Item>> task = Background::run([self] { return self.read(); }, &readers());
    QList<Item> items = co_await task;
    co_return items;
}

QCoro::Task<> CalendarConnector::fetchChunks(Take take) const
{
    const CalendarConnector self(*this);
    // The callback moves into the work, so whatever it captures must be usable from a pool thread.
    QCoro::Task<> task = Background::run([self, take = std::move(take)] { self.read(take); }, &readers());
    co_await task;
}

std::optional<QString> CalendarConnector::stamp() const
{
    const std::optional<QString> stored = store ? store->stamp() : std::nullopt;
    if (!stored)
        return std::nullopt;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // The zone is part of the stamp because the same date starts at another moment in another
    // zone, which shifts the window's edges.
    return *stored + QLatin1Char(' ') + Date::now().toDateTime(zone).date().toString(Qt::ISODate) + QLatin1Char(' ') +
           QString::fromUtf8(zone.id());
}

QList<Item> CalendarConnector::read() const
{
    return gathered([this](const Take &take) { read(take); });
}

void CalendarConnector::read(const Take &take) const
{
    if (!store)
        return;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDate today = Date::now().toDateTime(zone).date();
    // Days are counted on the calendar and then turned into times, so a clock change inside the
    // window does not move its edges off the start of a day.
    const Date from = Date::fromDateTime(today.addDays(-Window::pastDays).startOfDay(zone));
    const Date to = Date::fromDateTime(today.addDays(Window::futureDays).startOfDay(zone));

    // Remembers failed lookups too: testing with contains, not for a value, keeps an unknown
    // calendar from being looked up again for each of its events.
    QHash<QString, std::optional<EventStore::Calendar>> calendars;
    Chunks chunks(take);
    for (const EventStore::Event &event : store->events(from, to)) {
        if (!calendars.contains(event.calendar))
            calendars.insert(event.calendar, store->calendar(event.calendar));
        chunks.add(item(event, calendars.value(event.calendar)));
    }
    chunks.finish();
}

Item CalendarConnector::item(const EventStore::Event &event, const std::optional<EventStore::Calendar> &calendar)
{
    // The start in whole seconds tells occurrences with the same identifier apart; a start of
    // 1000.7 ends the id in ":1000". An event moved to another time therefore gets a new id.
    const auto startSeconds = qint64(std::trunc(event.start.since1970()));
    return Item{
        .id = QStringLiteral("calendar:") + event.calendarItemIdentifier + QLatin1Char(':') + QString::number(startSeconds),
        .source = Source::calendar,
        .title = event.title.isEmpty() ? QStringLiteral("New Event") : event.title,
        .snippet = event.location,
        .container = calendar ? calendar->title : QString(),
        .colorHex = calendar ? hex(calendar->color) : std::nullopt,
        .start = event.start,
        .end = event.end,
        .allDay = event.allDay,
        .handles = handles(event.attendees),
    };
}

QStringList CalendarConnector::handles(const QList<EventStore::Attendee> &attendees)
{
    QStringList result;
    for (const EventStore::Attendee &attendee : attendees) {
        if (!attendee.url.toLower().startsWith(QLatin1String("mailto:")))
            continue;
        const QString address = attendee.url.mid(7).trimmed().toLower();
        if (address.contains(QLatin1Char('@')) && address.size() >= 3)
            result.append(address);
    }
    return result;
}
