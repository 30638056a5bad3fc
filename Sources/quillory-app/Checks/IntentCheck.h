#pragma once

#include "MainTask.h"

class AppModel;

// The intent check of --intent-check with --demo: the day, three adds, the item lookups, then
// the same doors with an app read only, an app closed, quick hide on and Siri and Shortcuts off,
// all through the intents and the agent desk. It prints one line per assertion, then the
// summary, and ends the process.
namespace IntentCheck {

MainTask run(AppModel &model);

}
