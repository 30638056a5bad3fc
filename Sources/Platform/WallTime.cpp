#include "WallTime.h"

namespace WallTime {

std::optional<Date> at(QDate day, int hour, int minute, const QTimeZone &zone)
{
    const QTime time(hour, minute);
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime asked(day, time, zone);
    if (!asked.isValid() || asked.date() != day || asked.time() != time) {
        // Skipped by a clock change: the change itself is the first time that exists after it.
        // Read with the offset in force before the change, the wall time lies just after it.
        const QDateTime before(day.addDays(-1), QTime(12, 0), zone);
        const QDateTime past = QDateTime(day, time, QTimeZone::utc()).addSecs(-zone.offsetFromUtc(before));
        const QTimeZone::OffsetData change = zone.previousTransition(past);
        return Date::fromDateTime(change.atUtc.isValid() ? change.atUtc : past);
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
