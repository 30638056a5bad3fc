#pragma once

// A demo model with agent connect on, in a folder of the scratch home, made on first use: the
// desk the desk targets talk to.
#include "AgentServer/AgentDesk.h"

namespace FuzzDesk {
AgentDesk &desk();
}
