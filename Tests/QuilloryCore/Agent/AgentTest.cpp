/*
 * Holds the agent's public face to fixed values: the tool catalogue, the constants and the names
 * shown for outside callers. The catalogue tests walk the JSON from Agent::tools() and compare
 * names, order, hints and schemas with tables written out here, so a change to a tool has to be
 * made in both places. The constants tests cover the instructions, protocol versions, write
 * targets, socket path and outside names.
 */
#include "Agent/Agent.h"

#include "Index/QuilloryPaths.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Finds a tool by exact name with a scan of the catalogue. An unknown name gives an empty object,
// so lookups on it yield empty values and the comparisons fail instead of crashing.
QJsonObject toolNamed(const QString &name)
{
    for (const QJsonValue &entry : Agent::tools()) {
        if (entry.toObject().value(QLatin1String("name")).toString() == name)
            return entry.toObject();
    }
    return {};
}

// Works on its own copy, so key sets can be compared without leaning on the order the JSON hands
// them out.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

TEST(AgentCatalogue, ListsSixteenToolsInOrderWithTheirHintsAndRequiredArguments)
{
    struct Row {
        const char *name;
        const char *title;
        bool reads;
        // In the order the schema lists them, which for add_event is title before start.
        QStringList required;
        // In alphabetical order, since the schema's keys are sorted before the comparison.
        QStringList properties;
    };
    const QList<Row> rows{
        {"status", "What Quillory holds", true, {}, {}},
        {"search", "Search everything", true, {"query"}, {"apps", "limit", "query"}},
        {"get_item", "Read one item", true, {"id"}, {"id"}},
        {"recent", "Newest in one app", true, {"app"}, {"app", "limit"}},
        {"agenda", "Agenda", true, {}, {"date", "days"}},
        {"person", "Everything with one person", true, {"name"}, {"name"}},
        {"add_reminder", "Add a reminder", false, {"title"}, {"due", "notes", "title"}},
        {"add_event", "Add an event", false, {"title", "start"}, {"end", "notes", "start", "title"}},
        {"add_note", "Add a note", false, {"title"}, {"body", "title"}},
        {"add_text_file", "Add a text file", false, {"name", "text"}, {"name", "text"}},
        {"list_projects", "Projects", true, {}, {}},
        {"get_project", "Read one project", true, {"id"}, {"id"}},
        {"create_project", "Make a project", false, {"name"}, {"name"}},
        {"add_to_project", "Add to a project", false, {"project", "ids"}, {"ids", "project"}},
        {"draft_plan", "Draft a cleanup", false, {"op"}, {"folder", "ids", "list", "op", "project"}},
        {"list_plans", "Plans", true, {}, {}},
    };
    const QJsonArray tools = Agent::tools();
    // Stops here on a different count, because the loop indexes both lists by the same position.
    ASSERT_EQ(tools.size(), rows.size());
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const Row &row = rows[index];
        const QJsonObject tool = tools[index].toObject();
        SCOPED_TRACE(row.name);
        // An exact key set: an extra field on a tool fails as much as a missing one.
        EXPECT_EQ(sorted(tool.keys()), QStringList({"annotations", "description", "inputSchema", "name", "title"}));
        EXPECT_EQ(tool["name"].toString(), QLatin1String(row.name));
        EXPECT_EQ(tool["title"].toString(), QLatin1String(row.title));
        EXPECT_FALSE(tool["description"].toString().isEmpty());

        const QJsonObject hints = tool["annotations"].toObject();
        // The hints are compared as a whole. A reading tool carries no destructive or idempotent
        // hint, while an adding one states both as false.
        const QJsonObject expected =
            row.reads ? QJsonObject{{"readOnlyHint", true}, {"openWorldHint", false}, {"title", row.title}}
                      : QJsonObject{{"readOnlyHint", false},
                                    {"destructiveHint", false},
                                    {"idempotentHint", false},
                                    {"openWorldHint", false},
                                    {"title", row.title}};
        EXPECT_EQ(hints, expected);

        const QJsonObject schema = tool["inputSchema"].toObject();
        EXPECT_EQ(schema["type"].toString(), QLatin1String("object"));
        // Compared as a JSON value, because toBool() would also give false for a key that is not
        // there.
        EXPECT_EQ(schema["additionalProperties"], QJsonValue(false));
        EXPECT_EQ(sorted(schema["properties"].toObject().keys()), row.properties);
        // A tool with nothing required leaves the key out and has no empty array.
        EXPECT_EQ(schema.contains("required"), !row.required.isEmpty());
        if (!row.required.isEmpty()) {
            EXPECT_EQ(schema["required"].toArray(), QJsonArray::fromStringList(row.required));
        }
    }
}

TEST(AgentCatalogue, PropertyShapesCarryTheirBoundsEnumsAndDescriptions)
{
    const QJsonObject search = toolNamed("search")["inputSchema"].toObject()["properties"].toObject();
    EXPECT_EQ(search["query"].toObject(), (QJsonObject{{"type", "string"}, {"description", "Words to find"}}));
    EXPECT_EQ(search["limit"].toObject(),
              (QJsonObject{{"type", "integer"}, {"minimum", 1}, {"maximum", 50}, {"description", "Default 20"}}));
    const QJsonObject apps = search["apps"].toObject();
    EXPECT_EQ(apps["type"].toString(), QLatin1String("array"));
    EXPECT_EQ(apps["description"].toString(), QLatin1String("Only these apps (optional)"));
    const QJsonArray keys = apps["items"].toObject()["enum"].toArray();
    // first() and last() below need a list that is not empty.
    ASSERT_EQ(keys.size(), 30);
    EXPECT_EQ(keys.first().toString(), QLatin1String("calendar"));
    EXPECT_EQ(keys.last().toString(), QLatin1String("dropbox"));

    // An app key without a description has none at all.
    const QJsonObject app = toolNamed("recent")["inputSchema"].toObject()["properties"].toObject()["app"].toObject();
    EXPECT_EQ(sorted(app.keys()), QStringList({"enum", "type"}));
    EXPECT_EQ(app["enum"].toArray(), keys);

    const QJsonObject agenda = toolNamed("agenda")["inputSchema"].toObject()["properties"].toObject();
    EXPECT_EQ(agenda["days"].toObject()["maximum"].toInt(), 14);
    EXPECT_EQ(agenda["days"].toObject()["description"].toString(), QLatin1String("How many days (default 1)"));

    const QJsonObject plan = toolNamed("draft_plan")["inputSchema"].toObject()["properties"].toObject();
    EXPECT_EQ(plan["op"].toObject()["enum"].toArray(),
              (QJsonArray{"copy_to_notes", "gather_notes", "gather_reminders", "archive_finished", "merge_notes"}));
    EXPECT_EQ(plan["ids"].toObject(),
              (QJsonObject{{"type", "array"},
                           {"items", QJsonObject{{"type", "string"}}},
                           {"maxItems", 500},
                           {"description", "The items (optional for archive_finished and merge_notes: all of them)"}}));
    // The text holds an ellipsis character outside Latin-1, so it is a QStringLiteral where the
    // others are QLatin1String.
    EXPECT_EQ(toolNamed("add_to_project")["inputSchema"].toObject()["properties"].toObject()["ids"].toObject()
                  ["description"].toString(),
              QStringLiteral("Ids from search, or link:https://… for a web page"));
}

TEST(AgentCatalogue, NoToolSends)
{
    for (const QJsonValue &entry : Agent::tools()) {
        const QString name = entry.toObject()["name"].toString();
        // The name is searched for parts, so one like resend_note would fail as well.
        EXPECT_FALSE(name.contains("send") || name.contains("message") || name.contains("reply")) << qPrintable(name);
    }
}

TEST(AgentConstants, HaveTheirFixedValues)
{
    // An edit to the instructions that changes their length has to change this number too.
    EXPECT_EQ(Agent::instructions.size(), 649);
    EXPECT_TRUE(Agent::instructions.endsWith("you can't run a plan yourself."));
    EXPECT_EQ(Agent::protocolVersions(), QStringList({"2024-11-05", "2025-03-26", "2025-06-18", "2025-11-25"}));
    EXPECT_EQ(Agent::writable(), (QSet<Source>{Source::calendar, Source::reminders, Source::notes, Source::textedit}));
    EXPECT_EQ(Agent::writesPerHour, 20);
}

TEST(AgentConstants, WriteToolsNameTheirApp)
{
    // The match is exact in case. create_project adds something but belongs to no app, so it has
    // none here.
    const QList<std::pair<QString, std::optional<Source>>> cases{
        {"add_reminder", Source::reminders}, {"add_event", Source::calendar}, {"add_note", Source::notes},
        {"add_text_file", Source::textedit}, {"ADD_EVENT", std::nullopt},     {"search", std::nullopt},
        {"create_project", std::nullopt},    {"", std::nullopt},
    };
    for (const auto &[tool, app] : cases)
        EXPECT_EQ(Agent::writes(tool), app) << qPrintable(tool);
}

TEST(AgentConstants, SocketPathLiesInTheSupportFolder)
{
    EXPECT_EQ(Agent::socketPath(false), QuilloryPaths::support() + "/agent.sock");
    EXPECT_EQ(Agent::socketPath(true), QuilloryPaths::support() + "/agent-demo.sock");
    // Asking for the path must not create the folder; the check holds only if nothing earlier in
    // the same process has made it.
    EXPECT_FALSE(QFileInfo::exists(QuilloryPaths::support()));
}

TEST(AgentConstants, OutsideNamesCannotPassForTheUsersOwnEntries)
{
    // Names are compared without regard to case or surplus spaces but shown as given, so the
    // trailing space of the Siri row stays in front of " (agent)" and makes two. Only a whole name
    // counts: "Young" is left alone. An empty name becomes "Agent".
    const QList<std::pair<QString, QString>> cases{
        {"", "Agent"},
        {"Claude Code", "Claude Code"},
        {"Ask", "Ask (agent)"},
        {"ask", "ask (agent)"},
        {" Siri  and Shortcuts ", " Siri  and Shortcuts  (agent)"},
        {"You", "You (agent)"},
        {"Young", "Young"},
    };
    for (const auto &[name, shown] : cases)
        EXPECT_EQ(Agent::outsideName(name), shown) << qPrintable(name);
}
} // namespace QUILLORY_UNITY_ID
