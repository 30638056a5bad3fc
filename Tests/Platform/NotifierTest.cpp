/*
 * Runs a Notifier against a fake notification server on a private bus, with a virtual clock that
 * starts at 6:00 on 5 January 2026 in Berlin. Requests go in through add(), are kept in a JSON
 * file, and reach the fake's list when the clock passes their time. Making a second Notifier on
 * the same file after the first is gone plays a restart of the program.
 */
#include "Notifier.h"

#include "Clock.h"
#include "FakeNotifications.h"
#include "TestLoop.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace QUILLORY_UNITY_ID {

namespace {

// Names its zone outright, so the expected times do not depend on the machine's own.
Date berlin(int year, int month, int day, int hour, int minute)
{
    return Date::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone("Europe/Berlin")));
}

class NotifierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.problem.isEmpty()) << bus.problem.toStdString();
        server = bus.connect(QStringLiteral("server"));
        ASSERT_TRUE(fake.serve(server));
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = TestMain::scratch() + QStringLiteral("/notifier-") + QString::fromLatin1(info->name());
        // Requests left in the file by an earlier run would be loaded and ring in this one.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // Triggers given as wall times carry no zone, so the process's local one has to match
        // berlin(). tzset() makes the C library take up the change.
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    void TearDown() override
    {
        unsetenv("TZ");
        tzset();
    }

    // start() belongs to making one: the tests expect saved requests to be listed, and missed ones
    // to ring, once it has been called.
    std::unique_ptr<Notifier> make()
    {
        auto notifier = std::make_unique<Notifier>(bus.connect(QStringLiteral("app")), file());
        notifier->start();
        return notifier;
    }
    QString file() const { return folder + QStringLiteral("/notifications.json"); }
    // Waits for at least count notifications, then demands exactly that many, so one too many
    // fails as well. If the count is already reached it returns at once, without waiting for a
    // late extra.
    bool shown(qsizetype count) { return TestLoop::until([&] { return fake.shown.size() >= count; }, 5000) && fake.shown.size() == count; }

    PrivateBus bus;
    // A connection without a name is a placeholder until SetUp assigns the real one.
    QDBusConnection server{QString()};
    FakeNotifications fake;
    QString folder;
    VirtualClock clock{berlin(2026, 1, 5, 6, 0)};
    ScopedClock scopedClock{clock};
};

} // namespace

TEST_F(NotifierTest, AnIntervalRingsOnceAsAnAlarmThatStaysListed)
{
    const auto notifier = make();
    EXPECT_TRUE(TestLoop::awaitTask(notifier->allowed()));
    notifier->add({QStringLiteral("timer.A"), QStringLiteral("Timer done"), QStringLiteral("1 min timer"), Notifier::Trigger::after(60)});
    ASSERT_EQ(notifier->pending().size(), 1);
    EXPECT_EQ(notifier->pending().first().fires, clock.now().adding(60));

    clock.advance(59.9);
    // Gives a notification sent too early the chance to arrive before the list is checked.
    TestLoop::spin();
    EXPECT_TRUE(fake.shown.isEmpty());
    clock.advance(0.1);
    ASSERT_TRUE(shown(1));
    EXPECT_EQ(fake.shown[0].app, QStringLiteral("Quillory"));
    EXPECT_EQ(fake.shown[0].title, QStringLiteral("Timer done"));
    EXPECT_EQ(fake.shown[0].body, QStringLiteral("1 min timer"));
    EXPECT_EQ(fake.shown[0].hints.value(QStringLiteral("sound-name")), QVariant(QStringLiteral("alarm-clock-elapsed")));
    // Not transient: the server may keep the notification in its list after the popup closes.
    EXPECT_EQ(fake.shown[0].hints.value(QStringLiteral("transient")), QVariant(false));
    EXPECT_TRUE(notifier->pending().isEmpty());

    clock.advance(3600);
    EXPECT_TRUE(shown(1)) << "a one-off rings once";
}

TEST_F(NotifierTest, TriggersOfWallTimesIntervalsAndIds)
{
    const auto notifier = make();
    // An interval of less than a second waits one; a day that is past never rings.
    notifier->add({QStringLiteral("timer.short"), QStringLiteral("t"), QString(), Notifier::Trigger::after(0.2)});
    notifier->add({QStringLiteral("alarm.past"), QStringLiteral("p"), QString(), Notifier::Trigger::on(QDate(2026, 1, 4), 9, 0)});
    notifier->add({QStringLiteral("alarm.once"), QStringLiteral("o"), QString(), Notifier::Trigger::on(QDate(2026, 1, 5), 9, 30)});
    notifier->add({QStringLiteral("alarm.daily"), QStringLiteral("d"), QString(), Notifier::Trigger::daily(7, 0)});
    // pending() is ordered by firing time, not by adding: 6:00:01, then 7:00, then 9:30, though
    // the 9:30 alarm was added before the daily one. The past alarm is missing altogether.
    QList<std::pair<QString, Date>> pending;
    for (const Notifier::Pending &each : notifier->pending())
        pending.append({each.request.id, each.fires});
    EXPECT_EQ(pending, (QList<std::pair<QString, Date>>{{QStringLiteral("timer.short"), clock.now().adding(1)},
                                                        {QStringLiteral("alarm.daily"), berlin(2026, 1, 5, 7, 0)},
                                                        {QStringLiteral("alarm.once"), berlin(2026, 1, 5, 9, 30)}}));

    // The same id replaces; removal leaves nothing to ring.
    notifier->add({QStringLiteral("alarm.once"), QStringLiteral("o2"), QString(), Notifier::Trigger::on(QDate(2026, 1, 5), 10, 0)});
    notifier->remove(QStringLiteral("timer.short"));
    ASSERT_EQ(notifier->pending().size(), 2);
    EXPECT_EQ(notifier->pending().last().request.title, QStringLiteral("o2"));

    // From 6:00 on the 5th to 6:00 on the 6th: the daily one rings at 7:00 and the replaced alarm
    // at 10:00, so two in all.
    clock.advance(24 * 3600);
    ASSERT_TRUE(shown(2));
    EXPECT_EQ(fake.shown[0].title, QStringLiteral("d"));
    EXPECT_EQ(fake.shown[1].title, QStringLiteral("o2"));
    // Two more days reach 6:00 on the 8th, adding the rings of the 6th and 7th to make four. The
    // next is due an hour later.
    clock.advance(2 * 24 * 3600);
    ASSERT_TRUE(shown(4)) << "a daily request rings every day";
    EXPECT_EQ(fake.shown[3].title, QStringLiteral("d"));
    ASSERT_EQ(notifier->pending().size(), 1);
    EXPECT_EQ(notifier->pending().first().fires, berlin(2026, 1, 8, 7, 0));
}

TEST_F(NotifierTest, PendingRequestsOutliveTheProcessAndMissedOnesRingAtStart)
{
    {
        const auto notifier = make();
        notifier->add({QStringLiteral("timer.T"), QStringLiteral("Tea"), QStringLiteral("5 min timer"), Notifier::Trigger::after(300)});
        notifier->add({QStringLiteral("alarm.D"), QStringLiteral("Alarm"), QStringLiteral("7:00 AM"), Notifier::Trigger::daily(7, 0)});
    }
    // Readable and writable by the owner alone, as the file holds the user's own titles and texts.
    EXPECT_EQ(QFileInfo(file()).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    {
        // Restarted before either is due: both wait as before and ring on time.
        const auto notifier = make();
        ASSERT_EQ(notifier->pending().size(), 2);
        // One second short of the tea timer's 300, which still count from the first add() and not
        // from the restart.
        clock.advance(299);
        TestLoop::spin();
        EXPECT_TRUE(fake.shown.isEmpty());
        clock.advance(1);
        ASSERT_TRUE(shown(1));
        EXPECT_EQ(fake.shown[0].title, QStringLiteral("Tea"));
        // Added at 6:05, so due at 6:06. The clock then jumps to 8:05 with no Notifier alive, past
        // both this timer and the 7:00 alarm.
        notifier->add({QStringLiteral("timer.U"), QStringLiteral("Eggs"), QString(), Notifier::Trigger::after(60)});
    }
    // Closed while both fell due: the one-off rings once at start, the daily one waits for tomorrow.
    clock.advance(7200);
    {
        const auto notifier = make();
        // Tea from before and Eggs now: a third would mean that the missed daily alarm rang too.
        ASSERT_TRUE(shown(2));
        EXPECT_EQ(fake.shown[1].title, QStringLiteral("Eggs"));
        ASSERT_EQ(notifier->pending().size(), 1);
        EXPECT_EQ(notifier->pending().first().fires, berlin(2026, 1, 6, 7, 0));
    }
    const auto again = make();
    TestLoop::spin();
    EXPECT_TRUE(shown(2)) << "a missed one-off rings only once";
}

TEST_F(NotifierTest, ADamagedFileIsKeptAside)
{
    QFile damaged(file());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{not json");
    // Closing writes out the buffered bytes, so the Notifier finds the damaged text and not an
    // empty file.
    damaged.close();
    {
        const auto notifier = make();
        EXPECT_TRUE(notifier->pending().isEmpty());
        EXPECT_TRUE(QFile::exists(file() + QStringLiteral(".damaged")));
        // Saving must work again after the damage: this goes to a fresh file under the old name,
        // while the one set aside keeps its bytes.
        notifier->add({QStringLiteral("timer.A"), QStringLiteral("A"), QString(), Notifier::Trigger::after(60)});
    }
    QFile kept(file());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().contains("timer.A"));
    QFile aside(file() + QStringLiteral(".damaged"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("{not json"));
}

TEST_F(NotifierTest, AllowedOnlyWhileAServerAnswers)
{
    const auto notifier = make();
    EXPECT_TRUE(TestLoop::awaitTask(notifier->allowed()));
    // The whole list is compared, so the question costs one call and start() itself made none.
    EXPECT_EQ(fake.calls, QStringList{QStringLiteral("GetServerInformation")});
    // Giving up the service name plays a server that has gone while the bus itself stays up.
    ASSERT_TRUE(server.unregisterService(QStringLiteral("org.freedesktop.Notifications")));
    EXPECT_FALSE(TestLoop::awaitTask(notifier->allowed()));
    // No connection was opened under this name, so it is not connected, and the answer must be no
    // rather than an error.
    Notifier noBus(QDBusConnection(QStringLiteral("no bus")), file());
    EXPECT_FALSE(TestLoop::awaitTask(noBus.allowed()));
}
} // namespace QUILLORY_UNITY_ID
