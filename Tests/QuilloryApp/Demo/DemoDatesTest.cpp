/*
 * Checks how the demo turns a day offset and a wall time into an instant. The result depends on
 * two things put in place for a scope, the current clock and the zone, so each test installs both
 * before it asks for a date. Day 0 is the clock's day in that zone. Results are compared as UTC
 * text or as date-times in a named zone, which keeps the machine's own zone out of the expected
 * values.
 */
#include "Demo/DemoDates.h"

#include "Clock.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

const QTimeZone berlin("Europe/Berlin");

// Noon is far from midnight and from the night-time clock changes, so the day meant is never in
// doubt.
Date noonIn(QDate date, const QTimeZone &zone)
{
    return Date::fromDateTime(QDateTime(date, QTime(12, 0), zone));
}

QString utc(Date date)
{
    return date.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

TEST(DemoDates, WallTimesOnDaylightSavingDaysTakeTheFirstInstantThatExists)
{
    DemoDates::ScopedZone zone{berlin};
    VirtualClock clock;
    ScopedClock scoped{clock};
    struct Case {
        QDate day;
        const char *at230;
        const char *start;
        double dayLength;
    };
    const QList<Case> cases{
        // Spring: 02:00 to 03:00 is skipped, so 02:30 is 03:00 (01:00 UTC), not 03:30.
        {QDate(2026, 3, 29), "2026-03-29 01:00:00", "2026-03-28 23:00:00", 23 * 3600},
        // Autumn: 02:00 to 03:00 comes twice; the first, summer-time one counts.
        {QDate(2026, 10, 25), "2026-10-25 00:30:00", "2026-10-24 22:00:00", 25 * 3600},
        {QDate(2026, 7, 1), "2026-07-01 00:30:00", "2026-06-30 22:00:00", 24 * 3600},
    };
    for (const Case &c : cases) {
        clock.set(noonIn(c.day, berlin));
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(utc(DemoDates::at(0, 2, 30)), QLatin1String(c.at230));
        EXPECT_EQ(utc(DemoDates::day(0)), QLatin1String(c.start));
        // In spring day 0 starts at 23:00 UTC and day 1 at 22:00 UTC, 23 hours later. Stepping by
        // a fixed 24 hours would miss the next midnight by an hour.
        EXPECT_EQ(DemoDates::day(1).since(DemoDates::day(0)), c.dayLength);
        EXPECT_EQ(DemoDates::lastSecond(0), DemoDates::day(1).adding(-1));
    }
}

TEST(DemoDates, DaysCountAcrossMonthsAndTheZoneStaysUntilTheScopeEnds)
{
    VirtualClock clock{noonIn(QDate(2026, 3, 2), berlin)};
    ScopedClock scoped{clock};
    {
        DemoDates::ScopedZone zone{berlin};
        EXPECT_EQ(DemoDates::at(-2, 23, 40).toDateTime(berlin), QDateTime(QDate(2026, 2, 28), QTime(23, 40), berlin));
        // Thirty days on from 2 March is 1 April, past the change to summer time, and the wall
        // time must still read 09:00.
        EXPECT_EQ(DemoDates::at(30, 9, 0).toDateTime(berlin), QDateTime(QDate(2026, 4, 1), QTime(9, 0), berlin));
        // The clock stands at 12:00, so the cap is 1800 seconds earlier, 11:30. 13:00 is pulled
        // back to it, while 11:00 is already earlier and stays.
        EXPECT_EQ(DemoDates::capped(DemoDates::at(0, 13, 0), 1800), clock.now().adding(-1800));
        EXPECT_EQ(DemoDates::capped(DemoDates::at(0, 11, 0), 1800), DemoDates::at(0, 11, 0));
        const QTimeZone tokyoZone("Asia/Tokyo");
        // Noon in Berlin is 20:00 in Tokyo, so day 0 is 2 March in both zones.
        DemoDates::ScopedZone tokyo{tokyoZone};
        EXPECT_EQ(DemoDates::zone().id(), QByteArray("Asia/Tokyo"));
        // The dates follow the zone put in place, however many were asked in the one before.
        EXPECT_EQ(DemoDates::at(0, 9, 0).toDateTime(tokyoZone), QDateTime(QDate(2026, 3, 2), QTime(9, 0), tokyoZone));
    }
    // Both nested zones have ended here, and the system's zone applies again.
    EXPECT_EQ(DemoDates::zone(), QTimeZone::systemTimeZone());
}

} // namespace
} // namespace QUILLORY_UNITY_ID
