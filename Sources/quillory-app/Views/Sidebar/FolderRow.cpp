/*
 * Answers what one folder row shows by looking the folder up in its section's layout on each call,
 * so a rename or a toggle shows at the next read. For the name and the open state, a sidebar that
 * is gone counts like a missing folder.
 */
#include "Views/Sidebar/FolderRow.h"

#include "Model/SideLayouts.h"
#include "Views/Sidebar/FolderMenu.h"
#include "Views/Sidebar/SidebarTexts.h"

FolderRow::FolderRow(SideLayouts &sidebar, SideSection section, SideLayout::Row row) : sidebar(&sidebar), section(section), row(std::move(row)) {}

QString FolderRow::title() const
{
    const std::optional<SideLayout::Folder> folder = sidebar ? sidebar->sideLayout(section).folder(row.key) : std::nullopt;
    return folder ? folder->name : SidebarTexts::folder();
}

bool FolderRow::open() const
{
    const std::optional<SideLayout::Folder> folder = sidebar ? sidebar->sideLayout(section).folder(row.key) : std::nullopt;
    return !folder || folder->open;
}

QString FolderRow::chevronHelp() const
{
    return open() ? SidebarTexts::closeFolderHelp() : SidebarTexts::openFolderHelp();
}

void FolderRow::toggle() const
{
    // The new state is the opposite of what the layout says at the click, not when the row was
    // drawn.
    if (sidebar)
        sidebar->setFolderOpen(section, row.key, !open());
}

QList<MenuEntry> FolderRow::menu() const
{
    return sidebar ? FolderMenu(*sidebar, section, row.key).entries() : QList<MenuEntry>();
}
