/*
 * Checks which alerts a model derives from its indexed items, how they read and how they go away.
 * Each test seeds items dated relative to a fixed moment, builds the model over them and compares
 * what the alert list answers. Later steps work on the same model, by clearing alerts, updating an
 * item in the index or marking one private, and then ask the list again. Seeding has to come
 * before the model is built.
 */
#include "Model/AlertList.h"
#include "Model/PrivacyGate.h"
#include "QuilloryApp/Support/ModelFixture.h"

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

// Pins everything the expected texts depend on. With the clock at 10:00 in Berlin, an item 300 s
// old reads 09:55, which holds only for that zone and a locale with a 24-hour clock.
class AlertsTest : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        clock.set(now);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    // The default locale belongs to the whole process, so a value left behind would change the
    // texts of tests that run later.
    void TearDown() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // The alerts as "id | line | urgent" lines.
    QStringList lines(const QList<Alert> &alerts)
    {
        QStringList found;
        for (const Alert &alert : alerts)
            found.append(alert.id + QStringLiteral(" | ") + alert.line + (alert.urgent ? QStringLiteral(" | urgent") : QString()));
        return found;
    }

    // Only the kind "missed" makes a call; every other kind, and none, makes a mail item. The key
    // serves as title too, and the snippet is derived from it, so m47 shows up as "about m47".
    Item message(const QString &key, Date when, bool unread, const QString &kind = QString())
    {
        Item item = ItemFactory::item(kind == QLatin1String("missed") ? Source::calls : Source::mail, key, key);
        item.modified = when;
        item.unread = unread;
        item.snippet = QStringLiteral("about ") + key;
        item.kind = kind;
        return item;
    }

    ScopedMachineZone machine{"Europe/Berlin"};
    const Date now = at("Europe/Berlin", 2025, 3, 12, 10);
};

} // namespace

TEST_F(AlertsTest, EachKindAlertsInsideItsWindowOnly)
{
    Item thread = ItemFactory::item(Source::messages, QStringLiteral("chat1"), QStringLiteral("Sam"));
    // 0.75 s after `now`, in seconds since 1970. The expected id ends in @1741770000, so the
    // fraction is cut off rather than rounded up.
    thread.modified = Date::fromSince1970(1741770000.75);
    thread.unread = true;
    thread.snippet = QStringLiteral("See you");
    Item readThread = thread;
    readThread.id = QStringLiteral("messages:chat2");
    readThread.unread = false;
    // Pairs on either side of each limit: reminders 90 min and 2 h ahead, events 30 and 31 min
    // ahead, mail 47 h and 49 h old, missed calls 23 h and 25 h old. The reminder dated today at
    // midnight is ten hours past yet gives no alert.
    seed({reminder(QStringLiteral("soon"), now.adding(90 * 60)), reminder(QStringLiteral("later"), now.adding(7200)),
          reminder(QStringLiteral("late"), now.adding(-300)), reminder(QStringLiteral("yesterday"), at("Europe/Berlin", 2025, 3, 11), true),
          reminder(QStringLiteral("today"), at("Europe/Berlin", 2025, 3, 12), true),
          event(QStringLiteral("standup"), now.adding(1800)), event(QStringLiteral("lunch"), now.adding(1860)),
          thread, readThread,
          message(QStringLiteral("m47"), now.adding(-47 * 3600), true), message(QStringLiteral("m49"), now.adding(-49 * 3600), true),
          message(QStringLiteral("mread"), now.adding(-3600), false),
          message(QStringLiteral("c23"), now.adding(-23 * 3600), false, QStringLiteral("missed")),
          message(QStringLiteral("c25"), now.adding(-25 * 3600), false, QStringLiteral("missed")),
          message(QStringLiteral("cin"), now.adding(-3600), false, QStringLiteral("incoming"))});
    const auto model = make();
    EXPECT_EQ(lines(model->alerts().alerts()),
              (QStringList{"overdue:reminders:yesterday | Overdue · Yesterday | urgent", "overdue:reminders:late | Overdue · 09:55 | urgent",
                           "due:reminders:soon | Due in 1 h 30 min", "soon:calendar:standup | Starts in 30 min",
                           "msg:messages:chat1@1741770000 | See you", "mail:mail:m47 | about m47",
                           "missed:calls:c23 | Missed call | urgent"}));
}

TEST_F(AlertsTest, TheSourcesOfTheAlertsAreThoseTheListShowsAsAlertsAreCleared)
{
    Item thread = ItemFactory::item(Source::messages, QStringLiteral("chat1"), QStringLiteral("Sam"));
    thread.modified = now.adding(-60);
    thread.unread = true;
    // Each kind beside an item of its source that gives no alert.
    seed({reminder(QStringLiteral("later"), now.adding(7200)), reminder(QStringLiteral("late"), now.adding(-300)),
          reminder(QStringLiteral("soon"), now.adding(600)), event(QStringLiteral("lunch"), now.adding(1860)),
          event(QStringLiteral("standup"), now.adding(1800)), thread, message(QStringLiteral("m49"), now.adding(-49 * 3600), true),
          message(QStringLiteral("m1"), now.adding(-3600), true), message(QStringLiteral("c25"), now.adding(-25 * 3600), false, QStringLiteral("missed")),
          message(QStringLiteral("c1"), now.adding(-3600), false, QStringLiteral("missed"))});
    const auto model = make();
    const AlertList &list = model->alerts();
    // Cleared from the first alert on, until none is left.
    for (;;) {
        const QList<Alert> alerts = list.alerts();
        QList<Source> shown;
        // Sources in the order of their first alert, each once. Reminders has two alerts, so it
        // stays in the list after the first is cleared and leaves with the second.
        for (const Alert &alert : alerts) {
            if (!shown.contains(alert.item.source))
                shown.append(alert.item.source);
        }
        SCOPED_TRACE(lines(alerts).join(QStringLiteral("; ")).toStdString());
        for (qsizetype most = 0; most <= 6; ++most)
            EXPECT_EQ(list.sources(most), shown.mid(0, most)) << "at most " << most;
        if (alerts.isEmpty())
            break;
        model->alerts().clear({alerts.first()});
    }
}

TEST_F(AlertsTest, ClearedAlertsStayAwayUntilTheirIdChanges)
{
    Item thread = ItemFactory::item(Source::messages, QStringLiteral("chat1"), QStringLiteral("Sam"));
    thread.modified = now.adding(-60);
    thread.unread = true;
    seed({thread, message(QStringLiteral("m1"), now.adding(-60), true)});
    const auto model = make();
    const QList<Alert> before = model->alerts().alerts();
    ASSERT_EQ(before.size(), 2);
    model->alerts().clear(before);
    EXPECT_TRUE(model->alerts().alerts().isEmpty());
    EXPECT_EQ(model->index().dismissed(), (QSet<QString>{before[0].id, before[1].id}));

    // A new message in the thread is a new alert; the mail stays cleared.
    thread.modified = now.adding(-5);
    // The id of a thread's alert carries its modification time, so moving it from 60 s to 5 s ago
    // gives an id that isn't among the dismissed ones. The mail's id has no time in it.
    model->index().upsert(thread);
    const QList<Alert> after = model->alerts().alerts();
    ASSERT_EQ(after.size(), 1);
    EXPECT_NE(after[0].id, before[0].id);
    EXPECT_TRUE(after[0].id.startsWith(QStringLiteral("msg:messages:chat1@")));
}

TEST_F(AlertsTest, APrivatePersonsItemsNeverAlert)
{
    Item ann = ItemFactory::item(Source::contacts, QStringLiteral("ann"), QStringLiteral("Ann"));
    ann.handles = {QStringLiteral("ann@example.com")};
    Item mail = message(QStringLiteral("m1"), now.adding(-60), true);
    // Differs from Ann's handle in case only, so the mail counts as hers just when handles are
    // compared without regard to case.
    mail.handles = {QStringLiteral("ANN@example.com")};
    seed({ann, mail, reminder(QStringLiteral("secret"), now.adding(-60))});
    const auto model = make();
    ASSERT_EQ(model->alerts().alerts().size(), 2);
    model->privacy().setPrivate(ann, true);
    model->privacy().setPrivate(*model->index().item(QStringLiteral("reminders:secret")), true);
    EXPECT_TRUE(model->alerts().alerts().isEmpty());
}
} // namespace QUILLORY_UNITY_ID
