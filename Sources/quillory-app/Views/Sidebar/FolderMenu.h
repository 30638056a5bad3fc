#pragma once

#include "Model/SideSection.h"
#include "Views/Parts/MenuEntry.h"

#include <QPointer>

class SideLayouts;

// The context menu of a folder row: open or close it, rename it, make a folder inside it, move
// it, or take it away while keeping what it holds.
class FolderMenu {
public:
    FolderMenu(SideLayouts &sidebar, SideSection section, QString key);

    QList<MenuEntry> entries() const;

private:
    QPointer<SideLayouts> sidebar;
    SideSection section;
    QString key;
};
