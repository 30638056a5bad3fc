#include "Views/Sidebar/PaneMenu.h"

#include "Model/AppModel.h"
#include "Model/Navigation.h"
#include "Model/WriteBacks.h"
#include "Views/Parts/MenuTexts.h"
#include "Views/Sidebar/SidebarTexts.h"

PaneMenu::PaneMenu(AppModel &model, QList<Source> apps) : model(&model), apps(std::move(apps)) {}

QList<MenuEntry> PaneMenu::entries() const
{
    const QPointer<AppModel> to = model;
    QList<MenuEntry> entries;
    for (Source source : apps) {
        entries.append(MenuEntry::item(SidebarTexts::openApp(appName(source)), [to, source] {
            if (to)
                to->actions().open(bundleID(source));
        }));
    }
    entries.append(MenuEntry::separator());
    entries.append(MenuEntry::item(MenuTexts::connections(), [to] {
        if (!to)
            return;
        to->navigation().setSelection(Pane{Pane::Kind::connections});
        to->navigation().setSearch(QString());
    }));
    return entries;
}
