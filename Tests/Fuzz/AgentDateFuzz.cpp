// The dates agents write into add_reminder and add_event.
#include "FuzzTarget.h"

#include "Agent/Agent.h"

#include <QTimeZone>

QUILLORY_FUZZ_TARGET(AgentDate)
{
    static const QTimeZone zone("America/New_York");
    Agent::parseDate(Fuzz::text(input), zone);
    Agent::parseDate(Fuzz::text(input), QTimeZone::utc());
}
