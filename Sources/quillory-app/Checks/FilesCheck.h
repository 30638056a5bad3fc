#pragma once

#include "MainTask.h"

class AppModel;

// The files check of --files-check with --demo: the Finder files, one file that iCloud Drive
// and Finder both report shown once, Finder tags read, added and taken off without a file
// written, Show in Finder, Open and Show in Maps recorded, and the places that give a Maps
// link. It prints one line per assertion, then the summary, and ends the process.
namespace FilesCheck {

MainTask run(AppModel &model);

}
