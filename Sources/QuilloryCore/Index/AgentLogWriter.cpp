#include "Index/AgentLogWriter.h"

#include "Index/Index.h"

#include <utility>

void AgentLogWriter::write(const AgentAction &action)
{
    if (!action.undo.isEmpty()) {
        // Takes the waiting actions along, so the timer has nothing left to do.
        index.logAgent(action);
        if (flush)
            Clock::current().cancel(*std::exchange(flush, std::nullopt));
        return;
    }
    index.holdAgent(action);
    if (!flush) {
        flush = Clock::current().after(delay, this, [this] {
            flush.reset();
            index.flushAgentLog();
        });
    }
}
