#pragma once

#include "MainTask.h"

class AppModel;

// The music check of --music-check with --demo: the Saves page's tiles of apps that keep their
// own things: Brindle's tile opening the app when it is here and its web page when it is not,
// the icon the tile shows, and other tiles and links recorded, not opened. It prints one line
// per assertion, then the summary, and ends the process.
namespace MusicCheck {

MainTask run(AppModel &model);

}
