// The application's reply on the agent socket, as the bridge frames and reads it: the stream is
// cut into lines and each line read as a reply, which must read as a JSON reader reads it; a
// text kept as the reply wrote it must be exactly how the bridge writes that text.
#include "FuzzTarget.h"

#include "Agent/LineBuffer.h"
#include "AgentLink.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

void check(const QByteArray &line)
{
    const auto outcome = AgentLink::reply(line);
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (outcome.has_value() != document.isObject())
        abort();
    if (!outcome)
        return;
    const QJsonObject object = document.object();
    if (outcome->text != object.value(QLatin1String("text")).toString()
        || outcome->error != object.value(QLatin1String("error")).toBool())
        abort();
    if (!outcome->written.isEmpty()
        && QJsonDocument(QJsonArray{outcome->text}).toJson(QJsonDocument::Compact) != "[\"" + outcome->written + "\"]")
        abort();
}

} // namespace

QUILLORY_FUZZ_TARGET(AgentReply)
{
    LineBuffer pending;
    pending.append(input);
    while (const auto line = pending.takeLine())
        check(*line);
    check(input);
}
