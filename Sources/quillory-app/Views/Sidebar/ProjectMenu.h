#pragma once

#include "Index/Project.h"
#include "Model/Item.h"
#include "Views/Parts/MenuEntry.h"

#include <QPointer>

class AppModel;

// The one menu of a project, worked out from the model each time it shows: the sidebar row's
// context menu (inPage no), and the project page's "More" menu (inPage yes), which leaves out the
// two Safari entries and the move into a sidebar folder.
class ProjectMenu {
public:
    ProjectMenu(AppModel &model, Project project, bool inPage);

    QList<MenuEntry> entries() const;

    // The members the gather entries move: unlocked notes outside the project's folder, and
    // reminders outside its list and the archive; names compared exactly.
    QList<Item> noteCandidates() const;
    QList<Item> reminderCandidates() const;

private:
    QPointer<AppModel> model;
    Project project;
    bool inPage;
};
