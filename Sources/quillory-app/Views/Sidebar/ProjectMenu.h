#pragma once

#include "Index/Project.h"
#include "Model/Item.h"
#include "Views/Parts/MenuEntry.h"

#include <QPointer>

class PlanRunner;
class PrivacyGate;
class ProjectBook;
class SideLayouts;
class TaskQueue;

// The one menu of a project, worked out from the model each time it shows: the sidebar row's
// context menu (inPage no), and the project page's "More" menu (inPage yes), which leaves out the
// two Safari entries and the move into a sidebar folder.
class ProjectMenu {
public:
    struct Parts {
        ProjectBook &projects;
        SideLayouts &sidebar;
        PlanRunner &plans;
        PrivacyGate &privacy;
        // Runs the entries' writes to their end after the menu has closed.
        TaskQueue &tasks;
    };

    ProjectMenu(const Parts &parts, Project project, bool inPage);

    QList<MenuEntry> entries() const;

    // The members the gather entries move: unlocked notes outside the project's folder, and
    // reminders outside its list and the archive; names compared exactly.
    QList<Item> noteCandidates() const;
    QList<Item> reminderCandidates() const;

private:
    QPointer<ProjectBook> book;
    SideLayouts &sidebar;
    QPointer<PlanRunner> plans;
    PrivacyGate &privacy;
    QPointer<TaskQueue> tasks;
    Project project;
    bool inPage;
};
