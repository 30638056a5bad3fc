/*
 * Each message line becomes at most one answer line: handle parses it, drops what has no usable
 * id, and picks a branch by method name. Answers are built by result or failure, which both
 * serialize through write. The one state kept between messages is the agent name, which initialize
 * sets and callTool passes on, so a client that calls a tool without initializing runs under the
 * default name.
 */
#include "McpServer.h"

#include "Agent/Agent.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstring>

namespace {

QByteArray write(const QJsonObject &answer)
{
    // "/" stays unescaped: the compact writer leaves it alone.
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

QByteArray result(const QJsonValue &id, const QJsonObject &value)
{
    return write({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("id"), id},
                  {QStringLiteral("result"), value}});
}

QByteArray failure(const QJsonValue &id, int code, const QString &message)
{
    return write({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                  {QStringLiteral("id"), id},
                  {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}});
}

} // namespace

McpServer::McpServer(Call call, QString version) : call(std::move(call)), version(std::move(version)) {}

QByteArray McpServer::parseError()
{
    // The id is null because none could be read from the line. The line loop also sends this
    // answer for an over-long line.
    return failure(QJsonValue(QJsonValue::Null), -32700, QStringLiteral("Parse error"));
}

QString McpServer::label(const QString &clientName)
{
    const QString lower = clientName.toLower();
    QString name = clientName;
    if (lower == QLatin1String("claude-ai") || lower == QLatin1String("claude") || lower == QLatin1String("claude desktop"))
        name = QStringLiteral("Claude");
    else if (lower == QLatin1String("claude-code"))
        name = QStringLiteral("Claude Code");
    // Case is ignored only for matching: "Claude-Code" becomes "Claude Code", while an unmatched
    // name goes on in its original spelling.
    return Agent::outsideName(name);
}

std::optional<QByteArray> McpServer::handle(const QByteArray &line)
{
    if (line.isEmpty())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(line);
    // A top-level array is valid JSON but not an object, so a JSON-RPC batch gets this single
    // parse error too.
    if (!document.isObject())
        return parseError();
    const QJsonObject message = document.object();
    const QString method = message.value(QLatin1String("method")).toString();
    const QJsonValue id = message.value(QLatin1String("id"));
    // This comes before the dispatch, so an initialize without an id has no effect on the agent
    // name. A null id is treated like a missing one.
    if (id.isUndefined() || id.isNull())
        return std::nullopt;
    // Missing or non-object params become an empty object, leaving each method to deal with absent
    // values.
    const QJsonObject params = message.value(QLatin1String("params")).toObject();

    if (method == QLatin1String("initialize"))
        return initialize(id, params);
    if (method == QLatin1String("ping"))
        return result(id, {});
    if (method == QLatin1String("tools/list"))
        return result(id, {{QStringLiteral("tools"), Agent::tools()}});
    if (method == QLatin1String("tools/call"))
        return callTool(id, params);
    if (method == QLatin1String("resources/list"))
        return result(id, {{QStringLiteral("resources"), QJsonArray()}});
    if (method == QLatin1String("prompts/list"))
        return result(id, {{QStringLiteral("prompts"), QJsonArray()}});
    return failure(id, -32601, QStringLiteral("Method not found: ") + method);
}

QByteArray McpServer::initialize(const QJsonValue &id, const QJsonObject &params)
{
    agent = label(params.value(QLatin1String("clientInfo")).toObject().value(QLatin1String("name")).toString());
    const QJsonValue asked = params.value(QLatin1String("protocolVersion"));
    const QStringList versions = Agent::protocolVersions();
    // A version that is missing, not a string or not in the list falls back to the third entry, so
    // the list must keep at least three and their order matters.
    const QString chosen = asked.isString() && versions.contains(asked.toString()) ? asked.toString() : versions.at(2);
    return result(id, {{QStringLiteral("protocolVersion"), chosen},
                       {QStringLiteral("capabilities"),
                        QJsonObject{{QStringLiteral("tools"), QJsonObject{{QStringLiteral("listChanged"), false}}}}},
                       {QStringLiteral("serverInfo"),
                        QJsonObject{{QStringLiteral("name"), Agent::serverName},
                                    {QStringLiteral("title"), QStringLiteral("Quillory")},
                                    {QStringLiteral("version"), version}}},
                       {QStringLiteral("instructions"), Agent::instructions}});
}

QByteArray McpServer::callTool(const QJsonValue &id, const QJsonObject &params)
{
    const QJsonValue name = params.value(QLatin1String("name"));
    if (!name.isString())
        return failure(id, -32602, QStringLiteral("Missing tool name"));
    const QString tool = name.toString();
    // An unknown tool is a protocol error and never reaches the link; a tool that fails comes back
    // as a normal result with isError true.
    if (!Agent::toolNames().contains(tool))
        return failure(id, -32602, QStringLiteral("Unknown tool: ") + tool);
    const AgentLink::Outcome outcome = call(tool, params.value(QLatin1String("arguments")).toObject(), agent);
    // An empty written means the reply was read the long way or its text is empty; then the JSON
    // writer escapes the text itself.
    const bool spliced = !outcome.written.isEmpty();
    const QJsonObject content{{QStringLiteral("type"), QStringLiteral("text")},
                              {QStringLiteral("text"), spliced ? QString() : outcome.text}};
    QByteArray answer = result(id, {{QStringLiteral("content"), QJsonArray{content}}, {QStringLiteral("isError"), outcome.error}});
    if (spliced) {
        // The text as the reply already wrote it goes between the quotes left empty for it:
        // the last such slot, as only the id, written before it, could hold another.
        static const QByteArray slot = QByteArrayLiteral(R"({"text":"","type":"text"})");
        // QJsonObject writes keys sorted, so "text" precedes "type" and the slot matches exactly.
        // The insertion point is 9 bytes into it, just past the opening quote. The inserted bytes
        // are already escaped and must not be escaped again.
        answer.insert(answer.lastIndexOf(slot) + qsizetype(std::strlen(R"({"text":")")), outcome.written);
    }
    return answer;
}
