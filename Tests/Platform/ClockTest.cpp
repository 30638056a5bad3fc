/*
 * Checks Date's conversions and the order in which VirtualClock fires its timers, with time moved
 * by hand.
 */
#include "Clock.h"

#include <gtest/gtest.h>

#include <QObject>

namespace QUILLORY_UNITY_ID {

TEST(DateTest, ConvertsBetweenTimeBasesExactly)
{
    // Date counts from the start of 2001 in UTC, which is 978307200 seconds after 1970, so 12.25
    // is left. The fraction is exact in binary, so plain equality holds.
    const Date date = Date::fromSince1970(978307200.0 + 12.25);
    EXPECT_EQ(date.seconds, 12.25);
    EXPECT_EQ(date.since1970(), 978307212.25);
    EXPECT_EQ(Date{}.toDateTime(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(Date::fromDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30), QTimeZone::utc())).toDateTime(),
              QDateTime(QDate(2026, 12, 16), QTime(9, 30), QTimeZone::utc()));
}

TEST(VirtualClockTest, FiresTimersInTimeOrderAndStopsWithTheirContext)
{
    VirtualClock clock(Date{1000});
    ScopedClock scoped(clock);
    QList<QString> fired;
    QObject owner;
    auto *dying = new QObject;
    clock.every(10, &owner, [&] { fired << QStringLiteral("every@%1").arg(Date::now().seconds); });
    clock.after(15, &owner, [&] { fired << QStringLiteral("once@%1").arg(Date::now().seconds); });
    clock.after(5, dying, [&] { fired << QStringLiteral("dead"); });
    delete dying;
    const auto cancelled = clock.after(1, &owner, [&] { fired << QStringLiteral("cancelled"); });
    clock.cancel(cancelled);

    // Time goes from 1000 to 1025. The repeating timer fires at 1010 and 1020 and is next due at
    // 1030, so it is the one still pending.
    clock.advance(25);

    EXPECT_EQ(fired, (QList<QString>{"every@1010", "once@1015", "every@1020"}));
    EXPECT_EQ(Date::now(), Date{1025});
    EXPECT_EQ(clock.pendingTimers(), 1);
}
} // namespace QUILLORY_UNITY_ID
