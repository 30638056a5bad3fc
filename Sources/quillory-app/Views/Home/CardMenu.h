#pragma once

#include "Model/HomeCardID.h"
#include "Model/Source.h"
#include "Views/Parts/MenuEntry.h"

#include <functional>

class HomeLayout;
class ItemActions;
class Navigation;
class SourceStatus;

// The context menu of a Home card: open its app, show its page, read its app again, move it to
// the top or the end, take it off Home, and customize mode on or off.
class CardMenu {
public:
    // What the entries read and act through; `readAgain` reads a source again now.
    struct Parts {
        HomeLayout &home;
        ItemActions &actions;
        Navigation &navigation;
        const SourceStatus &sources;
        std::function<void(Source)> readAgain;
    };

    CardMenu(const Parts &parts, HomeCardID card);

    QList<MenuEntry> entries() const;

private:
    Parts parts;
    HomeCardID card;
};
