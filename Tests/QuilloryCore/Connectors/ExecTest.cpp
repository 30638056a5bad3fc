/*
 * Runs small real programs and shell scripts through Exec and checks what comes back: standard
 * output as the result, or a thrown error when the tool fails. The scripts come from
 * Fixtures::shellTool, whose first argument is also the name that turns up in failure messages.
 * Expected failures go through one helper that returns the message for comparison. The time-out
 * tests also measure elapsed time, because the right message after a long wait would still be
 * wrong. The last test covers how ReadError describes itself.
 */
#include "Connectors/Exec.h"
#include "Connectors/ReadError.h"
#include "Fixtures/Programs.h"
#include "TestLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <system_error>

namespace QUILLORY_UNITY_ID {

namespace {

// Gives the message of the expected ReadError. A run that succeeds records a test failure and
// returns an empty string, while other exception types pass through to the caller.
QString failureOf(const QString &path, const QStringList &arguments, double timeout = 5)
{
    try {
        Exec::sync(path, arguments, timeout);
    } catch (const ReadError &error) {
        EXPECT_EQ(error.kind(), ReadError::Kind::failed);
        return error.message();
    }
    ADD_FAILURE() << "no failure";
    return QString();
}

} // namespace

TEST(Exec, ReturnsStandardOutputExactlyAndPassesArgumentsUnchanged)
{
    EXPECT_EQ(Exec::sync(QStringLiteral("/bin/echo"), {QStringLiteral("a")}, 5), QStringLiteral("a\n"));
    // The count goes to standard error, so the exact comparison below also shows that the two
    // streams are not mixed. The empty third argument must arrive as its own "[]".
    const QString tool = Fixtures::shellTool(QStringLiteral("args"), QStringLiteral("for a in \"$@\"; do printf '[%s]' \"$a\"; done; echo \"$#\" >&2"));
    EXPECT_EQ(Exec::sync(tool, {QStringLiteral("two words"), QStringLiteral("\"q\";rm -rf x"), QString()}, 5),
              QStringLiteral("[two words][\"q\";rm -rf x][]"));
    EXPECT_EQ(Exec::sync(tool, {}, 5), QString());
}

TEST(Exec, FailureMessages)
{
    // Text on standard error becomes the message, trimmed at both ends, and "out" is left out of
    // it. With nothing there, as in the next tool, the message is built from the tool's name and
    // exit code.
    const QString oops = Fixtures::shellTool(QStringLiteral("oops"), QStringLiteral("echo out; printf '  oops \\n' >&2; exit 2"));
    EXPECT_EQ(failureOf(oops, {}), QStringLiteral("oops"));
    const QString quiet = Fixtures::shellTool(QStringLiteral("quiet"), QStringLiteral("exit 3"));
    EXPECT_EQ(failureOf(quiet, {}), QStringLiteral("quiet stopped (3)"));
}

TEST(Exec, MissingToolThrowsTheSystemError)
{
    EXPECT_THROW(Exec::sync(QStringLiteral("/no/such/tool"), {}, 1), std::system_error);
}

TEST(Exec, TimeOutStopsTheToolQuickly)
{
    const auto start = std::chrono::steady_clock::now();
    // The number is a signal here, not an exit code: 15 is SIGTERM. The name is the last part of
    // the path.
    EXPECT_EQ(failureOf(QStringLiteral("/bin/sleep"), {QStringLiteral("10")}, 0.5), QStringLiteral("sleep stopped (15)"));
    // Far below the child's own ten seconds, with room for a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(Exec, ToolIgnoringTerminationIsKilled)
{
    // An ignored signal stays ignored in child processes, so the sleeps survive SIGTERM too and it
    // takes signal 9, SIGKILL. The background sleep also inherits standard output, so waiting for
    // the end of that stream after the kill could take ten seconds, past the limit of eight.
    const QString stubborn = Fixtures::shellTool(QStringLiteral("stubborn"), QStringLiteral("trap '' TERM; sleep 10 & wait; sleep 10"));
    const auto start = std::chrono::steady_clock::now();
    const QString message = failureOf(stubborn, {}, 0.3);
    EXPECT_EQ(message, QStringLiteral("stubborn stopped (9)"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
}

TEST(Exec, ToolClosingItsOutputsIsStillStoppedAtTheTimeOut)
{
    // Both streams end at once while the tool sleeps on, so end of output must not be taken for
    // the tool's exit.
    const QString closer = Fixtures::shellTool(QStringLiteral("closer"), QStringLiteral("exec >&- 2>&-; sleep 30"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(failureOf(closer, {}, 0.5), QStringLiteral("closer stopped (15)"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(Exec, ChildFloodingBothStreamsDoesNotHang)
{
    // Far more than a pipe holds, on standard error while standard output stays open.
    const QString flood = Fixtures::shellTool(
        QStringLiteral("flood"), QStringLiteral("head -c 2000000 /dev/zero | tr '\\0' e >&2; head -c 300000 /dev/zero | tr '\\0' o"));
    // A hang would end in the time-out's failure instead of the output.
    EXPECT_EQ(Exec::sync(flood, {}, 60).size(), 300000);
}

TEST(Exec, RunAwaitsOffTheCallingThread)
{
    EXPECT_EQ(TestLoop::awaitTask(Exec::run(QStringLiteral("/bin/echo"), {QStringLiteral("b")}, 5)), QStringLiteral("b\n"));
    const QString quiet = Fixtures::shellTool(QStringLiteral("quiet4"), QStringLiteral("exit 4"));
    try {
        // The error has to travel from the task to the waiting thread and be thrown there.
        TestLoop::awaitTask(Exec::run(quiet, {}, 5));
        ADD_FAILURE() << "no failure";
    } catch (const ReadError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("quiet4 stopped (4)"));
    }
}

TEST(ReadError, DescriptionsAsValueAndForUsers)
{
    const ReadError boom = ReadError::failed(QStringLiteral("boom"));
    EXPECT_EQ(boom.description(), QStringLiteral("failed(\"boom\")"));
    // The text for users leaves the message out and gives a number instead: 0 for failed, 1 for
    // noAccess.
    EXPECT_FALSE(boom.localizedDescription().contains(QStringLiteral("boom")));
    EXPECT_TRUE(boom.localizedDescription().contains(QStringLiteral("ReadError error 0")));
    EXPECT_EQ(ReadError::noAccess().description(), QStringLiteral("noAccess"));
    EXPECT_TRUE(ReadError::noAccess().localizedDescription().contains(QStringLiteral("error 1")));
}
} // namespace QUILLORY_UNITY_ID
