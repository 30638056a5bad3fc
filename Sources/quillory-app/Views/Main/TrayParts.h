#pragma once

#include "Views/Panel/MenuBarPanel.h"

class AppModel;

// The tray panel's parts from the model, for the tray's own panel and the panel card alike.
MenuBarPanel::Parts trayParts(AppModel &model);
