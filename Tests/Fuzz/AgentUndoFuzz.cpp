// The undo token of an agent log entry, as it comes back from the index, taken back by the
// desk of the demo model.
#include "FuzzDesk.h"
#include "FuzzTarget.h"

#include "TestLoop.h"

QUILLORY_FUZZ_TARGET(AgentUndo)
{
    static int serial = 0;
    const AgentAction action{QStringLiteral("fuzz-") + QString::number(++serial), Date{800000000.0}, QStringLiteral("Agent"),
                             QStringLiteral("add_note"), QStringLiteral("Added a note"), Fuzz::text(input)};
    TestLoop::awaitTask(FuzzDesk::desk().undo(action), 10000);
}
