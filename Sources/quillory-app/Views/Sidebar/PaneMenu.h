#pragma once

#include "Model/Source.h"
#include "Views/Parts/MenuEntry.h"

#include <QPointer>

class Navigation;
class WriteBacks;

// The small menu of a fixed page row: open each of the page's apps, or go to Connections.
class PaneMenu {
public:
    PaneMenu(WriteBacks &actions, Navigation &navigation, QList<Source> apps);

    QList<MenuEntry> entries() const;

private:
    QPointer<WriteBacks> actions;
    QPointer<Navigation> navigation;
    QList<Source> apps;
};
