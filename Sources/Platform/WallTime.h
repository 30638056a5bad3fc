#pragma once

#include "Date.h"

#include <QDate>
#include <QTimeZone>

#include <optional>

// Wall-clock times of a zone as points in time, the way a calendar matches them: a time that a
// clock change skips becomes the first time that exists after it, and a time that happens twice
// is taken the first time.
namespace WallTime {

// The hour and minute of that day in the zone; none when they are no time of day.
std::optional<Date> at(QDate day, int hour, int minute, const QTimeZone &zone);

// The first moment after `after` whose wall time in the zone is hour:minute; none when they are
// no time of day.
std::optional<Date> next(int hour, int minute, Date after, const QTimeZone &zone);

}
