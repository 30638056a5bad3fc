/*
 * Checks how the model sorts events and reminders into days, what it calls overdue, current or
 * next, which items privacy hides, and how the display zone is chosen. A test seeds its items
 * first, builds the model over them, and then asks the model's parts for ids and dates. Where the
 * present moment matters, the fixture's clock is set to a fixed one, so the result does not depend
 * on when the tests run.
 */
#include "Model/DayQueries.h"
#include "Model/DisplayTime.h"
#include "Model/PrivacyGate.h"
#include "QuilloryApp/Support/ModelFixture.h"

#include "Model/SourceStatus.h"
#include "Model/When.h"
#include "QuilloryApp/Support/ModelSeam.h"

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;
using ItemFactory::ids;

namespace {

class DayQueriesTest : public ModelFixture::Test {};

} // namespace

TEST_F(DayQueriesTest, EventsAndRemindersOfADayFollowTheDisplayZone)
{
    // The machine keeps UTC; the pages show Tokyo, nine hours ahead.
    ScopedMachineZone machine("UTC");
    // Ten in the morning in Tokyo is 01:00 UTC, so both zones agree that today is March 3. They
    // differ on where it ends: 00:30 on March 4 in Tokyo is still 15:30 on March 3 in UTC.
    clock.set(at("Asia/Tokyo", 2025, 3, 3, 10));
    // All-day entries are given as UTC midnight, timed ones as real moments. UTC midnight is 09:00
    // in Tokyo, so the 24-hour holiday would reach into March 4 if compared as a moment; it must
    // count for its calendar date alone.
    seed({event(QStringLiteral("holiday"), at("UTC", 2025, 3, 3), 24, true),
          event(QStringLiteral("late"), at("Asia/Tokyo", 2025, 3, 3, 22, 30)),
          event(QStringLiteral("nextday"), at("Asia/Tokyo", 2025, 3, 4, 0, 30)),
          reminder(QStringLiteral("old"), at("Asia/Tokyo", 2025, 3, 1, 9)),
          reminder(QStringLiteral("done"), at("Asia/Tokyo", 2025, 3, 1, 9), false, true),
          reminder(QStringLiteral("today"), at("UTC", 2025, 3, 3), true),
          reminder(QStringLiteral("tomorrow"), at("UTC", 2025, 3, 4), true)});
    const auto model = make({QStringLiteral("--zone"), QStringLiteral("Asia/Tokyo")});

    EXPECT_EQ(model->days().day(0), at("Asia/Tokyo", 2025, 3, 3));
    EXPECT_EQ(model->days().day(-1), at("Asia/Tokyo", 2025, 3, 2));
    EXPECT_EQ(ids(model->days().events(model->days().day(0))), (QStringList{"calendar:holiday", "calendar:late"}));
    EXPECT_EQ(ids(model->days().events(model->days().day(-1))), QStringList());
    EXPECT_EQ(ids(model->days().events(model->days().day(1))), QStringList{"calendar:nextday"});

    // Today also lists what is overdue; any other day only its own.
    EXPECT_EQ(ids(model->days().reminders(model->days().day(0))), (QStringList{"reminders:old", "reminders:today"}));
    // The finished reminder has the same due time as the overdue one, yet is missing here and from
    // today's list.
    EXPECT_EQ(ids(model->days().reminders(model->days().day(-2))), QStringList{"reminders:old"});
    EXPECT_EQ(ids(model->days().reminders(model->days().day(1))), QStringList{"reminders:tomorrow"});
    // Two events and two reminders, the overdue one included.
    EXPECT_EQ(model->days().todayCount(), 4);

    // Calendar off: no events, no next or current event; reminders still count.
    ModelSeam::setEnabled(*model, model->sources().enabled() - QSet<Source>{Source::calendar});
    EXPECT_TRUE(model->days().events(model->days().day(0)).isEmpty());
    EXPECT_EQ(model->days().nextUp(), std::nullopt);
    EXPECT_EQ(model->days().happeningNow(), std::nullopt);
    EXPECT_EQ(model->days().todayCount(), 2);
}

TEST_F(DayQueriesTest, OverdueNextAndNowAtTheirBoundaries)
{
    ScopedMachineZone machine("Europe/Berlin");
    const Date now = at("Europe/Berlin", 2025, 3, 12, 10);
    clock.set(now);
    // One event starts exactly now, one a second later and one eight days out. An event is current
    // from its very start, and from then on it is not the next one.
    seed({event(QStringLiteral("now"), now), event(QStringLiteral("soon"), now.adding(1)),
          event(QStringLiteral("far"), now.adding(8 * 86400))});
    auto model = make();
    EXPECT_EQ(model->days().happeningNow()->id, QStringLiteral("calendar:now"));
    EXPECT_EQ(model->days().nextUp()->id, QStringLiteral("calendar:soon"));

    // An all-day reminder is overdue once its day has ended: not at 23:59 on March 12, but at
    // 00:00 on March 13. A timed one is overdue when its moment has passed, here by 60 seconds.
    // One that is done or has no date is not overdue.
    const struct {
        Item item;
        Date now;
        bool overdue;
    } cases[] = {
        {reminder(QStringLiteral("a"), at("Europe/Berlin", 2025, 3, 12), true), at("Europe/Berlin", 2025, 3, 12, 23, 59), false},
        {reminder(QStringLiteral("b"), at("Europe/Berlin", 2025, 3, 12), true), at("Europe/Berlin", 2025, 3, 13), true},
        {reminder(QStringLiteral("c"), now.adding(-60)), now, true},
        {reminder(QStringLiteral("d"), now.adding(60)), now, false},
        {reminder(QStringLiteral("e"), now.adding(-60), false, true), now, false},
        {ItemFactory::item(Source::reminders, QStringLiteral("f")), now, false},
    };
    for (const auto &c : cases) {
        ModelSeam::setNow(*model, c.now);
        EXPECT_EQ(model->days().isOverdue(c.item), c.overdue) << c.item.id.toStdString();
    }
}

TEST_F(DayQueriesTest, ADayWithoutAMidnightStartsAtItsFirstMoment)
{
    // Santiago moves its clocks from midnight to one o'clock on 2025-09-07.
    clock.set(at("America/Santiago", 2025, 9, 7, 12));
    seed({});
    const auto model = make({QStringLiteral("--zone"), QStringLiteral("America/Santiago")});
    const Date start = model->days().day(0);
    EXPECT_EQ(start.toDateTime(QTimeZone("America/Santiago")).time(), QTime(1, 0));
    EXPECT_EQ(start.toDateTime(QTimeZone("America/Santiago")).date(), QDate(2025, 9, 7));
    // From 01:00 on September 7 to 00:00 on September 8 is 23 hours, or 82800 seconds. Adding a
    // fixed 86400 would land an hour into the next day.
    EXPECT_EQ(model->days().day(1).since(start), 23 * 3600) << "the day is an hour short";
}

TEST_F(DayQueriesTest, PrivateItemsAndPeopleAreLeftOutOfEveryList)
{
    Item ann = ItemFactory::item(Source::contacts, QStringLiteral("ann"), QStringLiteral("Ann"));
    ann.handles = {QStringLiteral("Ann@Example.com"), QStringLiteral("+447700900123")};
    Item byMail = ItemFactory::item(Source::mail, QStringLiteral("m1"), QStringLiteral("From Ann"));
    byMail.handles = {QStringLiteral("ann@example.com")};
    Item byPhone = ItemFactory::item(Source::messages, QStringLiteral("t1"), QStringLiteral("Text"));
    // The digits are 17700900123 and Ann's are 447700900123. Both end in 7700900123, so they match
    // although the country codes differ.
    byPhone.handles = {QStringLiteral("+17700900123")};
    const Item note = ItemFactory::item(Source::notes, QStringLiteral("n1"), QStringLiteral("Note"));
    const Item other = ItemFactory::item(Source::notes, QStringLiteral("n2"), QStringLiteral("Other"));
    seed({ann, byMail, byPhone, note, other});
    const auto model = make();
    const QList<Item> all{byMail, byPhone, note, other};
    EXPECT_EQ(model->privacy().visible(all), all) << "nothing private: the list as it is";

    model->privacy().setPrivate(note, true);
    EXPECT_EQ(model->privacy().visible(all), (QList<Item>{byMail, byPhone, other}));
    // Hiding a contact also hides the mail and the text that share a handle with her, though
    // neither was marked itself. The note stays hidden from the step before.
    model->privacy().setPrivate(ann, true);
    EXPECT_EQ(model->privacy().visible(all), QList<Item>{other});
    EXPECT_TRUE(model->privacy().isPrivate(byMail)) << "addresses compare without letter case";
    EXPECT_TRUE(model->privacy().isPrivate(byPhone)) << "numbers compare by their last ten digits";
}

TEST_F(DayQueriesTest, ChoosingAZoneKeepsTheLastFiveAndFollowsTheMachineAgain)
{
    ScopedMachineZone machine("Europe/Berlin");
    seed({});
    const auto model = make();
    // Six choices for five places: the newest goes in front and Tokyo, the oldest, drops out.
    for (const char *zone : {"Asia/Tokyo", "Europe/London", "America/New_York", "Asia/Kolkata", "Australia/Sydney", "Africa/Cairo"})
        model->time().setZone(QString::fromLatin1(zone));
    EXPECT_EQ(model->time().recentZones(), (QStringList{"Africa/Cairo", "Australia/Sydney", "Asia/Kolkata", "America/New_York", "Europe/London"}));
    // Kolkata is already third in the list; choosing it again moves it to the front instead of
    // listing it twice, so the size stays five.
    model->time().setZone(QStringLiteral("Asia/Kolkata"));
    EXPECT_EQ(model->time().recentZones().first(), QStringLiteral("Asia/Kolkata"));
    EXPECT_EQ(model->time().recentZones().size(), 5);
    EXPECT_EQ(defaults->text(QStringLiteral("zone")), QStringLiteral("Asia/Kolkata"));
    EXPECT_TRUE(model->time().zoneIsOverridden());
    EXPECT_EQ(When::zone().id(), QByteArray("Asia/Kolkata"));

    const int revision = model->revision();
    // Berlin is the machine's own zone here, so picking it ends the override and removes the saved
    // name instead of storing it.
    model->time().setZone(QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(model->time().zoneID(), std::nullopt);
    EXPECT_FALSE(model->time().zoneIsOverridden());
    EXPECT_FALSE(defaults->contains(QStringLiteral("zone")));
    EXPECT_EQ(model->time().recentZones().first(), QStringLiteral("Asia/Kolkata")) << "following the machine changes no list";
    EXPECT_EQ(model->revision(), revision + 1);

    // A name that is no zone behaves as none.
    model->time().setZone(QStringLiteral("Mars/Olympus"));
    EXPECT_EQ(model->time().zone().id(), QTimeZone::systemTimeZone().id());
    EXPECT_FALSE(model->time().zoneIsOverridden());
}
} // namespace QUILLORY_UNITY_ID
