#pragma once

#include "Date.h"

#include <QLocale>
#include <QString>

// A moment worded against another, as the locale words it: "5 minutes ago", "yesterday",
// "in 2 weeks" (the named form with wide units: a day, week, month or year away takes its name
// where the locale has one).
namespace RelativeDate {

// The largest unit of which the span holds at least one whole: seconds, minutes, hours, days,
// weeks, months (30 days) or years (365 days), counted towards zero.
QString named(Date date, Date now, const QLocale &locale = QLocale());

} // namespace RelativeDate
