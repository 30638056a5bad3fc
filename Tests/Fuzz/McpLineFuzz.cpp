// One line an agent host sends the bridge (JSON-RPC 2.0), answered by the bridge's own server
// with a tool call that never leaves the process.
#include "FuzzTarget.h"

#include "McpServer.h"

#include <QJsonDocument>

QUILLORY_FUZZ_TARGET(McpLine)
{
    McpServer server([](const QString &tool, const QJsonObject &, const QString &) {
        return AgentLink::Outcome{tool, false};
    }, QStringLiteral("1.0.0"));
    // The first line may be an initialize; the rest go to the server as it stands after it.
    for (const QByteArray &line : input.split('\n')) {
        if (const auto answer = server.handle(line)) {
            // Every answer is one JSON object on one line.
            if (answer->contains('\n') || !QJsonDocument::fromJson(*answer).isObject())
                abort();
        }
    }
}
