#pragma once

#include "MainTask.h"

class AppModel;

// The stack check of --stack-check with --demo: the Stream's stacks, one opened in place and
// collapsed, a chat's photos and an email's attachments drawn, the phone's pictures of the
// chat, and the preview panel opened and closed from the file strip. It prints one line per
// assertion, then its summary, and ends the process.
namespace StackCheck {

MainTask run(AppModel &model);

}
