#pragma once

#include "MainTask.h"

class AppModel;

// The review check of --review-check with --demo: the edge cases of time blocks and of Undo
// and Redo a user meets in review. Hours given in quick succession and around Calendar reads,
// Calendar off and on again, Undo straight after renaming a mirrored project, the blocked
// line's Undo, Redo after the reminder or project behind it went, a drop of several files, an
// agent's project taken back, the "Not this" mark, rows their app let go of and the Home card
// drag. It works through the app model and the window's undo manager only, prints one line per
// assertion, puts the demo back, prints the summary and ends the process.
namespace ReviewCheck {

MainTask run(AppModel &model);

}
