#pragma once

#include "Date.h"

#include <QString>
#include <QTimeZone>

struct Item;

// The one place where the application turns dates into words, so that a date reads the same on
// every page, the panel, the agent desk and Ask. Everything but `clock` and `offset` words in
// the display zone. The day words and the countdown and offset texts are fixed English; weekday
// names, month names and times follow the current locale (`QLocale()`). Main thread only: the
// display zone is a plain process-wide value.
namespace When {

// The display time zone; starts as the machine's zone (QTimeZone::systemTimeZone()) when first read.
const QTimeZone &zone();
void setZone(const QTimeZone &zone);

// What an all-day event shows in place of its time.
inline const QString allDay = QStringLiteral("All day");

// The short time of day ("9:05 AM", "09:05").
QString time(Date date);
// "Today", "Tomorrow", "Yesterday", a weekday name within the coming week, else the month and day:
// by calendar days in the display zone, not by 24-hour spans.
QString day(Date date, Date now);
// A row's date: the time for today, any other day as its day word; empty without a date.
QString timeOrDay(const std::optional<Date> &date, Date now);
// Abbreviated month and day number in the locale's order ("Mar 5", "5. März").
QString monthDay(Date date);
// The abbreviated date without a time ("Mar 5, 2026", "5. März 2026").
QString abbreviated(Date date);
// Full weekday, month and day ("Monday, March 5"). "long" is a C++ keyword.
QString longDay(Date date);
// The full weekday name alone ("Monday").
QString weekday(Date date);
// The short time of day in the given zone (world clocks).
QString clock(const QTimeZone &zone, Date at);
// The zone's offset from GMT at that date: "GMT+5:30", "GMT−3" (U+2212), "GMT+0".
QString offset(const QTimeZone &zone, Date at);
// The time left in whole minutes rounded up: "now", "in 25 min", "in 2 h 5 min", "in 2 d".
QString countdown(Date from, Date to);
// A date-only value (a calendar day of the machine's zone) moved to the start of the same
// calendar day in the display zone.
Date floating(Date date);
// The due wording of an item: empty without a due date; the day word alone for a date-only due
// date; otherwise the day word and the time, or the time alone today ("Tomorrow 9:00 AM").
QString due(const Item &item, Date now);

} // namespace When
