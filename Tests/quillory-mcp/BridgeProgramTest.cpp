/*
 * Tests the built bridge from outside, as a process fed JSON-RPC lines on standard input, looking
 * at its output, its exit status and its traces on disk. BridgeProgram supplies a fresh home for
 * each test, FakeApp plays the application on the socket in that home, and Installed puts a copy
 * of the bridge beside a script that records being started. Tests that expect no start check that
 * the script's marker is absent.
 */
#include "BridgeProgram.h"
#include "FakeApp.h"

#include "Defaults.h"
#include "TestLoop.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Output ends in a newline, so splitting leaves an empty last piece, skipped here. A line that is
// no JSON object still counts, as an empty object, so stray output shows up in the list's size.
QList<QJsonObject> answers(const QByteArray &output)
{
    QList<QJsonObject> list;
    for (const QByteArray &line : output.split('\n')) {
        if (!line.isEmpty())
            list.append(QJsonDocument::fromJson(line).object());
    }
    return list;
}

QString toolText(const QJsonObject &answer)
{
    return answer["result"].toObject()["content"].toArray()[0].toObject()["text"].toString();
}

const QByteArray statusCall = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"status"}})"
                              "\n";

// A copy of the bridge in a folder of its own, beside a stand-in application that only notes
// how it was started.
struct Installed {
    QString folder;
    QString marker;

    explicit Installed(BridgeProgram &bridge)
    {
        folder = bridge.home + "/install";
        marker = bridge.home + "/started";
        QDir().mkpath(folder);
        EXPECT_TRUE(QFile::copy(bridge.program, folder + "/quillory-mcp"));
        QFile::setPermissions(folder + "/quillory-mcp", QFile::permissions(bridge.program));
        QFile app(folder + "/quillory");
        EXPECT_TRUE(app.open(QIODevice::WriteOnly));
        // Written whole, then named: a reader that sees the marker sees all of it.
        const QByteArray path = QFile::encodeName(marker);
        // The script writes its arguments to the marker, so the file proves both that a start
        // happened and how.
        app.write("#!/bin/sh\necho \"$@\" > '" + path + ".part' && mv '" + path + ".part' '" + path + "'\n");
        app.close();
        app.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Points the caller's bridge at the copy, so an Installed has to be made before the
        // program is run.
        bridge.program = folder + "/quillory-mcp";
    }
};

} // namespace

TEST(BridgeProgram, AnswersInitializeOnOneLineAndSaysNothingElse)
{
    const BridgeProgram bridge = BridgeProgram::fresh();
    const auto run = bridge.run(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2099-01-01","clientInfo":{"name":"Claude-Code"}}})"
                                "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.constData();
    EXPECT_EQ(run.output.count('\n'), 1);
    const QJsonObject answer = QJsonDocument::fromJson(run.output).object();
    EXPECT_EQ(answer["id"], QJsonValue(0));
    // The client asked for 2099-01-01; the bridge answers with a version of its own instead of
    // echoing the request.
    EXPECT_EQ(answer["result"].toObject()["protocolVersion"].toString(), QStringLiteral("2025-06-18"));
    EXPECT_FALSE(QDir(bridge.home + "/.local").exists()); // initialize touches nothing
}

TEST(BridgeProgram, TheDemoThatIsNotRunningIsAToolError)
{
    BridgeProgram bridge = BridgeProgram::fresh();
    Installed installed(bridge);
    // The first line is no JSON and must get a parse error, -32700, without ending the session:
    // the status call after it is still answered. The extra --verbose must neither hide --demo nor
    // cause output.
    const auto run = bridge.run("garbage\n" + statusCall, {"--verbose", "--demo"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.errors.isEmpty());
    const auto list = answers(run.output);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]["error"].toObject()["code"].toInt(), -32700);
    EXPECT_EQ(list[1]["id"], QJsonValue(1));
    EXPECT_EQ(list[1]["result"].toObject()["isError"], QJsonValue(true));
    EXPECT_EQ(toolText(list[1]), QStringLiteral("The Quillory demo isn't running."));
    EXPECT_FALSE(QFile::exists(installed.marker));
}

TEST(BridgeProgram, WithoutAgentConnectNothingIsStarted)
{
    BridgeProgram bridge = BridgeProgram::fresh();
    Installed installed(bridge);
    // A yes written as a number is not a yes.
    Defaults(bridge.defaultsPath()).set("agent.on", 1);
    const auto run = bridge.run(statusCall);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.errors.isEmpty());
    const auto list = answers(run.output);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(toolText(list[0]), QStringLiteral("Agent connect is off. Turn it on in Quillory ▸ Settings ▸ Agents."));
    EXPECT_FALSE(QFile::exists(installed.marker));
}

TEST(BridgeProgram, StartsTheApplicationBesideItAndWaitsForItsSocket)
{
    BridgeProgram bridge = BridgeProgram::fresh();
    Installed installed(bridge);
    ASSERT_TRUE(Defaults(bridge.defaultsPath()).set("agent.on", true));

    // run() would close the input and wait for the end, but here the application has to come up
    // while the call is pending, so the process is driven by hand.
    QProcess process;
    process.setProcessEnvironment(bridge.environment());
    process.start(bridge.program, QStringList());
    ASSERT_TRUE(process.waitForStarted());
    process.write(statusCall);
    ASSERT_TRUE(process.waitForBytesWritten());

    // Play the application: come up once started, as it would.
    ASSERT_TRUE(TestLoop::until([&] { return QFile::exists(installed.marker); }, 8000));
    QFile marker(installed.marker);
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_EQ(marker.readAll(), QByteArray("--agent-launch\n"));
    // Only now does the socket exist. The bridge sent its start before this and has been retrying
    // since, so the pending call goes through.
    FakeApp app(bridge.socketPath());

    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(30000));
    const auto list = answers(process.readAllStandardOutput());
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]["result"].toObject()["isError"], QJsonValue(false));
    EXPECT_EQ(toolText(list[0]), QStringLiteral("ok"));
    EXPECT_EQ(app.lines().size(), 1);
    EXPECT_TRUE(process.readAllStandardError().isEmpty());
}

TEST(BridgeProgram, TheApplicationSeesTheAgentsNameAndEscapedSlashes)
{
    BridgeProgram bridge = BridgeProgram::fresh();
    FakeApp app(bridge.socketPath(), [](const QByteArray &) {
        return std::optional<QByteArray>(R"({"text":"Saved Notes\/a\/b.txt","error":false})"
                                         "\n");
    });
    // Three messages but two answers: the middle one is a notification without an id and gets
    // none.
    const auto run = bridge.run(
        R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"clientInfo":{"name":"claude-code"}}})"
        "\n"
        R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
        "\n"
        R"({"jsonrpc":"2.0","id":"x/1","method":"tools/call","params":{"name":"add_text_file","arguments":{"name":"a/b","text":"t"}}})"
        "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.errors.isEmpty());
    ASSERT_EQ(app.lines().size(), 1);
    // The name given at initialize, "claude-code", reaches the application as "Claude Code", so
    // the bridge carries it over from one message to the next.
    EXPECT_EQ(app.lines()[0],
              QByteArray(R"({"agent":"Claude Code","args":{"name":"a\/b","text":"t"},"tool":"add_text_file"})"));
    const QList<QByteArray> lines = run.output.split('\n');
    ASSERT_EQ(lines.size(), 3); // two answers and the end
    // The id comes back as the string it was, and the slashes that the application escaped in its
    // reply reach the host plain.
    EXPECT_TRUE(lines[1].contains(R"("id":"x/1")")) << lines[1].constData();
    EXPECT_TRUE(lines[1].contains("Saved Notes/a/b.txt")) << lines[1].constData();
}
} // namespace QUILLORY_UNITY_ID
