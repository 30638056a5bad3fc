#pragma once

#include "Date.h"

#include <QTimeZone>

#include <optional>

// The dates of the demo tables, relative to the day they are built on, in the machine's zone as
// it is when they are built; the current time is read from the process clock at every call.
namespace DemoDates {

QTimeZone zone();

// The start of the calendar day today + n (n may be negative), following daylight-saving
// changes.
Date day(int n);
// Day n at hour:minute:00. A wall time that a daylight-saving change skips becomes the first
// instant after the gap (02:30 on a spring-forward day is 03:00); a repeated wall time is its
// first occurrence.
Date at(int n, int hour, int minute);
// One second before day n + 1: where an all-day event on day n ends.
Date lastSecond(int n);
// The earlier of date and the current time less seconds, so a row of today never lies ahead.
Date capped(Date date, double seconds);

// Puts another zone in place of the machine's for one scope: a test's, or the machine's own held
// while one table is built. Made and read on one thread.
class ScopedZone {
public:
    explicit ScopedZone(const QTimeZone &zone);
    ~ScopedZone();
    ScopedZone(const ScopedZone &) = delete;
    ScopedZone &operator=(const ScopedZone &) = delete;

private:
    std::optional<QTimeZone> previous;
};

} // namespace DemoDates
