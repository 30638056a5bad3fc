// Request lines on the agent socket, as the desk reads them: the {"tool","args","agent"} object
// and each tool's arguments through the desk's own checks, against the demo index. One request
// per line of the input.
#include "FuzzDesk.h"
#include "FuzzTarget.h"

#include "TestLoop.h"

#include <QJsonDocument>

QUILLORY_FUZZ_TARGET(DeskRequest)
{
    AgentDesk &agents = FuzzDesk::desk();
    for (const QByteArray &line : input.split('\n')) {
        const QByteArray reply = TestLoop::awaitTask(agents.answer(line), 10000);
        // Every request gets one reply line holding a JSON object.
        if (reply.contains('\n') || !QJsonDocument::fromJson(reply).isObject())
            abort();
        // The hourly budget would soon refuse every write: each request starts with it empty.
        agents.resume();
    }
}
