#pragma once

#include "Model/SideLayout.h"
#include "Model/SideSection.h"
#include "Views/Parts/MenuEntry.h"

#include <QPointer>

class SideLayouts;

// The row of one folder in the sidebar: its name beside the folder symbol, the chevron that
// opens and closes it, stepped in by its depth. Read from the section's layout when drawn.
class FolderRow {
public:
    // Points per level of depth.
    static constexpr int step = 16;

    FolderRow(SideLayouts &sidebar, SideSection section, SideLayout::Row row);

    // The folder's name; "Folder" when the layout holds no such folder.
    QString title() const;
    // Open when the layout says so or holds no such folder.
    bool open() const;
    // The chevron's turn in degrees: a quarter turn while open.
    QString chevronHelp() const;
    int indent() const { return row.depth * step; }
    // The chevron's action: opens a closed folder, closes an open one.
    void toggle() const;
    QList<MenuEntry> menu() const;

private:
    QPointer<SideLayouts> sidebar;
    SideSection section;
    SideLayout::Row row;
};
