/*
 * Splits a day's events once, in the constructor, into all-day chips and timed rows, and finds the
 * row before which the current time belongs. The getters hand out those results, so showing a
 * later time takes a new Schedule.
 */
#include "Views/Days/Schedule.h"

#include "Model/DisplayTime.h"
#include "Model/ItemQueries.h"
#include "Model/SourceStatus.h"
#include "Model/When.h"

Schedule::Schedule(const SourceStatus &sources, const DisplayTime &time, const ItemQueries &items, const QList<Item> &events, Date day,
                   bool isToday)
    : events(events), shownDay(day), isToday(isToday), calendarOn(sources.enabled().contains(Source::calendar))
{
    const Date now = time.now();
    const EventRow::People people = EventRow::peopleOf(items, events);
    for (const Item &event : events) {
        if (event.allDay) {
            chips.append(event);
            continue;
        }
        // An event without an end is past from its start on; one with neither falls back to now
        // and is past at once.
        const bool past = isToday && event.end.value_or(event.start.value_or(now)) <= now;
        const bool current = isToday && event.start && *event.start <= now && event.end && *event.end > now;
        // Read before the append, so it is the index this row is about to get: with two events
        // begun and the third to come, it is 2. The first event still to come decides, which
        // relies on the events arriving in order of their start.
        if (isToday && !nowPosition && event.start && *event.start > now)
            nowPosition = timed.size();
        timed.append(EventRow::of(event, people, past, current, false));
    }
    // Every timed event has begun: the line goes below the last.
    if (isToday && !nowPosition && !timed.isEmpty())
        nowPosition = timed.size();
    nowWords = When::time(now);
}

std::optional<QString> Schedule::quiet() const
{
    if (!calendarOn || !events.isEmpty())
        return std::nullopt;
    return isToday ? QStringLiteral("Nothing on the calendar today.") : QStringLiteral("Nothing on the calendar.");
}
