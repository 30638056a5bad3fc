// The application's reply on the agent socket, as the bridge frames and reads it: the stream is
// cut into lines and each line read as a reply.
#include "FuzzTarget.h"

#include "Agent/LineBuffer.h"
#include "AgentLink.h"

QUILLORY_FUZZ_TARGET(AgentReply)
{
    LineBuffer pending;
    pending.append(input);
    while (const auto line = pending.takeLine())
        AgentLink::reply(*line);
    AgentLink::reply(input);
}
