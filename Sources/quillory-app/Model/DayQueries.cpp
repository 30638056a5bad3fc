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

// The bounds of `count` days from the `first`-th day on.
QList<DayBounds> daysOf(const DayQueries &days, const QTimeZone &display, int first, int count)
{
    QList<DayBounds> bounds;
    for (int offset = first; offset < first + count; ++offset)
        bounds.append(boundsOf(days.day(offset), display));
    return bounds;
}

// From the earliest start of the days to their latest end, their floating days taken in.
std::pair<Date, Date> reach(const QList<DayBounds> &bounds)
{
    Date from = Date::distantFuture();
    Date to = Date::distantPast();
    for (const DayBounds &each : bounds) {
        from = std::min({from, each.start, each.floatingStart});
        to = std::max({to, each.end, each.floatingEnd});
    }
    return {from, to};
}

// The rows each day takes, in the order read, by the day's offset; days that take none are left
// out.
template <typename Read, typename Takes>
QList<std::pair<int, QList<qint64>>> byDay(const QList<DayBounds> &bounds, int first, const QList<Read> &read, Takes takes)
{
    QList<std::pair<int, QList<qint64>>> days;
    for (qsizetype at = 0; at < bounds.size(); ++at) {
        QList<qint64> rows;
        for (const Read &each : read) {
            if (takes(bounds.at(at), each))
                rows.append(each.row);
        }
        if (!rows.isEmpty())
            days.append({first + int(at), std::move(rows)});
    }
    return days;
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

QList<std::pair<int, QList<qint64>>> DayQueries::eventRows(int count, int first) const
{
    if (count <= 0 || !reads.enabled().contains(Source::calendar))
        return {};
    const QList<DayBounds> bounds = daysOf(*this, reads.zone(), first, count);
    const auto [from, to] = reach(bounds);
    // Each day takes, in the statement's order, what events() of it would: the all-day events
    // over its floating day, then the timed ones over the day itself.
    return byDay(bounds, first, reads.index.eventSpans(from, to, reads.privacy.hidden()), [](const DayBounds &day, const EventSpan &span) {
        const Date start = span.allDay ? day.floatingStart : day.start;
        const Date end = span.allDay ? day.floatingEnd : day.end;
        return span.start < end && span.end > start;
    });
}

QList<std::pair<int, QList<qint64>>> DayQueries::reminderRows(int count, int first) const
{
    if (count <= 0 || !reads.enabled().contains(Source::reminders))
        return {};
    const QList<DayBounds> bounds = daysOf(*this, reads.zone(), first, count);
    const QDate today = dateIn(reads.now(), reads.zone());
    auto [from, to] = reach(bounds);
    // Today's list also holds the overdue ones, so a reach that takes today in reads them all.
    if (bounds.first().date <= today)
        from = Date::distantPast();
    return byDay(bounds, first, reads.index.dueRows(from, to, reads.privacy.hidden()), [today](const DayBounds &day, const DueRow &due) {
        const Date lower = due.dateOnly ? day.floatingStart : day.start;
        const Date upper = due.dateOnly ? day.floatingEnd : day.end;
        return due.due < upper && (day.date == today || due.due >= lower);
    });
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

qsizetype DayQueries::eventCount(Date from, Date until) const
{
    return reads.index.eventSpans(from, until, reads.privacy.hidden()).size();
}

ItemPages DayQueries::pagesOf(QList<qint64> rows) const
{
    return ItemPages::ofRows(reads.index, std::move(rows));
}

int DayQueries::undatedReminders() const
{
    return reads.index.openRemindersWithoutDate();
}
