#pragma once

#include "MainTask.h"

class AppModel;

// The mail check of --mail-check with --demo: the demo email in the Inbox, Reply and Reply All
// recorded and nothing sent, no Reply for a note, Open in Mail recorded, the Mail script's
// arguments only for a real Mail id, the new-email fallback and no agent tool that sends. It
// prints one line per assertion, then the summary, and ends the process.
namespace MailCheck {

MainTask run(AppModel &model);

}
