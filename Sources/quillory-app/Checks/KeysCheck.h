#pragma once

#include "MainTask.h"
#include "Model/KeyCombo.h"

#include <optional>

class AppModel;
class QWidget;

// The keyboard shortcuts check of --keys-check with --demo: every shortcut action sits in the
// menus under its current key and no key is on two items, each key does what its action
// promises, the menus follow a moved key, and the shortcut recorder of Settings keeps its rules.
namespace KeysCheck {

// Hands the combination's key press to the window at once, the way the window system does
// for a typed key; whether an enabled command took it. No combination is never taken.
bool send(QWidget *window, const std::optional<KeyCombo> &combo);

// The whole run; ends the process.
MainTask run(AppModel &model);

}
