/*
 * Converts points in time to and from QDateTime through milliseconds since 1970, and takes the
 * current time from the process clock.
 */
#include "Date.h"

#include "Clock.h"

#include <cmath>

Date Date::fromDateTime(const QDateTime &dateTime)
{
    return fromSince1970(double(dateTime.toMSecsSinceEpoch()) / 1000.0);
}

QDateTime Date::toDateTime(const QTimeZone &zone) const
{
    const auto msecs = qint64(std::llround(since1970() * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(msecs, zone);
}

Date Date::now()
{
    return Clock::current().now();
}
