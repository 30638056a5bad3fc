#include "Views/Sidebar/FolderRow.h"

#include "Model/AppModel.h"
#include "Views/Sidebar/FolderMenu.h"
#include "Views/Sidebar/SidebarTexts.h"

FolderRow::FolderRow(AppModel &model, SideSection section, SideLayout::Row row) : model(&model), section(section), row(std::move(row)) {}

QString FolderRow::title() const
{
    const std::optional<SideLayout::Folder> folder = model ? model->sideLayout(section).folder(row.key) : std::nullopt;
    return folder ? folder->name : SidebarTexts::folder();
}

bool FolderRow::open() const
{
    const std::optional<SideLayout::Folder> folder = model ? model->sideLayout(section).folder(row.key) : std::nullopt;
    return !folder || folder->open;
}

QString FolderRow::chevronHelp() const
{
    return open() ? SidebarTexts::closeFolderHelp() : SidebarTexts::openFolderHelp();
}

void FolderRow::toggle() const
{
    if (model)
        model->setFolderOpen(section, row.key, !open());
}

QList<MenuEntry> FolderRow::menu() const
{
    return model ? FolderMenu(*model, section, row.key).entries() : QList<MenuEntry>();
}
