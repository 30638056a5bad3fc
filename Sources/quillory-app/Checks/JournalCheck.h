#pragma once

#include "MainTask.h"

class AppModel;

// The Journal check of --journal-check with --demo: Journal as a destination of the add line
// that is written to and never read. It prints one line per assertion, then its own summary,
// and ends the process.
namespace JournalCheck {

MainTask run(AppModel &model);

}
