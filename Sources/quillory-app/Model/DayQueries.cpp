// What the pages ask of a day.
#include "Model/DayQueries.h"

#include "Index/Index.h"
#include "Model/MachineZone.h"
#include "Model/PrivacyGate.h"

#include <algorithm>

namespace {

// How far ahead the next event is looked for.
constexpr double nextUpWindow = 604800;
constexpr double happeningWindow = 60;

// The first moment of the calendar day: midnight, or later on a day whose midnight the zone
// skips.
Date startOf(QDate date, const QTimeZone &zone)
{
    return Date::fromDateTime(date.startOfDay(zone));
}

QDate dateIn(Date date, const QTimeZone &zone)
{
    return date.toDateTime(zone).date();
}

// A day of the display zone: its own bounds, and the same calendar day in the machine's own
// zone, where all-day events and date-only due dates lie.
struct DayBounds {
    QDate date;
    Date start;
    Date end;
    Date floatingStart;
    Date floatingEnd;
};

DayBounds boundsOf(Date day, const QTimeZone &display)
{
    const QDate date = dateIn(day, display);
    const QTimeZone machine = MachineZone::current();
    return {date, startOf(date, display), startOf(date.addDays(1), display), startOf(date, machine),
            startOf(date.addDays(1), machine)};
}

} // namespace

DayQueries::DayQueries(QueryReads reads) : reads(std::move(reads)) {}

Date DayQueries::day(int offset) const
{
    const QTimeZone display = reads.zone();
    return startOf(dateIn(reads.now(), display).addDays(offset), display);
}

std::pair<Date, Date> DayQueries::floatingRange(Date day) const
{
    const DayBounds bounds = boundsOf(day, reads.zone());
    return {bounds.floatingStart, bounds.floatingEnd};
}

QList<Item> DayQueries::events(Date day) const
{
    if (!reads.enabled().contains(Source::calendar))
        return {};
    const DayBounds bounds = boundsOf(day, reads.zone());
    QList<Item> listed;
    for (const Item &item : reads.index.events(bounds.floatingStart, bounds.floatingEnd)) {
        if (item.allDay)
            listed.append(item);
    }
    for (const Item &item : reads.index.events(bounds.start, bounds.end)) {
        if (!item.allDay)
            listed.append(item);
    }
    return reads.privacy.visible(listed);
}

QList<std::pair<int, QList<qint64>>> DayQueries::eventRows(int count) const
{
    if (count <= 0 || !reads.enabled().contains(Source::calendar))
        return {};
    QList<DayBounds> bounds;
    for (int offset = 0; offset < count; ++offset)
        bounds.append(boundsOf(day(offset), reads.zone()));
    Date from = Date::distantFuture();
    Date to = Date::distantPast();
    for (const DayBounds &each : bounds) {
        from = std::min({from, each.start, each.floatingStart});
        to = std::max({to, each.end, each.floatingEnd});
    }
    // Each day takes, in the statement's order, what events() of it would: the all-day events
    // over its floating day, then the timed ones over the day itself.
    const QList<EventSpan> spans = reads.index.eventSpans(from, to, reads.privacy.hidden());
    QList<std::pair<int, QList<qint64>>> days;
    for (int offset = 0; offset < count; ++offset) {
        const DayBounds &day = bounds.at(offset);
        QList<qint64> rows;
        for (const EventSpan &span : spans) {
            const Date start = span.allDay ? day.floatingStart : day.start;
            const Date end = span.allDay ? day.floatingEnd : day.end;
            if (span.start < end && span.end > start)
                rows.append(span.row);
        }
        if (!rows.isEmpty())
            days.append({offset, std::move(rows)});
    }
    return days;
}

QList<Item> DayQueries::reminders(Date day) const
{
    if (!reads.enabled().contains(Source::reminders))
        return {};
    const QTimeZone display = reads.zone();
    const DayBounds bounds = boundsOf(day, display);
    const bool today = bounds.date == dateIn(reads.now(), display);
    QList<Item> listed;
    for (const Item &item : reads.index.openReminders(std::max(bounds.floatingEnd, bounds.end))) {
        if (!item.due)
            continue;
        const Date lower = item.dueIsDateOnly ? bounds.floatingStart : bounds.start;
        const Date upper = item.dueIsDateOnly ? bounds.floatingEnd : bounds.end;
        if (*item.due < upper && (today || *item.due >= lower))
            listed.append(item);
    }
    return reads.privacy.visible(listed);
}

bool DayQueries::isOverdue(const Item &item) const
{
    if (!item.due || item.done)
        return false;
    return isOverdue(item, item.dueIsDateOnly ? floatingRange(reads.now()).first : Date::distantPast());
}

bool DayQueries::isOverdue(const Item &item, Date floatingToday) const
{
    if (!item.due || item.done)
        return false;
    return *item.due < (item.dueIsDateOnly ? floatingToday : reads.now());
}

std::optional<Item> DayQueries::nextUp() const
{
    if (!reads.enabled().contains(Source::calendar))
        return std::nullopt;
    for (const Item &item : reads.privacy.visible(reads.index.events(reads.now(), reads.now().adding(nextUpWindow)))) {
        if (!item.allDay && item.start.value_or(Date::distantPast()) > reads.now())
            return item;
    }
    return std::nullopt;
}

std::optional<Item> DayQueries::happeningNow() const
{
    if (!reads.enabled().contains(Source::calendar))
        return std::nullopt;
    for (const Item &item : reads.privacy.visible(reads.index.events(reads.now(), reads.now().adding(happeningWindow)))) {
        if (!item.allDay && item.start.value_or(Date::distantFuture()) <= reads.now())
            return item;
    }
    return std::nullopt;
}

int DayQueries::todayCount() const
{
    return int(events(reads.now()).size() + reminders(reads.now()).size());
}

QList<Item> DayQueries::eventsBetween(Date from, Date until) const
{
    return reads.privacy.visible(reads.index.events(from, until));
}

int DayQueries::undatedReminders() const
{
    return reads.index.openRemindersWithoutDate();
}
