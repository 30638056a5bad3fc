/*
 * Builds one open entry for each app, in the order given, then a separator and the way to
 * Connections. The entries capture QPointers and not the PaneMenu, so they can run after it is
 * gone.
 */
#include "Views/Sidebar/PaneMenu.h"

#include "Model/Navigation.h"
#include "Model/WriteBacks.h"
#include "Views/Parts/MenuTexts.h"
#include "Views/Sidebar/SidebarTexts.h"

PaneMenu::PaneMenu(WriteBacks &actions, Navigation &navigation, QList<Source> apps) : actions(&actions), navigation(&navigation), apps(std::move(apps)) {}

QList<MenuEntry> PaneMenu::entries() const
{
    const QPointer<WriteBacks> to = actions;
    QList<MenuEntry> entries;
    for (Source source : apps) {
        entries.append(MenuEntry::item(SidebarTexts::openApp(appName(source)), [to, source] {
            if (to)
                to->open(bundleID(source));
        }));
    }
    entries.append(MenuEntry::separator());
    entries.append(MenuEntry::item(MenuTexts::connections(), [to = navigation] {
        if (!to)
            return;
        to->setSelection(Pane{Pane::Kind::connections});
        // Clears the search too, so an old one does not carry over to Connections.
        to->setSearch(QString());
    }));
    return entries;
}
