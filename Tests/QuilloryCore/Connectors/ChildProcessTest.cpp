#include "Connectors/ChildProcess.h"
#include "Fixtures/Programs.h"

#include "TestMain.h"

#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace QUILLORY_UNITY_ID {

namespace {

using Steady = std::chrono::steady_clock;

QString scratchFile(const QString &name)
{
    const QString path = TestMain::scratch() + QLatin1Char('/') + name;
    QFile::remove(path);
    return path;
}

// The number a fixture wrote into the file, waiting a little for it to appear.
pid_t numberIn(const QString &path)
{
    for (int look = 0; look < 200; ++look) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll().trimmed();
            if (!text.isEmpty())
                return pid_t(text.toLongLong());
        }
        QThread::msleep(10);
    }
    ADD_FAILURE() << "nothing in " << path.toStdString();
    return 0;
}

// Whether the process runs: gone and zombies (waiting for their parent) do not.
bool running(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype name = text.lastIndexOf(')');
    const char state = name >= 0 && name + 2 < text.size() ? text[name + 2] : '?';
    return state != 'Z' && state != 'X';
}

// A stopped process may take a moment to go after the signal.
bool stopsSoon(pid_t pid)
{
    for (int look = 0; look < 200; ++look) {
        if (!running(pid))
            return true;
        QThread::msleep(10);
    }
    return false;
}

// The direct child was reaped by the run: it is no child of ours any more.
bool reaped(pid_t pid)
{
    return waitpid(pid, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

} // namespace

TEST(ChildProcess, ChildClosingItsOutputsKeepsItsTimeOut)
{
    const QString shell = scratchFile(QStringLiteral("closer-shell")), sleeper = scratchFile(QStringLiteral("closer-sleep"));
    const QString closer = Fixtures::shellTool(
        QStringLiteral("recording-closer"), QStringLiteral("echo $$ > \"$1\"; exec >&- 2>&-; sleep 30 & echo $! > \"$2\"; wait"));
    const auto start = Steady::now();
    const ChildProcess::Result result = ChildProcess::run(closer, {shell, sleeper}, std::nullopt, 0.5);
    EXPECT_LT(Steady::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(result.timedOut);
    EXPECT_TRUE(result.signalled);
    EXPECT_EQ(result.status, SIGTERM);
    EXPECT_TRUE(reaped(numberIn(shell)));
    // What it started is in its group and stopped with it.
    const pid_t sleep = numberIn(sleeper);
    EXPECT_TRUE(stopsSoon(sleep));
    if (running(sleep))
        kill(sleep, SIGKILL);
}

TEST(ChildProcess, ChildThatLeftItsGroupIsStoppedToo)
{
    // Perl joins the test program's own group, so signalling the child's group misses it.
    const QString pid = scratchFile(QStringLiteral("mover-pid")), group = scratchFile(QStringLiteral("mover-group"));
    const QString mover = Fixtures::shellTool(
        QStringLiteral("mover"),
        QStringLiteral("echo $$ > \"$1\"; exec perl -e 'setpgrp(0, getpgrp(getppid())) or die \"setpgrp: $!\"; "
                       "open(my $f, \">\", $ARGV[0]) or die; print $f getpgrp(), \"\\n\"; close $f; "
                       "close STDOUT; close STDERR; sleep 30' \"$2\""));
    const auto start = Steady::now();
    const ChildProcess::Result result = ChildProcess::run(mover, {pid, group}, std::nullopt, 0.5);
    EXPECT_LT(Steady::now() - start, std::chrono::seconds(5));
    const pid_t child = numberIn(pid);
    EXPECT_NE(numberIn(group), child) << "the child did not leave its group";
    EXPECT_TRUE(result.timedOut);
    EXPECT_TRUE(result.signalled);
    EXPECT_EQ(result.status, SIGTERM);
    EXPECT_TRUE(reaped(child));
    EXPECT_FALSE(running(child));
}

TEST(ChildProcess, ChildOutsideItsGroupIgnoringTerminationIsKilled)
{
    const QString pid = scratchFile(QStringLiteral("stubborn-pid"));
    const QString stubborn = Fixtures::shellTool(
        QStringLiteral("stubborn-mover"),
        QStringLiteral("echo $$ > \"$1\"; exec perl -e '$SIG{TERM} = \"IGNORE\"; setpgrp(0, getpgrp(getppid())) or die; "
                       "close STDOUT; close STDERR; sleep 30'"));
    const auto start = Steady::now();
    // Long enough for perl to start and ignore the stop on a busy machine; the stop sent
    // before that would end it without the kill.
    const ChildProcess::Result result = ChildProcess::run(stubborn, {pid}, std::nullopt, 2);
    EXPECT_LT(Steady::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.status, SIGKILL);
    EXPECT_TRUE(reaped(numberIn(pid)));
}

TEST(ChildProcess, DescendantInAnotherSessionDoesNotHoldTheRunForEver)
{
    // setsid takes the sleep out of the child's session and group, out of reach of the stop;
    // it keeps the outputs open, and the run gives them up a grace after the kill.
    const QString sleeper = scratchFile(QStringLiteral("escaper-sleep"));
    const QString escaper = Fixtures::shellTool(QStringLiteral("escaper"),
                                                QStringLiteral("setsid sleep 30 & echo $! > \"$1\"; wait"));
    const auto start = Steady::now();
    const ChildProcess::Result result = ChildProcess::run(escaper, {sleeper}, std::nullopt, 0.5);
    EXPECT_LT(Steady::now() - start, std::chrono::seconds(6));
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.status, SIGTERM);
    const pid_t sleep = numberIn(sleeper);
    if (running(sleep))
        kill(sleep, SIGKILL);
}

TEST(ChildProcess, ChildEndingInTimeIsNotSignalled)
{
    const ChildProcess::Result result =
        ChildProcess::run(Fixtures::shellTool(QStringLiteral("brief"), QStringLiteral("echo done; exit 4")), {}, std::nullopt, 5);
    EXPECT_FALSE(result.timedOut);
    EXPECT_FALSE(result.signalled);
    EXPECT_EQ(result.status, 4);
    EXPECT_EQ(result.out, QByteArray("done\n"));
}

TEST(ChildProcess, InputReachesTheChildWhole)
{
    QByteArray input;
    for (int line = 0; input.size() < 3'000'000; ++line)
        input += QByteArray::number(line) + '\n';
    const ChildProcess::Result echoed = ChildProcess::run(QStringLiteral("/bin/cat"), {}, input, 60);
    EXPECT_EQ(echoed.status, 0);
    EXPECT_EQ(echoed.out.size(), input.size());
    EXPECT_TRUE(echoed.out == input);

    EXPECT_EQ(ChildProcess::run(QStringLiteral("/bin/cat"), {}, QByteArray(), 5).out, QByteArray());
}

TEST(ChildProcess, ChildThatDoesNotReadItsInputIsNoError)
{
    const QString deaf = Fixtures::shellTool(QStringLiteral("deaf"), QStringLiteral("exec <&-; echo fine"));
    const ChildProcess::Result result = ChildProcess::run(deaf, {}, QByteArray(1'000'000, 'x'), 10);
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.out, QByteArray("fine\n"));
}

TEST(ChildProcess, ChildGetsTheEnvironmentGivenElseOurs)
{
    qputenv("QUILLORY_CHILD_TEST", "ours");
    const QString printer = Fixtures::shellTool(QStringLiteral("printenv"), QStringLiteral("echo \"${QUILLORY_CHILD_TEST-none}:${PATH-none}\""));
    EXPECT_EQ(ChildProcess::run(printer, {}, std::nullopt, 5).out, QByteArray("ours:") + qgetenv("PATH") + '\n');
    EXPECT_EQ(ChildProcess::run(printer, {}, std::nullopt, 5, QStringList{QStringLiteral("PATH=/nowhere:/bin")}).out,
              QByteArray("none:/nowhere:/bin\n"));
    qunsetenv("QUILLORY_CHILD_TEST");
}
} // namespace QUILLORY_UNITY_ID
