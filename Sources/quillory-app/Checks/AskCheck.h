#pragma once

#include "MainTask.h"

class AppModel;

// The Ask check of --ask-check with --demo: each --ask question put to the Ask box in turn,
// printed with the seconds it took, its answer, failure, cards and rows; with ASK_TRACE in the
// environment the box also prints what its reading tools returned. A transcript, not a test: it
// always ends the process with status 0.
namespace AskCheck {

MainTask run(AppModel &model);

}
