/*
 * Checks how instants are worded for people: day words, clock times, countdowns, zone offsets and
 * due dates. Most tests walk a table of inputs and expected texts, building instants from a zone,
 * a day and a time and passing "now" in where the wording depends on it. The wording also depends
 * on two process-wide settings, the display zone in When and Qt's default locale. The fixture
 * saves both before a test and puts them back after it, so a test may change them freely. Where
 * the machine's own zone matters too, MachineZone swaps it for a scope.
 */
#include "Model/When.h"

#include "Fixtures/QtPrinters.h"
#include "Model/Item.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <ctime>
#include <ostream>

// GoogleTest looks this up through the type of its argument, so it stands beside Date, outside the
// test namespace. A failed comparison then prints a readable date with milliseconds.
inline void PrintTo(const Date &date, std::ostream *out)
{
    *out << date.toDateTime().toString(Qt::ISODateWithMs).toStdString();
}

namespace QUILLORY_UNITY_ID {

namespace {

// Locales are named outright, so a test that sets one as the default doesn't depend on the
// language of the machine it runs on.
const QLocale enUS(QLocale::English, QLocale::UnitedStates);
const QLocale deDE(QLocale::German, QLocale::Germany);

QTimeZone zoneNamed(const char *id)
{
    return QTimeZone(QByteArray(id));
}

Date at(const char *zoneId, QDate day, QTime time)
{
    return Date::fromDateTime(QDateTime(day, time, zoneNamed(zoneId)));
}

// Asks Qt for the start of the day instead of using 0:00, because a clock change can skip
// midnight: 4 November 2018 in São Paulo began at 1:00.
Date startOf(const char *zoneId, QDate day)
{
    return Date::fromDateTime(day.startOfDay(zoneNamed(zoneId)));
}

// The machine's own zone for the life of the value, through TZ as the C library and Qt read it.
class MachineZone {
public:
    // The old value is read in the initialisers, before the body overwrites it. The C library
    // keeps its own copy of the zone, so tzset has to follow the change to TZ.
    explicit MachineZone(const char *id)
        : hadZone(qEnvironmentVariableIsSet("TZ")), savedZone(qgetenv("TZ"))
    {
        qputenv("TZ", id);
        tzset();
    }
    ~MachineZone()
    {
        // A variable that was never set must be removed again, not set to an empty value, which is
        // a different state. This is why hadZone is kept beside the saved text.
        if (hadZone)
            qputenv("TZ", savedZone);
        else
            qunsetenv("TZ");
        tzset();
    }
    // A copy would restore TZ a second time, possibly in the middle of another scope.
    MachineZone(const MachineZone &) = delete;
    MachineZone &operator=(const MachineZone &) = delete;

private:
    bool hadZone;
    QByteArray savedZone;
};

class WhenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedZone = When::zone();
        savedLocale = QLocale();
    }
    // GoogleTest runs this after a failed assertion too, so a test that stops early doesn't pass
    // its zone or locale on to the next one.
    void TearDown() override
    {
        When::setZone(savedZone);
        QLocale::setDefault(savedLocale);
    }

    QTimeZone savedZone;
    QLocale savedLocale;
};

// 2029-03-20 is a Tuesday; the week after it spans Berlin's change to summer time on the 25th.
TEST_F(WhenTest, DayWordsCountCalendarDaysFromYesterdayToAWeekOn)
{
    const QDate base(2029, 3, 20);
    const struct {
        QLocale locale;
        // Entry 0 is for two days ago, hence the lookup with days + 2. Weekday names run from two
        // to six days on. Seven days on is a Tuesday again, like the base day, so a date is shown
        // instead.
        QStringList words; // for -2 .. 7 days from now
    } locales[] = {
        {enUS, {"Mar 18", "Yesterday", "Today", "Tomorrow", "Thursday", "Friday", "Saturday", "Sunday", "Monday", "Mar 27"}},
        // The day words stay English.
        {deDE, {QStringLiteral("18. März"), "Yesterday", "Today", "Tomorrow", "Donnerstag", "Freitag", "Samstag",
                "Sonntag", "Montag", QStringLiteral("27. März")}},
    };
    // Both ends of the day, so a count of 24-hour spans would be wrong in one or the other.
    const struct {
        // With now at 0:30, tomorrow at 23:30 is 47 hours away. With now at 23:30, tomorrow at
        // 0:30 is one hour away. Both must read "Tomorrow".
        QTime now;
        QTime date;
    } times[] = {{QTime(0, 30), QTime(23, 30)}, {QTime(23, 30), QTime(0, 30)}, {QTime(12, 0), QTime(12, 0)}};

    for (const char *zone : {"Asia/Kolkata", "America/Sao_Paulo", "Europe/Berlin"}) {
        When::setZone(zoneNamed(zone));
        for (const auto &locale : locales) {
            QLocale::setDefault(locale.locale);
            for (const auto &time : times) {
                const Date now = at(zone, base, time.now);
                for (int days = -2; days <= 7; ++days) {
                    // The loops run through 180 combinations, so a failure has to name its zone,
                    // locale, times and day.
                    SCOPED_TRACE(testing::Message() << zone << ' ' << locale.locale.name().toStdString() << " now "
                                                    << time.now.toString().toStdString() << ", " << days << " days at "
                                                    << time.date.toString().toStdString());
                    EXPECT_EQ(When::day(at(zone, base.addDays(days), time.date), now), locale.words[days + 2]);
                }
            }
        }
    }
}

// A row's date: today's as its time, by the calendar day of the display zone, others as words.
TEST_F(WhenTest, TimeOrDayShowsTodaysTimeAndOtherDaysWords)
{
    When::setZone(zoneNamed("Europe/Berlin"));
    QLocale::setDefault(enUS);
    const Date now = at("Europe/Berlin", QDate(2029, 3, 20), QTime(0, 30));
    // This is 23 hours and 15 minutes after now but on the same day, so it shows as a time. The
    // next check is only 45 minutes before now and already reads "Yesterday".
    EXPECT_EQ(When::timeOrDay(at("Europe/Berlin", QDate(2029, 3, 20), QTime(23, 45)), now), QStringLiteral("11:45 PM"));
    EXPECT_EQ(When::timeOrDay(at("Europe/Berlin", QDate(2029, 3, 19), QTime(23, 45)), now), QStringLiteral("Yesterday"));
    EXPECT_EQ(When::timeOrDay(at("Europe/Berlin", QDate(2029, 3, 21), QTime(0, 5)), now), QStringLiteral("Tomorrow"));
    // With no date the text is empty, so a caller needs no check of its own.
    EXPECT_EQ(When::timeOrDay(std::nullopt, now), QString());
}

TEST_F(WhenTest, DayWordsAcrossDaylightSavingChanges)
{
    When::setZone(zoneNamed("Europe/Berlin"));
    // On 28 October the clocks go back, so 0:10 to 23:50 lasts 24 hours and 40 minutes and is
    // still one day. Dividing elapsed seconds by 86400 would give the wrong word here.
    const struct {
        QDate nowDay;
        QTime nowTime;
        QDate day;
        QTime time;
        QString word;
    } cases[] = {
        // 24 hours apart over the 23-hour day, two calendar days on.
        {QDate(2029, 3, 24), QTime(23, 30), QDate(2029, 3, 26), QTime(0, 30), "Monday"},
        {QDate(2029, 3, 25), QTime(0, 30), QDate(2029, 3, 25), QTime(23, 59), "Today"},
        {QDate(2029, 3, 24), QTime(0, 0), QDate(2029, 3, 25), QTime(23, 59), "Tomorrow"},
        // More than 24 hours apart within the 25-hour day.
        {QDate(2029, 10, 28), QTime(0, 10), QDate(2029, 10, 28), QTime(23, 50), "Today"},
        {QDate(2029, 10, 28), QTime(23, 50), QDate(2029, 10, 28), QTime(0, 10), "Today"},
        {QDate(2029, 10, 27), QTime(23, 50), QDate(2029, 10, 28), QTime(23, 50), "Tomorrow"},
        {QDate(2029, 10, 29), QTime(0, 10), QDate(2029, 10, 28), QTime(0, 10), "Yesterday"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString() + ' ' + c.time.toString().toStdString());
        const Date now = at("Europe/Berlin", c.nowDay, c.nowTime);
        EXPECT_EQ(When::day(at("Europe/Berlin", c.day, c.time), now), c.word);
    }
}

TEST_F(WhenTest, DayCountFollowsTheDisplayZone)
{
    const Date now = Date::fromDateTime(QDateTime(QDate(2029, 3, 5), QTime(12, 0), QTimeZone::utc()));
    const Date evening = now.adding(8 * 3600);   // 20:00 UTC, 01:30 the next day in Kolkata
    const Date lateNight = now.adding(13 * 3600); // 01:00 UTC the next day, 22:00 in Sao Paulo

    When::setZone(QTimeZone::utc());
    EXPECT_EQ(When::day(evening, now), "Today");
    EXPECT_EQ(When::day(lateNight, now), "Tomorrow");
    When::setZone(zoneNamed("Asia/Kolkata"));
    // Noon UTC is 17:30 in Kolkata, so now is still the 5th there while the evening instant is
    // already the 6th.
    EXPECT_EQ(When::day(evening, now), "Tomorrow");
    When::setZone(zoneNamed("America/Sao_Paulo"));
    // In São Paulo now is 9:00 on the 5th and the later instant is 22:00 the same day, although
    // UTC has moved on to the 6th.
    EXPECT_EQ(When::day(lateNight, now), "Today");
}

TEST_F(WhenTest, Countdown)
{
    // Under German, so any locale grouping or decimal mark would show.
    QLocale::setDefault(deDE);
    // The quarter second keeps the base off a whole second. It is exact in binary, so adding 60
    // leaves a difference of exactly 60 and not a little more, which would round up to two
    // minutes.
    const Date from{915000000.25};
    const struct {
        // Time left is rounded up to whole minutes: 61 seconds gives 2 minutes, and 3541 gives 60,
        // which is shown as "1 h". Zero minutes are left out, and from a day on the hours are
        // dropped too, so 172740 seconds, a minute short of two days, is "in 1 d". Zero or a past
        // date is "now".
        double seconds;
        const char *text;
    } cases[] = {
        {0, "now"},
        {-30, "now"},
        {-86400, "now"},
        {0.5, "in 1 min"},
        {30, "in 1 min"},
        {60, "in 1 min"},
        {61, "in 2 min"},
        {3540, "in 59 min"},
        {3541, "in 1 h"},
        {3600, "in 1 h"},
        {3660, "in 1 h 1 min"},
        {7500, "in 2 h 5 min"},
        {86340, "in 23 h 59 min"},
        {86341, "in 1 d"},
        {86400, "in 1 d"},
        {172740, "in 1 d"},
        {172800, "in 2 d"},
        {864000000, "in 10000 d"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(When::countdown(from, from.adding(c.seconds)), QString::fromLatin1(c.text));
    }
}

TEST_F(WhenTest, OffsetFromGMTAtTheDate)
{
    const Date winter = at("UTC", QDate(2029, 1, 15), QTime(12, 0));
    const Date summer = at("UTC", QDate(2029, 7, 15), QTime(12, 0));
    // Minutes appear only when they aren't zero, and negative offsets use the true minus sign
    // U+2212, not a hyphen. Seconds are cut towards zero on both sides: 3659 gives +1 and -3659
    // gives −1, where rounding down would give −1:01.
    const struct {
        QTimeZone zone;
        Date date;
        QString text;
    } cases[] = {
        {zoneNamed("Asia/Kolkata"), winter, "GMT+5:30"},
        {zoneNamed("America/Sao_Paulo"), winter, QStringLiteral("GMT\u22123")},
        // Summer time in São Paulo until 2019.
        {zoneNamed("America/Sao_Paulo"), at("UTC", QDate(2018, 1, 15), QTime(12, 0)), QStringLiteral("GMT\u22122")},
        {QTimeZone::utc(), winter, "GMT+0"},
        {zoneNamed("Europe/Berlin"), winter, "GMT+1"},
        {zoneNamed("Europe/Berlin"), summer, "GMT+2"},
        {zoneNamed("America/St_Johns"), winter, QStringLiteral("GMT\u22123:30")},
        {zoneNamed("Asia/Kathmandu"), winter, "GMT+5:45"},
        {zoneNamed("Pacific/Chatham"), summer, "GMT+12:45"},
        // Leftover seconds are dropped; a minute shows with two digits.
        {QTimeZone(3600 + 59), winter, "GMT+1"},
        {QTimeZone(-(3600 + 59)), winter, QStringLiteral("GMT\u22121")},
        {QTimeZone(-(5 * 3600 + 60 + 30)), winter, QStringLiteral("GMT\u22125:01")},
    };
    // The display zone plays no part.
    When::setZone(zoneNamed("Pacific/Auckland"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zone.id().toStdString());
        EXPECT_EQ(When::offset(c.zone, c.date), c.text);
    }
}

// en_US short times in this machine's locale data (Qt 6.4) have a plain space before AM/PM.
TEST_F(WhenTest, ShortTimeFollowsTheLocale)
{
    When::setZone(zoneNamed("Europe/Berlin"));
    // The locale decides between the 12-hour and 24-hour clock and whether the hour has a leading
    // zero. Seconds never show: 21:30:15 in the C locale is "21:30".
    const struct {
        QLocale locale;
        QTime time;
        QString text;
    } cases[] = {
        {enUS, QTime(9, 5), "9:05 AM"},
        {enUS, QTime(21, 30), "9:30 PM"},
        {enUS, QTime(0, 0), "12:00 AM"},
        {deDE, QTime(9, 5), "09:05"},
        {deDE, QTime(21, 30), "21:30"},
        {QLocale::c(), QTime(21, 30, 15), "21:30"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + ' ' + c.time.toString().toStdString());
        QLocale::setDefault(c.locale);
        // The instant is built in the display zone, so the hour shown is the hour put in and only
        // the format can differ.
        EXPECT_EQ(When::time(at("Europe/Berlin", QDate(2029, 7, 15), c.time)), c.text);
    }
}

TEST_F(WhenTest, TimeWordsInTheDisplayZoneAndClockInItsOwn)
{
    // 3:35 UTC is 4:35 in Berlin, 9:05 in Kolkata and 0:35 in São Paulo.
    const Date instant = at("UTC", QDate(2029, 3, 5), QTime(3, 35));
    When::setZone(zoneNamed("Europe/Berlin"));
    EXPECT_EQ(When::time(instant), "4:35 AM");
    EXPECT_EQ(When::clock(zoneNamed("Asia/Kolkata"), instant), "9:05 AM");
    EXPECT_EQ(When::clock(zoneNamed("America/Sao_Paulo"), instant), "12:35 AM");
    When::setZone(zoneNamed("Asia/Kolkata"));
    // Changing the display zone moves time() from 4:35 to 9:05, while clock() keeps to the zone it
    // is handed.
    EXPECT_EQ(When::time(instant), "9:05 AM");
    EXPECT_EQ(When::clock(zoneNamed("Europe/Berlin"), instant), "4:35 AM");
}

TEST_F(WhenTest, MonthDayAndLongFollowTheLocale)
{
    When::setZone(zoneNamed("America/Sao_Paulo"));
    // Built in the display zone, so the day is the 5th throughout and the checks differ by locale
    // alone: month names, and the day number before or after the month.
    const Date date = at("America/Sao_Paulo", QDate(2029, 3, 5), QTime(9, 5));

    QLocale::setDefault(enUS);
    EXPECT_EQ(When::monthDay(date), "Mar 5");
    EXPECT_EQ(When::longDay(date), "Monday, March 5");
    QLocale::setDefault(deDE);
    EXPECT_EQ(When::monthDay(date), QStringLiteral("5. März"));
    EXPECT_EQ(When::longDay(date), QStringLiteral("Montag, 5. März"));
}

TEST_F(WhenTest, MonthDayAndLongWordTheDayOfTheDisplayZone)
{
    // 20:00 UTC is 1:30 on the 6th in Kolkata. The fixed offset of 5 hours 30 minutes must give
    // the same day, so zones without a place name work too.
    const Date spring = at("UTC", QDate(2029, 3, 5), QTime(20, 0));
    // 00:30 in Berlin's summer time, still the 15th by its winter offset.
    const Date summer = at("UTC", QDate(2029, 7, 15), QTime(22, 30));
    const struct {
        QTimeZone zone;
        Date date;
        QString monthDay;
        QString longDay;
    } cases[] = {
        {zoneNamed("Asia/Kolkata"), spring, "Mar 6", "Tuesday, March 6"},
        {QTimeZone(5 * 3600 + 1800), spring, "Mar 6", "Tuesday, March 6"},
        {zoneNamed("America/Sao_Paulo"), spring, "Mar 5", "Monday, March 5"},
        {zoneNamed("Europe/Berlin"), summer, "Jul 16", "Monday, July 16"},
        {QTimeZone::utc(), summer, "Jul 15", "Sunday, July 15"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zone.id().toStdString());
        When::setZone(c.zone);
        EXPECT_EQ(When::monthDay(c.date), c.monthDay);
        EXPECT_EQ(When::longDay(c.date), c.longDay);
    }
}

TEST_F(WhenTest, FloatingKeepsTheCalendarDayOfTheMachinesZone)
{
    // The calendar day is read in the machine's zone and its start is then taken in the display
    // zone. Midnight of 6 March in Auckland is 8:00 on the 5th in São Paulo, yet the answer is the
    // start of the 6th there. Wording the instant directly would show the day before.
    const struct {
        const char *machine;
        const char *display;
        Date date;
        Date expected;
    } cases[] = {
        {"Pacific/Auckland", "America/Sao_Paulo", startOf("Pacific/Auckland", QDate(2029, 3, 6)),
         startOf("America/Sao_Paulo", QDate(2029, 3, 6))},
        {"Asia/Kolkata", "America/Sao_Paulo", startOf("Asia/Kolkata", QDate(2029, 3, 6)),
         startOf("America/Sao_Paulo", QDate(2029, 3, 6))},
        {"America/Sao_Paulo", "Asia/Kolkata", startOf("America/Sao_Paulo", QDate(2029, 3, 6)),
         startOf("Asia/Kolkata", QDate(2029, 3, 6))},
        // The same zone: the start of the date's own day.
        {"Europe/Berlin", "Europe/Berlin", at("Europe/Berlin", QDate(2029, 3, 25), QTime(15, 20)),
         startOf("Europe/Berlin", QDate(2029, 3, 25))},
        // São Paulo skipped the midnight of 2018-11-04: that day began at 01:00.
        {"UTC", "America/Sao_Paulo", at("UTC", QDate(2018, 11, 4), QTime(12, 0)),
         at("America/Sao_Paulo", QDate(2018, 11, 4), QTime(1, 0))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " to " + c.display);
        // Lives for one turn of the loop, so TZ is back to its old value before the next case
        // saves and changes it.
        const MachineZone machine(c.machine);
        // Makes sure that Qt has picked up the new TZ. Otherwise the cases would be measured
        // against the real machine's zone.
        ASSERT_EQ(QTimeZone::systemTimeZoneId(), QByteArray(c.machine));
        When::setZone(zoneNamed(c.display));
        EXPECT_EQ(When::floating(c.date), c.expected);
    }
}

TEST_F(WhenTest, Due)
{
    // Machine and display zones lie on different days for much of the time, so a date-only due
    // worded without going through the machine's zone would come out a day early.
    const MachineZone machine("Pacific/Auckland");
    When::setZone(zoneNamed("America/Sao_Paulo"));
    const QDate monday(2029, 3, 5);
    const Date now = at("America/Sao_Paulo", monday, QTime(10, 0));
    auto timed = [](QDate day, QTime time) {
        return Item{.due = at("America/Sao_Paulo", day, time)};
    };
    // Date-only dues are stored as the start of the day in the machine's zone: here the
    // morning of the day before in São Paulo.
    auto dateOnly = [](QDate day) {
        return Item{.due = startOf("Pacific/Auckland", day), .dueIsDateOnly = true};
    };
    // A date-only due shows its day word and no time. A timed one shows the time alone when it is
    // today, even if already past, such as 8:00 with now at 10:00, and the day word before the
    // time otherwise. Without a due date the text is empty, whatever dueIsDateOnly says.
    const struct {
        QLocale locale;
        Item item;
        QString text;
    } cases[] = {
        {enUS, Item{}, ""},
        {enUS, Item{.dueIsDateOnly = true}, ""},
        {enUS, dateOnly(monday), "Today"},
        {enUS, dateOnly(monday.addDays(1)), "Tomorrow"},
        {enUS, dateOnly(monday.addDays(4)), "Friday"},
        {enUS, timed(monday, QTime(15, 0)), "3:00 PM"},
        {enUS, timed(monday, QTime(8, 0)), "8:00 AM"},
        {enUS, timed(monday.addDays(1), QTime(9, 0)), "Tomorrow 9:00 AM"},
        {enUS, timed(monday.addDays(-1), QTime(18, 0)), "Yesterday 6:00 PM"},
        {enUS, timed(monday.addDays(4), QTime(15, 0)), "Friday 3:00 PM"},
        {enUS, timed(monday.addDays(10), QTime(9, 0)), "Mar 15 9:00 AM"},
        {deDE, dateOnly(monday.addDays(1)), "Tomorrow"},
        {deDE, timed(monday, QTime(15, 0)), "15:00"},
        {deDE, timed(monday.addDays(1), QTime(9, 0)), "Tomorrow 09:00"},
        {deDE, timed(monday.addDays(4), QTime(15, 0)), "Freitag 15:00"},
        {deDE, timed(monday.addDays(10), QTime(9, 0)), QStringLiteral("15. März 09:00")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Weekday names, dates and times follow the locale set here, while "Tomorrow" stays
        // English under German: "Tomorrow 09:00" but "Freitag 15:00".
        QLocale::setDefault(c.locale);
        EXPECT_EQ(When::due(c.item, now), c.text);
    }
}

} // namespace
} // namespace QUILLORY_UNITY_ID
