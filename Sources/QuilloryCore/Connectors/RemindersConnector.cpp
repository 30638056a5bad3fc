/*
 * Turns the reminders of a shared event store into items, open ones first and recently completed
 * ones after them. Both fetches copy the connector and run read() through Background with the
 * readers object that CalendarConnector supplies. The chunked read() does the work, and the list
 * version gathers its chunks. A null store means denied access, no stamp and no items.
 */
#include "RemindersConnector.h"

#include "Background.h"
#include "CalendarConnector.h"

#include <QHash>
#include <QRegularExpression>

Access RemindersConnector::access() const
{
    if (!store)
        return Access::denied;
    return CalendarConnector::accessOf(store->authorizationStatus(EventStore::EntityType::reminder));
}

QCoro::Task<bool> RemindersConnector::requestAccess() const
{
    co_return store && store->requestFullAccess(EventStore::EntityType::reminder);
}

QCoro::Task<QList<Item>> RemindersConnector::fetch() const
{
    const RemindersConnector self(*this);
    QCoro::Task<QList<Item>> task = Background::run([self] { return self.read(); }, &CalendarConnector::readers());
    QList<Item> items = co_await task;
    co_return items;
}

QCoro::Task<> RemindersConnector::fetchChunks(Take take) const
{
    const RemindersConnector self(*this);
    // `take` is moved into the closure, which then owns the callback for as long as the work runs.
    QCoro::Task<> task = Background::run([self, take = std::move(take)] { self.read(take); }, &CalendarConnector::readers());
    co_await task;
}

std::optional<QString> RemindersConnector::stamp() const
{
    const std::optional<QString> stored = store ? store->stamp() : std::nullopt;
    if (!stored)
        return std::nullopt;
    // The local date makes the stamp change at midnight even when the store hasn't, because the
    // window of completed reminders moves with the day.
    return *stored + QLatin1Char(' ') + Date::now().toDateTime(QTimeZone::systemTimeZone()).date().toString(Qt::ISODate);
}

QList<Item> RemindersConnector::read() const
{
    return gathered([this](const Take &take) { read(take); });
}

void RemindersConnector::read(const Take &take) const
{
    if (!store)
        return;
    QList<EventStore::Reminder> reminders = store->incompleteReminders(std::nullopt, std::nullopt);
    const Date now = Date::now();
    // Goes back by calendar days in the local zone, so the time of day is kept across a clock
    // change, which subtracting 14 times 24 hours would not do.
    const Date since = Date::fromDateTime(now.toDateTime(QTimeZone::systemTimeZone()).addDays(-completedDays));
    reminders += store->completedReminders(since, now);

    // Each list is looked up once per read; a lookup that found nothing is remembered too.
    QHash<QString, std::optional<EventStore::Calendar>> lists;
    Chunks chunks(take);
    for (const EventStore::Reminder &reminder : std::as_const(reminders)) {
        if (!lists.contains(reminder.calendar))
            lists.insert(reminder.calendar, store->calendar(reminder.calendar));
        chunks.add(item(reminder, lists.value(reminder.calendar)));
    }
    chunks.finish();
}

Item RemindersConnector::item(const EventStore::Reminder &reminder, const std::optional<EventStore::Calendar> &list)
{
    // A due value without an hour is a day only, and dueIsDateOnly keeps that apart from a due
    // time at midnight.
    return Item{
        .id = QStringLiteral("reminders:") + reminder.calendarItemIdentifier,
        .source = Source::reminders,
        .title = reminder.title.isEmpty() ? QStringLiteral("New Reminder") : reminder.title,
        .snippet = firstLine(reminder.notes),
        .container = list ? list->title : QString(),
        .colorHex = list ? hex(list->color) : std::nullopt,
        .due = reminder.due ? reminder.due->date(QTimeZone::systemTimeZone()) : std::nullopt,
        .dueIsDateOnly = reminder.due && !reminder.due->hour,
        .done = reminder.completed,
    };
}

QString RemindersConnector::firstLine(const QString &notes)
{
    static const QRegularExpression breaks(QStringLiteral("[\\n\\v\\f\\r\\x{0085}\\x{2028}\\x{2029}]"));
    // Empty parts are skipped, so "\n\nMilk\nEggs" gives "Milk"; a line of spaces isn't empty and
    // would be returned.
    const QStringList lines = notes.split(breaks, Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.first();
}
