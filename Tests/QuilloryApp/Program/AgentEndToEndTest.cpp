// An agent host's road through the built bridge to the application: the application runs in
// this process on the demo data, as a demo run starts it, and the real quillory-mcp program
// reaches it through the agent socket; then the same through a running quillory program.
#include "Agent/Agent.h"
#include "AgentServer/AgentDesk.h"
#include "Clock.h"
#include "Defaults.h"
#include "Demo/Demo.h"
#include "Index/QuilloryPaths.h"
#include "Keychain.h"
#include "Model/AppModel.h"
#include "Model/DemoState.h"
#include "Model/LaunchOptions.h"
#include "Model/PlanRunner.h"
#include "Model/PrivacyGate.h"
#include "Model/SourceStatus.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "Support/ScratchHome.h"
#include "Support/TestLoop.h"
#include "Support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <numeric>

namespace QUILLORY_UNITY_ID {

namespace {

// In milliseconds, so one minute. It is an upper bound for a loaded machine.
constexpr int waitLimit = 60000;

// Compact JSON holds no raw line break, so the newline added here ends exactly one message.
// Indented JSON would spread a message over several lines, and the reader at the other end takes
// one message per line.
QByteArray line(const QJsonObject &message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

// The id comes back in the reply, and Bridge::replies() files the reply under it, so ids must
// differ within one bridge's input.
QByteArray request(int id, const QString &method, const QJsonObject &params = {})
{
    return line({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("id"), id},
                 {QStringLiteral("method"), method}, {QStringLiteral("params"), params}});
}

// The tool's own name and arguments travel inside the params. The answer comes back as text in
// result.content, which toolText() and rawText() read.
QByteArray toolCall(int id, const QString &tool, const QJsonObject &arguments)
{
    return request(id, QStringLiteral("tools/call"), {{QStringLiteral("name"), tool}, {QStringLiteral("arguments"), arguments}});
}

// The host's first two messages.
QByteArray opening()
{
    // Only the first of the two messages has an id and gets a reply, so later requests count from
    // 2. The client name "e2e" is the agent name that the desk's log shows later.
    return request(1, QStringLiteral("initialize"),
                   {{QStringLiteral("protocolVersion"), QStringLiteral("2025-06-18")},
                    {QStringLiteral("capabilities"), QJsonObject()},
                    {QStringLiteral("clientInfo"), QJsonObject{{QStringLiteral("name"), QStringLiteral("e2e")}, {QStringLiteral("version"), QStringLiteral("1")}}}}) +
           line({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("method"), QStringLiteral("notifications/initialized")}});
}

QByteArray addAndFind()
{
    // The title has a space at each end on purpose: the tests expect it back as "Zephyr parcel
    // 7731". The search must follow the addition, since it looks for the reminder just added. With
    // the opening, the input holds requests 1 to 4 and so brings four replies.
    return opening() + request(2, QStringLiteral("tools/list")) +
           toolCall(3, QStringLiteral("add_reminder"), {{QStringLiteral("title"), QStringLiteral(" Zephyr parcel 7731 ")}, {QStringLiteral("due"), QStringLiteral("2026-05-04")}}) +
           toolCall(4, QStringLiteral("search"), {{QStringLiteral("query"), QStringLiteral("Zephyr")}});
}

// The bridge as an agent host starts it, fed the input with its standard input then closed.
// The event loop is served meanwhile: the application may be this very process.
class Bridge {
public:
    // With the default environment the bridge finds the application in this process. Another
    // environment, with another home, leads it to a program running there.
    Bridge(const QByteArray &input, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory-mcp"), {QStringLiteral("--demo")});
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(process.waitForStarted(waitLimit));
        process.write(input);
        // The channel closes only after the pending input is written. The bridge then reads the
        // end of its input, which lets it finish, and replies() waits for that.
        process.closeWriteChannel();
    }

    bool ended() const { return process.state() == QProcess::NotRunning; }

    // Each reply by its request id, once the bridge has ended (turn is called while it runs).
    QHash<int, QJsonObject> replies(const std::function<void()> &turn = {})
    {
        // Polled through the event loop and not with waitForFinished, which would block this
        // thread: the application here could not answer, and both sides would wait until the
        // limit.
        EXPECT_TRUE(TestLoop::until(
            [&] {
                if (ended())
                    return true;
                // Called only after a look that found the bridge still running, so a turn can move
                // on whatever the bridge is waiting for.
                if (turn)
                    turn();
                return false;
            },
            waitLimit));
        QHash<int, QJsonObject> byID;
        // The output is read once and drained, so a second call would give an empty hash. The
        // empty piece after the last newline parses to an empty object without an id and is passed
        // over, as a notification would be.
        for (const QByteArray &text : process.readAllStandardOutput().split('\n')) {
            const QJsonObject reply = QJsonDocument::fromJson(text).object();
            if (reply.contains(QLatin1String("id")))
                byID.insert(reply.value(QLatin1String("id")).toInt(), reply);
        }
        return byID;
    }

private:
    QProcess process;
};

// The text of a tool call's reply as JSON, and whether it is an error.
QJsonObject toolText(const QJsonObject &reply)
{
    const QJsonObject result = reply.value(QLatin1String("result")).toObject();
    // The payload is JSON written as a string inside the JSON reply, hence the second parse. Text
    // that is not JSON, such as "No item with that id.", gives an empty object here; rawText() is
    // for those.
    return QJsonDocument::fromJson(result.value(QLatin1String("content")).toArray().first().toObject().value(QLatin1String("text")).toString().toUtf8())
        .object();
}

bool isError(const QJsonObject &reply)
{
    // A reply without the flag reads as false, so the tests check the text of a successful call as
    // well.
    return reply.value(QLatin1String("result")).toObject().value(QLatin1String("isError")).toBool();
}

QString rawText(const QJsonObject &reply)
{
    return reply.value(QLatin1String("result")).toObject().value(QLatin1String("content")).toArray().first().toObject().value(QLatin1String("text")).toString();
}

// A reply with the demo item ids and the instants written in it made alike, so two runs compare.
QString comparable(const QJsonObject &reply)
{
    // For example "reminders:demo-agent-3FA09C" becomes "reminders:demo-agent-ID".
    static const QRegularExpression demoID(QStringLiteral("demo-agent-[0-9A-F]{6}"));
    // A full instant such as 2026-05-01T09:00:00+02:00 is replaced, but a bare date such as the
    // due date 2026-05-04 does not match and is still compared.
    static const QRegularExpression instant(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d)"));
    return QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact))
        .replace(demoID, QStringLiteral("demo-agent-ID"))
        .replace(instant, QStringLiteral("INSTANT"));
}

class AgentEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the model is built, so nothing left by an earlier test or run can change
        // the counts or the log.
        QDir(QuilloryPaths::support()).removeRecursively();
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Named after the test, so each test has its own defaults file within the shared scratch
        // folder.
        folder = TestMain::scratch() + QStringLiteral("/e2e-") + QString::fromLatin1(info->name());
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        defaults = std::make_unique<Defaults>(folder + QStringLiteral("/defaults.plist"));
        AppModel::Environment environment;
        // A raw pointer: the fixture keeps ownership, and the defaults must outlive the model.
        environment.defaults = defaults.get();
        environment.makeAgents = AgentDesk::make;
        environment.demoData = std::make_shared<const Demo>();
        model = std::make_unique<AppModel>(LaunchOptions::parse({QStringLiteral("quillory"), QStringLiteral("--demo")}), std::move(environment));
        TestLoop::spin();
        // A fatal failure in SetUp keeps the test body from running, so desk() may use the agents
        // without a check of its own.
        ASSERT_TRUE(model->agents && model->agents->socket()) << "the agent socket is not open";
    }

    void TearDown() override
    {
        // The model goes before its folder does, so it cannot write there again after the removal.
        model.reset();
        QDir(QuilloryPaths::support()).removeRecursively();
    }

    AgentDesk &desk() { return *model->agents; }

    // The order of these members matters. The zone is set before the clock is, the clock and the
    // keychain exist before the scopes that install them, and all of them stand before SetUp
    // builds the model. Destruction runs the other way.
    ModelFixture::ScopedMachineZone machineZone{"Europe/Berlin"};
    // 1 May 2026 is a Friday, which is why a reminder due on 2026-05-04 is logged as "due Monday".
    VirtualClock clock{ModelFixture::at("Europe/Berlin", 2026, 5, 1, 9, 0)};
    ScopedClock scopedClock{clock};
    MemoryKeychain keychain;
    ScopedKeychain scopedKeychain{keychain};
    QString folder;
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<AppModel> model;
};

TEST_F(AgentEndToEnd, AnAgentAddsAReminderFindsItAndTheUserTakesItBack)
{
    Bridge first(addAndFind());
    const QHash<int, QJsonObject> replies = first.replies();
    // Requests 1 to 4 are answered and the notification is not.
    ASSERT_EQ(replies.size(), 4);
    EXPECT_EQ(replies[1].value(QLatin1String("result")).toObject().value(QLatin1String("protocolVersion")).toString(), QStringLiteral("2025-06-18"));

    QStringList listed, catalogue;
    for (const QJsonValue &tool : replies[2].value(QLatin1String("result")).toObject().value(QLatin1String("tools")).toArray())
        listed.append(tool.toObject().value(QLatin1String("name")).toString());
    for (const QJsonValue &tool : Agent::tools())
        catalogue.append(tool.toObject().value(QLatin1String("name")).toString());
    // A fixed number, to be changed along with the catalogue. It also keeps two empty lists from
    // passing as equal.
    EXPECT_EQ(listed.size(), 16);
    // List equality includes the order, so the bridge must give the tools in the catalogue's
    // order.
    EXPECT_EQ(listed, catalogue);

    EXPECT_FALSE(isError(replies[3]));
    EXPECT_EQ(rawText(replies[3]), QStringLiteral(R"({"added":"reminder","due":"2026-05-04","title":"Zephyr parcel 7731"})"));

    const QJsonObject found = toolText(replies[4]);
    EXPECT_EQ(found.value(QLatin1String("found")).toInt(), 1);
    const QJsonObject hit = found.value(QLatin1String("results")).toArray().first().toObject();
    EXPECT_EQ(hit.value(QLatin1String("app")).toString(), QStringLiteral("reminders"));
    // The default of true makes a missing "done" fail the check.
    EXPECT_FALSE(hit.value(QLatin1String("done")).toBool(true));
    EXPECT_EQ(hit.value(QLatin1String("due")).toString(), QStringLiteral("2026-05-04"));
    EXPECT_EQ(hit.value(QLatin1String("in")).toString(), QStringLiteral("Reminders"));
    const QString id = hit.value(QLatin1String("id")).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^reminders:demo-agent-[0-9A-F]{6}$")).match(id).hasMatch()) << id.toStdString();

    // The search after it is logged too, with nothing to undo.
    ASSERT_EQ(desk().log().size(), 2);
    // The newest action comes first: the search is at 0 and the addition at 1. The handshake and
    // the tool list leave no entry.
    EXPECT_EQ(desk().log().first().line, QStringLiteral("Searched “Zephyr” · 1 found"));
    EXPECT_TRUE(desk().log().first().undo.isEmpty());
    const AgentAction added = desk().log().at(1);
    EXPECT_EQ(added.agent, QStringLiteral("e2e"));
    EXPECT_EQ(added.line, QStringLiteral("Added reminder \u201CZephyr parcel 7731\u201D · due Monday"));
    // The undo text is "demo:" before the item's full id, as in
    // "demo:reminders:demo-agent-3FA09C".
    EXPECT_EQ(added.undo, QStringLiteral("demo:") + id);

    // The user takes it back from the list of agent actions.
    TestLoop::awaitTask(desk().undo(added));
    // Started only once the undo has finished, so the search cannot still meet the reminder.
    Bridge second(opening() + toolCall(2, QStringLiteral("search"), {{QStringLiteral("query"), QStringLiteral("Zephyr")}}) +
                  toolCall(3, QStringLiteral("get_item"), {{QStringLiteral("id"), id}}));
    const QHash<int, QJsonObject> after = second.replies();
    EXPECT_EQ(rawText(after[2]), QStringLiteral(R"({"found":0,"query":"Zephyr","results":[]})"));
    EXPECT_TRUE(isError(after[3]));
    EXPECT_EQ(rawText(after[3]), QStringLiteral("No item with that id."));
    // Found by id and not by place, as later actions go in front of it. The copy in `added` was
    // taken before the undo, so its own flag says nothing.
    bool undone = false;
    for (const AgentAction &action : desk().log())
        undone = undone || (action.id == added.id && action.undone);
    EXPECT_TRUE(undone);
}

TEST_F(AgentEndToEnd, StatusCountsWhatTheDemoShows)
{
    Bridge bridge(opening() + toolCall(2, QStringLiteral("status"), {}));
    const QJsonObject status = toolText(bridge.replies()[2]);
    // The loop sees only the apps that the reply lists. The sum is checked as well, so an app left
    // out of the list is noticed.
    int total = 0;
    for (const QJsonValue &entry : status.value(QLatin1String("apps")).toArray()) {
        const QJsonObject app = entry.toObject();
        const std::optional<Source> source = SourceInfo::fromRaw(app.value(QLatin1String("app")).toString());
        // Must be fatal, because the next lines dereference the optional.
        ASSERT_TRUE(source);
        EXPECT_EQ(app.value(QLatin1String("items")).toInt(), model->sources().counts().value(*source)) << rawValue(*source).toStdString();
        total += app.value(QLatin1String("items")).toInt();
    }
    // The demo's 133 items less the five it marks private.
    EXPECT_EQ(total, 126);
}

TEST_F(AgentEndToEnd, AnotherAgentIsAnsweredWhileASmallPlanRuns)
{
    // Set before any plan is drafted, because the first plan is expected to start running without
    // a further call.
    model->demoState().demoSmallJobs = true;
    QStringList notes;
    for (const Item &note : model->index().all(Source::notes)) {
        if (!model->privacy().privateIDs().contains(note.id) && note.kind != QLatin1String("locked"))
            notes.append(note.id);
    }
    // One note for each plan, so the two do not compete for the same item.
    ASSERT_GE(notes.size(), 2);
    // Both bridges use id 2 for this call. They are separate sessions, each with its own replies,
    // so the ids do not clash.
    const auto gather = [](const QString &id) {
        return toolCall(2, QStringLiteral("draft_plan"),
                        {{QStringLiteral("op"), QStringLiteral("gather_notes")}, {QStringLiteral("folder"), QStringLiteral("Desk")},
                         {QStringLiteral("ids"), QJsonArray{id}}});
    };

    // The first plan's run waits on the demo pause, which only the virtual clock ends.
    Bridge running(opening() + gather(notes[0]));
    // The second bridge may start only when the first plan is running; otherwise either plan could
    // be the one that runs.
    ASSERT_TRUE(TestLoop::until([&] { return model->planRunner().runningPlan().has_value(); }, waitLimit));

    // Status has id 3 though it is sent before the plan with id 2. Replies are looked up by id, so
    // the order does not matter.
    Bridge other(opening() + toolCall(3, QStringLiteral("status"), {}) + gather(notes[1]));
    const QHash<int, QJsonObject> answered = other.replies();
    EXPECT_TRUE(toolText(answered[3]).contains(QLatin1String("apps")));
    // The second plan stays a draft while the first one runs, where the first goes on to "done".
    EXPECT_EQ(toolText(answered[2]).value(QLatin1String("state")).toString(), QStringLiteral("draft"));
    // Still running after the other bridge has ended: the second agent was answered during the run
    // and not after it.
    EXPECT_TRUE(model->planRunner().runningPlan().has_value());

    // Each poll moves the virtual clock on by 0.01 until the pause is over. Without this the
    // bridge would wait for its answer until the time limit.
    const QJsonObject ran = toolText(running.replies([&] { clock.advance(0.01); })[2]);
    EXPECT_EQ(ran.value(QLatin1String("state")).toString(), QStringLiteral("done"));
    EXPECT_EQ(ran.value(QLatin1String("done")).toInt(), 1);
}

// The same answers from a quillory program that runs on its own, in a home of its own.
TEST_F(AgentEndToEnd, ARunningProgramAnswersTheSame)
{
    // Both runs send the same input, so their replies carry the same ids and can be matched one to
    // one.
    Bridge inProcess(addAndFind());
    const QHash<int, QJsonObject> expected = inProcess.replies();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Keeps the program from finding the desktop session's bus through this variable.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A short folder: the socket's path must fit in 104 bytes.
    const QString home = TestMain::scratch() + QStringLiteral("/p");
    // Also removes a socket file from an earlier run, which would end the wait below before the
    // program is ready.
    QDir(home).removeRecursively();
    environment = homeInto(home, environment);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"), {QStringLiteral("--demo")});
    ASSERT_TRUE(program.waitForStarted(waitLimit));
    const QString socket = home + QStringLiteral("/data/Quillory/agent-demo.sock");
    // Waiting for the exit too means a program that fails at the start is reported at once, with
    // its error output, and not after the full time limit.
    ASSERT_TRUE(TestLoop::until([&] { return QFileInfo::exists(socket) || program.state() == QProcess::NotRunning; }, waitLimit));
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();

    // The same environment as the program's, so both work out the same socket path.
    Bridge outside(addAndFind(), environment);
    const QHash<int, QJsonObject> replies = outside.replies();
    // Ended before the fatal assertion below, which would otherwise leave the test with the
    // program still running.
    program.terminate();
    if (!program.waitForFinished(waitLimit))
        program.kill();
    ASSERT_EQ(replies.size(), expected.size());
    // With equal sizes and every expected id matched, there can be no extra reply. A missing one
    // gives an empty object and fails the comparison. The program does not share this test's
    // virtual clock, so comparable() evens out the instants.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(comparable(replies.value(it.key())), comparable(it.value())) << "reply " << it.key();
}

} // namespace
} // namespace QUILLORY_UNITY_ID
