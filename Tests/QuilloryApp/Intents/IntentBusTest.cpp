// The intents on a bus of the test's own: what each call answers and with which error, the reply
// held back while the model starts, the window brought up only by a search that went through,
// and callers of another user turned away before anything runs.
#include "Model/Navigation.h"
#include "QuilloryApp/AgentServer/DeskFixture.h"

#include "Intents/IntentBus.h"
#include "PrivateBus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <unistd.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Half of each expected answer: outcome() joins an error name and its message with ": ". In the
// rows below, invalidArgs goes with an argument that is blank or can't be read, refused with a
// readable one that is still turned down, such as the unknown id notes:nope.
const QString refused = QStringLiteral("com.pemvar.quillory.Error.Refused");
const QString invalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

// Both ends of the bus live in one thread: app exports the intents and caller sends to them, so a
// call is answered only while the test serves the event loop.
class IntentBusTest : public DeskFixture::Test {
protected:
    void SetUp() override
    {
        DeskFixture::Test::SetUp();
        // A failed ASSERT leaves SetUp early and GoogleTest skips the test body, but TearDown
        // still runs; intents is null then, and reset() on it does nothing.
        ASSERT_TRUE(bus.problem.isEmpty()) << qPrintable(bus.problem);
        app = bus.connect(QStringLiteral("app"));
        caller = bus.connect(QStringLiteral("caller"));
        intents = std::make_unique<IntentBus>(app, [this] { ++shown; });
        ASSERT_TRUE(intents->exported());
    }

    void TearDown() override
    {
        // Goes before the base TearDown, so the exported object can't answer while the base
        // fixture is taken down. Left to the destructor it would live until after TearDown.
        intents.reset();
        DeskFixture::Test::TearDown();
    }

    // The answer to one call from another connection, the event loop served (and the clock
    // moved on by step each turn) until it comes.
    QDBusMessage call(const QString &method, const QVariantList &arguments, double step = 0)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(app.baseService(), QString::fromLatin1(IntentBus::path),
                                                              QStringLiteral("com.pemvar.quillory.Intents"), method);
        message.setArguments(arguments);
        // Asynchronous, because a blocking call would hold the very thread that has to answer it.
        // After 20000 ms without an answer QtDBus finishes the call with an error reply, so the
        // watcher ends either way.
        QDBusPendingCallWatcher watcher(caller.asyncCall(message, 20000));
        EXPECT_TRUE(TestLoop::until([&] {
            // A reply held back by the fixture's clock comes only when step is above 0; with the
            // default the clock is left alone.
            if (step > 0)
                clock.advance(step);
            return watcher.isFinished();
        }, 30000));
        return watcher.reply();
    }

    // "reply: <first argument>" or "<error name>: <message>".
    QString outcome(const QString &method, const QVariantList &arguments)
    {
        // A reply without arguments reads "reply: " and nothing more, as for a search that went
        // through. Tests that need the item list use call() itself.
        const QDBusMessage reply = call(method, arguments);
        if (reply.type() == QDBusMessage::ErrorMessage)
            return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
        return QStringLiteral("reply: ") + (reply.arguments().isEmpty() ? QString() : reply.arguments().first().toString());
    }

    // Declared first and so destroyed last, after the connections and the intents that use it.
    PrivateBus bus{true};
    QDBusConnection app{QString()};
    QDBusConnection caller{QString()};
    std::unique_ptr<IntentBus> intents;
    int shown = 0;
};

TEST_F(IntentBusTest, EachCallAnswersWithItsValueOrANamedError)
{
    open({QStringLiteral("--demo")});
    // The rows share one model and run in order: the AddNote row leaves the Shelf sizes note that
    // FindItems looks for below. An end of 11:00 for a start of 12:00 is readable, so it passes
    // the argument checks and is refused as a span.
    const struct {
        const char *method;
        QVariantList arguments;
        QString answer;
    } rows[] = {
        {"GetMyDay", {QStringLiteral("friday")}, invalidArgs + QStringLiteral(": Give day as today or tomorrow.")},
        {"Search", {QStringLiteral(" ")}, invalidArgs + QStringLiteral(": What do you want to find?")},
        {"OpenItem", {QString()}, invalidArgs + QStringLiteral(": Which item do you want to open?")},
        {"OpenItem", {QStringLiteral("notes:nope")}, refused + QStringLiteral(": Quillory can't find that item.")},
        {"AddReminder", {QStringLiteral(" "), QString(), QString()}, invalidArgs + QStringLiteral(": What's the reminder?")},
        {"AddReminder", {QStringLiteral("Milk"), QStringLiteral("Friday"), QString()},
         invalidArgs + QStringLiteral(": Give due as YYYY-MM-DD or YYYY-MM-DDTHH:MM.")},
        {"AddEvent", {QString(), QStringLiteral("2026-05-05"), QString(), false, QString()}, invalidArgs + QStringLiteral(": What's the event?")},
        {"AddEvent", {QStringLiteral("Lunch"), QString(), QString(), false, QString()}, invalidArgs + QStringLiteral(": When does it start?")},
        {"AddEvent", {QStringLiteral("Lunch"), QStringLiteral("soon"), QString(), false, QString()},
         invalidArgs + QStringLiteral(": Give start as YYYY-MM-DDTHH:MM, or YYYY-MM-DD for all day.")},
        {"AddEvent", {QStringLiteral("Lunch"), QStringLiteral("2026-05-05T12:00"), QStringLiteral("later"), false, QString()},
         invalidArgs + QStringLiteral(": Give end in the same form as start.")},
        {"AddEvent", {QStringLiteral("Lunch"), QStringLiteral("2026-05-05T12:00"), QStringLiteral("2026-05-05T11:00"), false, QString()},
         refused + QStringLiteral(": The end is before the start.")},
        {"AddNote", {QStringLiteral("\n"), QString()}, invalidArgs + QStringLiteral(": What's the note called?")},
        {"AddNote", {QStringLiteral("Shelf sizes"), QStringLiteral("90 x 30")}, QStringLiteral("reply: Added \u201CShelf sizes\u201D to Notes.")},
        {"AddEvent", {QStringLiteral("Lunch"), QStringLiteral("2026-05-05T12:00"), QString(), false, QString()},
         QStringLiteral("reply: Added \u201CLunch\u201D to Calendar.")},
        {"AddReminder", {QStringLiteral("Milk"), QStringLiteral("2026-05-05"), QString()}, QStringLiteral("reply: Added \u201CMilk\u201D to Reminders.")},
    };
    for (const auto &row : rows)
        EXPECT_EQ(outcome(QString::fromLatin1(row.method), row.arguments), row.answer) << row.method;

    // An empty day means today, while an unknown word such as "friday" was an argument error
    // above.
    const QString today = outcome(QStringLiteral("GetMyDay"), {QString()});
    EXPECT_TRUE(today.startsWith(QLatin1String("reply: Today: "))) << today.toStdString();

    // Found items travel as (id, title, app).
    const QDBusMessage found = call(QStringLiteral("FindItems"), {QStringLiteral("Shelf sizes")});
    ASSERT_EQ(found.type(), QDBusMessage::ReplyMessage) << found.errorMessage().toStdString();
    EXPECT_EQ(found.signature(), QStringLiteral("a(sss)"));
    const QList<QuilloryItem> items = qdbus_cast<QList<QuilloryItem>>(found.arguments().first());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().app, QStringLiteral("Notes"));
    // An id that matches nothing is left out instead of failing the call: two ids go in, one item
    // comes back.
    const QDBusMessage again = call(QStringLiteral("ItemsForIds"), {QStringList{QStringLiteral("notes:gone"), items.first().id}});
    EXPECT_EQ(qdbus_cast<QList<QuilloryItem>>(again.arguments().first()), items);

    // As many ids as an agent tool takes, and one more, refused as the tools refuse it.
    QStringList many{items.first().id};
    // One real id plus gone-1 to gone-499 makes exactly 500. The 499 unknown ones drop out, so the
    // answer is the single item again; the 501st id has the whole call refused.
    for (int i = 1; i < 500; ++i)
        many.append(QStringLiteral("notes:gone-%1").arg(i));
    const QDBusMessage most = call(QStringLiteral("ItemsForIds"), {many});
    ASSERT_EQ(most.type(), QDBusMessage::ReplyMessage) << most.errorMessage().toStdString();
    EXPECT_EQ(qdbus_cast<QList<QuilloryItem>>(most.arguments().first()), items);
    many.append(QStringLiteral("notes:one-more"));
    EXPECT_EQ(outcome(QStringLiteral("ItemsForIds"), {many}), refused + QStringLiteral(": Give at most 500 ids at a time."));
}

TEST_F(IntentBusTest, TheReplyWaitsWhileTheModelStarts)
{
    const Date start = clock.now();
    // No model is opened, so the intent keeps waiting. Each turn moves the clock 0.05 s, about 60
    // turns for 3 s; without a step the reply would not come. The time is checked only from below,
    // as the clock may move on before the reply is seen.
    const QDBusMessage reply = call(QStringLiteral("AddNote"), {QStringLiteral("Shelf"), QString()}, 0.05);
    EXPECT_EQ(reply.errorName(), refused);
    EXPECT_EQ(reply.errorMessage(), QStringLiteral("Quillory is still opening. Try again in a moment."));
    EXPECT_GE(clock.now().since(start), 3.0);
}

TEST_F(IntentBusTest, OnlyASearchThatWentThroughBringsTheWindowUp)
{
    // Sent with no model and no clock step, so this refusal comes without the wait that AddNote
    // makes above.
    EXPECT_EQ(outcome(QStringLiteral("Search"), {QStringLiteral("kitchen")}),
              refused + QStringLiteral(": Quillory is still opening. Try again in a moment."));
    AgentDesk &agents = open({QStringLiteral("--demo")});
    model->setHidden(true);
    EXPECT_EQ(outcome(QStringLiteral("Search"), {QStringLiteral("kitchen")}), refused + QStringLiteral(": Quillory isn't available right now."));
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(model->hidden());

    model->setHidden(false);
    // A search does not depend on this switch: with it off, the words still reach the navigation
    // and the callback runs once.
    agents.setSiriOn(false);
    EXPECT_EQ(outcome(QStringLiteral("Search"), {QStringLiteral("kitchen")}), QStringLiteral("reply: "));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(model->navigation().search(), QStringLiteral("kitchen"));
}

// A bus that admits every user lets another user reach the object; the call is turned away
// before it runs, so nothing is read or logged. Changing user needs root (as in CI).
TEST_F(IntentBusTest, ACallerOfAnotherUserIsDenied)
{
    // Only root can have setpriv change the user, so elsewhere the test is skipped. For root a
    // missing tool is a failure, so the check can't drop out unnoticed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "running a caller as another user needs root";
    const QString gdbus = QStandardPaths::findExecutable(QStringLiteral("gdbus"));
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    ASSERT_FALSE(gdbus.isEmpty()) << "gdbus is needed (Debian: libglib2.0-bin; scripts/setup installs it)";
    ASSERT_FALSE(setpriv.isEmpty()) << "setpriv is needed (Debian: util-linux)";
    AgentDesk &agents = open({QStringLiteral("--demo")});
    const qsizetype logged = agents.log().size();

    // Both callers send this same call, so only the user differs between them. The private bus is
    // named by its address, since a separate process has no share in the test's connections.
    const QStringList getMyDay{QStringLiteral("call"), QStringLiteral("--address"), bus.address, QStringLiteral("--dest"), app.baseService(),
                               QStringLiteral("--object-path"), QString::fromLatin1(IntentBus::path),
                               QStringLiteral("--method"), QStringLiteral("com.pemvar.quillory.Intents.GetMyDay"), QStringLiteral("today")};
    // The caller runs while this thread serves the bus.
    const auto run = [&](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForStarted(10000));
        // waitForFinished() would block this thread and leave the caller without its answer, so
        // the loop is served until the process ends.
        EXPECT_TRUE(TestLoop::until([&] { return process.state() == QProcess::NotRunning; }, 30000));
        return std::pair{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
    };

    // setpriv accepts a change of group only with a choice about supplementary groups;
    // --clear-groups drops those root holds. gdbus follows as the program it runs.
    const auto [nobodyStatus, nobodySaw] = run(setpriv, QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                                                    QStringLiteral("--clear-groups"), gdbus} + getMyDay);
    EXPECT_NE(nobodyStatus, 0);
    EXPECT_TRUE(nobodySaw.contains(QLatin1String("org.freedesktop.DBus.Error.AccessDenied: Quillory answers only the user it runs as.")))
        << nobodySaw.toStdString();
    EXPECT_EQ(agents.log().size(), logged);

    // The same call from the test's own user goes through and adds one log entry, which shows that
    // the denial came from the user and not from the command.
    const auto [ownStatus, ownSaw] = run(gdbus, getMyDay);
    EXPECT_EQ(ownStatus, 0) << ownSaw.toStdString();
    // gdbus quotes a text holding an apostrophe with double quotes.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\(['\"]Today: ")).match(ownSaw).hasMatch()) << ownSaw.toStdString();
    EXPECT_EQ(agents.log().size(), logged + 1);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
