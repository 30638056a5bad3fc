#pragma once

#include "Model/AppModel.h"

// Reaches what the model keeps to itself, for a test's set-up: the model as the services it
// hands its parts, so that a test can make a part of its own beside the model's.
struct ModelSeam {
    static UndoSteps &undo(AppModel &model) { return model; }
    static Notices &notices(AppModel &model) { return model; }
    static ConnectedApps &apps(AppModel &model) { return model; }
    static IndexUpkeep &upkeep(AppModel &model) { return model; }
};
