#include "WallTime.h"

namespace WallTime {

std::optional<Date> at(QDate day, int hour, int minute, const QTimeZone &zone)
{
    const QTime time(hour, minute);
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime asked(day, time, zone);
    if (!asked.isValid())
        return std::nullopt;
    if (asked.date() != day || asked.time() != time) {
        // Skipped by a clock change: the change itself is the first time that exists after it.
        const QTimeZone::OffsetData change = zone.previousTransition(asked);
        if (change.atUtc.isValid())
            return Date::fromDateTime(change.atUtc);
        return Date::fromDateTime(asked);
    }
    // Of a time that happens twice, the earlier one.
    for (qint64 back : {3600, 1800, 7200}) {
        const QDateTime earlier = asked.addSecs(-back);
        if (earlier.date() == day && earlier.time() == time)
            return Date::fromDateTime(earlier);
    }
    return Date::fromDateTime(asked);
}

std::optional<Date> next(int hour, int minute, Date after, const QTimeZone &zone)
{
    const QDate today = after.toDateTime(zone).date();
    // Three days reach past any clock change that could push today's time back before `after`.
    for (int offset = 0; offset < 3; ++offset) {
        const std::optional<Date> candidate = at(today.addDays(offset), hour, minute, zone);
        if (!candidate)
            return std::nullopt;
        if (*candidate > after)
            return candidate;
    }
    return std::nullopt;
}

}
