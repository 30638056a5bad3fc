#pragma once

#include "Model/KeyAction.h"

class QAction;
class Keys;

// The menu commands take their shortcuts from the key map.
namespace MenuKeys {

// Gives the menu action the key map's current shortcut for `key` (none when it has none),
// now and after every change of the map, for as long as both live.
void bind(QAction *action, KeyAction key, Keys &keys);

} // namespace MenuKeys
