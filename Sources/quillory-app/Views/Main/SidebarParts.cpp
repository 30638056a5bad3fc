#include "Views/Main/SidebarParts.h"

#include "Model/AppModel.h"

namespace SidebarParts {

Sidebar::Parts of(AppModel &model)
{
    return {.days = model.days(),
            .plans = model.planRunner(),
            .sources = model.sources(),
            .items = model.items(),
            .sidebar = model.sidebar(),
            .projects = model.projectBook(),
            .privacy = model.privacy(),
            .home = model.home(),
            .navigation = model.navigation(),
            .actions = model.actions(),
            .tasks = model.tasks(),
            .control = model.control(),
            .changes = model.changes()};
}

} // namespace SidebarParts
