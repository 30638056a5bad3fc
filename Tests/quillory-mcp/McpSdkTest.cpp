#include "BridgeProgram.h"
#include "FakeApp.h"

#include "Agent/Agent.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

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

// The official SDK, installed once per build folder.
bool installSdk(const QString &folder, QString &problem)
{
    if (QFile::exists(folder + "/node_modules/@modelcontextprotocol/sdk/package.json"))
        return true;
    QDir().mkpath(folder);
    QFile package(folder + "/package.json");
    if (!package.open(QIODevice::WriteOnly))
        return false;
    package.write(R"({"name":"quillory-mcp-sdk-check","private":true,"type":"module"})");
    package.close();
    QProcess npm;
    npm.setWorkingDirectory(folder);
    npm.setProcessChannelMode(QProcess::MergedChannels);
    npm.start("npm", {"install", "--no-audit", "--no-fund", "--loglevel=error", "@modelcontextprotocol/sdk@1"});
    if (!npm.waitForFinished(240000) || npm.exitCode() != 0) {
        problem = QString::fromUtf8(npm.readAll());
        return false;
    }
    return true;
}

} // namespace

TEST(McpSdk, AnOfficialClientListsTheToolsAndCallsOne)
{
    if (QStandardPaths::findExecutable("node").isEmpty() || QStandardPaths::findExecutable("npm").isEmpty())
        GTEST_SKIP() << "node and npm are not installed";
    const QString folder = QStringLiteral(QUILLORY_TEST_BUILD_DIR) + "/mcp-sdk-check";
    QString problem;
    if (!installSdk(folder, problem))
        GTEST_SKIP() << "the MCP SDK could not be installed: " << problem.toStdString();
    QFile script(folder + "/client.mjs");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(clientScript);
    script.close();

    const BridgeProgram bridge = BridgeProgram::fresh();
    FakeApp app(bridge.socketPath(), [](const QByteArray &) {
        return std::optional<QByteArray>(R"({"text":"2 items for tea\/coffee","error":false})"
                                         "\n");
    });
    QProcess node;
    node.setProcessEnvironment(bridge.environment());
    node.setWorkingDirectory(folder);
    node.start(QStandardPaths::findExecutable("node"), {"client.mjs", bridge.program});
    ASSERT_TRUE(node.waitForFinished(60000));
    const QByteArray errors = node.readAllStandardError();
    ASSERT_EQ(node.exitCode(), 0) << errors.constData();
    const QJsonObject report = QJsonDocument::fromJson(node.readAllStandardOutput()).object();

    EXPECT_EQ(report["server"].toObject()["name"].toString(), QStringLiteral("quillory"));
    EXPECT_EQ(report["instructions"].toString(), Agent::instructions);
    const QJsonArray tools = report["tools"].toArray();
    ASSERT_EQ(tools.size(), 16);
    EXPECT_EQ(tools.first().toObject()["name"].toString(), QStringLiteral("status"));
    EXPECT_EQ(tools.last().toObject()["name"].toString(), QStringLiteral("list_plans"));
    const QJsonObject called = report["called"].toObject();
    EXPECT_EQ(called["isError"], QJsonValue(false));
    EXPECT_EQ(called["content"].toArray()[0].toObject()["text"].toString(), QStringLiteral("2 items for tea/coffee"));
    EXPECT_TRUE(report["errors"].toString().isEmpty());

    ASSERT_EQ(app.lines().size(), 1);
    EXPECT_EQ(app.lines()[0],
              QByteArray(R"({"agent":"Claude Code","args":{"query":"tea\/coffee"},"tool":"search"})"));
}
