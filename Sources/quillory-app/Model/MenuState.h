#pragma once

#include "Model/KeyMap.h"

class AppModel;

// The snapshot of the model that the menu commands read for their titles, shortcuts and
// enabled states.
struct MenuState {
    KeyMap keys;
    // Whether the on-device language model is available now; read, never watched.
    bool ask = false;
    bool hidden = false;
    bool hasApps = false;
    bool sidebar = true;
    bool arranging = false;
    bool back = false;
    bool forward = false;

    bool operator==(const MenuState &) const = default;

    static MenuState of(const AppModel &model);
};
