#pragma once

#include "MainTask.h"

class AppModel;

// The send check of --send-check with --demo: the Inbox's reply line typed into and sent with
// Return through the main window, as a user does, in a one-to-one chat, with blanks only, in a
// group chat and on the way to another chat; a missed call with no line; no agent tool that
// sends. It prints one line per assertion, then the summary, and ends the process.
namespace SendCheck {

MainTask run(AppModel &model);

}
