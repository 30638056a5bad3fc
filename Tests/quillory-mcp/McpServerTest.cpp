/*
 * Feeds single JSON-RPC lines to McpServer::handle and checks the answers, with no process or
 * socket involved. Calls stands in for the application: the server it makes passes each accepted
 * tool call to a function that records it and returns a preset outcome. Most tests also check that
 * nothing was recorded, which proves that the server answered or refused the line by itself. The
 * server keeps the agent's name from initialize and uses it for later tool calls.
 */
#include "McpServer.h"

#include "Agent/Agent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// The server's function holds a pointer to this object, so the object must stay in place and
// outlive the server.
struct Calls {
    struct Call {
        QString tool;
        QJsonObject arguments;
        QString agent;
    };
    QList<Call> made;
    // Read at each call, so a test can change it after the server was made.
    AgentLink::Outcome outcome{"done", false};

    McpServer server()
    {
        return McpServer(
            [this](const QString &tool, const QJsonObject &arguments, const QString &agent) {
                made.append({tool, arguments, agent});
                return outcome;
            },
            "1.2.3");
    }
};

// A missing answer is reported and becomes an empty object, so the caller's comparison fails
// instead of reading an empty optional.
QJsonObject parsed(const std::optional<QByteArray> &answer)
{
    EXPECT_TRUE(answer.has_value());
    return answer ? QJsonDocument::fromJson(*answer).object() : QJsonObject();
}

QJsonObject error(int code, const QString &message)
{
    return {{"code", code}, {"message", message}};
}

} // namespace

TEST(McpServer, AnswersTheProtocolsOwnMethods)
{
    Calls calls;
    McpServer server = calls.server();
    struct Case {
        QByteArray line;
        QJsonObject answer;
    };
    // Whole objects are compared, so an extra member fails as well. The cases show what is
    // tolerated: "jsonrpc" may be missing, and "params" may be an array where none are needed.
    // Method names are case-sensitive, so "Ping" is not found, and a method that is missing or not
    // a string is reported with an empty name.
    const QList<Case> cases{
        {R"({"jsonrpc":"2.0","id":1,"method":"ping"})", {{"jsonrpc", "2.0"}, {"id", 1}, {"result", QJsonObject()}}},
        {R"({"id":2,"method":"ping"})", {{"jsonrpc", "2.0"}, {"id", 2}, {"result", QJsonObject()}}},
        {R"({"jsonrpc":"2.0","id":3,"method":"resources/list"})",
         {{"jsonrpc", "2.0"}, {"id", 3}, {"result", QJsonObject{{"resources", QJsonArray()}}}}},
        {R"({"jsonrpc":"2.0","id":4,"method":"prompts/list","params":[1]})",
         {{"jsonrpc", "2.0"}, {"id", 4}, {"result", QJsonObject{{"prompts", QJsonArray()}}}}},
        {R"({"jsonrpc":"2.0","id":5,"method":"tools/list"})",
         {{"jsonrpc", "2.0"}, {"id", 5}, {"result", QJsonObject{{"tools", Agent::tools()}}}}},
        {R"({"jsonrpc":"2.0","id":6,"method":"Ping"})",
         {{"jsonrpc", "2.0"}, {"id", 6}, {"error", error(-32601, "Method not found: Ping")}}},
        {R"({"jsonrpc":"2.0","id":7})", {{"jsonrpc", "2.0"}, {"id", 7}, {"error", error(-32601, "Method not found: ")}}},
        {R"({"jsonrpc":"2.0","id":8,"method":3})",
         {{"jsonrpc", "2.0"}, {"id", 8}, {"error", error(-32601, "Method not found: ")}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parsed(server.handle(c.line)), c.answer) << c.line.constData();
    EXPECT_TRUE(calls.made.isEmpty());
}

TEST(McpServer, LeavesNotificationsAndEmptyLinesUnanswered)
{
    Calls calls;
    McpServer server = calls.server();
    // A null id counts as no id. The tools/call without an id is not only left unanswered but also
    // not carried out, as the empty list of calls shows.
    for (const QByteArray &line : {QByteArray(R"({"jsonrpc":"2.0","id":null,"method":"ping"})"),
                                  QByteArray(R"({"jsonrpc":"2.0","method":"notifications/initialized"})"),
                                  QByteArray(R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"status"}})"),
                                  QByteArray()})
        EXPECT_EQ(server.handle(line), std::nullopt) << line.constData();
    EXPECT_TRUE(calls.made.isEmpty());
}

TEST(McpServer, AnswersWhatIsNoJsonObjectWithAParseError)
{
    Calls calls;
    McpServer server = calls.server();
    const QJsonObject parseError{{"jsonrpc", "2.0"}, {"id", QJsonValue::Null}, {"error", error(-32700, "Parse error")}};
    // Valid JSON that is not an object gets the same error as broken JSON. A line holding one
    // space is an error too, unlike the empty line, which is ignored.
    for (const QByteArray &line : {QByteArray("[1,2]"), QByteArray("\"ping\""), QByteArray("42"), QByteArray("{"),
                                  QByteArray("{\"id\":1} trailing"), QByteArray(" ")}) {
        const auto answer = server.handle(line);
        EXPECT_EQ(parsed(answer), parseError) << line.constData();
        // Checked in the raw bytes as well, so the id has to be written out as null.
        EXPECT_TRUE(answer->contains("\"id\":null")) << line.constData();
    }
}

TEST(McpServer, EchoesEveryIdExactly)
{
    Calls calls;
    McpServer server = calls.server();
    // The whole numbers go to both ends of the signed 64-bit range. 9007199254740993 is 2^53 + 1,
    // which a double would round to 9007199254740992, so an id kept as a double would come back
    // changed. Ids that are a boolean or an object are echoed as well.
    const QList<std::pair<QByteArray, QByteArray>> ids{
        {"\"abc\"", "\"abc\""},
        {"0", "0"},
        {"-1", "-1"},
        {"9223372036854775807", "9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"9007199254740993", "9007199254740993"},
        {"1.5", "1.5"},
        {"true", "true"},
        {"{\"a\":[1]}", "{\"a\":[1]}"},
    };
    for (const auto &[id, written] : ids) {
        const auto answer = server.handle("{\"jsonrpc\":\"2.0\",\"id\":" + id + ",\"method\":\"ping\"}");
        ASSERT_TRUE(answer);
        // Looks at the bytes, since parsing the answer could hide a change in how the id is
        // written.
        EXPECT_TRUE(answer->contains("\"id\":" + written)) << answer->constData();
    }
}

TEST(McpServer, InitializeNamesTheAgentAndChoosesTheProtocolVersion)
{
    Calls calls;
    McpServer server = calls.server();
    // The name in use until a client has introduced itself.
    EXPECT_EQ(server.agentName(), QStringLiteral("Agent"));
    struct Case {
        QByteArray params;
        QString version;
        QString agent;
    };
    // One server takes all cases in turn, so each initialize must replace the name left by the one
    // before. The name 7 is not a string and brings back "Agent", although the case before it set
    // another name. A protocol version that is unknown, missing or not a string is answered with
    // 2025-06-18. "Ask" gets " (agent)" added, while the leading space in " claude" keeps it from
    // being matched and is passed on unchanged.
    const QList<Case> cases{
        {R"({"protocolVersion":"2025-11-25","clientInfo":{"name":"claude-ai"}})", "2025-11-25", "Claude"},
        {R"({"protocolVersion":"2024-11-05","clientInfo":{"name":"Claude Desktop"}})", "2024-11-05", "Claude"},
        {R"({"protocolVersion":"2099-01-01","clientInfo":{"name":"Claude-Code"}})", "2025-06-18", "Claude Code"},
        {R"({"protocolVersion":20250618,"clientInfo":{"name":"CLAUDE-CODE"}})", "2025-06-18", "Claude Code"},
        {R"({"clientInfo":{"name":"Cursor"}})", "2025-06-18", "Cursor"},
        {R"({"clientInfo":{"name":" claude"}})", "2025-06-18", " claude"},
        {R"({"clientInfo":{"name":"Ask"}})", "2025-06-18", "Ask (agent)"},
        {R"({"clientInfo":{"name":"siri and shortcuts"}})", "2025-06-18", "siri and shortcuts (agent)"},
        {R"({"clientInfo":{"name":7}})", "2025-06-18", "Agent"},
        {R"({"protocolVersion":"2025-03-26"})", "2025-03-26", "Agent"},
        {R"("not an object")", "2025-06-18", "Agent"},
    };
    for (const Case &c : cases) {
        const QJsonObject answer =
            parsed(server.handle(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":)" + c.params + "}"));
        const QJsonObject result = answer["result"].toObject();
        EXPECT_EQ(result["protocolVersion"].toString(), c.version) << c.params.constData();
        EXPECT_EQ(server.agentName(), c.agent) << c.params.constData();
        EXPECT_EQ(result["capabilities"].toObject(), (QJsonObject{{"tools", QJsonObject{{"listChanged", false}}}}));
        EXPECT_EQ(result["serverInfo"].toObject(),
                  (QJsonObject{{"name", "quillory"}, {"title", "Quillory"}, {"version", "1.2.3"}}));
        EXPECT_EQ(result["instructions"].toString(), Agent::instructions);
    }
    EXPECT_TRUE(calls.made.isEmpty());
}

TEST(McpServer, ForwardsKnownToolCallsUnderTheAgentsName)
{
    Calls calls;
    McpServer server = calls.server();
    // Comes first, because the recorded call must carry the name given here.
    server.handle(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"clientInfo":{"name":"Claude-Code"}}})");
    calls.outcome = {"Saved to a/b.txt", false};
    const auto answer =
        server.handle(R"({"jsonrpc":"2.0","id":"c1","method":"tools/call","params":{"name":"add_text_file","arguments":{"name":"b","text":"x"}}})");
    ASSERT_EQ(calls.made.size(), 1);
    EXPECT_EQ(calls.made[0].tool, QStringLiteral("add_text_file"));
    EXPECT_EQ(calls.made[0].arguments, (QJsonObject{{"name", "b"}, {"text", "x"}}));
    EXPECT_EQ(calls.made[0].agent, QStringLiteral("Claude Code"));
    EXPECT_EQ(parsed(answer),
              (QJsonObject{{"jsonrpc", "2.0"},
                           {"id", "c1"},
                           {"result", QJsonObject{{"content", QJsonArray{QJsonObject{{"type", "text"},
                                                                                     {"text", "Saved to a/b.txt"}}}},
                                                  {"isError", false}}}}));
    EXPECT_TRUE(answer->contains("a/b.txt")); // "/" is not escaped

    // A failure told by the application is still a "result", with isError set and the text for the
    // agent to read, not a JSON-RPC "error".
    calls.outcome = {"Quillory isn't open. Open it and try again.", true};
    const QJsonObject failed =
        parsed(server.handle(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"status","arguments":[1]}})"));
    // Arguments that are not an object, here the array [1], are passed on as an empty object.
    EXPECT_EQ(calls.made.last().arguments, QJsonObject());
    EXPECT_EQ(failed["result"].toObject()["isError"], QJsonValue(true));
    EXPECT_EQ(failed["result"].toObject()["content"].toArray()[0].toObject()["text"].toString(), calls.outcome.text);
}

// An outcome can carry its text in a second form, "written", taken from the application's reply.
// The answer built from that form must equal, byte for byte, the one built from the plain text.
// The texts hold what JSON must escape and what it may leave alone: quotes, backslashes, slashes,
// control characters, and characters outside ASCII up to a surrogate pair and U+FFFE.
TEST(McpServer, PassesOnATextAsTheReplyWroteItByteForByteAsItWouldWriteIt)
{
    const QStringList texts{"3 apps",
                            R"({"apps":[{"app":"notes","name":"Notes"}],"now":"2026-05-01T09:00:00+02:00"})",
                            "a \"quote\", a \\ backslash and a/slash",
                            "tab\tline\nreturn\rback\bfeed\f",
                            QString::fromUtf8("é ✓ 😀 \x7f \xef\xbf\xbe")};
    // Ids of every kind, one holding what the text's slot looks like.
    const QList<QByteArray> ids{"7", R"("c\"1")", R"({"text":"","type":"text"})"};
    for (const QString &text : texts) {
        for (const QByteArray &id : ids) {
            const QByteArray call = R"({"jsonrpc":"2.0","id":)" + id + R"(,"method":"tools/call","params":{"name":"status"}})";
            Calls calls;
            McpServer server = calls.server();
            const auto carried = AgentLink::reply(QJsonDocument(QJsonObject{{"text", text}, {"error", true}}).toJson(QJsonDocument::Compact));
            // With an empty "written" the comparison below would not test the carried form at all.
            ASSERT_TRUE(carried && !carried->written.isEmpty()) << qPrintable(text);
            calls.outcome = *carried;
            const auto spliced = server.handle(call);
            // The same text without the written form, so the server has to write the JSON string
            // itself.
            calls.outcome = {text, true};
            const auto written = server.handle(call);
            ASSERT_TRUE(spliced && written);
            EXPECT_EQ(*spliced, *written) << qPrintable(text) << " " << id.constData();
            // Two equal answers could both be wrong, so the text is also read back and compared
            // with the one that went in.
            EXPECT_EQ(parsed(spliced)["result"].toObject()["content"].toArray()[0].toObject()["text"].toString(), text);
        }
    }
}

TEST(McpServer, RefusesToolCallsWithoutAKnownName)
{
    Calls calls;
    McpServer server = calls.server();
    // Tool names are case-sensitive, so "Status" is unknown although "status" exists. A name that
    // is absent or not a string, or params that are no object, count as a missing name. Both kinds
    // use the code -32602 and differ only in the message.
    const QList<std::pair<QByteArray, QJsonObject>> cases{
        {R"({"name":"delete_everything"})", error(-32602, "Unknown tool: delete_everything")},
        {R"({"name":"Status"})", error(-32602, "Unknown tool: Status")},
        {R"({"name":5})", error(-32602, "Missing tool name")},
        {R"({"arguments":{}})", error(-32602, "Missing tool name")},
        {R"("status")", error(-32602, "Missing tool name")},
    };
    for (const auto &[params, expected] : cases) {
        const QJsonObject answer =
            parsed(server.handle(R"({"jsonrpc":"2.0","id":9,"method":"tools/call","params":)" + params + "}"));
        EXPECT_EQ(answer["error"].toObject(), expected) << params.constData();
        // A refused call still carries its id, so the client can match the error to its request.
        EXPECT_EQ(answer["id"], QJsonValue(9));
    }
    EXPECT_TRUE(calls.made.isEmpty());
}
} // namespace QUILLORY_UNITY_ID
