#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// One request line from the bridge, read once where it arrives: the socket names the agent
// from it and the desk answers it.
struct AgentRequest {
    // The line as received, without its line feed.
    QByteArray line;
    // "tool" when the line is a JSON object whose "tool" is a text; none makes it unreadable.
    std::optional<QString> tool;
    // "args" when it is an object, else empty.
    QJsonObject args;
    // "agent" as sent; empty when missing or not a text.
    QString agent;

    static AgentRequest read(QByteArray line);
};

// The tools' own arguments.
namespace AgentArgs {

// The text argument `key`; empty when it is missing or not a text.
QString text(const QJsonObject &args, const QString &key);

} // namespace AgentArgs
