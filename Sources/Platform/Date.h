#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QTimeZone>

#include <compare>

// A point in time as seconds since 2001-01-01 00:00:00 UTC, the form the stored data of
// other apps and our own JSON use: exact equality and exact round trips through a double.
struct Date {
    double seconds = 0;

    // Seconds between 1970-01-01 and 2001-01-01, both UTC.
    static constexpr double since1970Offset = 978307200.0;

    static constexpr Date fromSince1970(double since1970) { return Date{since1970 - since1970Offset}; }
    // Stand-ins for "no time" where one must be compared or written: 0001-01-01 and 4001-01-01 UTC.
    static constexpr Date distantPast() { return Date{-63113904000.0}; }
    static constexpr Date distantFuture() { return Date{63113904000.0}; }
    constexpr double since1970() const { return seconds + since1970Offset; }

    // Millisecond precision, as QDateTime keeps it.
    static Date fromDateTime(const QDateTime &dateTime);
    QDateTime toDateTime(const QTimeZone &zone = QTimeZone::utc()) const;

    constexpr Date adding(double interval) const { return Date{seconds + interval}; }
    constexpr double since(Date other) const { return seconds - other.seconds; }

    // The current time of the process clock (see Clock).
    static Date now();

    constexpr auto operator<=>(const Date &) const = default;
};

inline size_t qHash(Date date, size_t seed = 0) noexcept
{
    return qHash(date.seconds, seed);
}
