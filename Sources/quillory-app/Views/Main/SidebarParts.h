#pragma once

#include "Views/Sidebar/Sidebar.h"

class AppModel;

namespace SidebarParts {

// The sidebar's parts as the model serves them, for the window and whoever reads the sidebar.
Sidebar::Parts of(AppModel &model);

} // namespace SidebarParts
