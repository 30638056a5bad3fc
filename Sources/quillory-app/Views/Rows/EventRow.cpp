/*
 * Works out the words of an event's row: two time slots, a detail line and its map place. People
 * are looked up for a whole list of events at once, and of() then picks out each event's names by
 * its id.
 */
#include "Views/Rows/EventRow.h"

#include "Model/ItemQueries.h"
#include "Model/MapsLink.h"
#include "Model/When.h"

EventRow::People EventRow::peopleOf(const ItemQueries &items, const QList<Item> &events)
{
    const QHash<QString, QList<Item>> found = items.peopleOf(events);
    People names;
    names.reserve(found.size());
    for (auto entry = found.cbegin(); entry != found.cend(); ++entry) {
        QStringList &titles = names[entry.key()];
        for (const Item &person : entry.value())
            titles.append(person.title);
    }
    return names;
}

EventRow::People EventRow::peopleOfEventsAmong(const ItemQueries &items, const QList<Item> &rows)
{
    QList<Item> events;
    for (const Item &item : rows) {
        if (item.source == Source::calendar)
            events.append(item);
    }
    return peopleOf(items, events);
}

EventRow EventRow::of(const Item &event, const People &people, bool past, bool current, bool showDay)
{
    // An event without an entry gets an empty list, so detail() leaves out its people.
    return EventRow{event, past, current, showDay, people.value(event.id)};
}

bool EventRow::dayFirst() const
{
    // Both time slots read the start unchecked once this holds, so the test for a start must stay.
    return showDay && event.start.has_value();
}

QString EventRow::timeFirst(Date now) const
{
    if (dayFirst())
        return When::day(event.allDay ? When::floating(*event.start) : *event.start, now);
    if (event.allDay)
        return When::allDay;
    return When::time(event.start.value_or(now));
}

QString EventRow::timeSecond() const
{
    // An event from 9:00 to 10:00 shows its day and 9:00 when days are shown, otherwise 9:00 and
    // 10:00.
    if (dayFirst())
        return event.allDay ? When::allDay : When::time(*event.start);
    if (!event.allDay && event.end)
        return When::time(*event.end);
    return {};
}

QString EventRow::detail() const
{
    QStringList parts;
    if (!event.snippet.isEmpty())
        parts.append(event.snippet);
    if (!people.isEmpty())
        parts.append(QStringLiteral("with ") + people.join(QStringLiteral(", ")));
    if (!event.container.isEmpty())
        parts.append(event.container);
    // Empty parts are dropped beforehand, so no separator is left dangling.
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> EventRow::mapPlace() const
{
    if (!MapsLink::of(event))
        return std::nullopt;
    return event.snippet;
}

QString EventRow::mapHelp() const
{
    // Worded for events where mapPlace() has an answer; that is not tested here.
    return QStringLiteral("Show ") + event.snippet + QStringLiteral(" in Maps");
}
