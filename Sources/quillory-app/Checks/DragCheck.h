#pragma once

#include "MainTask.h"

class AppModel;

// The drag check of --drag-check with --demo: a demo chat and a web page dropped into the Japan
// trip project, the drop targets of the window, Command-Z and Redo through the Edit menu, undo of
// project edits made directly, a reminder dropped on tomorrow given an hour and that hour undone,
// the demo put back, and a guard that nobody typed or clicked while the check's keys ran. It
// prints one line per assertion, then the summary, and ends the process.
namespace DragCheck {

MainTask run(AppModel &model);

}
