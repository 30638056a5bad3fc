/*
 * Checks the bridge program end to end with the official MCP client, run under node, while a
 * FakeApp plays the application. The pinned SDK is installed into the build folder, or reused if
 * it is already there, and a small client script is written beside it. The script starts the
 * bridge, lists the tools, calls one, pings, and prints a JSON report. The test then compares that
 * report and the request line the FakeApp recorded with what is expected.
 */
#include "BridgeProgram.h"
#include "FakeApp.h"

#include "Agent/Agent.h"
#include "Connectors/ChildProcess.h"
#include "FileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <optional>
#include <system_error>
#include <utility>

namespace QUILLORY_UNITY_ID {

namespace {

// Saved as client.mjs, because the imports and the top-level await need a module. The bridge's
// path comes in as the first argument. A call that is rejected ends node with a non-zero exit
// code, and the report is the one thing printed to standard output.
const char *clientScript = R"(import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

// The transport passes the bridge only its default, reduced environment.
const transport = new StdioClientTransport({ command: process.argv[2], args: [], stderr: "pipe" });
let errors = "";
transport.stderr?.on("data", (chunk) => { errors += chunk; });
const client = new Client({ name: "claude-code", version: "1.0.0" });
await client.connect(transport);
const listed = await client.listTools();
const called = await client.callTool({ name: "search", arguments: { query: "tea/coffee" } });
await client.ping();
console.log(JSON.stringify({ server: client.getServerVersion(), instructions: client.getInstructions(),
                             tools: listed.tools, called, errors }));
await client.close();
)";

// The pinned SDK: package.json and the lock file beside this test.
struct Pinned {
    QByteArray manifest;
    // Both the input of npm ci and, once copied beside the installed tree, the mark of what was
    // installed.
    QByteArray lock;
};

// Answers none when the file can't be opened or read to its end; an empty file gives empty bytes,
// not none.
std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Installs the pinned SDK into folder with npm ci, unless the tree there came from the same
// lock file. Answers none when it is in place, else what went wrong.
std::optional<QString> installSdk(const QString &npm, const QString &folder, const Pinned &pinned)
{
    // A missing mark reads as none, which never equals the lock's bytes, so it leads to an
    // install. The SDK's own package.json is looked for as well, in case node_modules was deleted
    // and the mark left behind.
    const QString installed = folder + "/installed-package-lock.json";
    if (readFile(installed) == pinned.lock
        && QFile::exists(folder + "/node_modules/@modelcontextprotocol/sdk/package.json"))
        return std::nullopt;

    QDir().mkpath(folder);
    // The mark goes before anything changes and comes back only after npm succeeded. An install
    // that stops halfway therefore leaves no mark, and the next run starts again.
    QFile::remove(installed);
    for (const auto &[name, bytes] : {std::pair{"/package.json", pinned.manifest}, std::pair{"/package-lock.json", pinned.lock}})
        if (const auto problem = FileWrite::replace(folder + name, bytes))
            return *problem;
    ChildProcess::Result result;
    try {
        result = ChildProcess::run(npm, {"ci", "--prefix", folder, "--no-audit", "--no-fund", "--loglevel=error"},
                                   QByteArray(), 200);
    } catch (const std::system_error &error) {
        // A failure to run npm is handed back as text like the others, so the caller alone decides
        // between skipping and failing.
        return QString::fromLocal8Bit(error.what());
    }
    if (result.timedOut)
        return QStringLiteral("npm ci ran over its time");
    // The text may be empty if npm printed nothing, but the optional still holds a value and so
    // still counts as a problem.
    if (result.signalled || result.status != 0)
        return QString::fromUtf8(result.out + result.err);
    if (const auto problem = FileWrite::replace(installed, pinned.lock))
        return *problem;
    return std::nullopt;
}

} // namespace

// In CI (CI set) this check never skips: a missing tool, a failed install or a failed run fails.
TEST(McpSdk, AnOfficialClientListsTheToolsAndCallsOne)
{
    // Any value that is not empty counts, even "0" or "false".
    const bool ci = !qEnvironmentVariableIsEmpty("CI");
    const QString nodePath = QStandardPaths::findExecutable("node");
    const QString npmPath = QStandardPaths::findExecutable("npm");
    if (nodePath.isEmpty() || npmPath.isEmpty()) {
        if (ci)
            GTEST_FAIL() << "node and npm are needed here (scripts/setup installs them)";
        GTEST_SKIP() << "node and npm are not installed";
    }
    // The package files are found beside this source file, so the source tree must still be there
    // when the test runs.
    const QString source = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/sdk";
    const auto manifest = readFile(source + "/package.json");
    const auto lock = readFile(source + "/package-lock.json");
    ASSERT_TRUE(manifest && lock) << "no pinned package files in " << source.toStdString();
    // Lies in the build folder and is not removed afterwards, so later runs can reuse the install.
    const QString folder = QStringLiteral(QUILLORY_TEST_BUILD_DIR) + "/mcp-sdk-check";
    if (const auto problem = installSdk(npmPath, folder, {*manifest, *lock})) {
        if (ci)
            GTEST_FAIL() << "the MCP SDK could not be installed: " << problem->toStdString();
        GTEST_SKIP() << "the MCP SDK could not be installed: " << problem->toStdString();
    }
    // Written on every run, so a changed script takes effect without a new install. The call
    // answers a problem, hence the check for no value.
    ASSERT_FALSE(FileWrite::replace(folder + "/client.mjs", clientScript).has_value());

    const BridgeProgram bridge = BridgeProgram::fresh();
    // Created before node starts, so the bridge finds its socket. Each request line gets this same
    // answer, and its "\/" must reach the client as a plain "/".
    FakeApp app(bridge.socketPath(), [](const QByteArray &) {
        return std::optional<QByteArray>(R"({"text":"2 items for tea\/coffee","error":false})"
                                         "\n");
    });
    QProcess node;
    node.setProcessEnvironment(bridge.environment());
    node.setWorkingDirectory(folder);
    node.start(nodePath, {"client.mjs", bridge.program});
    if (!node.waitForFinished(60000)) {
        node.kill();
        // Waits for the killed process to end before the QProcess is destroyed.
        node.waitForFinished(5000);
        FAIL() << "the MCP client did not finish in time";
    }
    // Read before the checks, so that a failed exit shows what node complained about.
    const QByteArray errors = node.readAllStandardError();
    ASSERT_EQ(node.exitStatus(), QProcess::NormalExit) << errors.constData();
    ASSERT_EQ(node.exitCode(), 0) << errors.constData();
    const QJsonObject report = QJsonDocument::fromJson(node.readAllStandardOutput()).object();

    EXPECT_EQ(report["server"].toObject()["name"].toString(), QStringLiteral("quillory"));
    EXPECT_EQ(report["instructions"].toString(), Agent::instructions);
    const QJsonArray tools = report["tools"].toArray();
    // Must stop the test on a mismatch, since first() and last() below need an array that isn't
    // empty. Together the three checks pin the count and both ends of the list.
    ASSERT_EQ(tools.size(), 16);
    EXPECT_EQ(tools.first().toObject()["name"].toString(), QStringLiteral("status"));
    EXPECT_EQ(tools.last().toObject()["name"].toString(), QStringLiteral("list_plans"));
    const QJsonObject called = report["called"].toObject();
    EXPECT_EQ(called["isError"], QJsonValue(false));
    EXPECT_EQ(called["content"].toArray()[0].toObject()["text"].toString(), QStringLiteral("2 items for tea/coffee"));
    EXPECT_TRUE(report["errors"].toString().isEmpty());

    // Only the tool call may reach the application: the handshake, the tool list and the ping are
    // answered by the bridge itself.
    ASSERT_EQ(app.lines().size(), 1);
    // Compared as bytes, so the order of the keys and the escaped slash count too. The client's
    // name "claude-code" arrives as "Claude Code".
    EXPECT_EQ(app.lines()[0],
              QByteArray(R"({"agent":"Claude Code","args":{"query":"tea\/coffee"},"tool":"search"})"));
}
} // namespace QUILLORY_UNITY_ID
