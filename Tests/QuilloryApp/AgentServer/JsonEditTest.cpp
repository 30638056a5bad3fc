// Setting one member in a JSON object's text: the bytes around it stay the user's.
#include "AgentServer/JsonEdit.h"

#include "Fixtures/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// The way from the top-level object to the member: path[0] names the server list and path[1] the
// entry in it. The read-back check below indexes both steps, so the list must keep two elements.
const QStringList path{QStringLiteral("mcpServers"), QStringLiteral("quillory")};
// QJsonObject keeps its keys sorted, so args comes before command in each expected text, whatever
// the order given here.
const QJsonObject entry{{QStringLiteral("args"), QJsonArray()}, {QStringLiteral("command"), QStringLiteral("/opt/q/quillory-mcp")}};

TEST(JsonEditTest, OnlyTheMemberSetChangesAndTheNewTextFollowsItsNeighbours)
{
    // Before and after are compared byte for byte, so long numbers, spacing and key order outside
    // the member must come back unchanged. Where the object around it is laid out over lines, the
    // entry is indented and broken with a plain \n, even beside \r\n; on one line it is written
    // compactly.
    const struct {
        const char *what;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"a number no double holds, and the host's key order",
         "{\n  \"zeta\": 12345678901234567891,\n  \"mcpServers\": {\n    \"web\": {\"command\": \"w\"}\n  },\n  \"alpha\": 1.50\n}\n",
         "{\n  \"zeta\": 12345678901234567891,\n  \"mcpServers\": {\n    \"web\": {\"command\": \"w\"},\n    \"quillory\": {\n"
         "        \"args\": [\n        ],\n        \"command\": \"/opt/q/quillory-mcp\"\n    }\n  },\n  \"alpha\": 1.50\n}\n"},
        {"no server list yet", "{\"theme\": \"dark\", \"n\": 123456789012345678901234567890}",
         "{\"theme\": \"dark\", \"n\": 123456789012345678901234567890, \"mcpServers\": {\"quillory\":{\"args\":[],\"command\":\"/opt/q/quillory-mcp\"}}}"},
        {"an entry of ours replaced in place", "{\"mcpServers\":{\"quillory\":{\"command\":\"/old\"},\"b\":2}}",
         "{\"mcpServers\":{\"quillory\":{\"args\":[],\"command\":\"/opt/q/quillory-mcp\"},\"b\":2}}"},
        {"a server list of another type", "{\"mcpServers\": [\"web\"], \"x\": 0.1000}",
         "{\"mcpServers\": {\"quillory\":{\"args\":[],\"command\":\"/opt/q/quillory-mcp\"}}, \"x\": 0.1000}"},
        {"an empty object on its own line", "{\r\n\t\"mcpServers\": {}\r\n}",
         "{\r\n\t\"mcpServers\": {\n\t    \"quillory\": {\n\t        \"args\": [\n\t        ],\n\t        \"command\": \"/opt/q/quillory-mcp\"\n"
         "\t    }\n\t}\r\n}"},
        {"a name given twice: the last counts, the first stays", "{\"mcpServers\": 1, \"mcpServers\": {}}",
         "{\"mcpServers\": 1, \"mcpServers\": {\"quillory\":{\"args\":[],\"command\":\"/opt/q/quillory-mcp\"}}}"},
        {"an escaped name, strings with braces and a byte-order mark",
         "\xEF\xBB\xBF{\"s\": \"}{\\\"\", \"mcp\\u0053ervers\": {}}",
         "\xEF\xBB\xBF{\"s\": \"}{\\\"\", \"mcp\\u0053ervers\": {\"quillory\":{\"args\":[],\"command\":\"/opt/q/quillory-mcp\"}}}"},
        {"an empty top level", "{}", QJsonDocument(QJsonObject{{path[0], QJsonObject{{path[1], entry}}}}).toJson(QJsonDocument::Compact)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QByteArray> edited = JsonEdit::set(c.before, path, entry);
        // An empty optional must end the test here, because the next lines dereference it.
        ASSERT_TRUE(edited);
        EXPECT_EQ(*edited, c.after);
        // Reading the result back shows that a parser finds the entry too. With a name given
        // twice, Qt's parser keeps the last value, so an edit to the first one would fail here.
        EXPECT_EQ(QJsonDocument::fromJson(*edited).object().value(path[0]).toObject().value(path[1]), entry);
    }
}

TEST(JsonEditTest, TextThatIsNoObjectIsNotEdited)
{
    // In turn: an array at the top, a trailing comma, a second value after the object, a bare
    // string, no text and an object cut off.
    for (const QByteArray &text : {QByteArray("[{\"mcpServers\": {}}]"), QByteArray("{\"a\": 1,}"), QByteArray("{\"a\": 1} {}"),
                                   QByteArray("\"{}\""), QByteArray(), QByteArray("{\"mcpServers\": {")})
        EXPECT_EQ(JsonEdit::set(text, path, entry), std::nullopt) << text.toStdString();
    // The text is a valid object this time; it is the empty path, naming no member, that gives
    // nullopt.
    EXPECT_EQ(JsonEdit::set("{}", {}, entry), std::nullopt);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
