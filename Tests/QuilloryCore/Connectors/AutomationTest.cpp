#include "Connectors/Automation.h"
#include "Connectors/ReadError.h"
#include "Fixtures/AwaitTask.h"
#include "Fixtures/Programs.h"

#include "Clock.h"
#include "ScriptHost.h"
#include "Workspace.h"

#include <gtest/gtest.h>

namespace {

// Points the runner at an interpreter for one test.
struct Interpreter {
    explicit Interpreter(const QString &path) { ScriptHost::setInterpreterPath(path); }
    ~Interpreter() { ScriptHost::setInterpreterPath(std::nullopt); }
};

QString failureOf(const QString &script, const QStringList &arguments = {})
{
    try {
        Fixtures::awaitTask(Automation::osascript(script, arguments));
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
};

} // namespace

TEST(Automation, ScriptOnStandardInputArgumentsAfterADash)
{
    // The stand-in prints its arguments, then the script it was given.
    Interpreter interpreter(Fixtures::shellTool(QStringLiteral("echo-interp"),
                                                QStringLiteral("printf '%s|' \"$@\"; cat")));
    EXPECT_EQ(Fixtures::awaitTask(Automation::osascript(QStringLiteral("word\n"), {})), QStringLiteral("-|word"));
    EXPECT_EQ(Fixtures::awaitTask(Automation::osascript(QStringLiteral("x\n\n"), {QStringLiteral("a \"b\"\nc"), QStringLiteral("d")})),
              QStringLiteral("-|a \"b\"\nc|d|x\n"));
    EXPECT_EQ(Fixtures::awaitTask(Automation::osascript(QStringLiteral("  lead"), {})), QStringLiteral("-|  lead"));
}

TEST(Automation, OutputLosesExactlyOneFinalLineFeed)
{
    Interpreter interpreter(Fixtures::shellTool(QStringLiteral("cat-interp"), QStringLiteral("cat")));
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

TEST(Automation, QuoteEscapesBackslashesAndQuotesOnly)
{
    EXPECT_EQ(Automation::quote(QStringLiteral("a\"b\\c")), QStringLiteral("\"a\\\"b\\\\c\""));
    EXPECT_EQ(Automation::quote(QString()), QStringLiteral("\"\""));
    EXPECT_EQ(Automation::quote(QStringLiteral("a\nb")), QStringLiteral("\"a\nb\""));
}

TEST(Automation, LaunchHidden)
{
    VirtualClock clock;
    ScopedClock scopedClock(clock);
    FakeWorkspace workspace;
    ScopedWorkspace scoped(workspace);

    workspace.runsAfterChecks = 0; // already running
    EXPECT_TRUE(Fixtures::awaitTask(Automation::launchHidden(QStringLiteral("com.example.app"))));
    EXPECT_EQ(workspace.launches, 0);

    workspace.installed = false;
    workspace.runsAfterChecks = -1;
    workspace.checks = 0;
    EXPECT_FALSE(Fixtures::awaitTask(Automation::launchHidden(QStringLiteral("com.example.none"))));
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
