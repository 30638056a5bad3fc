#pragma once

#include "MainTask.h"
#include "Model/KeyCombo.h"

#include <optional>

class AppModel;
class QMenuBar;

// The keyboard shortcuts check of --keys-check with --demo: every shortcut action sits in the
// menus under its current key and no key is on two items, each key does what its action
// promises, the menus follow a moved key, and the shortcut recorder of Settings keeps its rules.
namespace KeysCheck {

// Hands the combination to the menu bar, which runs at once the item whose shortcut it is, once
// that item's menus have filled themselves in, when the item is enabled; whether an item took
// it. Like a key equivalent, it needs no window to have the keyboard. No combination is never taken.
bool send(const QMenuBar *bar, const std::optional<KeyCombo> &combo);

// The whole run; ends the process.
MainTask run(AppModel &model);

}
