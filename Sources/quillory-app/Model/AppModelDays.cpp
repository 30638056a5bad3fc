// The display zone and what the pages ask of a day.
#include "Model/AppModel.h"

#include "Defaults.h"
#include "Model/Handles.h"
#include "Model/MachineZone.h"
#include "Model/PrivacyGate.h"
#include "Model/When.h"

#include <algorithm>

namespace {

// How many zones chosen before are offered again.
constexpr qsizetype recentZoneCount = 5;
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

QTimeZone AppModel::zone() const
{
    if (zoneID()) {
        const QTimeZone chosen(zoneID()->toUtf8());
        if (chosen.isValid())
            return chosen;
    }
    return MachineZone::current();
}

bool AppModel::zoneIsOverridden() const
{
    return zoneID() && zone().id() != QTimeZone::systemTimeZone().id();
}

void AppModel::setZone(const std::optional<QString> &identifier)
{
    if (identifier && identifier->toUtf8() == QTimeZone::systemTimeZone().id()) {
        setZoneID(std::nullopt);
    } else {
        setZoneID(identifier);
        if (identifier) {
            QStringList zones = recentZones();
            zones.removeAll(*identifier);
            zones.prepend(*identifier);
            setRecentZones(zones.mid(0, recentZoneCount));
            if (!demo())
                userDefaults->set(QStringLiteral("zone.recent"), recentZones());
        }
    }
    if (!demo()) {
        if (zoneID())
            userDefaults->set(QStringLiteral("zone"), *zoneID());
        else
            userDefaults->remove(QStringLiteral("zone"));
    }
    When::setZone(zone());
    setRevision(revision() + 1);
}

QList<Item> AppModel::visible(QList<Item> items) const
{
    if (!gate->privateIDs().isEmpty())
        items.removeIf([this](const Item &item) { return gate->isPrivate(item); });
    return items;
}

Date AppModel::day(int offset) const
{
    const QTimeZone display = zone();
    return startOf(dateIn(now(), display).addDays(offset), display);
}

std::pair<Date, Date> AppModel::floatingRange(Date day) const
{
    const DayBounds bounds = boundsOf(day, zone());
    return {bounds.floatingStart, bounds.floatingEnd};
}

QList<Item> AppModel::events(Date day) const
{
    if (!enabled().contains(Source::calendar))
        return {};
    const DayBounds bounds = boundsOf(day, zone());
    QList<Item> listed;
    for (const Item &item : index().events(bounds.floatingStart, bounds.floatingEnd)) {
        if (item.allDay)
            listed.append(item);
    }
    for (const Item &item : index().events(bounds.start, bounds.end)) {
        if (!item.allDay)
            listed.append(item);
    }
    return visible(listed);
}

QList<Item> AppModel::reminders(Date day) const
{
    if (!enabled().contains(Source::reminders))
        return {};
    const QTimeZone display = zone();
    const DayBounds bounds = boundsOf(day, display);
    const bool today = bounds.date == dateIn(now(), display);
    QList<Item> listed;
    for (const Item &item : index().openReminders(std::max(bounds.floatingEnd, bounds.end))) {
        if (!item.due)
            continue;
        const Date lower = item.dueIsDateOnly ? bounds.floatingStart : bounds.start;
        const Date upper = item.dueIsDateOnly ? bounds.floatingEnd : bounds.end;
        if (*item.due < upper && (today || *item.due >= lower))
            listed.append(item);
    }
    return visible(listed);
}

bool AppModel::isOverdue(const Item &item) const
{
    if (!item.due || item.done)
        return false;
    return isOverdue(item, item.dueIsDateOnly ? floatingRange(now()).first : Date::distantPast());
}

bool AppModel::isOverdue(const Item &item, Date floatingToday) const
{
    if (!item.due || item.done)
        return false;
    return *item.due < (item.dueIsDateOnly ? floatingToday : now());
}

std::optional<Item> AppModel::nextUp() const
{
    if (!enabled().contains(Source::calendar))
        return std::nullopt;
    for (const Item &item : visible(index().events(now(), now().adding(nextUpWindow)))) {
        if (!item.allDay && item.start.value_or(Date::distantPast()) > now())
            return item;
    }
    return std::nullopt;
}

std::optional<Item> AppModel::happeningNow() const
{
    if (!enabled().contains(Source::calendar))
        return std::nullopt;
    for (const Item &item : visible(index().events(now(), now().adding(happeningWindow)))) {
        if (!item.allDay && item.start.value_or(Date::distantFuture()) <= now())
            return item;
    }
    return std::nullopt;
}

int AppModel::todayCount() const
{
    return int(events(now()).size() + reminders(now()).size());
}

QList<Item> AppModel::recent(const QList<Source> &sources, const std::optional<QString> &kind, int limit) const
{
    QList<Source> connected;
    for (Source source : sources) {
        if (enabled().contains(source))
            connected.append(source);
    }
    return droppingFinderCopies(visible(index().recent(connected, kind, limit)));
}
