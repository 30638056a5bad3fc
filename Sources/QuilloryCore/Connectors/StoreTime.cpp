/*
 * Converts raw store numbers to Date and back, telling nanoseconds from seconds by size alone:
 * 7e17 becomes 7e8 seconds, while 7e8 stays as it is.
 */
#include "StoreTime.h"

std::optional<Date> StoreTime::since2001(std::optional<double> stored)
{
    if (!stored || *stored == 0)
        return std::nullopt;
    if (*stored > nanosecondsAbove)
        return Date{*stored / 1e9};
    return Date{*stored};
}

double StoreTime::nanoseconds(Date date)
{
    return date.seconds * 1e9;
}

std::optional<Date> StoreTime::since1970(std::optional<double> stored)
{
    if (!stored)
        return std::nullopt;
    return Date::fromSince1970(*stored);
}
