#include "Model/Clocks/ClockStore.h"

#include "Defaults.h"
#include "FakeNotifications.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "TestLoop.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

using ModelFixture::at;

namespace {

const char *berlin = "Europe/Berlin";

// A file that can't be opened gives the same empty result as an empty one, so comparing two
// results shows a change in content, not whether the file exists.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ClockStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on without
        // a bus.
        ASSERT_TRUE(bus.problem.isEmpty()) << bus.problem.toStdString();
        server = bus.connect(QStringLiteral("server"));
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Named after the test, so no two tests of this class share a folder.
        folder = TestMain::scratch() + QStringLiteral("/clocks-") + QString::fromLatin1(info->name());
        // Leftovers of an earlier run would otherwise be read as saved settings.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        defaults = std::make_unique<Defaults>(folder + QStringLiteral("/com.pemvar.quillory.plist"));
    }

    // A store outside demo mode whose notifier talks to the private bus; waits for its first check.
    std::unique_ptr<ClockStore> make(bool demo = false)
    {
        // The file lies in the test's folder, so a second store in the same test gets a notifier
        // with the same path, as after a restart.
        auto made = std::make_unique<Notifier>(bus.connect(QStringLiteral("app")), folder + QStringLiteral("/notifications.json"));
        // Kept before ownership moves into the store. It points into the store made last and
        // dangles once that store is gone, so pending requests are read while it lives.
        notifier = made.get();
        auto store = std::make_unique<ClockStore>(demo, *defaults, std::move(made));
        // The answer is empty until the first check has ended. With no service on the bus it
        // becomes false, which ends the wait as well.
        EXPECT_TRUE(TestLoop::until([&] { return store->canRing().has_value(); }, 5000));
        return store;
    }
    // Called before make() when the first check should find a service, and after it to play one
    // that starts late.
    bool serve() { return fake.serve(server); }
    // Waits until there are enough notifications, then asks for the exact number, so one too many
    // fails as well. When the count is reached already it returns at once; a check that nothing
    // more rings therefore moves the clock on first.
    bool shown(qsizetype count) { return TestLoop::until([&] { return fake.shown.size() >= count; }, 5000) && fake.shown.size() == count; }
    // Moves the clock on a day at a time, so the day's alarm has rung before the count is read.
    void days(int count)
    {
        for (int day = 0; day < count; ++day) {
            // One jump over several days could pass more than one ring of a daily alarm before the
            // loop has run.
            clock.advance(24 * 3600);
            TestLoop::spin();
        }
    }
    QStringList pendingIDs() const
    {
        QStringList ids;
        for (const Notifier::Pending &pending : notifier->pending())
            ids << pending.request.id;
        return ids;
    }
    // Used before make(), with bytes the store itself might never write.
    void storeAlarms(const QByteArray &json) { ASSERT_TRUE(defaults->set(QStringLiteral("clock.alarms"), json)); }

    // Members are built in this order and destroyed in reverse: the zone is set before the rest
    // exists, and the virtual clock outlives the scope that puts it in place. A store is local to
    // its test, so it goes before the settings it refers to.
    ModelFixture::ScopedMachineZone zone{berlin};
    PrivateBus bus;
    // QDBusConnection has no default constructor, so this begins as an unconnected one until
    // SetUp() replaces it.
    QDBusConnection server{QString()};
    FakeNotifications fake;
    QString folder;
    std::unique_ptr<Defaults> defaults;
    Notifier *notifier = nullptr;
    VirtualClock clock{at(berlin, 2026, 1, 5, 10, 0)};
    ScopedClock scopedClock{clock};
};

} // namespace

TEST_F(ClockStoreTest, AnAlarmIsStoredInItsExactForm)
{
    ASSERT_TRUE(serve());
    const auto store = make();
    // The spaces and tabs around a label are cut off, so " Wake up\t" is stored as "Wake up".
    TestLoop::awaitTask(store->addAlarm(7, 0, QStringLiteral(" Wake up\t"), true));
    ASSERT_EQ(store->alarms().size(), 1);
    const QString id = store->alarms().first().id;
    // Compared byte for byte, so the order of the keys and the lack of spaces count too. A daily
    // alarm has no "fires" key.
    EXPECT_EQ(defaults->data(QStringLiteral("clock.alarms")),
              QStringLiteral(R"([{"id":"%1","hour":7,"minute":0,"label":"Wake up","on":true,"daily":true}])").arg(id).toUtf8());
    EXPECT_EQ(pendingIDs(), QStringList{QStringLiteral("alarm.") + id});

    // A one-off alarm carries its ring date; a timer its end and length; line breaks stay in a label.
    TestLoop::awaitTask(store->addAlarm(9, 30, QStringLiteral("a/b\n"), false));
    // At 10:00 the time 9:30 is past, so the alarm rings on January 6 at 8:30 UTC, which is
    // 789381000 seconds after the start of 2001. The slash is written escaped.
    EXPECT_EQ(ClockStore::encode(QList<KAlarm>{store->alarms()[1]}),
              QStringLiteral(R"([{"id":"%1","hour":9,"minute":30,"label":"a\/b\n","on":true,"daily":false,"fires":789381000}])")
                  .arg(store->alarms()[1].id)
                  .toUtf8());
    // The end keeps its fraction of a second, and an empty label is still written.
    EXPECT_EQ(ClockStore::encode(QList<KTimer>{{QStringLiteral("T"), QString(), Date{100.5}, 1500}}),
              QByteArray(R"([{"id":"T","label":"","ends":100.5,"length":1500}])"));

    // What was stored reads back the same.
    const auto again = make();
    EXPECT_EQ(again->alarms(), store->alarms());
}

// No service is on the bus here; ring dates are worked out all the same.
TEST_F(ClockStoreTest, TheNextRingInTheMachinesZone)
{
    const auto store = make();
    // A ring must lie strictly after now: at 9:30 sharp an alarm for 9:30 goes to the next day. On
    // October 25 the time 2:30 comes twice, so the expected date names its offset, 7200 seconds,
    // to pick the first.
    const struct {
        Date now;
        int hour, minute;
        Date rings;
    } cases[] = {
        {at(berlin, 2026, 1, 5, 10, 0), 9, 30, at(berlin, 2026, 1, 6, 9, 30)},
        {at(berlin, 2026, 1, 5, 9, 0), 9, 30, at(berlin, 2026, 1, 5, 9, 30)},
        {at(berlin, 2026, 1, 5, 9, 30), 9, 30, at(berlin, 2026, 1, 6, 9, 30)},
        // Skipped by the clock change: the first time after it.
        {at(berlin, 2026, 3, 29, 1, 0), 2, 30, at(berlin, 2026, 3, 29, 3, 0)},
        // Repeated: the first of the two, still in summer time.
        {at(berlin, 2026, 10, 25, 1, 0), 2, 30, Date::fromDateTime(QDateTime(QDate(2026, 10, 25), QTime(2, 30), QTimeZone(7200)))},
        // No time of day: now itself.
        {at(berlin, 2026, 1, 5, 10, 0), 25, 0, at(berlin, 2026, 1, 5, 10, 0)},
    };
    for (const auto &each : cases) {
        // The cases are not in time order, so the clock is set outright and also goes backwards.
        clock.set(each.now);
        TestLoop::awaitTask(store->addAlarm(each.hour, each.minute, QString(), false));
        const auto added = std::find_if(store->alarms().cbegin(), store->alarms().cend(), [&](const KAlarm &alarm) {
            // The second of slack lets in the case whose ring date is now itself.
            return alarm.fires && alarm.hour == each.hour && alarm.fires->seconds >= each.now.seconds - 1;
        });
        ASSERT_NE(added, store->alarms().cend());
        EXPECT_EQ(added->fires, each.rings) << each.hour << ":" << each.minute << " at " << each.now.seconds;
        // Leaves the list empty, so the search in the next case can't meet an alarm from this one.
        store->deleteAlarm(added->id);
    }
    // A daily alarm has no ring date; its next ring is worked out from now.
    const KAlarm daily{QStringLiteral("d"), 7, 0, QString(), true, true, std::nullopt};
    // At 10:00 the 7:00 of that day is past, so the next day's is given.
    EXPECT_EQ(store->nextRing(daily, at(berlin, 2026, 1, 5, 10, 0)), at(berlin, 2026, 1, 6, 7, 0));
}

TEST_F(ClockStoreTest, OperationsKeepTheirOrderAndSave)
{
    const auto store = make();
    EXPECT_EQ(store->cities(), ClockStore::fallbackCities);
    // As long as nothing is saved, a later start may still choose its first list afresh.
    EXPECT_FALSE(defaults->contains(QStringLiteral("clock.cities"))) << "creation saves nothing";

    for (const auto &[hour, label] : {std::pair(9, "first"), std::pair(7, "seven"), std::pair(9, "second")})
        TestLoop::awaitTask(store->addAlarm(hour, 30, QString::fromLatin1(label), true));
    QStringList labels;
    for (const KAlarm &alarm : store->alarms())
        labels << alarm.label;
    // Alarms are ordered by time of day, and equal times keep the order in which they were added,
    // so "first" stays ahead of "second".
    EXPECT_EQ(labels, (QStringList{QStringLiteral("seven"), QStringLiteral("first"), QStringLiteral("second")}));

    // Taken after the alarms were saved, so a difference below can come only from the city calls.
    const QByteArray stored = fileBytes(defaults->path());
    store->addCity(QStringLiteral("Europe/Berlin"));
    store->addCity(QStringLiteral("Asia/Tokyo"));
    EXPECT_EQ(store->cities(), ClockStore::fallbackCities);
    EXPECT_EQ(fileBytes(defaults->path()), stored) << "the machine's zone and a listed city change nothing";
    store->moveCityToTop(QStringLiteral("Europe/Paris"));
    store->addCity(QStringLiteral("America/Chicago"));
    store->removeCity(QStringLiteral("Asia/Tokyo"));
    // Paris moves to the front, Chicago is added at the end and Tokyo is gone, while New York and
    // London keep their order.
    const QStringList expected{QStringLiteral("Europe/Paris"), QStringLiteral("America/New_York"),
                               QStringLiteral("Europe/London"), QStringLiteral("America/Chicago")};
    EXPECT_EQ(store->cities(), expected);
    EXPECT_EQ(defaults->textList(QStringLiteral("clock.cities")), expected);

    // An emptied list stays empty at later starts.
    for (const QString &city : expected)
        store->removeCity(city);
    // A saved empty list differs from a missing one: the fallback cities are for a store that has
    // none saved.
    EXPECT_TRUE(make()->cities().isEmpty());
}

TEST_F(ClockStoreTest, TheClockAppsCitiesAreTheFirstList)
{
    // The file lies beside the store's own settings, which is where the store finds it here.
    Defaults clockApp(folder + QStringLiteral("/com.apple.mobiletimer.plist"));
    const auto city = [](const char *zone) { return QVariant(QVariantMap{{QStringLiteral("timeZone"), QString::fromLatin1(zone)}}); };
    // The machine's own zone, the unknown zone, the repeated Seoul and the entry without a zone
    // are all passed over, which leaves Seoul and Cairo in their order.
    ASSERT_TRUE(clockApp.set(QStringLiteral("cities"), QVariantList{city("Europe/Berlin"), city("Asia/Seoul"), city("Nowhere/City"),
                                                                     city("Asia/Seoul"), QVariantMap{}, city("Africa/Cairo")}));
    EXPECT_EQ(make()->cities(), (QStringList{QStringLiteral("Asia/Seoul"), QStringLiteral("Africa/Cairo")}));

    // Both entries are passed over, and an empty result counts as no list. The second store reads
    // the file anew because the first one saved nothing.
    ASSERT_TRUE(clockApp.set(QStringLiteral("cities"), QVariantList{city("Europe/Berlin"), city("Nowhere/City")}));
    EXPECT_EQ(make()->cities(), ClockStore::fallbackCities);
    // An element of the wrong type rejects the whole list, Seoul included, whereas the empty
    // dictionary above cost only itself.
    ASSERT_TRUE(clockApp.set(QStringLiteral("cities"), QVariantList{city("Asia/Seoul"), QStringLiteral("not a dictionary")}));
    EXPECT_EQ(make()->cities(), ClockStore::fallbackCities);
}

TEST_F(ClockStoreTest, TidyRetiresRungAlarmsAndLongEndedTimers)
{
    const Date now = clock.now();
    // The two ends lie one second either side of ten minutes ago: a timer that ended 599 seconds
    // ago stays, and one that ended 601 seconds ago goes.
    ASSERT_TRUE(defaults->set(QStringLiteral("clock.timers"),
                              ClockStore::encode(QList<KTimer>{{QStringLiteral("kept"), QString(), now.adding(-599), 60},
                                                               {QStringLiteral("gone"), QString(), now.adding(-601), 60}})));
    // Of the four alarms only the one-off whose ring date has passed is to be switched off. It
    // stays in the list; the daily one, the one without a date and the one still to come remain
    // on.
    storeAlarms(ClockStore::encode(QList<KAlarm>{{QStringLiteral("rung"), 9, 0, QString(), true, false, now.adding(-1)},
                                                 {QStringLiteral("daily"), 9, 0, QString(), true, true, std::nullopt},
                                                 {QStringLiteral("undated"), 9, 0, QString(), true, false, std::nullopt},
                                                 {QStringLiteral("coming"), 9, 0, QString(), true, false, now.adding(60)}}));
    const auto store = make();
    store->tidy(now);
    ASSERT_EQ(store->timers().size(), 1);
    EXPECT_EQ(store->timers().first().id, QStringLiteral("kept"));
    QList<bool> on;
    for (const KAlarm &alarm : store->alarms())
        on << alarm.on;
    EXPECT_EQ(on, (QList<bool>{false, true, true, true}));
    EXPECT_EQ(defaults->data(QStringLiteral("clock.timers")), ClockStore::encode(store->timers()));
    EXPECT_EQ(defaults->data(QStringLiteral("clock.alarms")), ClockStore::encode(store->alarms()));

    // Nothing to retire: nothing is written.
    ASSERT_TRUE(defaults->remove(QStringLiteral("clock.timers")));
    // The key was just removed, so if tidy() saved without a change the key would be back.
    store->tidy(now);
    EXPECT_FALSE(defaults->contains(QStringLiteral("clock.timers")));
}

TEST_F(ClockStoreTest, LengthAndRemainingWording)
{
    // Minutes are cut, not rounded, so 30 seconds read "0 min" and 3599 read "59 min". A part of
    // zero minutes is left out after full hours.
    const std::pair<double, const char *> lengths[] = {
        {1500, "25 min"}, {30, "0 min"}, {5400, "1 hr 30 min"}, {7200, "2 hr"}, {3599, "59 min"}, {3600, "1 hr"},
    };
    for (const auto &[seconds, text] : lengths)
        EXPECT_EQ(ClockStore::length(seconds), QString::fromLatin1(text)) << seconds;
    const KTimer timer{QStringLiteral("t"), QString(), Date{10000}, 3600};
    // Started seconds count as whole ones, so 0.2 shows "0:01" and "0:00" appears only at the end.
    // 1092 is 18 times 60 plus 12. Hours show from 3600 on, and a time past the end stays at zero.
    const std::pair<double, const char *> left[] = {
        {1092, "18:12"}, {0.2, "0:01"}, {3599, "59:59"}, {3600, "1:00:00"}, {0, "0:00"}, {-30, "0:00"}, {36000, "10:00:00"},
    };
    for (const auto &[seconds, text] : left)
        EXPECT_EQ(ClockStore::remaining(timer, timer.ends.adding(-seconds)), QString::fromLatin1(text)) << seconds;
}

TEST_F(ClockStoreTest, ATimerRingsOnceAfterItsLength)
{
    ASSERT_TRUE(serve());
    const auto store = make();
    EXPECT_EQ(store->canRing(), std::optional<bool>(true));
    // The length is given in minutes, so the ring is due 60 seconds on: 59 must stay silent and
    // the next one rings.
    TestLoop::awaitTask(store->startTimer(1, QString()));
    EXPECT_EQ(defaults->data(QStringLiteral("clock.timers")), ClockStore::encode(store->timers()));
    clock.advance(59);
    TestLoop::spin();
    EXPECT_TRUE(fake.shown.isEmpty());
    clock.advance(1);
    ASSERT_TRUE(shown(1));
    // Without a label the title is a fixed text, and the length goes into the body.
    EXPECT_EQ(fake.shown[0].title, QStringLiteral("Timer done"));
    EXPECT_EQ(fake.shown[0].body, QStringLiteral("1 min timer"));
    // A day later the count is still one, so the timer did not repeat.
    days(1);
    EXPECT_TRUE(shown(1));
}

TEST_F(ClockStoreTest, ADailyAlarmRingsEveryDayUntilMadeOneOffOrDeleted)
{
    ASSERT_TRUE(serve());
    const auto store = make();
    TestLoop::awaitTask(store->addAlarm(7, 0, QString(), true));
    const QString id = store->alarms().first().id;
    // From January 5, 10:00, three days pass the 7:00 of January 6, 7 and 8.
    days(3);
    ASSERT_TRUE(shown(3));
    for (const FakeNotifications::Shown &each : std::as_const(fake.shown)) {
        EXPECT_EQ(each.title, QStringLiteral("Alarm"));
        EXPECT_EQ(each.body, QStringLiteral("7:00 AM"));
    }

    TestLoop::awaitTask(store->setDaily(id, false));
    ASSERT_EQ(notifier->pending().size(), 1);
    // It is now January 8, 10:00, so the one ring left is the next morning. There is one request,
    // so the daily one was replaced and not joined by another.
    EXPECT_EQ(notifier->pending().first().fires, at(berlin, 2026, 1, 9, 7, 0));
    days(3);
    EXPECT_TRUE(shown(4)) << "a one-off alarm rings once more";
    // Ringing alone doesn't switch the alarm off in the list; tidy() does, as its date is past.
    store->tidy(clock.now());
    EXPECT_FALSE(store->alarms().first().on);

    // Armed first, then made daily: both steps touch the request, and there must still be just one
    // under the alarm's id.
    TestLoop::awaitTask(store->setAlarm(id, true));
    TestLoop::awaitTask(store->setDaily(id, true));
    EXPECT_EQ(pendingIDs(), QStringList{QStringLiteral("alarm.") + id});
    store->deleteAlarm(id);
    EXPECT_TRUE(notifier->pending().isEmpty());
    days(2);
    EXPECT_TRUE(shown(4));

    // Disarmed: no request; set daily while disarmed: still none.
    TestLoop::awaitTask(store->addAlarm(8, 0, QString(), true));
    // The deleted alarm left the list empty, so the first entry is the one just added.
    const QString second = store->alarms().first().id;
    TestLoop::awaitTask(store->setAlarm(second, false));
    TestLoop::awaitTask(store->setDaily(second, false));
    EXPECT_TRUE(notifier->pending().isEmpty());
}

TEST_F(ClockStoreTest, ATimerSurvivesARestartAndRingsOnTime)
{
    ASSERT_TRUE(serve());
    {
        const auto store = make();
        TestLoop::awaitTask(store->startTimer(25, QStringLiteral("Tea")));
    }
    // These ten minutes pass while no store exists. With the 899 seconds below they make 1499 of
    // the 1500, so the end must have been saved as a point in time and not as time left.
    clock.advance(600);
    const auto store = make();
    ASSERT_EQ(store->timers().size(), 1);
    clock.advance(899);
    TestLoop::spin();
    EXPECT_TRUE(fake.shown.isEmpty());
    clock.advance(1);
    ASSERT_TRUE(shown(1));
    EXPECT_EQ(fake.shown[0].title, QStringLiteral("Tea"));
    EXPECT_EQ(fake.shown[0].body, QStringLiteral("25 min timer"));
}

TEST_F(ClockStoreTest, ADemoStoreShowsItsSetAndTouchesNothing)
{
    // The service is there, so a demo store would have something to call; its silence below is
    // therefore telling.
    ASSERT_TRUE(serve());
    // A saved city the demo must neither show nor overwrite.
    ASSERT_TRUE(defaults->set(QStringLiteral("clock.cities"), QStringList{QStringLiteral("Europe/Rome")}));
    const QByteArray before = fileBytes(defaults->path());
    const auto store = make(true);
    EXPECT_EQ(store->canRing(), std::optional<bool>(true));
    EXPECT_EQ(store->cities(), (QStringList{QStringLiteral("Asia/Tokyo"), QStringLiteral("America/New_York"),
                                            QStringLiteral("Europe/London"), QStringLiteral("Australia/Sydney")}));
    ASSERT_EQ(store->alarms().size(), 2);
    // The ids are taken from the store itself, so the comparison covers the other fields.
    EXPECT_EQ(store->alarms()[0], (KAlarm{store->alarms()[0].id, 7, 0, QStringLiteral("Wake up"), true, true, std::nullopt}));
    EXPECT_EQ(store->alarms()[1], (KAlarm{store->alarms()[1].id, 9, 30, QStringLiteral("Stand-up"), false, false, at(berlin, 2026, 1, 6, 9, 30)}));
    ASSERT_EQ(store->timers().size(), 1);
    // 1092 of the 1500 seconds are left.
    EXPECT_EQ(ClockStore::remaining(store->timers().first(), clock.now()), QStringLiteral("18:12"));
    EXPECT_EQ(store->timers().first().length, 1500);

    TestLoop::awaitTask(store->addAlarm(6, 0, QString(), true));
    // Index 2 exists because an alarm was added just before to the two of the demo set.
    TestLoop::awaitTask(store->setAlarm(store->alarms()[2].id, true));
    TestLoop::awaitTask(store->startTimer(1, QString()));
    store->addCity(QStringLiteral("Europe/Paris"));
    store->deleteAlarm(store->alarms()[0].id);
    store->cancelTimer(store->timers()[0].id);
    clock.advance(3 * 24 * 3600);
    store->tidy(clock.now());
    // A call still on its way would be missed if the record were read at once, so the bus and then
    // the loop get time first.
    ASSERT_TRUE(PrivateBus::settle(server, server));
    TestLoop::spin();
    EXPECT_TRUE(fake.calls.isEmpty()) << fake.calls.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(fileBytes(defaults->path()), before);
    EXPECT_TRUE(notifier->pending().isEmpty());
}

TEST_F(ClockStoreTest, AnAlarmDeletedDuringTheCheckGetsNoRequest)
{
    ASSERT_TRUE(serve());
    const auto store = make();
    // The task is held and not awaited, so the alarm can be deleted while the task is still under
    // way. The alarm is in the list as soon as the call returns, which is why its id can be read.
    QCoro::Task<void> adding = store->addAlarm(7, 0, QString(), true);
    store->deleteAlarm(store->alarms().first().id);
    QCoro::Task<void> timing = store->startTimer(5, QString());
    store->cancelTimer(store->timers().first().id);
    // Both tasks are finished before the check, since a request made late, after the deletion, is
    // what must not happen. They are moved because a task can't be copied.
    TestLoop::awaitTask(std::move(adding));
    TestLoop::awaitTask(std::move(timing));
    EXPECT_TRUE(notifier->pending().isEmpty());
    days(2);
    EXPECT_TRUE(fake.shown.isEmpty());
}

TEST_F(ClockStoreTest, AServiceThatComesLaterGetsEveryArmedAlarm)
{
    // Made without a service, so the first check ends with false.
    const auto store = make();
    EXPECT_EQ(store->canRing(), std::optional<bool>(false));
    TestLoop::awaitTask(store->addAlarm(7, 0, QStringLiteral("Run"), true));
    TestLoop::awaitTask(store->addAlarm(8, 0, QStringLiteral("Off"), true));
    // The 8:00 alarm comes second in time order. It is switched off so that the late service must
    // get one alarm and not the other.
    TestLoop::awaitTask(store->setAlarm(store->alarms()[1].id, false));
    EXPECT_TRUE(notifier->pending().isEmpty());

    ASSERT_TRUE(serve());
    // Starting a timer is what notices the service: the request for the timer is made, and the
    // armed alarm that had none gets its own.
    TestLoop::awaitTask(store->startTimer(1, QStringLiteral("Tea")));
    EXPECT_EQ(store->canRing(), std::optional<bool>(true));
    EXPECT_EQ(pendingIDs(), (QStringList{QStringLiteral("timer.") + store->timers().first().id,
                                         QStringLiteral("alarm.") + store->alarms()[0].id}));
}

TEST_F(ClockStoreTest, OneBadElementLosesNothingElse)
{
    // B has its hour as text and is dropped alone. C has its keys in another order, which is no
    // fault, so it is read.
    const QByteArray stored = R"([{"id":"A","hour":7,"minute":0,"label":"","on":true,"daily":true},)"
                              R"({"id":"B","hour":"8","minute":0,"label":"","on":true,"daily":true},)"
                              R"({"minute":5,"hour":9,"daily":false,"on":false,"label":"C","id":"C","fires":1.5}])";
    storeAlarms(stored);
    ASSERT_TRUE(defaults->set(QStringLiteral("clock.timers"), QByteArray("not json")));
    const auto store = make();
    ASSERT_EQ(store->alarms().size(), 2);
    EXPECT_EQ(store->alarms()[1], (KAlarm{QStringLiteral("C"), 9, 5, QStringLiteral("C"), false, false, Date{1.5}}));
    EXPECT_TRUE(store->timers().isEmpty());

    // Neither call changes the alarm list, so the stored bytes stay as they were, with B still in
    // them.
    store->addCity(QStringLiteral("Europe/Paris"));
    store->deleteAlarm(QStringLiteral("no such alarm"));
    EXPECT_EQ(defaults->data(QStringLiteral("clock.alarms")), stored);
    EXPECT_EQ(defaults->data(QStringLiteral("clock.timers")), QByteArray("not json"));

    // Once the list itself changes, it is written as it now stands.
    store->deleteAlarm(QStringLiteral("A"));
    // The list is written from what was read, so B is gone from the settings now. The timers did
    // not change, and their unreadable bytes stay.
    EXPECT_EQ(defaults->data(QStringLiteral("clock.alarms")), ClockStore::encode(store->alarms()));
    EXPECT_EQ(defaults->data(QStringLiteral("clock.timers")), QByteArray("not json"));
}
} // namespace QUILLORY_UNITY_ID
