#pragma once

#include "Views/Hide/QuickHideController.h"
#include "Views/Panel/MenuBarPanel.h"

class AppModel;

// The tray panel's parts from the model, for the tray's own panel and the panel card alike.
MenuBarPanel::Parts trayParts(AppModel &model);
// What quick hide reads and changes of the model.
QuickHide::Controller::Parts hideParts(AppModel &model);
