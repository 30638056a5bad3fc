#pragma once

#include "Date.h"

#include <optional>

// Times as other apps keep them in their stores. The platform's own apps count from
// 2001-01-01 UTC, in seconds or, in newer stores, in nanoseconds; Mail's index counts seconds
// since 1970.
namespace StoreTime {

// A stored value above this is nanoseconds, anything else seconds.
inline constexpr double nanosecondsAbove = 1e12;

// A stored time since 2001 as a date; none when the value is missing or 0.
std::optional<Date> since2001(std::optional<double> stored);
// The date as nanoseconds since 2001, the unit of the message store's bounds.
double nanoseconds(Date date);
// A stored time in seconds since 1970 as a date; none when the value is missing.
std::optional<Date> since1970(std::optional<double> stored);

}
