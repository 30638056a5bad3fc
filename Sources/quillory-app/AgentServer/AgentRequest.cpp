/*
 * Turns one JSON line into a request without throwing on bad input: a part that is missing or of
 * the wrong type keeps its empty default.
 */
#include "AgentServer/AgentRequest.h"

#include <QJsonDocument>

AgentRequest AgentRequest::read(QByteArray line)
{
    AgentRequest request;
    QJsonParseError parsing;
    const QJsonDocument document = QJsonDocument::fromJson(line, &parsing);
    request.line = std::move(line);
    if (parsing.error != QJsonParseError::NoError || !document.isObject())
        return request;
    const QJsonObject object = document.object();
    const QJsonValue agent = object.value(QLatin1String("agent"));
    // Taken before the tool is checked, so a request without a usable tool still carries the
    // agent's name.
    if (agent.isString())
        request.agent = agent.toString();
    const QJsonValue tool = object.value(QLatin1String("tool"));
    if (!tool.isString())
        return request;
    request.tool = tool.toString();
    request.args = object.value(QLatin1String("args")).toObject();
    return request;
}

QString AgentArgs::text(const QJsonObject &args, const QString &key)
{
    const QJsonValue value = args.value(key);
    return value.isString() ? value.toString() : QString();
}
