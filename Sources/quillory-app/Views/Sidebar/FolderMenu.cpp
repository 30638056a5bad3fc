/*
 * Builds the entries of a folder's menu as closures over the sidebar model. Opening, closing and
 * removing act on the model directly, while renaming and adding a folder only set a prompt there
 * for other code to show.
 */
#include "Views/Sidebar/FolderMenu.h"

#include "Model/SideLayouts.h"
#include "Views/Sidebar/SideMoveMenu.h"
#include "Views/Sidebar/SidebarTexts.h"

FolderMenu::FolderMenu(SideLayouts &sidebar, SideSection section, QString key) : sidebar(&sidebar), section(section), key(std::move(key)) {}

QList<MenuEntry> FolderMenu::entries() const
{
    if (!sidebar)
        return {};
    // The closures hold copies and a guarded pointer, not this menu, so they can run after the
    // FolderMenu is gone and do nothing once the model is.
    const QPointer<SideLayouts> to = sidebar;
    const SideSection section = this->section;
    const QString key = this->key;
    const std::optional<SideLayout::Folder> folder = sidebar->sideLayout(section).folder(key);
    // A folder without a record counts as open.
    const bool open = !folder || folder->open;
    // Rename fills the first argument with the folder's key, a new folder inside it the second;
    // the other stays empty.
    auto prompting = [to, section](std::optional<QString> renaming, std::optional<QString> inside) {
        return [to, section, renaming, inside] {
            if (!to)
                return;
            FolderPrompt prompt;
            prompt.section = section;
            prompt.renaming = renaming;
            prompt.inside = inside;
            to->setFolderPrompt(prompt);
        };
    };
    return {
        MenuEntry::item(open ? SidebarTexts::closeFolder() : SidebarTexts::openFolder(),
                        [to, section, key, open] {
                            // Uses the state read when the entries were built, so the click does
                            // what its label said.
                            if (to)
                                to->setFolderOpen(section, key, !open);
                        }),
        MenuEntry::separator(),
        MenuEntry::item(SidebarTexts::rename(), prompting(key, std::nullopt)),
        MenuEntry::item(SidebarTexts::newFolderInside(), prompting(std::nullopt, key)),
        SideMoveMenu(*sidebar, section, key).entry(),
        MenuEntry::separator(),
        MenuEntry::item(SidebarTexts::removeFolder(),
                        [to, section, key] {
                            if (to)
                                to->editSide(section, [&](SideLayout &layout, const QStringList &all) { layout.removeFolder(key, all); });
                        }),
    };
}
