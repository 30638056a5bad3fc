#pragma once

#include "Model/Source.h"
#include "Views/Parts/MenuEntry.h"

#include <QPointer>

class AppModel;

// The small menu of a fixed page row: open each of the page's apps, or go to Connections.
class PaneMenu {
public:
    PaneMenu(AppModel &model, QList<Source> apps);

    QList<MenuEntry> entries() const;

private:
    QPointer<AppModel> model;
    QList<Source> apps;
};
