/*
 * Builds the JSON list of tools offered to agents, each with its name, texts, input schema and
 * behaviour hints. Small helpers make the schema fragments, tool() assembles one entry from them,
 * and Agent::tools() lists the entries. Agent::toolNames() reads the names back out of that list,
 * so the two can't drift apart. Apart from that cached set of names nothing is kept between calls:
 * tools() builds a fresh array each time.
 */
#include "Agent.h"

#include <QJsonObject>

// The tool catalogue. Bounds, defaults and optional markers in the schemas are promises to
// the agent that the tool handlers keep; the catalogue itself checks nothing.

namespace {

using Property = std::pair<QString, QJsonObject>;

// Takes shape by value, so the caller's object is unchanged. An empty description adds no key,
// rather than an empty text the agent would have to read.
QJsonObject described(QJsonObject shape, const QString &description)
{
    if (!description.isEmpty())
        shape.insert(QStringLiteral("description"), description);
    return shape;
}

QJsonObject text(const QString &description = QString())
{
    return described({{QStringLiteral("type"), QStringLiteral("string")}}, description);
}

// The allowed values are taken from SourceInfo::allCases(), so a source added there shows up in
// the schema without a change here. Sources are listed whether or not they are connected, since
// nothing here looks at the user's settings.
QJsonObject appKey()
{
    QJsonArray keys;
    for (const Source source : SourceInfo::allCases())
        keys.append(rawValue(source));
    return {{QStringLiteral("type"), QStringLiteral("string")}, {QStringLiteral("enum"), keys}};
}

// The description sits on the array and the enum on its items, so each element is limited to a
// known app key.
QJsonObject appKeys(const QString &description)
{
    return described({{QStringLiteral("type"), QStringLiteral("array")}, {QStringLiteral("items"), appKey()}},
                     description);
}

// The cap of 500 counts elements, duplicates included, and applies to both users of this shape,
// add_to_project and draft_plan. An empty list fits the schema as well.
QJsonObject ids(const QString &description)
{
    return described({{QStringLiteral("type"), QStringLiteral("array")},
                      {QStringLiteral("items"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}}},
                      {QStringLiteral("maxItems"), 500}},
                     description);
}

// Both ends are inclusive: a maximum of 50 admits 1 to 50, and agenda's 14 admits 1 to 14, while
// zero and negative numbers fall outside. The default is told in the description text alone, as no
// default key is written.
QJsonObject count(int maximum, const QString &description)
{
    return described({{QStringLiteral("type"), QStringLiteral("integer")},
                      {QStringLiteral("minimum"), 1},
                      {QStringLiteral("maximum"), maximum}},
                     description);
}

// These names are repeated in the descriptions of draft_plan and its properties, so adding or
// renaming one means editing those texts too.
QJsonObject planOp()
{
    return {{QStringLiteral("type"), QStringLiteral("string")},
            {QStringLiteral("enum"),
             QJsonArray{QStringLiteral("copy_to_notes"), QStringLiteral("gather_notes"), QStringLiteral("gather_reminders"),
                        QStringLiteral("archive_finished"), QStringLiteral("merge_notes")}}};
}

enum class Kind { read, write };

// Assembles one catalogue entry. properties and required are separate lists that nothing compares,
// so a name in required has to be spelled exactly as its key in properties. For search, properties
// has query, apps and limit while required has query alone, which leaves the other two optional.
QJsonObject tool(const QString &name, const QString &title, const QString &description, Kind kind,
                 const QList<Property> &properties = {}, const QStringList &required = {})
{
    QJsonObject annotations;
    if (kind == Kind::read) {
        annotations = {{QStringLiteral("readOnlyHint"), true}, {QStringLiteral("openWorldHint"), false}};
    } else {
        // Under the Model Context Protocol a missing destructiveHint or openWorldHint counts as
        // true, so both are spelled out as false. Each Kind::write tool gets these same hints, so
        // a tool that overwrites or deletes would need a kind of its own.
        annotations = {{QStringLiteral("readOnlyHint"), false},
                       {QStringLiteral("destructiveHint"), false},
                       {QStringLiteral("idempotentHint"), false},
                       {QStringLiteral("openWorldHint"), false}};
    }
    annotations.insert(QStringLiteral("title"), title);

    // A QJsonObject keeps its keys sorted, so the order of properties doesn't reach the agent, and
    // a repeated key would replace the earlier shape. With no properties this stays an empty
    // object, as for status.
    QJsonObject shapes;
    for (const auto &[key, shape] : properties)
        shapes.insert(key, shape);
    // With additionalProperties false, an argument not listed in properties breaks the schema, so
    // a misspelled name can be told from one left out.
    QJsonObject schema{{QStringLiteral("type"), QStringLiteral("object")},
                       {QStringLiteral("properties"), shapes},
                       {QStringLiteral("additionalProperties"), false}};
    // The key is left out when nothing is required, as for agenda, whose date and days are both
    // optional.
    if (!required.isEmpty())
        schema.insert(QStringLiteral("required"), QJsonArray::fromStringList(required));

    return {{QStringLiteral("name"), name},
            {QStringLiteral("title"), title},
            {QStringLiteral("description"), description},
            {QStringLiteral("inputSchema"), schema},
            {QStringLiteral("annotations"), annotations}};
}

} // namespace

// Kind::write also covers tools that draft or make something without changing an app, such as
// create_project and draft_plan. In draft_plan op alone is required: which of ids, folder, list
// and project go with which op is told in the descriptions, because the schema doesn't tie them
// together.
QJsonArray Agent::tools()
{
    const QString projectId = QStringLiteral("A project id from list_projects");
    const QString byDefault = QStringLiteral("Default 20");
    return {
        tool(QStringLiteral("status"), QStringLiteral("What Quillory holds"),
             QStringLiteral("Which apps are connected, how many items each has, and whether you may read or also add to "
                            "each."),
             Kind::read),
        tool(QStringLiteral("search"), QStringLiteral("Search everything"),
             QStringLiteral("Search every connected app at once: events, reminders, people, notes, mail, messages, "
                            "saves, documents. Returns ids for get_item."),
             Kind::read,
             {{QStringLiteral("query"), text(QStringLiteral("Words to find"))},
              {QStringLiteral("apps"), appKeys(QStringLiteral("Only these apps (optional)"))},
              {QStringLiteral("limit"), count(50, byDefault)}},
             {QStringLiteral("query")}),
        tool(QStringLiteral("get_item"), QStringLiteral("Read one item"),
             QStringLiteral("The full item: a note's text, a message, an event's details, a person's phones and "
                            "emails."),
             Kind::read, {{QStringLiteral("id"), text(QStringLiteral("An id from search, recent, agenda or person"))}},
             {QStringLiteral("id")}),
        tool(QStringLiteral("recent"), QStringLiteral("Newest in one app"),
             QStringLiteral("The newest items from one app, newest first."), Kind::read,
             {{QStringLiteral("app"), appKey()}, {QStringLiteral("limit"), count(50, byDefault)}},
             {QStringLiteral("app")}),
        tool(QStringLiteral("agenda"), QStringLiteral("Agenda"),
             QStringLiteral("Events and reminders due, day by day, in the user's time zone."), Kind::read,
             {{QStringLiteral("date"), text(QStringLiteral("today, tomorrow or YYYY-MM-DD (default today)"))},
              {QStringLiteral("days"), count(14, QStringLiteral("How many days (default 1)"))}}),
        tool(QStringLiteral("person"), QStringLiteral("Everything with one person"),
             QStringLiteral("Find a contact by name, then everything tied to their phones and emails across apps."),
             Kind::read, {{QStringLiteral("name"), text()}}, {QStringLiteral("name")}),
        tool(QStringLiteral("add_reminder"), QStringLiteral("Add a reminder"),
             QStringLiteral("Adds a reminder to the user's default Reminders list."), Kind::write,
             {{QStringLiteral("title"), text()},
              {QStringLiteral("due"), text(QStringLiteral("YYYY-MM-DD, or YYYY-MM-DDTHH:MM for a time (optional)"))},
              {QStringLiteral("notes"), text()}},
             {QStringLiteral("title")}),
        tool(QStringLiteral("add_event"), QStringLiteral("Add an event"),
             QStringLiteral("Adds an event to the user's default calendar."), Kind::write,
             {{QStringLiteral("title"), text()},
              {QStringLiteral("start"), text(QStringLiteral("YYYY-MM-DDTHH:MM, or YYYY-MM-DD for all day"))},
              {QStringLiteral("end"), text(QStringLiteral("Same form as start (default one hour later)"))},
              {QStringLiteral("notes"), text()}},
             {QStringLiteral("title"), QStringLiteral("start")}),
        tool(QStringLiteral("add_note"), QStringLiteral("Add a note"),
             QStringLiteral("Adds a note to Notes. The title becomes its first line."), Kind::write,
             {{QStringLiteral("title"), text()}, {QStringLiteral("body"), text(QStringLiteral("Plain text (optional)"))}},
             {QStringLiteral("title")}),
        tool(QStringLiteral("add_text_file"), QStringLiteral("Add a text file"),
             QStringLiteral("Saves a plain text file to TextEdit's iCloud folder. Never replaces a file."), Kind::write,
             {{QStringLiteral("name"), text(QStringLiteral("File name, without .txt"))}, {QStringLiteral("text"), text()}},
             {QStringLiteral("name"), QStringLiteral("text")}),
        tool(QStringLiteral("list_projects"), QStringLiteral("Projects"),
             QStringLiteral("The user's projects: named groups of items from any app. Items stay in their own apps."),
             Kind::read),
        tool(QStringLiteral("get_project"), QStringLiteral("Read one project"),
             QStringLiteral("A project's items, with ids for get_item."), Kind::read,
             {{QStringLiteral("id"), text(projectId)}}, {QStringLiteral("id")}),
        tool(QStringLiteral("create_project"), QStringLiteral("Make a project"),
             QStringLiteral("Makes a new, empty project. Nothing in any app changes."), Kind::write,
             {{QStringLiteral("name"), text()}}, {QStringLiteral("name")}),
        tool(QStringLiteral("add_to_project"), QStringLiteral("Add to a project"),
             QStringLiteral("Drafts a plan adding items to a project. The user taps Run on it unless they let small "
                            "jobs run on their own. Items stay in their own apps."),
             Kind::write,
             {{QStringLiteral("project"), text(projectId)},
              {QStringLiteral("ids"), ids(QStringLiteral("Ids from search, or link:https://… for a web page"))}},
             {QStringLiteral("project"), QStringLiteral("ids")}),
        tool(QStringLiteral("draft_plan"), QStringLiteral("Draft a cleanup"),
             QStringLiteral("Drafts a cleanup plan for the user to review. copy_to_notes: stickies or text files copied "
                            "into a Notes folder, checked word for word. gather_notes: notes moved into one folder. "
                            "gather_reminders: reminders moved into one list. archive_finished: finished reminders "
                            "moved to an Archive list. merge_notes: notes with the same title merged into the newest, "
                            "the others archived. Nothing is deleted, and the whole plan can be undone."),
             Kind::write,
             {{QStringLiteral("op"), planOp()},
              {QStringLiteral("ids"),
               ids(QStringLiteral("The items (optional for archive_finished and merge_notes: all of them)"))},
              {QStringLiteral("folder"), text(QStringLiteral("The Notes folder, for copy_to_notes and gather_notes"))},
              {QStringLiteral("list"), text(QStringLiteral("The Reminders list, for gather_reminders"))},
              {QStringLiteral("project"),
               text(QStringLiteral("gather_notes or gather_reminders: a project id, to gather its notes or reminders "
                                   "under its name"))}},
             {QStringLiteral("op")}),
        tool(QStringLiteral("list_plans"), QStringLiteral("Plans"),
             QStringLiteral("Plans waiting for the user and what ran lately, step by step."), Kind::read),
    };
}

// The set is built on the first call and kept for the life of the program, so the returned
// reference stays valid. It holds the name of each tool in the catalogue, including those for apps
// the user hasn't connected.
const QSet<QString> &Agent::toolNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> made;
        for (const QJsonValue &tool : tools())
            made.insert(tool.toObject().value(QLatin1String("name")).toString());
        return made;
    }();
    return names;
}
