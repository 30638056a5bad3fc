/*
 * Builds the "Move To" submenu from the row's current place in its section's layout. The top level
 * and the folders share one way of moving, through editSide, while a new folder goes through the
 * folder prompt.
 */
#include "Views/Sidebar/SideMoveMenu.h"

#include "Model/SideLayouts.h"
#include "Views/Sidebar/SidebarTexts.h"

SideMoveMenu::SideMoveMenu(SideLayouts &sidebar, SideSection section, QString key) : sidebar(&sidebar), section(section), key(std::move(key)) {}

MenuEntry SideMoveMenu::entry() const
{
    if (!sidebar)
        return MenuEntry::submenu(SidebarTexts::moveTo(), {});
    const QPointer<SideLayouts> to = sidebar;
    const SideSection section = this->section;
    const QString key = this->key;
    const SideLayout &layout = sidebar->sideLayout(section);
    // The key of the folder that holds the row, or none at the top level. The place the row is
    // already in stays listed but disabled.
    const std::optional<QString> home = layout.home(key);
    // Puts the row at the end of the folder, or of the top level.
    auto putting = [to, section, key](std::optional<QString> folder) {
        // The outer call fixes the destination and returns the action that does the move later.
        return [to, section, key, folder] {
            if (to)
                to->editSide(section, [&](SideLayout &edited, const QStringList &all) { edited.put(key, folder, std::nullopt, all); });
        };
    };

    QList<MenuEntry> entries;
    MenuEntry top = MenuEntry::item(SidebarTexts::topLevel(), putting(std::nullopt));
    top.enabled = home.has_value();
    entries.append(top);
    const QList<SideLayout::Destination> destinations = layout.destinations(key, sidebar->sideAll(section));
    if (!destinations.isEmpty()) {
        entries.append(MenuEntry::separator());
        for (const SideLayout::Destination &destination : destinations) {
            MenuEntry into = MenuEntry::item(destination.path, putting(destination.key));
            // At the top level home is empty and equals no key, so each folder is enabled.
            into.enabled = destination.key != home;
            entries.append(into);
        }
    }
    entries.append(MenuEntry::separator());
    entries.append(MenuEntry::item(SidebarTexts::newFolderEntry(), [to, section, key, home] {
        if (!to)
            return;
        // Nothing moves yet: the prompt carries the row's key and present folder, for use once a
        // name is given.
        FolderPrompt prompt;
        prompt.section = section;
        prompt.inside = home;
        prompt.moving = key;
        to->setFolderPrompt(prompt);
    }));
    return MenuEntry::submenu(SidebarTexts::moveTo(), entries);
}
