#include "Connectors/Automation.h"
#include "Connectors/ChildProcess.h"
#include "Connectors/MailReply.h"
#include "Connectors/MessagesSend.h"
#include "Connectors/ReadError.h"
#include "Fixtures/Programs.h"
#include "TestLoop.h"

#include "Clock.h"
#include "ScriptHost.h"
#include "TestMain.h"
#include "Workspace.h"

#include <QFile>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Points the runner at an interpreter for one test.
struct Interpreter {
    explicit Interpreter(const QString &path) { ScriptHost::setInterpreterPath(path); }
    ~Interpreter() { ScriptHost::setInterpreterPath(std::nullopt); }
};

QString failureOf(const QString &script, const QStringList &arguments = {})
{
    try {
        TestLoop::awaitTask(Automation::osascript(script, arguments));
    } catch (const ReadError &error) {
        return error.message();
    }
    ADD_FAILURE() << "no failure";
    return QString();
}

class FakeWorkspace : public Workspace {
public:
    bool installed = true;
    int runsAfterChecks = -1; // -1: never runs
    mutable int checks = 0;
    int launches = 0;
    bool isInstalled(const QString &) const override { return installed; }
    bool isRunning(const QString &) const override
    {
        ++checks;
        return runsAfterChecks >= 0 && checks > runsAfterChecks;
    }
    bool launchInBackground(const QString &) override
    {
        ++launches;
        return true;
    }
    void reveal(const QString &) override {}
};

} // namespace

TEST(Automation, ScriptAndArgumentsOnStandardInputOnlyADashOnTheCommandLine)
{
    // The stand-in prints its arguments, then what it was given on standard input.
    Interpreter interpreter(Fixtures::shellTool(QStringLiteral("echo-interp"),
                                                QStringLiteral("printf '%s|' \"$@\"; cat")));
    EXPECT_EQ(TestLoop::awaitTask(Automation::osascript(QStringLiteral("word\n"), {})), QStringLiteral("-|0\nword"));
    EXPECT_EQ(TestLoop::awaitTask(Automation::osascript(QStringLiteral("x\n\n"), {QStringLiteral("a \"b\"\nc"), QStringLiteral("d")})),
              QStringLiteral("-|2 7 1\na \"b\"\ncdx\n"));
    EXPECT_EQ(TestLoop::awaitTask(Automation::osascript(QStringLiteral("  lead"), {QString(), QStringLiteral("\u00e9")})),
              QStringLiteral("-|2 0 2\n\u00e9  lead"));
}

TEST(Automation, PrivateArgumentsStayOffTheCommandLine)
{
    // The stand-in notes its process id and what it read, then waits to be let go, so its
    // command line can be looked at while the send runs.
    const QString folder = TestMain::scratch();
    const QString pidFile = folder + QStringLiteral("/interp.pid"), inputFile = folder + QStringLiteral("/interp.input"),
                  go = folder + QStringLiteral("/interp.go");
    for (const QString &stale : {pidFile, inputFile, go})
        QFile::remove(stale);
    Interpreter interpreter(Fixtures::shellTool(
        QStringLiteral("slow-interp"),
        QStringLiteral("cat > '%1'; echo $$ > '%2.new'; mv '%2.new' '%2'; while [ ! -e '%3' ]; do sleep 0.05; done")
            .arg(inputFile, pidFile, go)));
    const QString text = QStringLiteral("Meet me at the clinic, \u00e9 7pm"), recipient = QStringLiteral("ana.private@example.com");
    QCoro::Task<QString> sending = Automation::osascript(MessagesSend::toPerson(), {text, recipient});

    QByteArray pid;
    TestLoop::until([&] {
        QFile file(pidFile);
        if (file.open(QIODevice::ReadOnly))
            pid = file.readAll().trimmed();
        return !pid.isEmpty();
    }, 5000);
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(QString::fromLatin1(pid)));
    EXPECT_TRUE(!pid.isEmpty() && cmdline.open(QIODevice::ReadOnly));
    const QByteArray command = cmdline.readAll();
    EXPECT_TRUE(command.contains("slow-interp")) << command.toStdString();
    EXPECT_FALSE(command.contains(text.toUtf8())) << command.toStdString();
    EXPECT_FALSE(command.contains(recipient.toUtf8())) << command.toStdString();
    EXPECT_FALSE(command.contains("private")) << command.toStdString();
    // Let go whatever was seen.
    QFile release(go);
    EXPECT_TRUE(release.open(QIODevice::WriteOnly));
    release.close();
    EXPECT_EQ(TestLoop::awaitTask(std::move(sending)), QString());

    // The inputs went on standard input instead.
    QFile input(inputFile);
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    EXPECT_EQ(ScriptHost::decodeInput(input.readAll()), (ScriptHost::Input{MessagesSend::toPerson().toUtf8(), {text, recipient}}));
}

TEST(Automation, OurInterpreterTakesArgumentsFromStandardInput)
{
    const QString path = Fixtures::scriptInterpreter();
    ASSERT_FALSE(path.isEmpty());
    Interpreter interpreter(path);
    // The stand-in Mail names an argument it cannot take as a row back, byte for byte.
    const QString odd = QStringLiteral("x \"y\"\n z;$(true) \u00e9\U0001F600");
    EXPECT_EQ(failureOf(MailReply::script(), {odd, QString(), QString(), QStringLiteral("reply")}),
              QStringLiteral("Can't make \"%1\" into type integer. (-1700)").arg(odd));
    EXPECT_EQ(failureOf(MailReply::script(), {QStringLiteral("1"), QStringLiteral("2")}),
              QStringLiteral("Can't get item 3 of argv. (-1728)"));
}

TEST(Automation, OurInterpreterRefusesMalformedInputAndCommandLines)
{
    const QString path = Fixtures::scriptInterpreter();
    ASSERT_FALSE(path.isEmpty());
    const QByteArray script = MailReply::script().toUtf8();
    const auto run = [&](const QStringList &arguments, const QByteArray &input) {
        return ChildProcess::run(path, arguments, input, 20);
    };
    for (const QByteArray &input : QList<QByteArray>{script, "2 1\nab" + script, "1 5\nab", "01 1\na" + script, "1 -1\n" + script}) {
        const ChildProcess::Result result = run({QStringLiteral("-")}, input);
        EXPECT_EQ(result.status, 2) << input.left(12).toStdString();
        EXPECT_TRUE(result.err.startsWith(ScriptHost::malformedInput)) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
    }
    // Arguments on the command line are refused, not taken.
    const ChildProcess::Result old = run({QStringLiteral("-"), QStringLiteral("1")}, script);
    EXPECT_EQ(old.status, 2);
    EXPECT_TRUE(old.err.startsWith("usage:")) << old.err.toStdString();
    EXPECT_EQ(run({}, ScriptHost::encodeInput(script, {})).status, 2);
}

TEST(Automation, OutputLosesExactlyOneFinalLineFeed)
{
    // The stand-in prints the script: what follows the header line of an input without arguments.
    Interpreter interpreter(Fixtures::shellTool(QStringLiteral("cat-interp"), QStringLiteral("tail -n +2")));
    const struct {
        const char *printed;
        const char *returned;
    } cases[] = {{"word\n", "word"}, {"word\n\n", "word\n"}, {"", ""}, {"\n", ""}, {"no end", "no end"}};
    for (const auto &c : cases)
        EXPECT_EQ(Automation::run(QString::fromUtf8(c.printed), {}), QString::fromUtf8(c.returned)) << c.printed;
}

TEST(Automation, FailureCarriesTheTrimmedErrorText)
{
    Interpreter interpreter(Fixtures::shellTool(QStringLiteral("fail-interp"),
                                                QStringLiteral("cat >/dev/null; echo partial; printf '  Notes got an error. \\n' >&2; exit 1")));
    EXPECT_EQ(failureOf(QStringLiteral("tell app")), QStringLiteral("Notes got an error."));
}

TEST(Automation, HungScriptIsStopped)
{
    Interpreter interpreter(Fixtures::shellTool(QStringLiteral("hang-interp"), QStringLiteral("sleep 10")));
    try {
        Automation::run(QStringLiteral("x"), {}, 0.3);
        ADD_FAILURE() << "no failure";
    } catch (const ReadError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("did not finish"))) << error.message().toStdString();
    }
}

TEST(Automation, OurInterpreterRefusesScriptsItDoesNotKnow)
{
    const QString path = Fixtures::scriptInterpreter();
    ASSERT_FALSE(path.isEmpty());
    Interpreter interpreter(path);
    EXPECT_EQ(failureOf(QStringLiteral("tell application \"Finder\" to quit")), QString::fromUtf8(ScriptHost::unknownScript));
}

TEST(Automation, LaunchHidden)
{
    VirtualClock clock;
    ScopedClock scopedClock(clock);
    FakeWorkspace workspace;
    ScopedWorkspace scoped(workspace);

    workspace.runsAfterChecks = 0; // already running
    EXPECT_TRUE(TestLoop::awaitTask(Automation::launchHidden(QStringLiteral("com.example.app"))));
    EXPECT_EQ(workspace.launches, 0);

    workspace.installed = false;
    workspace.runsAfterChecks = -1;
    workspace.checks = 0;
    EXPECT_FALSE(TestLoop::awaitTask(Automation::launchHidden(QStringLiteral("com.example.none"))));
    EXPECT_EQ(clock.pendingTimers(), 0);
    EXPECT_EQ(workspace.launches, 0);
}

TEST(Automation, LaunchHiddenWaitsForTheAppInSteps)
{
    VirtualClock clock;
    ScopedClock scopedClock(clock);
    FakeWorkspace workspace;
    ScopedWorkspace scoped(workspace);

    // Shows up at the fifth look: the first look before launching, then four after.
    workspace.runsAfterChecks = 4;
    std::optional<bool> answer;
    auto task = [](std::optional<bool> *answer) -> QCoro::Task<> {
        const QString id = QStringLiteral("com.example.slow");
        *answer = co_await Automation::launchHidden(id);
    }(&answer);
    for (int step = 0; step < 3; ++step) {
        EXPECT_FALSE(answer);
        clock.advance(0.15);
    }
    EXPECT_TRUE(answer.value_or(false));
    EXPECT_EQ(workspace.launches, 1);

    // Never shows up: false after 40 waits of 150 ms.
    workspace.runsAfterChecks = -1;
    answer.reset();
    auto never = [](std::optional<bool> *answer) -> QCoro::Task<> {
        const QString id = QStringLiteral("com.example.never");
        *answer = co_await Automation::launchHidden(id);
    }(&answer);
    for (int wait = 0; wait < 39; ++wait)
        clock.advance(0.15);
    EXPECT_FALSE(answer);
    clock.advance(0.15);
    EXPECT_EQ(answer, std::optional<bool>(false));
}
} // namespace QUILLORY_UNITY_ID
