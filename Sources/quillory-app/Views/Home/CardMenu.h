#pragma once

#include "Model/HomeCardID.h"
#include "Views/Parts/MenuEntry.h"

#include <QPointer>

class AppModel;

// The context menu of a Home card: open its app, show its page, read its app again, move it to
// the top or the end, take it off Home, and customize mode on or off.
class CardMenu {
public:
    CardMenu(AppModel &model, HomeCardID card);

    QList<MenuEntry> entries() const;

private:
    QPointer<AppModel> model;
    HomeCardID card;
};
