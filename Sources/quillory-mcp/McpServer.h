#pragma once

#include "AgentLink.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

// The MCP methods the bridge answers itself, one JSON-RPC 2.0 message at a time. Only a tool
// call goes further, through the call function, to the application.
class McpServer {
public:
    using Call = std::function<AgentLink::Outcome(const QString &tool, const QJsonObject &arguments, const QString &agent)>;

    // version: the "serverInfo" version.
    McpServer(Call call, QString version);

    // The answer line (without line feed) to one message line, or none for an empty line or a
    // notification.
    std::optional<QByteArray> handle(const QByteArray &line);

    // The name tool calls are logged under: set by the last initialize, "Agent" before.
    QString agentName() const { return agent; }

    // The agent name for an MCP client's name.
    static QString label(const QString &clientName);
    // The answer to a line that is not a JSON object.
    static QByteArray parseError();

private:
    QByteArray initialize(const QJsonValue &id, const QJsonObject &params);
    QByteArray callTool(const QJsonValue &id, const QJsonObject &params);

    Call call;
    QString version;
    QString agent = QStringLiteral("Agent");
};
