#include "RemindersConnector.h"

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
    co_return read();
}

QList<Item> RemindersConnector::read() const
{
    if (!store)
        return {};
    QList<EventStore::Reminder> reminders = store->incompleteReminders(std::nullopt, std::nullopt);
    const Date now = Date::now();
    const Date since = Date::fromDateTime(now.toDateTime(QTimeZone::systemTimeZone()).addDays(-completedDays));
    reminders += store->completedReminders(since, now);

    QHash<QString, std::optional<EventStore::Calendar>> lists;
    QList<Item> items;
    for (const EventStore::Reminder &reminder : std::as_const(reminders)) {
        if (!lists.contains(reminder.calendar))
            lists.insert(reminder.calendar, store->calendar(reminder.calendar));
        items.append(item(reminder, lists.value(reminder.calendar)));
    }
    return items;
}

Item RemindersConnector::item(const EventStore::Reminder &reminder, const std::optional<EventStore::Calendar> &list)
{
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
    const QStringList lines = notes.split(breaks, Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.first();
}
