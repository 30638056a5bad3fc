#pragma once

#include "Model/SideSection.h"
#include "Views/Parts/MenuEntry.h"

#include <QPointer>

class SideLayouts;

// The "Move To" submenu of a sidebar row (a folder, a project or an app): the top level, every
// folder the row may go into, and a new folder in the row's place.
class SideMoveMenu {
public:
    SideMoveMenu(SideLayouts &sidebar, SideSection section, QString key);

    // One submenu entry.
    MenuEntry entry() const;

private:
    QPointer<SideLayouts> sidebar;
    SideSection section;
    QString key;
};
